/*
 * Runs the editor screen for a follow-up, a visit or a deal, in a mode fixed by the factory method
 * that made it. Until refreshUI_All has finished once, layout copies the stored customer, state,
 * level and note into the controls; after that the controls hold the current values and Save reads
 * them. The state segment decides whether the note, the visit form or the deal form is visible,
 * and which path Save takes. A note goes to the delegate, while a deal goes to the embedded form,
 * whose callbacks close the screen or enable Save again. An event filter on the note's inner
 * editor reports focus and the return key, and the note shrinks while it is being edited.
 */
#include "detail/AddNote.h"

#include "customers/LevelTransformHelper.h"
#include "data/net/RKSHttpRequestCustomer.h"
#include "deals/CameStoreViewController.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/CircleHeadView.h"
#include "kit/widgets/LimitInput.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "util/ReportManager.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {

constexpr double kNavigationBar = 44;
// This height and the next are compared for equality, not as thresholds: a screen of 568 matches
// neither and gets the values in between.
constexpr double kSmallScreenHeight = 480;
constexpr double kLargeScreenHeight = 667;
constexpr double kHeadSide = 48;
constexpr double kNameMaxWidth = 180;
constexpr double kRowHeight = 45;
constexpr double kLabelWidth = 40;
constexpr double kSegmentHeight = 30;
constexpr double kCounterWidth = 28;
constexpr double kCounterHeight = 12;
constexpr double kSectionHeight = 23;
constexpr double kFormHeight = 400;
constexpr double kSmallScreenShift = 50;
// Positions in stateTitles(), not state codes. The fourth title has no constant: it is handled
// like 跟进 when the views are shown and when the note is saved.
constexpr int kStateFollowing = 0;
constexpr int kStateVisit = 1;
constexpr int kStateDeal = 2;
// A state code as LevelTransformHelper takes it, not a segment position. It equals kStateDeal in
// number, but the two belong to different scales and must not be swapped.
constexpr int kDealStateCode = 2;

// The order is binding: the kState constants index this list, and the selected position is what
// pressSave turns into a state code.
const QStringList& stateTitles() {
    static const QStringList titles{QStringLiteral("跟进"), QStringLiteral("到店"), QStringLiteral("成交"),
                                    QStringLiteral("战败")};
    return titles;
}

// The position of a title is what LevelTransformHelper converts to and from a level code, so
// moving an entry here would change the level that is shown and saved.
const QStringList& levelTitles() {
    static const QStringList titles{QStringLiteral("#-未知"), QStringLiteral("H-1周"),
                                    QStringLiteral("A-2周"), QStringLiteral("B-1个月"),
                                    QStringLiteral("C-3个月")};
    return titles;
}

SegmentedControl* segmentBar(const QStringList& titles, const QFont& font) {
    auto* bar = new SegmentedControl(titles);
    bar->setFont(font);
    bar->setTintColor(KQFlatSettings::noteSegmentTint());
    return bar;
}

Label* rowLabel(const QString& text) {
    auto* label = new Label;
    label->setText(text);
    label->setFont(KQFlatSettings::noteLabelFont());
    label->setTextColor(KQFlatSettings::noteLabel());
    label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

Label* sectionLabel(const QString& text) {
    auto* label = new Label;
    label->setText(text);
    label->setFont(KQFlatSettings::noteSectionFont());
    label->setBackgroundColor(KQFlatSettings::noteSectionBackground());
    return label;
}

} // namespace

// Marks the screen as not yet filled, so that the first layout takes the stored values. The
// factory methods set those values after construction, before the view is loaded.
AddNote::AddNote(unsigned mode, QObject* parent) : BaseController(parent), addNoteSource_(mode) {
    setIsInit(false);
}

