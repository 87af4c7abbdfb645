/*
 * Joins the cloud button to the upload worker: taps, notifications and queue counts come in, a
 * spinner state and a picture go out. A request for a pass goes through startPass, which shows the
 * pass at once and restarts the worker's timer; the worker answers through notifyAsynQueueStart
 * and notifyAsynQueueFinish. isCloudUploaded_ gates both ends, so a repeated start or finish
 * changes nothing. What is shown is also kept in spinning_ and recordsWait_, apart from the
 * widget, so that initUI can rebuild the spinner from them.
 */
#include "data/ui/CloudManager.h"

#include "data/net/NetNotifications.h"
#include "data/sync/SyncNotifications.h"
#include "data/ui/AsynQueueManagerController.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/MainThreadInstance.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/LoadingIndicatorView.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "util/AppNotifications.h"
#include "util/ReportManager.h"

#include <algorithm>
#include <utility>

const char* const CloudManager::kWaitingPicture = "cloud_waiting";
const char* const CloudManager::kIdlePicture = "cloud_idle";
const char* const CloudManager::kSpinnerPicture = "cloud_spinner";

CloudManager* CloudManager::shareInstance() { return mainThreadInstance<CloudManager>(); }

CloudManager::CloudManager() {
    initUI();
    initManager();
    addObserver();
}

CloudManager::~CloudManager() {
    // A spinner that sits in a button goes with its parent widget; deleting it here as well would
    // delete it twice.
    if (smallActivityIndicatorView_ && !smallActivityIndicatorView_->parentWidget()) {
        delete smallActivityIndicatorView_;
    }
}

void CloudManager::initUI() {
    auto* spinner = new LoadingIndicatorView(QRectF(0, 0, 30, 30));
    spinner->setSecondsPerTurn(1.0);
    spinner->setSpinnerImage(Image::named(kSpinnerPicture));
    smallActivityIndicatorView_ = spinner;
    // Both calls return early while smallActivityIndicatorView_ is null, so the pointer has to be
    // assigned before them.
    showPicture();
    setSpinning(spinning_);
}

void CloudManager::initManager() { AsynQueueManagerStrategyA::shareInstance()->setDelegate(this); }

void CloudManager::addObserver() {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kAppSetupNotification, [this](const Notification&) { pressWhenRecordsWait(); });
    center.addObserver(this, kNetStatusNotification, [this](const Notification&) { pressWhenRecordsWait(); });
    // A page's call or note left waiting by its immediate upload: the worker's timer must be
    // running for a pass ever to send it.
    for (const QString& name : {kHandleOrderErrorNotification, kHandleTraceErrorNotification}) {
        center.addObserver(this, name, [this](const Notification&) {
            notifyChangeState();
            startPass(false);
        });
    }
}

LoadingIndicatorView* CloudManager::smallActivityIndicatorView() {
    if (!smallActivityIndicatorView_) {
        initUI();
    }
    return smallActivityIndicatorView_;
}

Button* CloudManager::cloudBtn() const { return cloudBtn_; }

LongPressGestureRecognizer* CloudManager::longPressGesgure() const { return longPressGesgure_; }

void CloudManager::setWaitingListStack(NavigationController* stack) { waitingListStack_ = stack; }

void CloudManager::markCloudBtn(Button* button) {
    // The recognizer is taken off the old button before it is deleted; if that button is already
    // gone, cloudBtn_ reads null and only the delete remains. A null `button` leaves no cloud
    // button and no long press.
    if (longPressGesgure_) {
        if (cloudBtn_) {
            cloudBtn_->removeGestureRecognizer(longPressGesgure_);
        }
        delete longPressGesgure_;
    }
    cloudBtn_ = button;
    if (button) {
        addLongPress(button);
    }
}

void CloudManager::addLongPress(Button* button) {
    auto* recognizer = new LongPressGestureRecognizer;
    recognizer->setMinimumPressDuration(kLongPressSeconds);
    connect(recognizer, &GestureRecognizer::action, this, &CloudManager::longPress);
    button->addGestureRecognizer(recognizer);
    longPressGesgure_ = recognizer;
}

