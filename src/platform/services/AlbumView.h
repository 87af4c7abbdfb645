#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <QStringList>

class Button;
class Label;
class ScrollView;

// The album screen's content: a bar with "照片" and "取消", an entry for a picture from elsewhere
// on the computer, and the given pictures as a grid of square thumbnails, four a row, in the
// order given. Thumbnails come from the shared ThumbnailCache for the rows that show; a cell
// shows a grey square until its thumbnail is there. Without pictures it says the album is
// empty. It only reports what was tapped.
class AlbumView : public View, public ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr double kSpacing = 2;

    explicit AlbumView(const QStringList& pictures, const QRectF& frame = QRectF());

    QStringList pictures() const { return pictures_; }
    Button* cellAt(int index) const { return cells_.value(index); }
    Button* cancelButton() const { return cancelButton_; }
    Button* otherLocationButton() const { return otherButton_; }
    Label* emptyLabel() const { return emptyLabel_; }
    ScrollView* grid() const { return grid_; }

    void scrollViewDidScroll(ScrollView* scrollView) override;

Q_SIGNALS:
    void pictureChosen(const QString& path);
    void otherLocationChosen();
    void cancelled();

protected:
    void layoutSubviews() override;

private:
    double cellSide() const;
    void loadVisibleThumbnails();
    void showThumbnail(int index, const QImage& thumbnail);

    QStringList pictures_;
    QList<Button*> cells_;
    QList<bool> requested_;
    View* bar_;
    Label* titleLabel_;
    Button* cancelButton_;
    Button* otherButton_;
    View* otherLine_;
    ScrollView* grid_;
    Label* emptyLabel_;
};
