#pragma once

#include "platform/ui/TableViewCell.h"

class ContactInfoData;
class Label;
class TraceDetailEntity;

// A row of the not-uploaded records list: one waiting contact record or follow-up note in
// six labels on a grey ground, laid out in four lines of an 80-point row: name and phone,
// the two ids, the time, the content.
class NoUploadCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 80;

    NoUploadCell();

    Label* name() const { return name_; }
    Label* sid() const { return sid_; }
    Label* cid() const { return cid_; }
    Label* phone() const { return phone_; }
    Label* time() const { return time_; }
    Label* content() const { return content_; }

    // The content of a contact record is the name of its kind ("电话联系", "短信联系").
    void showContact(const ContactInfoData& record);
    void showNote(const TraceDetailEntity& note);

private:
    void showTexts(const QString& name, qint64 sid, qint64 cid, const QString& phone, qint64 time,
                   const QString& content);
    Label* addLabel(const QRectF& frame, const QFont& font);

    Label* name_;
    Label* sid_;
    Label* cid_;
    Label* phone_;
    Label* time_;
    Label* content_;
};
