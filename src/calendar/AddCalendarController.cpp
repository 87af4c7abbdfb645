/*
 * Lets the user compose a reminder for one customer and saves it. Loading the view builds the
 * controls and then sets the first choices through the same handlers that taps use, so the drawn
 * state and the stored values agree from the start. Event type, notice label, time and customer
 * are kept in members, and a new time goes through showEventTime, which updates every control that
 * displays it. Confirming turns these members into one event, stores it, schedules its
 * notification, closes the page and announces the customer's id.
 */
#include "calendar/AddCalendarController.h"

#include "calendar/CalendarNotifications.h"
#include "calendar/NoticeOffset.h"
#include "calendar/ReminderNotification.h"
#include "customers/CustomerBookEntity.h"
#include "customers/CustomerBookSelectedController.h"
#include "data/net/UserInfo.h"
#include "data/store/CalendarQueueDB.h"
#include "data/store/DBHelper.h"
#include "detail/CustomerDetailEntity.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/CircleHeadView.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextEditGate.h"
#include "platform/ui/TextField.h"
#include "util/ReportManager.h"

namespace {

constexpr double kMargin = 10;
constexpr double kCardTop = 15;
constexpr double kCardHeight = 95;
constexpr double kHeadSize = 48;
constexpr double kChoiceHeight = 30;
// Three notice buttons of this width share a row, and viewDidLoad divides the space left over
// between them.
constexpr double kNoticeWidth = 88;
constexpr double kPromptSeconds = 3;

// This form is for the label on the page; stored times use the dashed form from minuteText.
const QString kTimeLabelFormat = QStringLiteral("yyyy年MM月dd日 HH:mm");

} // namespace

AddCalendarController::AddCalendarController(QObject* parent) : KQViewController(parent) {}

// A type's position here is also the tag of its button and its index in customerScheduleBtns_,
// which selectEventType relies on.
const QStringList& AddCalendarController::eventTypes() {
    static const QStringList types{"联系", "到店", "试驾", "提车", "首保"};
    return types;
}

// Kept out of eventTypes() because it needs the text field. Comparing event_ with this text
// decides whether the description is read from that field.
const QString& AddCalendarController::ownTextType() {
    static const QString type = QStringLiteral("自定义");
    return type;
}

// The chosen label itself is saved with the event and handed to NoticeOffset, so rewording one
// changes the data as well as the screen.
const QStringList& AddCalendarController::noticeLabels() {
    static const QStringList labels{"准时", "提前15分钟", "提前30分钟", "提前1小时", "提前1天", "提前1周"};
    return labels;
}

