#pragma once

#include "deals/AVCamViewControllerDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QCameraDevice>
#include <QImage>
#include <QPointer>
#include <QVideoFrame>

#include <functional>

#include <memory>

class AVCamPreviewView;
class Button;
class FrameSource;
class TapGestureRecognizer;
class VinReader;

// The VIN camera: the back camera's picture with the scan window; the strip of every frame
// under the window is read (VinReader) and the first VIN found (VinResultFilter) stops the
// camera and is offered in the alert "车架号识别结果". "完成" hands it to the delegate and closes
// the screen, "重拍" scans again. Opened by the deal form's camera button through
// presentFrom().
//
// States: scanning (camera running, frames read), showing the result (camera stopped, reads
// cancelled, alert up) and closed. Only the first VIN of a scan is shown; texts that arrive
// while the alert is up or after the screen closed change nothing.
class AVCameraViewController : public ViewController {
    Q_OBJECT
public:
    enum class State { Scanning, ShowingResult, Closed };

    // The camera and Tesseract unless others are given (tests give a file source and a
    // scripted reader).
    explicit AVCameraViewController(std::unique_ptr<FrameSource> source = {},
                                    std::unique_ptr<VinReader> reader = {}, QObject* parent = nullptr);
    ~AVCameraViewController() override;

    // Makes the screen with `delegate` and presents it, animated, from `presenter`, over
    // whatever window that screen runs in; null when there is no presenter.
    static AVCameraViewController* presentFrom(ViewController* presenter,
                                               AVCamViewControllerDelegate* delegate);
    // What presentFrom() makes the screen with: the camera and Tesseract unless a test
    // set a maker (giving a file source, say); an empty maker goes back to them.
    using Maker = std::function<AVCameraViewController*()>;
    static void setMaker(Maker maker);

    AVCamViewControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(AVCamViewControllerDelegate* delegate) { delegate_.set(delegate); }

    State state() const { return state_; }
    bool deviceAuthorized() const { return deviceAuthorized_; }
    // The camera runs and may be used.
    bool sessionRunningAndDeviceAuthorized() const;
    // The VIN the result alert shows.
    QString resultString() const { return resultString_; }
    AlertView* alert() const { return alert_; }
    AVCamPreviewView* previewView() const { return previewView_; }
    // Null once the screen dropped it (after "完成", the close button and "好").
    FrameSource* frameSource() const { return source_.get(); }
    VinReader* reader() const { return reader_.get(); }
    Button* flashButtonView() const { return flashButton_; }
    Button* closeButtonView() const { return closeButton_; }

    // The first camera of `devices` at `position`, else the first one, else a null device.
    static QCameraDevice deviceWithMediaType(const QList<QCameraDevice>& devices,
                                             QCameraDevice::Position position);
    // A video frame as a picture (a copy; 32-bit frames are copied as they are).
    static QImage imageFromSampleBuffer(const QVideoFrame& frame);
    // Starts reading `image` when a reader is free; otherwise the frame is dropped.
    void recognizeImageWithTesseract(const QImage& image);
    void checkDeviceAuthorizationStatus();

    void flashButton();
    void focusAndExposeTap();
    void clickDismiss();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void captureOutput(const QVideoFrame& frame);
    void recognized(const QString& text);
    void showResult(const QString& vin);
    void resultAlertButton(int index);
    void didReceiveMemoryWarning();
    void close(bool dropSession);

    WeakDelegate<AVCamViewControllerDelegate> delegate_;
    std::unique_ptr<FrameSource> source_;
    std::unique_ptr<VinReader> reader_;
    AVCamPreviewView* previewView_ = nullptr;
    TapGestureRecognizer* tap_ = nullptr;
    Button* flashButton_ = nullptr;
    Button* closeButton_ = nullptr;
    QPointer<AlertView> alert_;
    QString resultString_;
    State state_ = State::Scanning;
    bool deviceAuthorized_ = false;
};
