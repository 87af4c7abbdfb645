#pragma once

#include "data/sync/UploadSender.h"
#include "platform/foundation/Dispatch.h"

#include <QHash>
#include <QStringList>

#include <optional>
#include <utility>

// Stands in for the API under the upload worker. Each send is noted by its record's label (a
// contact record's name, a note's text) and answered on the next turn of the event loop, as
// the script says: accepted unless told otherwise, a failure with the request client's code.
class ScriptedUploadSender : public UploadSender {
public:
    enum class Answer {
        Accepted,
        NotStored, // a note accepted without the server's id
        Refused,   // the server's return code 5
        TimedOut,  // no answer within the time-out
    };

    // By label.
    QHash<QString, Answer> answers;
    // Runs just before the answer to the send at this place in `sent` (from 0) is given.
    qsizetype beforeAnswerTo = -1;
    std::function<void()> beforeAnswer;
    // While set, answers wait for release(), given then in the order of the sends.
    bool holding = false;
    QStringList sent;

    void release() {
        holding = false;
        for (const std::function<void()>& answer : std::exchange(held_, {}))
            Dispatch::main(answer);
    }

    void sendContact(const ContactInfoData& record, qint64, std::function<void()> success,
                     Failure failure) override {
        answerLater(record.name, [success, failure](Answer answer) {
            if (const std::optional<UploadFailure> failed = failureOf(answer))
                failure(*failed);
            else
                success();
        });
    }

    void sendNote(qint64, const TraceDetailEntity& note, qint64, NoteSuccess success,
                  Failure failure) override {
        answerLater(note.content, [this, success, failure](Answer answer) {
            if (const std::optional<UploadFailure> failed = failureOf(answer)) {
                failure(*failed);
                return;
            }
            AddTraceDetailEntity added;
            if (answer == Answer::Accepted)
                added.ID = ++storedNotes_;
            success(added);
        });
    }

    // A look-up finds a customer with an empty timeline, so a record that went unanswered is
    // sent again.
    void readCustomer(qint64, qint64 cid, CustomerSuccess success, Failure) override {
        CustomerDetailEntity customer;
        customer.cid = cid;
        Dispatch::main([customer, success] { success(customer); });
    }

private:
    void answerLater(const QString& label, std::function<void(Answer)> deliver) {
        const qsizetype place = sent.size();
        sent.append(label);
        auto give = [this, place, answer = answers.value(label, Answer::Accepted), deliver] {
            if (place == beforeAnswerTo && beforeAnswer)
                beforeAnswer();
            deliver(answer);
        };
        if (holding)
            held_.append(give);
        else
            Dispatch::main(give);
    }

    static std::optional<UploadFailure> failureOf(Answer answer) {
        switch (answer) {
        case Answer::Refused:
            return UploadFailure{5, true};
        case Answer::TimedOut:
            return UploadFailure{-1001, false};
        default:
            return std::nullopt;
        }
    }

    qint64 storedNotes_ = 0;
    QList<std::function<void()>> held_;
};