// The time is moved to the clock's zone before it is formatted, and seconds are dropped: 08:05:40
// there is written as 08:05.
QString AddCalendarController::minuteText(const QDateTime& date) {
    return date.toTimeZone(Clock::timeZone()).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// ---- Opening ---------------------------------------------------------------------------------

void AddCalendarController::viewDidLoad() {
    KQViewController::viewDidLoad();
    setTouchNavBack(false);
    // Everything below writes to controls that are created here, so this has to come first.
    buildForm();

    const QDateTime now = Clock::now();
    // A day handed in beforehand wins over today, but the hour and minute still come from the
    // clock: opening the page at 14:20 for the 12th proposes the 12th at 14:20. A day that does
    // not exist, such as 31 April, falls back to today.
    const QDate day = hasDatePack_
                          ? QDate(int(forInitDatePack_.y), int(forInitDatePack_.m), int(forInitDatePack_.d))
                          : now.date();
    // The wheels start on the event time, so turning one of them moves that time and not the
    // clock's.
    showEventTime(QDateTime(day.isValid() ? day : now.date(), QTime(now.time().hour(), now.time().minute()),
                            Clock::timeZone()));

    // Worked out from today and not from the day handed in. The result is kept because
    // pressTimeChangeChooseDate uses the same two dates that the titles show.
    timeNumber_ = CalendarCore::lastWeekendOfY(now.date().year(), now.date().month(), now.date().day());
    const auto weekendTitle = [](const char* format, const CalendarCore::Day& day) {
        // A Day holds year, month and day in that order, and the title shows the last two.
        return QString::asprintf(format, int(day[1]), int(day[2]));
    };
    timeA_->setTitle(weekendTitle("本周六上午%d月%d日", timeNumber_.saturday));
    timeB_->setTitle(weekendTitle("本周六下午%d月%d日", timeNumber_.saturday));
    timeC_->setTitle(weekendTitle("本周日上午%d月%d日", timeNumber_.sunday));
    timeD_->setTitle(weekendTitle("本周日下午%d月%d日", timeNumber_.sunday));

    headview_->setSex(data_sex_);
    navigationItem()->setTitleView(CommonControl().createTitleViewWithName(QStringLiteral("添加提醒")));
    navigationItem()->setLeftBarButtonItem(CommonControl().createBackBarButtonItemTarget(this, [this] {
        if (NavigationController* stack = navigationController()) {
            stack->popViewControllerAnimated(true);
        }
    }));
    setRightItemTitle(QStringLiteral("确定"));

    noticeTimeString_ = NoticeOffset::none();
    TextEditGate::install(textView_, [this](TextEditGate::Range range, const QString&) {
        // Typing stops once the text holds more than the limit; a paste into a shorter text
        // goes in whole, and replacing a selection is always allowed.
        return range.length > 0 || textView_->text().size() <= kOwnTextLimit;
    });
    showCustomer();

    TapGestureRecognizer::addPassingThrough(view(), textView_,
                                            [field = textView_] { field->resignFirstResponder(); });

    backView_->setFrame(QRectF(kMargin, kCardTop, Screen::width() - 2 * kMargin, kCardHeight));
    drawEventButtonsUnselected();
    // Going through the tap handler fills event_ and event_self_define_ as well as drawing the
    // button, so the form can be confirmed without touching a type.
    CustomerScheduleBtnsClicked(customerScheduleBtns_.first());

    drawNoticeButtonsUnselected();
    // buildForm left the notice buttons at the left margin, and here they are spread over three
    // columns. On a screen 375 points wide the gap is trunc((375 - 40 - 264) / 2) = 35, so the
    // columns start at 10, 133 and 256.
    const double gap = std::trunc((Screen::width() - 40 - 3 * kNoticeWidth) / 2);
    for (Button* button : noticeBtns_) {
        QRectF frame = button->frame();
        frame.moveLeft(kMargin + (button->tag() % 3) * (kNoticeWidth + gap));
        button->setFrame(frame);
    }
    NoticeBtnsClicked(noticeBtns_.first());

    QRectF pickerLabel = datePickerLabel_->frame();
    pickerLabel.moveRight(Screen::width() - 40);
    datePickerLabel_->setFrame(pickerLabel);
    datePicker_->setDatePickerMode(DatePicker::Mode::DateAndTime);
    connect(datePicker_, &Control::valueChanged, this, &AddCalendarController::pickerChanged);
}

Label* AddCalendarController::addSectionTitle(const QString& text, double top) {
    auto* title = new Label(QRectF(kMargin + 2, top, 120, 20));
    title->setText(text);
    title->setFont(KQFlatSettings::reminderSectionFont());
    title->setTextColor(KQFlatSettings::reminderSectionTitle());
    scrollview_->addSubview(title);
    return title;
}

// Gives the look common to event types, quick times and notices. Borders, corners, tags and
// connections are left to the caller, and scrollview_ must exist already.
Button* AddCalendarController::addChoiceButton(const QString& title, const QRectF& frame) {
    auto* button = new Button(frame);
    button->setTitle(title);
    button->titleLabel()->setFont(KQFlatSettings::reminderChoiceFont());
    button->setBackgroundColor(Qt::white);
    scrollview_->addSubview(button);
    return button;
}

// Lays the page out downwards with a running `top`, to which each section adds its height, so a
// taller section pushes down what follows. The scroll view is made before the sections because the
// title and choice helpers add to it. The final value gives the scrollable height.
void AddCalendarController::buildForm() {
    const double width = Screen::width();
    const double inner = width - 2 * kMargin;
    scrollview_ = new ScrollView(view()->bounds());
    scrollview_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view()->addSubview(scrollview_);

    backView_ = new View(QRectF(kMargin, kCardTop, inner, kCardHeight));
    backView_->setBackgroundColor(Qt::white);
    backView_->setCornerRadius(5);
    headview_ = new CircleHeadView(QRectF(12, 12, kHeadSize, kHeadSize));
    line_ = new View(QRectF(12 + kHeadSize / 2, 12 + kHeadSize + 8, inner - 12 - kHeadSize / 2 - 12, 1));
    line_->setBackgroundColor(KQFlatSettings::reminderCardLine());
    name_ = new Label(QRectF(12 + kHeadSize + 14, 24, inner - kHeadSize - 60, 24));
    name_->setFont(KQFlatSettings::reminderNameFont());
    auto* hint = new Label(QRectF(12 + kHeadSize + 14, 12 + kHeadSize + 12, inner - kHeadSize - 40, 18));
    hint->setText(QStringLiteral("提醒对象，点击选择客户"));
    hint->setFont(KQFlatSettings::reminderSectionFont());
    hint->setTextColor(KQFlatSettings::reminderSectionTitle());
    // Covers the whole card and is added last, above the head and the labels, so a tap anywhere on
    // the card opens the customer picker.
    auto* chooser = new Button(QRectF(0, 0, inner, kCardHeight));
    chooser->setTitle(QStringLiteral("›"));
    chooser->setTitleColor(KQFlatSettings::reminderChoiceIdle());
    chooser->setContentHorizontalAlignment(Control::HorizontalAlignment::Right);
    chooser->setContentEdgeInsets(EdgeInsets{0, 0, 0, 14});
    connect(chooser, &Control::touchUpInside, this, &AddCalendarController::pressChooseCustomer);
    for (View* part : std::initializer_list<View*>{headview_, line_, name_, hint, chooser}) {
        backView_->addSubview(part);
    }
    scrollview_->addSubview(backView_);

    double top = kCardTop + kCardHeight + 12;
    addSectionTitle(QStringLiteral("事件类型"), top);
    top += 24;
    // Three columns with two gaps of 10: on 375 points `inner` is 355, and each button is 335 / 3,
    // about 111.7 points wide.
    const double choiceWidth = (inner - 2 * kMargin) / 3;
    QStringList titles = eventTypes();
    titles.append(ownTextType());
    for (int index = 0; index < titles.size(); ++index) {
        const QRectF frame(kMargin + (index % 3) * (choiceWidth + kMargin),
                           top + (index / 3) * (kChoiceHeight + 10), choiceWidth, kChoiceHeight);
        Button* button = addChoiceButton(titles[index], frame);
        button->setCornerRadius(3);
        button->setBorderWidth(1);
        // The own-text button, last in the list, goes to qita_ and gets its own handler. Adding it
        // to customerScheduleBtns_ would break the match between that list and eventTypes().
        if (index < eventTypes().size()) {
            button->setTag(index);
            customerScheduleBtns_.append(button);
            connect(button, &Control::touchUpInside, this,
                    [this, button] { CustomerScheduleBtnsClicked(button); });
        } else {
            qita_ = button;
            connect(button, &Control::touchUpInside, this, &AddCalendarController::pressQiTaExt);
        }
    }
    // Room for two rows: five types and the own-text button fill six places. A seventh title would
    // be drawn over the text field unless this grows too.
    top += 2 * (kChoiceHeight + 10);
    textView_ = new TextField(QRectF(kMargin, top, inner, 32));
    textView_->setPlaceholder(QStringLiteral("选择“自定义”后填写事件"));
    textView_->setFont(KQFlatSettings::reminderChoiceFont());
    textView_->setCornerRadius(3);
    textView_->setBorderWidth(1);
    textView_->setBorderColor(KQFlatSettings::reminderNoticeBorder());
    scrollview_->addSubview(textView_);
    top += 32 + 14;

    addSectionTitle(QStringLiteral("提醒时间"), top + 2);
    chooseTimeLabelNew_ = new Label(QRectF(width / 2 - 50, top, width / 2 + 40 - kMargin, 24));
    chooseTimeLabelNew_->setFont(KQFlatSettings::reminderTimeFont());
    chooseTimeLabelNew_->setTextColor(KQFlatSettings::reminderTimeText());
    chooseTimeLabelNew_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    scrollview_->addSubview(chooseTimeLabelNew_);
    top += 30;

    const double quickWidth = (inner - kMargin) / 2;
    QList<Button*> quick;
    // The first row is Saturday and the second Sunday, mornings on the left.
    // pressTimeChangeChooseDate reads the index the same way, and viewDidLoad fills in the titles
    // once the dates are known.
    for (int index = 0; index < 4; ++index) {
        Button* button = addChoiceButton(QString(), QRectF(kMargin + (index % 2) * (quickWidth + kMargin),
                                                           top + (index / 2) * 30, quickWidth, 26));
        connect(button, &Control::touchUpInside, this, [this, index] { pressTimeChangeChooseDate(index); });
        quick.append(button);
    }
    timeA_ = quick[0];
    timeB_ = quick[1];
    timeC_ = quick[2];
    timeD_ = quick[3];
    top += 2 * 30 + 8;

    addSectionTitle(QStringLiteral("精确时间"), top);
    datePickerLabel_ = new Label(QRectF(width - 40 - 160, top, 160, 20));
    datePickerLabel_->setFont(KQFlatSettings::reminderSectionFont());
    datePickerLabel_->setTextColor(KQFlatSettings::reminderSectionTitle());
    datePickerLabel_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    scrollview_->addSubview(datePickerLabel_);
    top += 22;
    // The height is added to `top` again below, so the two have to change together.
    datePicker_ = new DatePicker(QRectF(kMargin, top, inner, 3 * DatePicker::kRowHeight));
    datePicker_->setBackgroundColor(Qt::white);
    datePicker_->setCornerRadius(5);
    datePicker_->setFont(KQFlatSettings::reminderPickerFont());
    scrollview_->addSubview(datePicker_);
    top += 3 * DatePicker::kRowHeight + 12;

    addSectionTitle(QStringLiteral("提前通知"), top);
    top += 24;
    for (int index = 0; index < noticeLabels().size(); ++index) {
        Button* button =
            addChoiceButton(noticeLabels()[index], QRectF(kMargin, top + (index / 3) * (kChoiceHeight + 10),
                                                          kNoticeWidth, kChoiceHeight));
        // The tag is the index in noticeLabels(), and viewDidLoad derives the button's column from
        // it.
        button->setTag(index);
        button->setCornerRadius(5);
        button->setBorderWidth(1);
        noticeBtns_.append(button);
        connect(button, &Control::touchUpInside, this, [this, button] { NoticeBtnsClicked(button); });
    }
    top += 2 * (kChoiceHeight + 10);
    formBottom_ = top;
    scrollview_->setContentSize(QSizeF(width, formBottom_ + 10));
}

// ---- The choices -----------------------------------------------------------------------------

void AddCalendarController::drawEventButtonsUnselected() {
    // A copy, so that appending qita_ leaves the member list as it was.
    QList<Button*> all = customerScheduleBtns_;
    all.append(qita_);
    for (Button* button : all) {
        button->setTitleColor(KQFlatSettings::reminderChoiceIdle());
        button->setTitleColor(KQFlatSettings::reminderChoiceIdle(), Control::Highlighted);
        button->setBorderColor(KQFlatSettings::reminderChoiceIdle());
        button->setImage(Image());
        button->setSelected(false);
    }
    // The field is locked but not emptied, so text typed earlier is there again when the own-text
    // type is chosen once more.
    textView_->setEnabled(false);
    textView_->setBackgroundColor(KQFlatSettings::paleGrey());
    textView_->setTextColor(KQFlatSettings::reminderChoiceIdle());
}

void AddCalendarController::CustomerScheduleBtnsClicked(Button* button) {
    drawEventButtonsUnselected();
    button->setTitleColor(KQFlatSettings::reminderChoiceSelected());
    button->setBorderColor(KQFlatSettings::reminderChoiceSelected());
    button->setSelected(true);
    event_ = button->titleForState(Control::Normal);
    // A fixed type is its own description, so both members hold the same title, for instance "试驾".
    event_self_define_ = event_;
}

void AddCalendarController::pressQiTaExt() {
    drawEventButtonsUnselected();
    event_ = qita_->titleForState(Control::Normal);
    // This takes what the field holds at the tap. Typing comes afterwards, so
    // updateEventSelfDefine reads the field again when saving.
    event_self_define_ = textView_->text();
    textView_->setEnabled(true);
    textView_->setBackgroundColor(Qt::white);
    textView_->setTextColor(Qt::black);
    qita_->titleLabel()->setFont(KQFlatSettings::reminderQuickTimeFont());
    qita_->setTitleColor(KQFlatSettings::reminderTimeText());
    qita_->setTitleColor(KQFlatSettings::reminderTimeText(), Control::Highlighted);
    qita_->setBorderColor(KQFlatSettings::reminderTimeText());
    qita_->setImage(Image::named(QStringLiteral("xuanzhong")));
    qita_->setSelected(true);
}

void AddCalendarController::drawNoticeButtonsUnselected() {
    for (Button* button : noticeBtns_) {
        button->setTitleColor(KQFlatSettings::reminderNoticeTitle());
        button->setBackgroundColor(Qt::white);
        button->setBorderColor(KQFlatSettings::reminderNoticeBorder());
        // NoticeBtnsClicked removes the border of the chosen button, and it has to come back when
        // another one is chosen.
        button->setBorderWidth(1);
        button->setSelected(false);
    }
}

void AddCalendarController::NoticeBtnsClicked(Button* button) {
    drawNoticeButtonsUnselected();
    button->setTitleColor(Qt::white);
    button->setBackgroundColor(KQFlatSettings::reminderNoticeSelected());
    button->setBorderWidth(0);
    button->setSelected(true);
    // The title is the stored value that noticeTimeToSec, getFinalDate and finalTime work from.
    noticeTimeString_ = button->titleForState(Control::Normal);
}

// Chooses a type as a tap would. A text that is not in eventTypes(), the own-text type included,
// changes nothing. The buttons exist once the view is loaded, so a listed type must not be passed
// before that.
void AddCalendarController::selectEventType(const QString& type) {
    const int index = int(eventTypes().indexOf(type));
    if (index >= 0) {
        CustomerScheduleBtnsClicked(customerScheduleBtns_[index]);
    }
}

// An unlisted label keeps the current choice. As with selectEventType, the view has to be loaded
// first.
void AddCalendarController::selectNotice(const QString& label) {
    const int index = int(noticeLabels().indexOf(label));
    if (index >= 0) {
        NoticeBtnsClicked(noticeBtns_[index]);
    }
}

void AddCalendarController::drawTimeButtonsUnselected() {
    for (Button* button : timeButtons()) {
        button->titleLabel()->setFont(KQFlatSettings::reminderQuickTimeFont());
        button->setTitleColor(KQFlatSettings::reminderChoiceIdle());
        button->setTitleColor(KQFlatSettings::reminderChoiceIdle(), Control::Highlighted);
        button->setBorderWidth(0);
        button->setImage(Image());
        button->setSelected(false);
    }
}

// The wheels report only a turn by the user (setDate is silent), so their following a quick time
// leaves its button chosen, and a turn replaces it.
void AddCalendarController::pickerChanged() {
    showEventTime(datePicker_->date());
}

// Brings the page to a new time. chooseDateExt runs first because it sets curDate_, and the
// wheels, the small label and the packed date parts are then fed from that value rather than from
// the argument. The quick times are cleared here, so a caller that wants one marked has to do it
// afterwards.
void AddCalendarController::showEventTime(const QDateTime& date) {
    chooseDateExt(date);
    datePicker_->setDate(curDate_);
    datePickerLabel_->setText(minuteText(curDate_));
    saveDateToForInitDatePack(curDate_);
    drawTimeButtonsUnselected();
}

void AddCalendarController::chooseDateExt(const QDateTime& date) {
    const QDateTime local = date.toTimeZone(Clock::timeZone());
    // Building the time from hour and minute alone drops the seconds: 09:30:45 in the clock's zone
    // is kept as 09:30:00.
    curDate_ = QDateTime(local.date(), QTime(local.time().hour(), local.time().minute()), Clock::timeZone());
    if (chooseTimeLabelNew_) {
        chooseTimeLabelNew_->setText(curDate_.toString(kTimeLabelFormat));
    }
}

void AddCalendarController::saveDateToForInitDatePack(const QDateTime& date) {
    // The date is split as text and read back as numbers, so an hour written "08" becomes 8. An
    // invalid date formats to an empty text, and every part then becomes 0.
    const QStringList parts =
        date.toTimeZone(Clock::timeZone()).toString(QStringLiteral("yyyy MM dd HH mm")).split(' ');
    forInitDatePack_.y = parts.value(0).toLongLong();
    forInitDatePack_.m = parts.value(1).toLongLong();
    forInitDatePack_.d = parts.value(2).toLongLong();
    forInitDatePack_.HH = parts.value(3).toLongLong();
    forInitDatePack_.mm = parts.value(4).toLongLong();
}

void AddCalendarController::pressTimeChangeChooseDate(int index) {
    // Before the view is loaded there are neither weekend dates nor buttons to work with. An index
    // outside 0 to 3 is ignored too.
    if (index < 0 || index > 3 || !isViewLoaded()) {
        return;
    }
    const CalendarCore::Day& day = index < 2 ? timeNumber_.saturday : timeNumber_.sunday;
    // Even indexes mean 9:00 and odd ones 13:00, so index 2 is Sunday at 9:00 and index 1 is
    // Saturday at 13:00.
    const QTime time = index % 2 == 0 ? QTime(9, 0) : QTime(13, 0);
    showEventTime(QDateTime(QDate(int(day[0]), int(day[1]), int(day[2])), time, Clock::timeZone()));
    // Marked after showEventTime, which clears all four buttons and would undo an earlier mark.
    Button* chosen = timeButtons()[index];
    chosen->setTitleColor(KQFlatSettings::reminderTimeText());
    chosen->setTitleColor(KQFlatSettings::reminderTimeText(), Control::Highlighted);
    chosen->setBorderColor(KQFlatSettings::reminderTimeText());
    chosen->setBorderWidth(1);
    chosen->setSelected(true);
}

// ---- The customer ----------------------------------------------------------------------------

void AddCalendarController::selectedCustomer(qint64 cid, const QString& name, const QString& alias, int sex) {
    MCustomer chosen;
    chosen.cId = cid;
    // A non-empty alias takes the place of the name.
    chosen.cName = alias.isEmpty() ? name : alias;
    customer_ = chosen;
    data_sex_ = sex;
    // A customer may be set before the page is loaded. The choice is kept, and viewDidLoad draws
    // it through showCustomer.
    if (isViewLoaded()) {
        showCustomer();
    }
}

void AddCalendarController::selectedCustomer(const CustomerBookEntity& customer) {
    selectedCustomer(customer.cid, customer.name, customer.alias, customer.sex);
}

void AddCalendarController::selectedCustomer(const CustomerDetailEntity& customer) {
    // A customer whose sex is not given is passed on as 0.
    selectedCustomer(customer.cid, customer.name, customer.alias, int(customer.sex.value_or(0)));
}

void AddCalendarController::showCustomer() {
    // Without a customer the name label is left alone, while the head is still drawn from
    // data_sex_.
    if (customer_) {
        name_->setText(customer_->showName());
    }
    headview_->setSex(data_sex_);
}

void AddCalendarController::pressChooseCustomer() {
    openCustomerPicker();
}

// The customer book's picker answers through selectedCustomer and pops itself.
void AddCalendarController::openCustomerPicker() {
    if (NavigationController* stack = navigationController()) {
        stack->pushViewController(new CustomerBookSelectedController(this), true);
    }
}

// ---- Saving ----------------------------------------------------------------------------------

qint64 AddCalendarController::noticeTimeToSec() const {
    return NoticeOffset::noticeTimeToSec(noticeTimeString_);
}

QDateTime AddCalendarController::getFinalDate(const QDateTime& date) const {
    return NoticeOffset::getFinalDate(date, noticeTimeString_);
}

QString AddCalendarController::finalTime() const {
    return NoticeOffset::finalTime(curDate_, noticeTimeString_);
}

// Schedules the notification for the row saved last. The event is read from the form again, and
// then the row id, the customer and the fire time are put in, so theLastID_ must be set before the
// call.
bool AddCalendarController::addEventNotify(const QDateTime& fireDate, qint64 cid) const {
    CalendarEventData event = eventFromForm();
    event.ID = theLastID_;
    event.clientID = cid;
    event.timefinal = minuteText(fireDate);
    return ReminderNotification::schedule(event);
}

void AddCalendarController::updateEventSelfDefine() {
    // A fixed type already has its description from the tap. Typing does not update the member, so
    // the own text is fetched here.
    if (event_ == ownTextType()) {
        event_self_define_ = textView_->text();
    }
}

void AddCalendarController::navRightItemPressed() {
    // Reported before anything is checked, so a press without a customer counts as well.
    ReportManager::r_Click_CustomerDetailPage_Alert_Done();
    pressSure();
}

void AddCalendarController::pressSure() {
    // Editing ends before the form is read.
    textView_->resignFirstResponder();
    pressAdd();
}

// Reads the form without changing it, because one save may call it twice: for the stored row and
// again for the notification. The result carries the event's own minute in `time`, and in
// `timefinal` what NoticeOffset makes of that minute and the chosen label.
CalendarEventData AddCalendarController::eventFromForm() const {
    CalendarEventData data;
    data.sellerID = UserInfo::signedInUserId();
    // Without a customer the id is 0; pressAdd turns that case away before it calls this.
    data.clientID = customer_ ? customer_->cId : 0;
    data.name = name_->text();
    data.event = event_;
    data.event_self_define = event_ == ownTextType() ? textView_->text() : event_self_define_;
    data.time = minuteText(curDate_);
    data.timefinal = finalTime();
    data.timeoffset = noticeTimeString_;
    data.timeYMD = curDate_.toString(QStringLiteral("yyyy-MM-dd"));
    return data;
}

void AddCalendarController::tell(const QString& text) {
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kPromptSeconds, text);
}