// Returns an editor without a parent, so the caller has to take care of its lifetime. entity_
// stays empty, and Save passes no id to the delegate.
AddNote* AddNote::initAddNoteWithEntity(const QString& name, const QString& alias, int traceState,
                                        int markLevel, const CustomerBookEntity& entry, int sex) {
    Q_UNUSED(traceState);
    auto* editor = new AddNote(NewFollowUp);
    editor->data_name_ = name;
    editor->data_alias_ = alias;
    editor->data_tracestate_ = 0;
    editor->data_marklevel_ = markLevel;
    editor->customerBookEntity_ = entry;
    editor->data_sex_ = sex;
    return editor;
}

// Keeps the whole trace in entity_, because Save hands it back to the delegate with its ID, and
// puts its text aside in presetNote_ until the text view exists.
AddNote* AddNote::initTraceModifyWithEntity(const TraceDetailEntity& trace, const QString& name,
                                            const QString& alias, int traceState, int markLevel,
                                            const CustomerBookEntity& entry, int sex) {
    auto* editor = new AddNote(FollowUpEdit);
    editor->entity_ = trace;
    editor->data_name_ = name;
    editor->data_alias_ = alias;
    editor->data_tracestate_ = traceState;
    editor->data_marklevel_ = markLevel;
    editor->customerBookEntity_ = entry;
    editor->data_sex_ = sex;
    editor->presetNote_ = trace.content;
    return editor;
}

// Only the name is known here. Alias, sex, level and customer entry keep their defaults; phone
// number and customer id reach the deal form later, through loadDealDeatail.
AddNote* AddNote::initDealSuccessModifyWith(const DealEntity& deal, const QString& name, qint64 dealID) {
    auto* editor = new AddNote(DealEdit);
    editor->dealEntity_ = deal;
    editor->data_name_ = name;
    editor->dealID_ = dealID;
    editor->data_tracestate_ = kDealStateCode;
    return editor;
}

// ---- Building ------------------------------------------------------------------------------

void AddNote::viewDidLoad() {
    BaseController::viewDidLoad();
    initNavigationBarButtonItem();
    initViewController();
    refreshUI_All();
    // Layout puts the preset note in place but does not count it, so this first call fills the
    // counter: an edited note of 12 characters opens with "12" in front of "/140".
    textViewDidChange();
    // Comes last because the answer is written into the deal form, which refreshUI_All creates.
    if (addNoteSource_ == DealEdit) {
        loadDealDeatail();
    }
}

View* AddNote::createTitleView() {
    return CommonControl().createTitleViewWithName(QStringLiteral("跟进记录"));
}

BarButtonItem* AddNote::createLeftButton() {
    // The tap handler needs the button, but the button exists only once the call below has
    // returned. Both sides therefore share this holder: the handler captures it empty and reads it
    // at tap time. The QPointer inside turns null if the button is destroyed, or stays null if the
    // custom view is no Button, and the image change is then skipped.
    auto sender = std::make_shared<QPointer<Button>>();
    BarButtonItem* item = createBackBarButtonItemTarget(this, [this, sender] {
        if (*sender) {
            (*sender)->setImage(Image::named(QStringLiteral("BackB")));
        }
        pop();
    });
    *sender = qobject_cast<Button*>(item->customView());
    return item;
}

BarButtonItem* AddNote::createRightButton() {
    saveBtn_ = new Button(QRectF(0, 0, 40, 20));
    saveBtn_->setTitle(QStringLiteral("保存"));
    saveBtn_->setTitleColor(KQFlatSettings::navigationTitle());
    saveBtn_->titleLabel()->setFont(KQFlatSettings::noteSaveFont());
    connect(saveBtn_, &Control::touchUpInside, this, [this] { pressSave(); });
    return new BarButtonItem(saveBtn_);
}

