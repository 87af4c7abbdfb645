#pragma once

#include "account/SystemNoticeData.h"
#include "kit/base/TableControllerEx.h"

#include <QSet>

class BarButtonItem;
class Button;

// The dealership's notices ("系统公告"), opened from the user center's menu: every page the
// server sends is appended, a pull asks for what is newer than the first notice listed, and
// a notice read on this device is greyed. "标记" turns on the marking mode, in which
// "全部标记为已读" marks every listed notice as read.
//
// Read marks live in the signed-in user's notice history; the screen keeps those it knows of
// so that its rows never wait on the database.
class SystemNoticeTableViewController : public TableControllerEx {
    Q_OBJECT
public:
    static constexpr double kPromptSeconds = 1.5;

    explicit SystemNoticeTableViewController(QObject* parent = nullptr);

    const SystemNoticeData& datalist() const { return datalist_; }
    Button* markBtn() const { return markBtn_; }
    BarButtonItem* markItem() const { return markItem_; }
    bool isMarking() const { return marking_; }
    bool isRead(qint64 aid) const { return read_.contains(aid); }

    void pullRefreshTriggered(PullTableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    View* createTitleView() override;
    BarButtonItem* createLeftButton() override;
    BarButtonItem* createRightButton() override;

private:
    void fetchPage();
    void pageArrived(const QList<SystemNoticeDataEntity>& notices);
    void learnReadMarks(const QList<SystemNoticeDataEntity>& notices);
    void markRead(const SystemNoticeDataEntity& notice);
    void pressMark();
    void pressMarkAll();
    void setMarking(bool marking);
    void pressBack();

    SystemNoticeData datalist_;
    QSet<qint64> read_;
    BarButtonItem* markItem_ = nullptr;
    Button* markBtn_ = nullptr;
    bool marking_ = false;
};
