#pragma once

#include "platform/ui/TableViewCell.h"

#include <QImage>
#include <QStringList>

class Button;

// One row of the album's grid: kColumns square picture buttons, kSpacing apart, below a gap
// of kSpacing. A row is handed the paths it shows; slots past the last path are hidden, so
// the album's last row may be partly filled. A button shows a grey square until its
// thumbnail is set.
class AlbumRowCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr double kSpacing = 2;
    static inline const QString kReuseIdentifier = QStringLiteral("albumRow");

    AlbumRowCell();

    // The side of a picture in a row `width` points wide, and the height of such a row.
    static double sideFor(double width);
    static double heightFor(double width);

    // Shows `paths` (at most kColumns), each a grey square until its thumbnail comes.
    void setPictures(const QStringList& paths);
    QString pictureAt(int slot) const { return paths_.value(slot); }
    Button* buttonAt(int slot) const { return buttons_.value(slot); }
    // Shows `thumbnail` in the slot that shows `path`, if the row still shows it.
    void showThumbnail(const QString& path, const QImage& thumbnail);

    void prepareForReuse() override;

Q_SIGNALS:
    void pictureTapped(const QString& path);

protected:
    void layoutSubviews() override;

private:
    QStringList paths_;
    QList<Button*> buttons_;
};