// Creates the parts without placing them. The two embedded forms are not among them; layoutForms
// makes those when it first runs.
void AddNote::alloc_All() {
    backview_ = new ImageView;
    headview_ = new CircleHeadView;
    name_ = new Label;
    line_ = new View;
    level_ = rowLabel(QStringLiteral("等级:"));
    levelSegment_ = segmentBar(levelTitles(), KQFlatSettings::noteLevelSegmentFont());
    state_ = rowLabel(QStringLiteral("状态:"));
    stateSegment_ = segmentBar(stateTitles(), KQFlatSettings::noteStateSegmentFont());
    textview_ = new TextView;
    // Capped before the editor's own key handling is added, which then sees every key first.
    LimitInput::limit(textview_, kNoteLimit);
    placeHolder_ = new Label;
    numLabel_ = new Label;
    numLimitLabel_ = new Label;
    daodianSectionBack_ = new View;
    chengjiaoSectionBack_ = new View;
    daodianSection_ = sectionLabel(QStringLiteral("到店信息"));
    chengjiaoSection_ = sectionLabel(QStringLiteral("成交信息"));
    connect(stateSegment_, &Control::valueChanged, this, [this] { pressState(); });
    connect(textview_, &TextView::textDidChange, this, [this] { textViewDidChange(); });
    textview_->editor()->installEventFilter(this);
}

// The background image is added first so that it lies beneath the rest, and the section
// backgrounds come before the section labels for the same reason.
void AddNote::addSubview_All() {
    for (View* part : std::initializer_list<View*>{backview_, headview_, name_, line_, level_, levelSegment_,
                                                   state_, stateSegment_, textview_}) {
        view()->addSubview(part);
    }
    textview_->addSubview(placeHolder_);
    for (View* part :
         std::initializer_list<View*>{numLabel_, numLimitLabel_, daodianSectionBack_, chengjiaoSectionBack_,
                                      daodianSection_, chengjiaoSection_}) {
        view()->addSubview(part);
    }
}

double AddNote::noteHeight() const {
    return Screen::height() == kSmallScreenHeight ? 200 : 250;
}

// The order matters: layoutForms reads the section frames set by layoutHeader, and refreshUI_state
// uses both forms, so they must exist by then. The init flag is raised last, since the header and
// note steps fill in stored values only while it is down; a later pass moves the views and leaves
// the user's choices alone.
void AddNote::refreshUI_All() {
    const double W = Screen::width();
    const double H = Screen::height();
    // The present y is kept instead of being set to 0, so a layout pass during editing does not
    // undo the upward shift made on a 480-high screen.
    view()->setFrame(QRectF(0, view()->frame().y(), W, H - kNavigationBar));
    view()->setBackgroundColor(KQFlatSettings::noteBackground());
    // Ends 34 above the bottom of the view at any screen height. With H = 667 the view is 623
    // high, and the background runs from 15 to 15 + 574 = 589.
    backview_->setFrame(QRectF(10, 15, W - 20, H - 2 * kNavigationBar - 5));
    backview_->setImage(Image::named(QStringLiteral("PendingBackGround")).stretchable(20, 20));
    backview_->setBackgroundColor(Qt::transparent);
    layoutHeader();
    layoutNote();
    layoutForms();
    layoutNote();
    refreshUI_state();
    setIsInit(true);
}

