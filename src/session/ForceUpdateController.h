#pragma once

#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"
#include "session/ForceUpdateControllerDelegate.h"

class Button;
class Label;

// The forced-update overlay: it dims the whole key window and shows a card with the update
// message and one "更新" button; nothing else on screen can be touched while it shows.
class ForceUpdateController : public ViewController {
    Q_OBJECT
public:
    ForceUpdateController(const QString& info, ForceUpdateControllerDelegate* delegate, QObject* parent = nullptr);

    // Into the key window, fading in.
    void show();
    void hide();

    QString info() const { return info_; }
    // Not owned: null once a QObject delegate is gone. Read at each press of "更新".
    ForceUpdateControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ForceUpdateControllerDelegate* delegate) { delegate_.set(delegate); }
    Button* backView() const { return backView_; }
    Label* title() const { return title_; }
    Label* infoLabel() const { return infoLabel_; }
    Button* button1() const { return button1_; }

protected:
    void loadView() override;

private:
    QString info_;
    WeakDelegate<ForceUpdateControllerDelegate> delegate_;
    Button* backView_ = nullptr;
    Label* title_ = nullptr;
    Label* infoLabel_ = nullptr;
    Button* button1_ = nullptr;
};
