#pragma once

#include "data/store/ContactInfoData.h"
#include "detail/TraceDetailEntity.h"
#include "kit/base/BaseTableController.h"

#include <QList>

// The read-only list of what waits for upload: the contact records of the contact queue and
// the follow-up notes of the follow-up queue, newest first, one section each. Both queues are
// read once when the screen loads; records sent meanwhile stay listed until it is opened
// again. Reached by a long press on the cloud button.
class AsynQueueManagerController : public BaseTableController {
    Q_OBJECT
public:
    static constexpr double kHeaderHeight = 20;

    explicit AsynQueueManagerController(QObject* parent = nullptr);

    const QList<ContactInfoData>& contactArray() const { return contactArray_; }
    const QList<TraceDetailEntity>& traceArray() const { return traceArray_; }
    // Both queues have answered and the table shows what they gave.
    bool isLoaded() const { return loaded_; }

    int numberOfSectionsInTableView(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(TableView* tableView, int section) override;
    View* viewForHeaderInSection(TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    View* createTitleView() override;
    BarButtonItem* createLeftButton() override;

private:
    void pressBack();
    void loadQueues();

    QList<ContactInfoData> contactArray_;
    QList<TraceDetailEntity> traceArray_;
    bool loaded_ = false;
};
