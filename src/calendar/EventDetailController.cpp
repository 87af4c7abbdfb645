#include "calendar/EventDetailController.h"

#include "data/store/CalendarQueueDB.h"
#include "data/store/DBHelper.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "util/System.h"

namespace {

constexpr double kMargin = 10;
constexpr double kShortScreenHeight = 468;
constexpr double kShortContentHeight = 580;

} // namespace

EventDetailController::EventDetailController(QObject* parent) : KQViewController(parent) {}

Button* EventDetailController::addButton(const QString& title, const QRectF& frame) {
    auto* button = new Button(frame);
    button->setTitle(title);
    button->titleLabel()->setFont(KQFlatSettings::reminderChoiceFont());
    button->setBackgroundColor(Qt::white);
    button->setCornerRadius(3);
    scrollview_->addSubview(button);
    return button;
}

Label* EventDetailController::addLabel(const QString& text, const QRectF& frame) {
    auto* label = new Label(frame);
    label->setText(text);
    label->setFont(KQFlatSettings::reminderSectionFont());
    label->setTextColor(KQFlatSettings::reminderSectionTitle());
    scrollview_->addSubview(label);
    return label;
}

void EventDetailController::buildLayout() {
    const double width = Screen::width();
    const double inner = width - 2 * kMargin;
    scrollview_ = new ScrollView(view()->bounds());
    scrollview_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view()->addSubview(scrollview_);

    auto* card = new View(QRectF(kMargin, 15, inner, 50));
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(5);
    name_ = new Label(QRectF(14, 13, inner - 28, 24));
    name_->setFont(KQFlatSettings::reminderNameFont());
    card->addSubview(name_);
    scrollview_->addSubview(card);

    addLabel(QStringLiteral("事件类型"), QRectF(kMargin + 2, 77, 120, 20));
    const double choiceWidth = (inner - 3 * kMargin) / 4;
    QList<Button*> types;
    const QStringList titles{"试驾", "到店", "跟踪", "自定义"};
    for (int index = 0; index < titles.size(); ++index) {
        types.append(addButton(titles[index],
                               QRectF(kMargin + index * (choiceWidth + kMargin), 101, choiceWidth, 30)));
    }
    shijia_ = types[0];
    daodian_ = types[1];
    genzong_ = types[2];
    zidingyi_ = types[3];
    zidingyiTextView_ = new TextView(QRectF(kMargin, 141, inner, 34));
    zidingyiTextView_->setFont(KQFlatSettings::reminderChoiceFont());
    zidingyiTextView_->setEditable(false);
    zidingyiTextView_->setCornerRadius(3);
    scrollview_->addSubview(zidingyiTextView_);

    // The quick-time buttons belong to the form but offer nothing on a reminder already set.
    for (int index = 0; index < 4; ++index) {
        Button* button = addButton(QString(), QRectF(kMargin, 187, inner, 26));
        button->setHidden(true);
        times_.append(button);
    }
    addLabel(QStringLiteral("提醒时间"), QRectF(kMargin + 2, 193, 120, 20));
    timeChoose_ = new Label(QRectF(width / 2 - 40, 191, width / 2 + 40 - kMargin - 4, 24));
    timeChoose_->setFont(KQFlatSettings::reminderTimeFont());
    timeChoose_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    scrollview_->addSubview(timeChoose_);
    addLabel(QStringLiteral("提前通知"), QRectF(kMargin + 2, 227, 120, 20));
    notifyLabel_ = new Label(QRectF(width / 2 - 40, 225, width / 2 + 40 - kMargin - 4, 24));
    notifyLabel_->setFont(KQFlatSettings::reminderTimeFont());
    notifyLabel_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    scrollview_->addSubview(notifyLabel_);

    deleteButton_ = new Button(QRectF(kMargin, 271, inner, 38));
    deleteButton_->setCornerRadius(5);
    deleteButton_->setBackgroundColor(KQFlatSettings::reminderDeleteButton());
    deleteButton_->setTitle(QStringLiteral("删除提醒"));
    deleteButton_->setTitleColor(Qt::white);
    connect(deleteButton_, &Control::touchUpInside, this, &EventDetailController::pressDelete);
    scrollview_->addSubview(deleteButton_);
    scrollview_->setContentSize(QSizeF(width, 330));
}

void EventDetailController::viewDidLoad() {
    KQViewController::viewDidLoad();
    buildLayout();
    name_->setText(data_.name);
    const QList<Button*> types{shijia_, daodian_, genzong_, zidingyi_};
    for (Button* button : types) {
        button->setTitleColor(KQFlatSettings::reminderChoiceIdle());
        button->setTitleColor(KQFlatSettings::reminderChoiceIdle(), Control::Highlighted);
        button->setImage(Image());
    }
    for (Button* button : types) {
        if (button->titleForState(Control::Normal) == data_.event) {
            button->setTitleColor(KQFlatSettings::reminderTimeText());
            button->setTitleColor(KQFlatSettings::reminderTimeText(), Control::Highlighted);
            button->setImage(Image::named(QStringLiteral("xuanzhong")));
            button->setSelected(true);
        }
    }
    if (data_.event == zidingyi_->titleForState(Control::Normal)) {
        zidingyiTextView_->setText(data_.event_self_define);
    }
    for (Button* button : times_) {
        button->titleLabel()->setFont(KQFlatSettings::reminderQuickTimeFont());
        button->setTitleColor(KQFlatSettings::reminderChoiceIdle());
        button->setImage(Image());
    }
    timeChoose_->setText(data_.time);
    timeChoose_->setTextColor(KQFlatSettings::reminderTimeText());
    notifyLabel_->setText(data_.timeoffset);
    setLeftItemTitle(QStringLiteral("返回"));
    if (System::isShortScreen()) {
        QRectF frame = scrollview_->frame();
        frame.setHeight(kShortScreenHeight);
        scrollview_->setFrame(frame);
        scrollview_->setContentSize(QSizeF(Screen::width(), kShortContentHeight));
    }
}

// The row goes first and the notification only once the row is gone, so a failed delete
// leaves the reminder with its notification.
void EventDetailController::pressDelete() {
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    const std::shared_ptr<CalendarQueueDB> store = database ? database->calendarQueueDB() : nullptr;
    if (deleting_ || !store) {
        return;
    }
    deleting_ = true;
    store->removeEvent(data_, this, [this](bool removed) {
        deleting_ = false;
        if (!removed) {
            ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, 3,
                                                         QStringLiteral("提醒没能删除，请再试一次"));
            return;
        }
        CalendarQueueDB::unregistEvent(data_);
        if (NavigationController* stack = navigationController()) {
            stack->popViewControllerAnimated(true);
        }
        if (CalendarDelegate* receiver = calendarDelegate_.get()) {
            receiver->deleteEventNotify();
        }
    });
}
