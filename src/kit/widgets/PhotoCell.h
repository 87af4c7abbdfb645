#pragma once

#include "platform/ui/TableViewCell.h"

class ImageView;
class Label;

// A form row showing a photo: its title at the left and the photo at the right, drawn as a
// circle. The profile editor's avatar row and the bill form's invoice photo row.
class PhotoCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kPhotoSide = 50;

    explicit PhotoCell(const QString& reuseIdentifier = QStringLiteral("PhotoCell"));

    ImageView* photoImageView() const { return photoImageView_; }
    Label* title() const { return title_; }

protected:
    void layoutSubviews() override;

private:
    ImageView* photoImageView_;
    Label* title_;
    ImageView* arrowImg_;
};