// Places a chain in which each frame is derived from the one before, starting at the background.
// Its top of 15 puts the head at 14 to 62, the state row at 77 to 122, the state segment at 84 to
// 114 and the section bars at 119. A change to one offset moves what follows it, the note and the
// forms included.
void AddNote::layoutHeader() {
    const QRectF back = backview_->frame();
    headview_->setFrame(QRectF(back.x() - 1, back.y() - 1, kHeadSide, kHeadSide));
    headview_->setSex(data_sex_);
    headview_->setBackgroundColor(Qt::transparent);
    const QRectF head = headview_->frame();
    if (!isInit()) {
        name_->setText(!data_alias_.isEmpty()  ? data_alias_
                       : !data_name_.isEmpty() ? data_name_
                                               : QStringLiteral("未知"));
    }
    name_->setFont(KQFlatSettings::noteNameFont());
    name_->setTextColor(KQFlatSettings::noteName());
    name_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Measured after text and font are set, because both determine the width. A name that needs
    // 120 gets 120; one that needs 230 is held at 180.
    const double nameWidth = std::min(name_->sizeThatFits(QSizeF(1000, kRowHeight)).width(), kNameMaxWidth);
    name_->setFrame(QRectF(head.right() + 10, head.y() + 3, nameWidth, kRowHeight));
    // The line starts under the middle of the head: with the head from 9 to 57, that is x = 33.
    const double lineX = head.right() - head.width() / 2;
    line_->setFrame(QRectF(lineX, head.bottom(), back.width() - lineX - 5, 1));
    line_->setBackgroundColor(KQFlatSettings::noteBackground());
    state_->setFrame(QRectF(head.x() + 5, head.bottom() + 15, kLabelWidth, kRowHeight));
    stateSegment_->setFrame(
        QRectF(state_->frame().right() + 5, state_->frame().y() + 7, 160, kSegmentHeight));
    // Outside a new follow-up both segments are locked, so the state they are first given also
    // decides which part of the screen is shown and which branch Save takes.
    const bool editable = addNoteSource_ == NewFollowUp;
    if (!isInit()) {
        stateSegment_->setSelectedSegmentIndex(
            LevelTransformHelper::transformETracestateToSegmentIndex(data_tracestate_));
        levelSegment_->setSelectedSegmentIndex(
            LevelTransformHelper::transformEMarkLevelToSegmentIndex(data_marklevel_));
        stateSegment_->setEnabled(editable);
        levelSegment_->setEnabled(editable);
    }
    // Both section bars get the same place, directly below the state segment. They can share it
    // because refreshUI_state shows at most one of them. They also overlap the level row, which is
    // hidden whenever a bar is visible.
    for (auto [back, section] : {std::pair{daodianSectionBack_, daodianSection_},
                                 std::pair{chengjiaoSectionBack_, chengjiaoSection_}}) {
        back->setFrame(
            QRectF(10, stateSegment_->frame().bottom() + 5, backview_->frame().width(), kSectionHeight));
        back->setBackgroundColor(KQFlatSettings::noteSectionBackground());
        section->setFrame(
            QRectF(20, stateSegment_->frame().bottom() + 5, backview_->frame().width(), kSectionHeight));
    }
}

void AddNote::layoutNote() {
    const QRectF stateFrame = state_->frame();
    level_->setFrame(QRectF(stateFrame.x(), stateFrame.bottom(), kLabelWidth, kRowHeight));
    levelSegment_->setFrame(
        QRectF(level_->frame().right() + 5, level_->frame().y() + 7, 240, kSegmentHeight));
    // While the user is typing, the reduced height from textViewDidBeginEditing is kept; otherwise
    // a layout pass would bring back the full height in the middle of editing.
    const double height = editing_ ? textview_->frame().height() : noteHeight();
    textview_->setFrame(QRectF(level_->frame().x() + 5, level_->frame().bottom() + 10,
                               backview_->frame().width() - 20, height));
    textview_->setFont(KQFlatSettings::noteTextFont());
    textview_->setCornerRadius(5);
    textview_->setBorderWidth(1);
    textview_->setBorderColor(KQFlatSettings::noteBackground());
    textview_->setClipsToBounds(true);
    // Only before the first layout has finished; later this would overwrite what has been typed.
    if (!isInit()) {
        textview_->setText(presetNote_);
    }
    // Coordinates are relative to the note, since the placeholder is its subview: with the note at
    // x = 19 it starts 9 from the note's left edge and 8 from its top.
    placeHolder_->setFrame(QRectF(textview_->frame().x() - 10, 8, textview_->frame().width() - 24, 16));
    placeHolder_->setText(QStringLiteral("尚未更新跟进记录"));
    placeHolder_->setFont(KQFlatSettings::notePlaceholderFont());
    placeHolder_->setTextColor(KQFlatSettings::notePlaceholder());
    placeHolder_->setBackgroundColor(Qt::transparent);
    layoutCounters();
}

