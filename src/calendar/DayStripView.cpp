#include "calendar/DayStripView.h"

#include <cmath>

DayStripView::DayStripView(const QRectF& frame) : ScrollView(frame) {
    setPagingEnabled(true);
    setBounces(false);
}

void DayStripView::setNumberOfPages(int pages) {
    pages_ = pages;
    setContentSize(QSizeF(bounds().width() * pages, bounds().height()));
}

void DayStripView::reloadData() {
    for (auto& [page, view] : shown_) {
        delete view;
    }
    shown_.clear();
    placePages();
}

void DayStripView::scrollToPage(int page, bool animated) {
    setContentOffset(QPointF(bounds().width() * page, 0), animated);
    placePages();
}

QList<int> DayStripView::visiblePages() const {
    QList<int> pages;
    const double width = bounds().width();
    if (width <= 0) {
        return pages;
    }
    const double left = contentOffset().x();
    const int first = std::max(0, int(std::floor(left / width)));
    const int last = std::min(pages_ - 1, int(std::ceil((left + width) / width)) - 1);
    for (int page = first; page <= last; ++page) {
        pages.append(page);
    }
    return pages;
}

View* DayStripView::pageView(int page) const {
    const auto found = shown_.find(page);
    return found == shown_.end() ? nullptr : found->second;
}

void DayStripView::didScroll() {
    placePages();
    ScrollView::didScroll();
}

void DayStripView::layoutSubviews() {
    setContentSize(QSizeF(bounds().width() * pages_, bounds().height()));
    placePages();
    ScrollView::layoutSubviews();
}

void DayStripView::placePages() {
    const QList<int> visible = visiblePages();
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (!visible.contains(it->first)) {
            delete it->second;
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    if (!pageMaker_) {
        return;
    }
    for (int page : visible) {
        if (shown_.count(page)) {
            continue;
        }
        View* view = pageMaker_(page);
        if (!view) {
            continue;
        }
        view->setFrame(QRectF(bounds().width() * page, 0, bounds().width(), bounds().height()));
        shown_[page] = view;
        addSubview(view);
    }
}
