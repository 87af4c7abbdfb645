#pragma once

#include "platform/ui/TableViewCell.h"

class ImageView;
class Label;
class View;

// One row of the user center's menu: the entry's icon and title, the "new" mark and the
// disclosure arrow over a light rule; or the blank spacer row between the entries.
class UserCenterCell : public TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier; // "reuseIdentifier"

    UserCenterCell();

    Label* titleLable() const { return titleLable_; }
    ImageView* iconImgView() const { return iconImgView_; }
    ImageView* arrowImgView() const { return arrowImgView_; }
    View* bottomLine() const { return bottomLine_; }
    ImageView* myNewImgView() const { return myNewImgView_; }

    // Shows exactly this entry, whatever the cell showed before; an icon name may be empty.
    void showEntry(const QString& title, const QString& iconName, bool marked);
    void showSpacer();

protected:
    void layoutSubviews() override;

private:
    Label* titleLable_;
    ImageView* iconImgView_;
    ImageView* arrowImgView_;
    View* bottomLine_;
    ImageView* myNewImgView_;
};