// Hangs both counter labels 3 below the current bottom of the note, so it has to run after every
// change of the note's height. The typed count is right-aligned against the limit label, and the
// two read as one, such as "12/140".
void AddNote::layoutCounters() {
    const QRectF note = textview_->frame();
    numLabel_->setFrame(QRectF(note.x(), note.bottom() + 3, note.width() - kCounterWidth, kCounterHeight));
    numLabel_->setFont(KQFlatSettings::noteCountFont());
    numLabel_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    numLimitLabel_->setFrame(
        QRectF(numLabel_->frame().right(), numLabel_->frame().y(), kCounterWidth, kCounterHeight));
    numLimitLabel_->setText(QStringLiteral("/%1").arg(kNoteLimit));
    numLimitLabel_->setFont(KQFlatSettings::noteCountFont());
    numLimitLabel_->setTextColor(KQFlatSettings::noteCountLimit());
}

// Creates each form on the first pass only and just repositions it afterwards, so what has been
// entered in the forms survives another layout.
void AddNote::layoutForms() {
    const double width = backview_->frame().width();
    if (!cameStoreController_) {
        cameStoreController_ = new CameStoreViewController(QSizeF(100, 100), this);
        cameStoreController_->setDelegate(this);
        cameStoreController_->setSource(CameStoreSources::CameStoreSourceTraceRecord);
        view()->addSubview(cameStoreController_->customTableView());
    }
    if (!clinchDealController_) {
        clinchDealController_ = new ClinchDealForm(QSizeF(150, 200), this);
        clinchDealController_->setDelegate(this);
        clinchDealController_->setClinchDealTableViewType(
            ClinchDealTableViewTypes::ClinchDealTableViewTypeTraceRecord);
        clinchDealController_->setIsEdit(addNoteSource_ != NewFollowUp);
        view()->addSubview(clinchDealController_->customTableView());
    }
    cameStoreController_->customTableView()->setFrame(
        QRectF(10, daodianSection_->frame().bottom(), width, kFormHeight));
    clinchDealController_->customTableView()->setFrame(
        QRectF(10, chengjiaoSection_->frame().bottom(), width, kFormHeight));
}

// Derives visibility from the selected segment alone, so it can be called again at any time once
// the forms exist. Positions other than visit and deal, 战败 included, show the level and the note.
void AddNote::refreshUI_state() {
    const int selected = stateSegment_->selectedSegmentIndex();
    const bool visit = selected == kStateVisit;
    const bool deal = selected == kStateDeal;
    for (View* part :
         std::initializer_list<View*>{level_, levelSegment_, textview_, numLabel_, numLimitLabel_}) {
        part->setHidden(visit || deal);
    }
    refreshPlaceHolder();
    daodianSection_->setHidden(!visit);
    daodianSectionBack_->setHidden(!visit);
    cameStoreController_->customTableView()->setHidden(!visit);
    chengjiaoSection_->setHidden(!deal);
    chengjiaoSectionBack_->setHidden(!deal);
    clinchDealController_->customTableView()->setHidden(!deal);
    if (visit || deal) {
        textview_->resignFirstResponder();
    }
    // The button is made by createRightButton, separately from the parts in alloc_All, hence the
    // check.
    if (saveBtn_) {
        saveBtn_->setHidden(visit);
    }
}

// ---- Actions -------------------------------------------------------------------------------

void AddNote::pop() {
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}

void AddNote::pressState() {
    refreshUI_state();
    switch (stateSegment_->selectedSegmentIndex()) {
    case kStateVisit:
        ReportManager::r_Click_Write_Reach();
        break;
    case kStateDeal:
        ReportManager::r_Click_Write_Deal();
        break;
    case kStateFollowing:
        break;
    // Reached for 战败, the one title without a constant.
    default:
        ReportManager::r_Click_Write_Defeat();
    }
}