// Checks, saves, schedules, closes and announces, in that order. Both failures show a prompt and
// return with the page still open, so the entries are kept for another try.
void AddCalendarController::pressAdd() {
    if (!customer_) {
        tell(QStringLiteral("请选择用户"));
        return;
    }
    updateEventSelfDefine();
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    // A missing database or queue gives -1, which takes the same path below as a negative id from
    // addEvent.
    const std::shared_ptr<CalendarQueueDB> store = database ? database->calendarQueueDB() : nullptr;
    theLastID_ = store ? store->addEvent(eventFromForm()) : -1;
    if (theLastID_ < 0) {
        tell(QStringLiteral("提醒没能保存，请再试一次"));
        return;
    }
    // Copied to a local because the code after the pop uses this value and no member of the page.
    const qint64 customerID = customer_->cId;
    // Only a stored row gets a notification: its "NotificationID" is the row's id.
    if (noticeTimeString_ != NoticeOffset::none()) {
        addEventNotify(getFinalDate(curDate_), customerID);
    }
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
    // Reached only after the row was stored, so observers that reload can find it. The payload is
    // the customer's id and not the row's.
    NotificationCenter::defaultCenter().post(kCalendarAddNotification, QVariant::fromValue(customerID));
    ReportManager::r_clickClick_CalPage_Done();
}
