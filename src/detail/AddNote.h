#pragma once

#include "customers/CustomerBookEntity.h"
#include "deals/CameStoreDelegate.h"
#include "deals/ClinchDealDelegate.h"
#include "deals/ClinchDealForm.h"
#include "deals/DealSuccessData.h"
#include "detail/AddNoteDelegate.h"
#include "detail/DealEntity.h"
#include "detail/TraceDetailEntity.h"
#include "platform/ui/WeakDelegate.h"
#include "kit/base/BaseController.h"

#include <QPointer>

#include <optional>

class Button;
class CameStoreViewController;
class CircleHeadView;
class ImageView;
class Label;
class SegmentedControl;
class TextView;

// "跟进记录": where the salesperson writes a new follow-up (mode 1), corrects a recorded deal
// (mode 2) or changes the note of one of their follow-ups (mode 3). Under the customer come the
// state (跟进, 到店, 成交, 战败) and the level (#, H, A, B, C); below them the note of at most 140
// characters, or for 到店 the purchase-code check and for 成交 the deal form, embedded. The
// editor sends no note itself: Save hands it to the delegate and closes; the embedded forms
// send their own requests and tell the editor how they went. Save is hidden under 到店, where
// the form's own button checks the code.
class AddNote : public BaseController, public CameStoreDelegate, public ClinchDealDelegate {
    Q_OBJECT
public:
    enum Mode : unsigned { NewFollowUp = 1, DealEdit = 2, FollowUpEdit = 3 };
    static constexpr int kNoteLimit = 140;
    static constexpr double kPromptSeconds = 3;

    // A new follow-up of the customer; it starts at 跟进 (`traceState` is not used) and at the
    // customer's level.
    static AddNote* initAddNoteWithEntity(const QString& name, const QString& alias, int traceState,
                                          int markLevel, const CustomerBookEntity& entry, int sex);
    // An edit of `trace`, starting at the state and level given (the note's own).
    static AddNote* initTraceModifyWithEntity(const TraceDetailEntity& trace, const QString& name,
                                              const QString& alias, int traceState, int markLevel,
                                              const CustomerBookEntity& entry, int sex);
    // A correction of the deal `deal` (row id `dealID`), loaded from the server when shown.
    static AddNote* initDealSuccessModifyWith(const DealEntity& deal, const QString& name, qint64 dealID);

    AddNoteDelegate* delegate() const { return delegate_.get(); }
    template <class Target> void setDelegate(Target* target) { delegate_.set(target); }

    unsigned addNoteSource() const { return addNoteSource_; }
    bool isAddNew() const { return addNoteSource_ == NewFollowUp; }
    const std::optional<TraceDetailEntity>& entity() const { return entity_; }
    const std::optional<DealSuccessData>& dealSuccessNetworkEntity() const { return dealSuccessNetworkEntity_; }
    const std::optional<DealEntity>& dealEntity() const { return dealEntity_; }
    qint64 dealID() const { return dealID_; }
    const CustomerBookEntity& customerBookEntity() const { return customerBookEntity_; }
    const QString& data_name() const { return data_name_; }
    const QString& data_alias() const { return data_alias_; }
    int data_tracestate() const { return data_tracestate_; }
    int data_marklevel() const { return data_marklevel_; }
    int data_sex() const { return data_sex_; }

    Button* saveBtn() const { return saveBtn_; }
    Label* nameLabel() const { return name_; }
    SegmentedControl* stateSegment() const { return stateSegment_; }
    SegmentedControl* levelSegment() const { return levelSegment_; }
    TextView* textview() const { return textview_; }
    Label* placeHolder() const { return placeHolder_; }
    Label* numLabel() const { return numLabel_; }
    Label* levelLabel() const { return level_; }
    Label* daodianSection() const { return daodianSection_; }
    Label* chengjiaoSection() const { return chengjiaoSection_; }
    CameStoreViewController* cameStoreController() const { return cameStoreController_; }
    ClinchDealForm* clinchDealController() const { return clinchDealController_; }

    void pressSave();
    void pressState();
    // Whether a typed text may land in the note: a return ends editing instead.
    bool textViewShouldChange(const QString& replacement);
    void textViewDidChange();
    void textViewDidBeginEditing();
    void textViewDidEndEditing();

    void checkCodeOfBuyingCarsSuccess() override;
    void checkCodeOfBuyingCarsFail() override;
    void uploadDealInfoSuccess() override;
    void uploadDealInfoFail() override;

protected:
    void viewDidLoad() override;
    View* createTitleView() override;
    BarButtonItem* createLeftButton() override;
    BarButtonItem* createRightButton() override;
    void alloc_All() override;
    void addSubview_All() override;
    void refreshUI_All() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AddNote(unsigned mode, QObject* parent = nullptr);

    void layoutHeader();
    void layoutNote();
    void layoutCounters();
    void layoutForms();
    void refreshUI_state();
    void refreshPlaceHolder();
    void loadDealDeatail();
    void pop();
    double noteHeight() const;

    unsigned addNoteSource_;
    WeakDelegate<AddNoteDelegate> delegate_;
    std::optional<TraceDetailEntity> entity_;
    std::optional<DealEntity> dealEntity_;
    qint64 dealID_ = 0;
    std::optional<DealSuccessData> dealSuccessNetworkEntity_;
    CustomerBookEntity customerBookEntity_;
    QString data_name_;
    QString data_alias_;
    int data_tracestate_ = 0;
    int data_marklevel_ = 0;
    int data_sex_ = 0;
    QString presetNote_;

    Button* saveBtn_ = nullptr;
    ImageView* backview_ = nullptr;
    CircleHeadView* headview_ = nullptr;
    Label* name_ = nullptr;
    View* line_ = nullptr;
    Label* state_ = nullptr;
    SegmentedControl* stateSegment_ = nullptr;
    Label* level_ = nullptr;
    SegmentedControl* levelSegment_ = nullptr;
    TextView* textview_ = nullptr;
    Label* placeHolder_ = nullptr;
    Label* numLabel_ = nullptr;
    Label* numLimitLabel_ = nullptr;
    View* daodianSectionBack_ = nullptr;
    View* chengjiaoSectionBack_ = nullptr;
    Label* daodianSection_ = nullptr;
    Label* chengjiaoSection_ = nullptr;
    CameStoreViewController* cameStoreController_ = nullptr;
    ClinchDealForm* clinchDealController_ = nullptr;
    bool editing_ = false;
};