void AddNote::pressSave() {
    ReportManager::r_Click_WriteDone();
    // Disabled before anything is sent, so a second tap cannot send the same entry twice. For a
    // deal, uploadDealInfoFail enables it again; on success the screen closes.
    saveBtn_->setEnabled(false);
    AddNoteDelegate* delegate = delegate_.get();
    if (!delegate) {
        return;
    }
    const int state = stateSegment_->selectedSegmentIndex();
    // The delegate receives codes, not segment positions, so both selections are converted first.
    const int levelCode =
        LevelTransformHelper::transformSegmentIndexToEMarkLevel(levelSegment_->selectedSegmentIndex());
    const int stateCode = LevelTransformHelper::transformSegmentIndexToETracestate(state);
    const QString note = textview_->text();
    if (state == kStateDeal) {
        ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::WaitingTextOnly);
        if (addNoteSource_ == NewFollowUp) {
            // A new deal takes its customer from the customer entry. When a deal is edited,
            // loadDealDeatail has already put name, phone number and id into the form.
            clinchDealController_->setCustomerName(customerBookEntity_.showName());
            clinchDealController_->setCustomerPhoneNum(customerBookEntity_.phone);
            clinchDealController_->setCustomerId(customerBookEntity_.cid);
            clinchDealController_->uploadDealInfoWithId(0, 0);
        } else {
            clinchDealController_->uploadDealInfoWithId(
                dealSuccessNetworkEntity_ ? dealSuccessNetworkEntity_->ID : 0,
                dealEntity_ ? dealEntity_->ID : 0);
            ReportManager::r_Click_Write_Deal_Done();
        }
        // The screen stays open with the waiting prompt up, because the result arrives through
        // uploadDealInfoSuccess or uploadDealInfoFail.
        return;
    }
    if (state == kStateVisit) {
        return;
    }
    // No id marks the note as new. The screen closes right after the hand-over, without waiting
    // for a result.
    if (addNoteSource_ == NewFollowUp) {
        delegate->addNoteWithID(std::nullopt, levelCode, stateCode, note);
        // The delegate is called before pop(), while the editor and the values read from its
        // controls are still in place.
        pop();
    } else if (entity_) {
        delegate->editNoteWithID(entity_->ID, levelCode, stateCode, note, *entity_);
        pop();
    }
}

void AddNote::loadDealDeatail() {
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::WaitingTextOnly);
    RKSHttpRequestCustomer::getDealSuccessDetailWithID(
        dealID_,
        guarded(this,
                [this](const DealSuccessData& deal) {
                    // Kept beyond filling the form, because pressSave needs the ID of this record
                    // when the corrected deal is uploaded.
                    dealSuccessNetworkEntity_ = deal;
                    ClinchDealForm* form = clinchDealController_;
                    form->setCustomerName(data_name_);
                    form->setCustomerPhoneNum(deal.phonenumber);
                    form->setCustomerId(deal.cid);
                    form->setDealDate(deal.dealtime);
                    form->setPhotourl(deal.photourl);
                    form->setBrandid(deal.brandid);
                    form->setBrandname(deal.brandname);
                    form->setSeriesid(deal.seriesid);
                    form->setSeriesname(deal.seriesname);
                    form->setSpecid(deal.specid);
                    form->setSpecname(deal.specname);
                    form->setVin(deal.vin);
                    // The table is reloaded only after the last setter, so it is redrawn once with
                    // the complete deal.
                    form->customTableView()->reloadData();
                    ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingTextOnly);
                }),
        guarded(this, [](const QString& message) {
            // The waiting prompt has to go on this path as well; the message then shows for
            // kPromptSeconds. The form keeps what it had.
            ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingTextOnly);
            ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kPromptSeconds,
                                                         message);
        }));
}

void AddNote::checkCodeOfBuyingCarsSuccess() {
    pop();
}

void AddNote::checkCodeOfBuyingCarsFail() {
    saveBtn_->setEnabled(true);
}

