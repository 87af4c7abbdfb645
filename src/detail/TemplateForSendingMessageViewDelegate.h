#pragma once

#include <QString>

// What the SMS template picker tells the page under it.
class TemplateForSendingMessageViewDelegate {
public:
    virtual ~TemplateForSendingMessageViewDelegate() = default;

    // A template was chosen: its id and its text.
    virtual void TemplateCallBackWithID(qint64 templateId, const QString& content) = 0;
    // "自写短信": the salesperson writes the message.
    virtual void CancelBtnClicked() = 0;
};
