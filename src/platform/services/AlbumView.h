#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"

#include <QSet>
#include <QStringList>

class AlbumRowCell;
class Button;
class Label;
class TableView;

// The album screen's content: a bar with "照片" and "取消", an entry for a picture from elsewhere
// on the computer, and the pictures as a grid of square thumbnails, AlbumRowCell::kColumns a
// row, in the order given. The grid is a table of rows, so only the rows on screen have
// widgets, however full the album. Thumbnails come from the shared ThumbnailCache for the
// rows in sight and one beyond each end; a cell shows a grey square until its thumbnail is
// there. The pictures come once listed (the grid stays empty until then); without any it
// says the album is empty. It only reports what was tapped.
class AlbumView : public View, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit AlbumView(const QRectF& frame = QRectF());

    // Shows the listed pictures.
    void setPictures(const QStringList& pictures);
    bool isListed() const { return listed_; }
    QStringList pictures() const { return pictures_; }
    // The button of picture `index` while its row is on screen; null otherwise.
    Button* cellAt(int index) const;
    Button* cancelButton() const { return cancelButton_; }
    Button* otherLocationButton() const { return otherButton_; }
    Label* emptyLabel() const { return emptyLabel_; }
    TableView* grid() const { return grid_; }

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(ScrollView* scrollView) override;

Q_SIGNALS:
    void pictureChosen(const QString& path);
    void otherLocationChosen();
    void cancelled();

protected:
    void layoutSubviews() override;

private:
    QStringList picturesOfRow(int row) const;
    void prefetchNearRows();

    QStringList pictures_;
    bool listed_ = false;
    // The rows whose thumbnails were asked for ahead of showing.
    QSet<int> prefetched_;
    View* bar_;
    Label* titleLabel_;
    Button* cancelButton_;
    Button* otherButton_;
    View* otherLine_;
    TableView* grid_;
    Label* emptyLabel_;
};