void CloudManager::longPress() {
    if (!longPressGesgure_) {
        return;
    }
    // Pushing on Began opens the list while the finger is still down; Ended only logs, so one
    // press does not push a second list.
    if (longPressGesgure_->state() == GestureRecognizer::State::Began) {
        if (waitingListStack_) {
            waitingListStack_->pushViewController(new AsynQueueManagerController, true);
        }
    } else if (longPressGesgure_->state() == GestureRecognizer::State::Ended) {
        qInfo("cloud long press ended");
    }
}

void CloudManager::pressBtnStartUpload() { startPass(true); }

void CloudManager::startPass(bool tapped) {
    // Reported before the running check, so a request that is turned away is still recorded.
    ReportManager::r_clickedCloud();
    if (isCloudUploaded_) {
        return;
    }
    // Marks the pass as running before the worker has done anything; when the worker reports its
    // own start, the flag makes that call return at once.
    notifyAsynQueueStart();
    // Set only past the running check: a tap during an automatic pass leaves that pass untapped,
    // and it ends without the look-up prompt.
    tapped_ = tapped;
    AsynQueueManagerStrategyA* worker = AsynQueueManagerStrategyA::shareInstance();
    worker->stopUploadTimer();
    worker->startUploadTimer();
}

void CloudManager::notifyChangeState() {
    AsynQueueManagerStrategyA::shareInstance()->getAsynQueueCount(this, [this](qint64 waiting) {
        recordsWait_ = waiting > 0;
        showPicture();
    });
}

void CloudManager::notifyAsynQueueStart() {
    if (isCloudUploaded_) {
        return;
    }
    isCloudUploaded_ = true;
    setSpinning(true);
}

void CloudManager::notifyAsynQueueFinish() {
    if (!isCloudUploaded_) {
        return;
    }
    // Cleared before the delay, so that a tap while the spinner is still running out starts a new
    // pass instead of being turned away.
    isCloudUploaded_ = false;
    // Reads and resets the mark in one step, so a tapped pass prompts at most once and the next
    // automatic pass does not inherit it.
    if (std::exchange(tapped_, false)) {
        tellLookUpsWaiting();
    }
    Dispatch::after(kStopDelaySeconds, this, [this] {
        // A pass that started meanwhile keeps the spinner turning.
        if (!isCloudUploaded_) {
            setSpinning(false);
        }
        notifyChangeState();
    });
}

void CloudManager::setSpinning(bool spinning) {
    // Stored even when there is no spinner, for initUI to apply to the next one.
    spinning_ = spinning;
    if (!smallActivityIndicatorView_) {
        return;
    }
    if (spinning) {
        smallActivityIndicatorView_->startAnimating();
    } else {
        smallActivityIndicatorView_->stopAnimating();
    }
}

void CloudManager::showPicture() {
    if (!smallActivityIndicatorView_) {
        return;
    }
    smallActivityIndicatorView_->setBackgroundImage(Image::named(recordsWait_ ? kWaitingPicture : kIdlePicture));
}

void CloudManager::pressWhenRecordsWait() {
    AsynQueueManagerStrategyA::shareInstance()->getAsynQueueCount(this, [this](qint64 waiting) {
        if (waiting > 0) {
            startPass(false);
        }
    });
}

void CloudManager::tellLookUpsWaiting() {
    const std::optional<qint64> until = AsynQueueManagerStrategyA::shareInstance()->lookUpsWaitUntil();
    if (!until) {
        return;
    }
    // The look-ups' time is the running clock's, which a setting of the wall clock does not move.
    const qint64 seconds = *until - Clock::runningMSecs() / 1000;
    // Rounds to the nearest minute by adding half a minute before the integer division, and shows
    // at least 1: 89 s gives 119 / 60 = 1, 90 s gives 120 / 60 = 2, and 10 s or a time already
    // past gives 1.
    const qint64 minutes = std::max<qint64>(1, (seconds + 30) / 60);
    ZRPrompt::shareInstance().showPromptWithType(
        ZRPromptTypes::OneLineOnlyEx, kLookUpPromptSeconds,
        QStringLiteral("有记录正在核对，约%1分钟后再上传").arg(minutes));
}
