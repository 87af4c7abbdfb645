#pragma once

#include "platform/ui/OverlayView.h"

#include <QStringList>

class Button;
class Label;
class TextView;

// Stands in for the phone's message composer: a sheet over the window with the recipients, the
// message to edit, "取消" and "发送". Sending hands an "sms:" address to the desktop through the
// dialler's opener (tests record it): "sent" only when a program for "sms:" took it, "failed"
// otherwise. The outcome is reported once, and whoever presented the composer dismisses it.
class SmsComposer : public OverlayView {
    Q_OBJECT
public:
    // The system's result codes.
    enum Result { Cancelled = 0, Sent = 1, Failed = 2 };

    explicit SmsComposer(const QStringList& recipients, const QString& body);

    // Whether the device can send text: whether the desktop has a program for "sms:".
    static bool canSendText();
    // "sms:" with the recipients, percent-encoded and joined by commas, and "?body=" with the
    // percent-encoded body when there is one.
    static QString smsUrl(const QStringList& recipients, const QString& body);

    QStringList recipients() const { return recipients_; }
    QString body() const;
    Button* cancelButton() const { return cancelButton_; }
    Button* sendButton() const { return sendButton_; }
    TextView* bodyView() const { return bodyView_; }

    void cancel();
    void send();

Q_SIGNALS:
    void didFinishWithResult(int result);

protected:
    void layoutSubviews() override;
    void animateIn() override;
    void animateOut() override;

private:
    void finish(Result result);

    QStringList recipients_;
    View* sheet_;
    View* bar_;
    Label* titleLabel_;
    Label* toLabel_;
    TextView* bodyView_;
    Button* cancelButton_;
    Button* sendButton_;
    bool finished_ = false;
};
