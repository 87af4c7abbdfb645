/*
 * Shows the signed-in salesperson's waiting contact records and follow-up notes as two sections of
 * one table. loadQueues() reads the two queues one after the other, leaves out the rows
 * UploadsInFlight holds, and reloads the table once both arrays are filled. The table methods then
 * answer straight from those arrays, so a change to either array needs a reload after it.
 */
#include "data/ui/AsynQueueManagerController.h"

#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/ui/NoUploadCell.h"
#include "data/store/TraceDB.h"
#include "data/sync/UploadsInFlight.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"

#include <algorithm>

namespace {

// The values are the table's section indexes. The cell and header methods take whatever is not
// ContactSection for notes, so a further section needs a branch of its own there.
enum Section { ContactSection = 0, NoteSection = 1, SectionCount = 2 };

// Added to the label's left edge and taken off its width, so the label still ends at the screen's
// right edge: at a width of 390 it runs from 10 to 390.
constexpr double kHeaderInset = 10;

} // namespace

AsynQueueManagerController::AsynQueueManagerController(QObject* parent) : BaseTableController(TableView::Style::Plain, parent) {}

void AsynQueueManagerController::viewDidLoad() {
    BaseTableController::viewDidLoad();
    initNavigationBarButtonItem();
    tableView()->setBackgroundColor(KQFlatSettings::disabledCellBackground());
    tableView()->setRowHeight(NoUploadCell::kHeight);
    tableView()->setSectionHeaderHeight(kHeaderHeight);
    loadQueues();
}

View* AsynQueueManagerController::createTitleView() {
    return CommonControl().createTitleViewWithName(QStringLiteral("未上传服务器内容"));
}

BarButtonItem* AsynQueueManagerController::createLeftButton() {
    return createBackBarButtonItemTarget(this, [this] { pressBack(); });
}

void AsynQueueManagerController::pressBack() {
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}

void AsynQueueManagerController::loadQueues() {
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    // The note table is taken from the same helper here, not looked up again when the contacts
    // arrive, so both lists come from one helper.
    database->contactQueueDB()->getAllContactData(
        this, [this, notes = database->traceDB()](const ContactQueueDB::Records& contacts) {
            // A record on its way from its page does not wait yet.
            contactArray_.clear();
            std::copy_if(contacts.cbegin(), contacts.cend(), std::back_inserter(contactArray_),
                         [](const ContactInfoData& record) { return !UploadsInFlight::isHeld(record); });
            // Asked for only inside the contacts' callback, so the single reload below finds both
            // lists new.
            notes->getAllData(this, [this](const TraceDB::Notes& waiting) {
                traceArray_.clear();
                // Whether a note is held is judged at the moment the queue answers, and the order
                // of the queue is kept.
                std::copy_if(waiting.cbegin(), waiting.cend(), std::back_inserter(traceArray_),
                             [](const TraceDetailEntity& note) { return !UploadsInFlight::isHeld(note); });
                loaded_ = true;
                tableView()->reloadData();
            });
        });
}

int AsynQueueManagerController::numberOfSectionsInTableView(TableView*) { return SectionCount; }

int AsynQueueManagerController::numberOfRowsInSection(TableView*, int section) {
    switch (section) {
    case ContactSection:
        return int(contactArray_.size());
    case NoteSection:
        return int(traceArray_.size());
    default:
        return 0;
    }
}

TableViewCell* AsynQueueManagerController::cellForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    // A new cell for every call, so nothing of another row has to be cleared from it.
    auto* cell = new NoUploadCell;
    if (indexPath.section == ContactSection) {
        cell->showContact(contactArray_.at(indexPath.row));
    } else {
        cell->showNote(traceArray_.at(indexPath.row));
    }
    return cell;
}

// The same constant as the row height set in viewDidLoad(); change both together.
double AsynQueueManagerController::heightForRowAtIndexPath(TableView*, const IndexPath&) { return NoUploadCell::kHeight; }

double AsynQueueManagerController::heightForHeaderInSection(TableView*, int) { return kHeaderHeight; }

View* AsynQueueManagerController::viewForHeaderInSection(TableView*, int section) {
    const double width = Screen::bounds().width();
    auto* header = new View(QRectF(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(KQFlatSettings::queueHeaderBackground());
    // Inset a little, so the text does not touch the screen's edge.
    auto* label = new Label(QRectF(kHeaderInset, 0, width - kHeaderInset, kHeaderHeight));
    label->setFont(KQFlatSettings::queueHeaderFont());
    label->setText(section == ContactSection ? QStringLiteral("联系记录(未上传)") : QStringLiteral("跟进记录(未上传)"));
    header->addSubview(label);
    return header;
}

// Left empty on purpose of the list: a tap on a row starts no upload and opens nothing.
void AsynQueueManagerController::didSelectRowAtIndexPath(TableView*, const IndexPath&) {}
