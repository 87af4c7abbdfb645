#pragma once

#include "data/sync/UploadSender.h"
#include "platform/foundation/Dispatch.h"

#include <QHash>
#include <QStringList>

// Stands in for the API under the upload worker. Each send is noted by its record's label (a
// contact record's name, a note's text) and answered on the next turn of the event loop, as
// the script says: accepted unless told otherwise.
class ScriptedUploadSender : public UploadSender {
public:
    enum class Answer { Accepted, Failed, NotStored };

    // By label; NotStored is a note the server answered without an id.
    QHash<QString, Answer> answers;
    // Runs just before the answer to the send at this place in `sent` (from 0) is given.
    qsizetype beforeAnswerTo = -1;
    std::function<void()> beforeAnswer;
    QStringList sent;

    void sendContact(const ContactInfoData& record, qint64, std::function<void()> success,
                     ContactFailure failure) override {
        answerLater(record.name, [success, failure](Answer answer) {
            if (answer == Answer::Accepted)
                success();
            else
                failure(-1001);
        });
    }

    void sendNote(qint64, const TraceDetailEntity& note, qint64, NoteSuccess success,
                  std::function<void()> failure) override {
        answerLater(note.content, [this, success, failure](Answer answer) {
            if (answer == Answer::Failed) {
                failure();
                return;
            }
            AddTraceDetailEntity added;
            if (answer == Answer::Accepted)
                added.ID = ++storedNotes_;
            success(added);
        });
    }

private:
    void answerLater(const QString& label, std::function<void(Answer)> deliver) {
        const qsizetype place = sent.size();
        sent.append(label);
        Dispatch::main([this, place, answer = answers.value(label, Answer::Accepted), deliver] {
            if (place == beforeAnswerTo && beforeAnswer)
                beforeAnswer();
            deliver(answer);
        });
    }

    qint64 storedNotes_ = 0;
};
