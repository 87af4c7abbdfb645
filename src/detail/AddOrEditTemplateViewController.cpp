#include "detail/AddOrEditTemplateViewController.h"

#include "account/AccountFlowForm.h"
#include "data/net/RKSHttpRequestSettings.h"
#include "data/net/UserInfo.h"
#include "detail/FileOperation.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/LimitInput.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace {

constexpr double kInset = 10;
constexpr double kTextHeight = 200;
constexpr double kCounterHeight = 20;
constexpr double kCornerRadius = 5;
const QString kTextField = QStringLiteral("text");
// How many of the salesperson's templates held the text when it was first saved.
const QString kCopiesField = QStringLiteral("listCopies");

} // namespace

AddOrEditTemplateViewController::AddOrEditTemplateViewController(QObject* parent) : BaseController(parent) {}

void AddOrEditTemplateViewController::viewDidLoad() {
    BaseController::viewDidLoad();
    navigationItem()->setTitleView(CommonControl().createTitleViewWithName(QStringLiteral("添加模板")));
    navigationItem()->setLeftBarButtonItem(createBackBarButtonItemTarget(this, [this] { pressBack(); }));
    rightButton_ =
        AccountFlowForm::makeRightItem(QStringLiteral("保存"), this, [this] { navRightItemPressed(); });
    navigationItem()->setRightBarButtonItem(rightButton_);
    view()->setBackgroundColor(KQFlatSettings::screenBackground());

    const double width = view()->bounds().width() - 2 * kInset;
    backgroundView_ = new View(QRectF(kInset, kInset, width, kTextHeight + kCounterHeight));
    backgroundView_->setBackgroundColor(Qt::white);
    AccountFlowForm::borderBackgrounds({backgroundView_.data()}, kCornerRadius);
    view()->addSubview(backgroundView_);
    txfContent_ = new TextView(QRectF(kInset / 2, kInset / 2, width - kInset, kTextHeight - kInset));
    txfContent_->setFont(KQFlatSettings::templateTextFont());
    txfContent_->setTextColor(KQFlatSettings::templateText());
    backgroundView_->addSubview(txfContent_);
    labCurrentNum_ = new Label(QRectF(kInset, kTextHeight, width - 2 * kInset, kCounterHeight - 4));
    labCurrentNum_->setFont(KQFlatSettings::templateCounterFont());
    labCurrentNum_->setTextColor(KQFlatSettings::templateCounter());
    labCurrentNum_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    backgroundView_->addSubview(labCurrentNum_);

    LimitInput::limit(txfContent_, kTextLimit);
    showText(text_);
    connect(txfContent_, &TextView::textDidChange, this, [this] { textViewDidChange(); });
    draft_ = SessionDraft(QStringLiteral("smsTemplate/%1").arg(msgId_));
    if (const std::optional<ScreenDraft> kept = draft_.kept()) {
        showText(kept->fields.value(kTextField).toString());
    }
    draft_.shows(typedInput());
    draft_.keepWhileOpen(this, [this] { return typedInput(); });
}

ScreenDraft AddOrEditTemplateViewController::typedInput() const {
    ScreenDraft typed;
    typed.fields.insert(kTextField, txfContent_->text());
    return typed;
}

int AddOrEditTemplateViewController::copiesInList(const QString& text) {
    const QVariantList saved = FileOperation::loadMessages();
    return int(std::count_if(saved.cbegin(), saved.cend(), [&](const QVariant& entry) {
        return entry.toMap().value(QStringLiteral("content")).toString() == text;
    }));
}

void AddOrEditTemplateViewController::showText(const QString& text) {
    txfContent_->setText(text);
    labCurrentNum_->setText(QString::number(text.size()));
}

void AddOrEditTemplateViewController::textViewDidChange() {
    const QString cut = LimitInput::limitedText(txfContent_->textBeforeChange(), txfContent_->text(),
                                                kTextLimit, txfContent_->hasMarkedText());
    if (cut != txfContent_->text()) {
        txfContent_->setText(cut);
    }
    labCurrentNum_->setText(QString::number(txfContent_->text().size()));
}

QString AddOrEditTemplateViewController::limitTextOfTextView() const {
    QString text = txfContent_ ? txfContent_->text().trimmed() : QString();
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

void AddOrEditTemplateViewController::pressBack() {
    draft_.forget();
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}

void AddOrEditTemplateViewController::navRightItemPressed() {
    const QString text = limitTextOfTextView();
    if (text.isEmpty()) {
        AccountFlowForm::prompt(QStringLiteral("请填写内容"), kPromptSeconds);
        return;
    }
    ScreenDraft typed = typedInput();
    if (isNew_) {
        const int copiesNow = copiesInList(text);
        typed.fields.insert(kCopiesField, copiesNow);
        // An earlier save of this text went unanswered: the list a sign-in since gave shows
        // whether the server holds it, and then it is not saved twice.
        if (const std::optional<ScreenDraft> kept = draft_.kept();
            kept && SessionDraft::answerLost(*kept) && kept->fields.value(kTextField) == typed.fields.value(kTextField)) {
            const int copiesBefore = kept->fields.value(kCopiesField).toInt();
            if (copiesNow > copiesBefore) {
                AccountFlowForm::prompt(QStringLiteral("保存成功"), kPromptSeconds);
                pressBack();
                return;
            }
            typed = SessionDraft::withAnswerLost(typed);
            typed.fields.insert(kCopiesField, copiesBefore);
        }
    }
    const SessionDraft::Send send = draft_.send(typed);
    RKSHttpRequestSettings::editTempleWithContent(
        text, msgId_, kSmsTemplateType, UserInfo::signedInUserId(),
        send.success(guarded(this,
                [this, text](qint64 templateId) {
                    storeConfirmed(FileOperation::entry(QString::number(templateId), text));
                    AccountFlowForm::prompt(QStringLiteral("保存成功"), kPromptSeconds);
                    pressBack();
                })),
        send.failure(guarded(this, [](const QString& message) {
                            AccountFlowForm::prompt(message, kPromptSeconds);
                        })));
}

void AddOrEditTemplateViewController::storeConfirmed(const QVariantMap& entry) const {
    if (isNew_) {
        FileOperation::addMessage(entry);
        return;
    }
    // The list may have changed while the request was out (a delete elsewhere): the edit goes
    // to the entry holding this template's id, never to whatever now sits at its old place.
    if (const int index = FileOperation::indexOfId(FileOperation::loadMessages(), msgId_); index >= 0) {
        FileOperation::replaceMessageForIndex(index, entry);
    }
}
