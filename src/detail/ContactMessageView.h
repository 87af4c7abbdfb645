#pragma once

#include "detail/ContactDetailEntity.h"
#include "kit/base/BaseView.h"

#include <optional>

class Button;
class Label;
class YellowNoticeMark;

// A contact in the timeline: a bubble at the right of its row reading the time, who made
// the contact and how (a call, an SMS, a store visit and the like: group A), or who assigned
// or forwarded the customer to whom (group B), where the signed-in salesperson reads "我".
// The texts stand on one line when they fit, else on two. A contact still waiting for upload
// has the yellow mark left of its bubble.
class ContactMessageView : public BaseView {
    Q_OBJECT
public:
    explicit ContactMessageView(const QRectF& frame = QRectF()) : BaseView(frame) {}

    // Shown from the next refreshUI_All.
    void setEntity(const ContactDetailEntity& entity) { entity_ = entity; }
    const ContactDetailEntity& entity() const { return entity_; }
    // The signed-in salesperson, read when the view is built.
    std::optional<qint64> curUserID() const { return curUserID_; }

    void alloc_All() override;
    void addSubview_All() override;
    void refreshUI_All() override;

    double countHeight() const { return countHeight(entity_, curUserID_); }
    double countWidth() const { return countWidth(entity_, curUserID_); }
    // The view's height and the bubble's width W for a record seen by the salesperson
    // `curUserID`, measured with no view. A type outside the contact table has an empty
    // bubble 22 wide and 0 high.
    static double countHeight(const ContactDetailEntity& entity, std::optional<qint64> curUserID);
    static double countWidth(const ContactDetailEntity& entity, std::optional<qint64> curUserID);

    // The source, target and action texts of the record's type.
    static QString srcName(const ContactDetailEntity& entity, std::optional<qint64> curUserID);
    static QString desName(const ContactDetailEntity& entity, std::optional<qint64> curUserID);
    static QString contentName(const ContactDetailEntity& entity);
    // Whether the texts stand on one line: asked for a call, an SMS, a store visit and the
    // other contacts, respectively for an assignment or a forward.
    static bool isPhoneSMSCarCode_OneLineMode(const ContactDetailEntity& entity,
                                              std::optional<qint64> curUserID);
    static bool isDistributeForward_OneLineMode(const ContactDetailEntity& entity,
                                                std::optional<qint64> curUserID);
    // How wide the source and the target text may be (0 where the record shows none).
    static double maxSrcNameWidth(const ContactDetailEntity& entity, std::optional<qint64> curUserID);
    static double maxDesNameWidth(const ContactDetailEntity& entity, std::optional<qint64> curUserID);

    Button* backButton() const { return backButton_; }
    Label* srcname() const { return srcname_; }
    Label* desname() const { return desname_; }
    Label* time() const { return time_; }
    Label* content() const { return content_; }
    Button* errorNotice() const { return errorNotice_; }

private:
    struct Layout;
    static Layout countLayout(const ContactDetailEntity& entity, std::optional<qint64> curUserID);
    // The width of the texts on one line, each name measured up to 300 points wide.
    static double countOneLineWidth(const ContactDetailEntity& entity, std::optional<qint64> curUserID);
    static bool isOneLineMode(const ContactDetailEntity& entity, std::optional<qint64> curUserID);

    void refreshUI_self(const Layout& layout);
    void refreshUI_backButton(const Layout& layout);
    void refreshUI_labels(const Layout& layout);
    void refreshUI_errorIcon(const Layout& layout);

    ContactDetailEntity entity_;
    std::optional<qint64> curUserID_;
    Button* backButton_ = nullptr;
    Label* srcname_ = nullptr;
    Label* desname_ = nullptr;
    Label* time_ = nullptr;
    Label* content_ = nullptr;
    YellowNoticeMark* errorNoticeMark_ = nullptr;
    Button* errorNotice_ = nullptr;
};