void AddNote::uploadDealInfoSuccess() {
    ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingTextOnly);
    pop();
}

// Leaves the screen open with the entered deal intact, so the user can correct it and save again.
void AddNote::uploadDealInfoFail() {
    saveBtn_->setEnabled(true);
    ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingTextOnly);
}

// ---- The note ------------------------------------------------------------------------------

bool AddNote::textViewShouldChange(const QString& replacement) {
    // Only a lone line break is turned away; a longer text that contains one is accepted.
    if (replacement == QStringLiteral("\n")) {
        textview_->resignFirstResponder();
        return false;
    }
    return true;
}

// Cuts the text down first, then updates placeholder and counter from what was kept, so both match
// the text on screen.
void AddNote::textViewDidChange() {
    QString text = textview_->text();
    const QString kept = LimitInput::limitedText(textview_->textBeforeChange(), text, kNoteLimit, textview_->hasMarkedText());
    // Written back only when it differs, which leaves the editor untouched for ordinary typing
    // within the limit.
    if (kept != text) {
        text = kept;
        textview_->setText(text);
    }
    refreshPlaceHolder();
    // size() counts UTF-16 units: a Chinese character such as 跟 counts as 1, while most emoji
    // count as 2 or more. The "over" colour below can appear only when limitedText has let a text
    // longer than the limit stand.
    numLabel_->setText(QString::number(text.size()));
    numLabel_->setTextColor(text.size() > kNoteLimit ? KQFlatSettings::noteCountOver()
                                                     : KQFlatSettings::noteCountWithin());
}

// The placeholder lies inside the note, so it goes and comes with it; within it, it shows only
// while nothing is typed, whichever state was shown meanwhile.
void AddNote::refreshPlaceHolder() {
    placeHolder_->setHidden(!textview_->text().isEmpty());
}

// Shrinks the note from below and leaves its top in place, then pulls the counters up after it. On
// a 667-high screen the note starts at 177 and goes from 250 to 100 high, so the counters move
// from 430 to 280.
void AddNote::textViewDidBeginEditing() {
    editing_ = true;
    const double H = Screen::height();
    const double height = H == kLargeScreenHeight ? 100 : H == kSmallScreenHeight ? 25 : 60;
    QRectF note = textview_->frame();
    note.setHeight(height);
    textview_->setFrame(note);
    layoutCounters();
    textViewDidChange();
    // The shift is relative, so each start of editing must be matched by one end, which adds the
    // same 50 back; an unmatched call would leave the view displaced.
    if (H == kSmallScreenHeight) {
        view()->setFrame(view()->frame().translated(0, -kSmallScreenShift));
    }
}

void AddNote::textViewDidEndEditing() {
    // Cleared so that later layout passes use the full height from noteHeight() again.
    editing_ = false;
    QRectF note = textview_->frame();
    note.setHeight(noteHeight());
    textview_->setFrame(note);
    layoutCounters();
    if (Screen::height() == kSmallScreenHeight) {
        view()->setFrame(view()->frame().translated(0, kSmallScreenShift));
    }
}

bool AddNote::eventFilter(QObject* watched, QEvent* event) {
    // The editor loses its focus once more while the note view around it is being torn down;
    // by then that view is no longer a TextView (nor are its siblings safe to touch), so the
    // editor's events count only while its parent still is one.
    const TextView* note = qobject_cast<TextView*>(watched->parent());
    if (note && note == textview_ && watched == note->editor()) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !textViewShouldChange(QStringLiteral("\n"))) {
                // Swallows the key, so no line break reaches the editor. Focus events, in
                // contrast, are only observed here and continue to the base class, so the editor
                // still handles them itself.
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            textViewDidBeginEditing();
            break;
        case QEvent::FocusOut:
            textViewDidEndEditing();
            break;
        default:
            break;
        }
    }
    return BaseController::eventFilter(watched, event);
}
