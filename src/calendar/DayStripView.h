#pragma once

#include "platform/ui/ScrollView.h"

#include <QList>
#include <functional>
#include <map>

// A horizontal row of pages, each as wide and as high as the strip, that snaps one page at a
// time and does not bounce. Only the pages on screen exist: a page is asked of `pageMaker`
// when it comes into view and deleted when it leaves, so each showing of a page is built anew.
class DayStripView : public ScrollView {
    Q_OBJECT
public:
    using PageMaker = std::function<View*(int page)>;

    explicit DayStripView(const QRectF& frame = QRectF());

    void setPageMaker(PageMaker maker) { pageMaker_ = std::move(maker); }
    void setNumberOfPages(int pages);
    int numberOfPages() const { return pages_; }

    // Drops the pages on screen and builds them again.
    void reloadData();
    void scrollToPage(int page, bool animated);
    // The pages at least partly on screen, left to right.
    QList<int> visiblePages() const;
    View* pageView(int page) const;

protected:
    void didScroll() override;
    void layoutSubviews() override;

private:
    void placePages();

    PageMaker pageMaker_;
    int pages_ = 0;
    std::map<int, View*> shown_;
};
