#include "calendar/EventDetailControllerNew.h"

#include "calendar/CalendarNotifications.h"
#include "calendar/NoticeOffset.h"
#include "data/store/CalendarQueueDB.h"
#include "data/store/DBHelper.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

namespace {

constexpr double kDeleteHeight = 38;

std::shared_ptr<CalendarQueueDB> reminders() {
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    return database ? database->calendarQueueDB() : nullptr;
}

} // namespace

EventDetailControllerNew::EventDetailControllerNew(QObject* parent) : AddCalendarController(parent) {}

void EventDetailControllerNew::viewDidLoad() {
    AddCalendarController::viewDidLoad();
    setTouchNavBack(false);
    fillForm();

    const double top = formBottom() + 16;
    deleteButton_ = new Button(QRectF(10, top, Screen::width() - 20, kDeleteHeight));
    deleteButton_->setCornerRadius(5);
    deleteButton_->setBackgroundColor(KQFlatSettings::reminderDeleteButton());
    deleteButton_->setTitle(QStringLiteral("删除提醒"));
    deleteButton_->setTitleColor(Qt::white);
    connect(deleteButton_, &Control::touchUpInside, this, &EventDetailControllerNew::pressDelete);
    scrollview()->addSubview(deleteButton_);
    scrollview()->setContentSize(QSizeF(Screen::width(), top + kDeleteHeight + 20));

    setLeftItemTitle(QStringLiteral("返回"));
    setRightItemTitle(QStringLiteral("确定"));
    navigationItem()->setTitleView(CommonControl().createTitleViewWithName(QStringLiteral("查看提醒")));
}

void EventDetailControllerNew::fillForm() {
    name()->setText(calendarData_.name);
    if (calendarData_.event == ownTextType()) {
        textView()->setText(calendarData_.event_self_define);
        pressQiTaExt();
    } else {
        selectEventType(calendarData_.event);
    }
    const QDateTime stored = NoticeOffset::dateOfMinuteText(calendarData_.time);
    if (stored.isValid()) {
        showEventTime(stored);
    } else {
        datePickerLabel()->setText(calendarData_.time);
    }
    selectNotice(calendarData_.timeoffset);
}

void EventDetailControllerNew::navRightItemPressed() {
    pressModify();
}

void EventDetailControllerNew::pop() {
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}

void EventDetailControllerNew::pressModify() {
    const auto store = reminders();
    if (writing_ || !store) {
        return;
    }
    updateEventSelfDefine();
    CalendarEventData changed = eventFromForm();
    changed.ID = calendarData_.ID;
    if (!customer()) {
        changed.name = calendarData_.name;
        changed.clientID = calendarData_.clientID;
    }
    writing_ = true;
    store->updateEvent(changed, this, [this, changed](bool written) {
        writing_ = false;
        if (!written) {
            tell(QStringLiteral("提醒没能修改，请再试一次"));
            return;
        }
        setTheLastID(calendarData_.ID);
        CalendarQueueDB::unregistEvent(calendarData_);
        if (noticeTimeString() != NoticeOffset::none()) {
            addEventNotify(getFinalDate(curDate()), changed.clientID);
        }
        calendarData_ = changed;
        pop();
    });
}

void EventDetailControllerNew::pressDelete() {
    const auto store = reminders();
    if (writing_ || !store) {
        return;
    }
    writing_ = true;
    store->removeEvent(calendarData_, this, [this](bool removed) {
        writing_ = false;
        if (removed) {
            CalendarQueueDB::unregistEvent(calendarData_);
            pop();
            if (CalendarDelegate* receiver = calendarDelegate()) {
                receiver->deleteEventNotify();
            }
        } else {
            tell(QStringLiteral("提醒没能删除，请再试一次"));
        }
        NotificationCenter::defaultCenter().post(kCalendarDeleteNotification,
                                                 QVariant::fromValue(calendarData_.clientID));
    });
}
