#pragma once

#include "data/sync/AsynQueueManagerStrategyADelegate.h"

#include <QObject>
#include <QPointer>

class Button;
class LoadingIndicatorView;
class LongPressGestureRecognizer;
class NavigationController;

// The cloud button of the offline upload queue, whichever tab shows it. Its picture (the one
// small spinner of the app) shows whether contact records or follow-up notes wait for
// upload and spins while the upload worker runs a pass; a tap starts a pass, a press of one
// second opens the list of waiting records on the stack the app gives it. The manager is the
// upload worker's delegate and starts a pass when the app has been set up, when the network
// status changes while records wait, and when a page's immediate upload of a call or a note
// has just left it waiting.
//
// Lives on the main thread for the whole process; screens and buttons come and go, so it
// holds them weakly. The spinner dies with the last button that showed it and is made again,
// in the same state, for the next one.
class CloudManager : public QObject, public AsynQueueManagerStrategyADelegate {
    Q_OBJECT
public:
    static constexpr double kLongPressSeconds = 1.0;
    // How long the spinner keeps turning after a pass ended.
    static constexpr double kStopDelaySeconds = 2.0;
    static const char* const kWaitingPicture;
    static const char* const kIdlePicture;
    static const char* const kSpinnerPicture;
    // How long the prompt about records waiting for a look-up shows.
    static constexpr double kLookUpPromptSeconds = 2.5;

    static CloudManager* shareInstance();

    CloudManager();
    ~CloudManager() override;

    // A pass is shown as running: from a tap or the worker's pass start until the pass end.
    bool isCloudUploaded() const { return isCloudUploaded_; }
    // The button's picture, for the host to put into its button.
    LoadingIndicatorView* smallActivityIndicatorView();
    Button* cloudBtn() const;
    LongPressGestureRecognizer* longPressGesgure() const;

    // The stack the long press pushes the list of waiting records on; the app gives its main
    // stack at start-up. Without one the long press opens nothing.
    void setWaitingListStack(NavigationController* stack);

    // Makes `button` the one that carries the long press; the previous one loses it.
    void markCloudBtn(Button* button);
    // The tap: records "Click_Cloud", and unless a pass is shown as running, shows one and
    // restarts the worker's timer, which starts a pass at once when records wait. When that
    // pass leaves records waiting for a look-up of their server copy, a one-line prompt says so
    // and about when they are tried.
    void pressBtnStartUpload();
    // Shows the waiting picture while records wait, the idle one when none do.
    void notifyChangeState();
    // Starts a pass as a tap does when records wait: after the app is set up, when the network
    // status changes, and each time a salesperson's files open.
    void pressWhenRecordsWait();

    // Both come on the main thread, where the worker calls its delegate.
    void notifyAsynQueueStart() override;
    // The spinner turns on for kStopDelaySeconds, then stops on the picture that fits.
    void notifyAsynQueueFinish() override;

private:
    void initUI();
    void initManager();
    void addObserver();
    void addLongPress(Button* button);
    void longPress();
    void setSpinning(bool spinning);
    void showPicture();
    // Shows a pass and restarts the worker's timer, as a tap (`tapped`) or on the app's behalf.
    void startPass(bool tapped);
    void tellLookUpsWaiting();

    QPointer<LoadingIndicatorView> smallActivityIndicatorView_;
    QPointer<Button> cloudBtn_;
    QPointer<LongPressGestureRecognizer> longPressGesgure_;
    QPointer<NavigationController> waitingListStack_;
    bool isCloudUploaded_ = false;
    // A tap started the pass under way: its end tells what still waits for a look-up.
    bool tapped_ = false;
    // What the spinner shows, kept here so that a spinner made again shows the same.
    bool spinning_ = false;
    bool recordsWait_ = false;
};
