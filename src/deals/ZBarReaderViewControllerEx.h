#pragma once

#include "deals/ZBarReaderDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>
#include <QVideoFrame>

#include <functional>
#include <memory>

class FrameSource;
class ImageView;
class QrFrameReader;
class ZBarScanner;

// The QR reader screen: the camera's picture filling the screen under an overlay its owner
// gives, every frame scanned with ZBar off the main thread (QrFrameReader, one frame at a
// time). The first frame with a code goes to the reader delegate and reading pauses until the
// delegate resumes it. The camera runs while the screen is shown; the back item pops it.
class ZBarReaderViewControllerEx : public ViewController {
    Q_OBJECT
public:
    using FrameSourceMaker = std::function<std::unique_ptr<FrameSource>()>;

    explicit ZBarReaderViewControllerEx(QObject* parent = nullptr);
    ~ZBarReaderViewControllerEx() override;

    // What new reader screens take their frames from: the back camera unless a test set a
    // maker (giving a file source, say); an empty maker goes back to the camera.
    static void setFrameSourceMaker(FrameSourceMaker maker);

    ZBarReaderDelegate* readerDelegate() const { return readerDelegate_.get(); }
    void setReaderDelegate(ZBarReaderDelegate* delegate) { readerDelegate_.set(delegate); }
    // The settings every frame is scanned with.
    ZBarScanner& scanner();
    FrameSource* frameSource() const { return source_.get(); }
    QrFrameReader* frameReader() const { return reader_; }
    ImageView* previewView() const { return previewView_; }

    // A view laid over the picture, taking touches; owned by the screen from then on.
    void setCameraOverlayView(View* overlay);
    View* cameraOverlayView() const { return overlay_; }
    bool torchMode() const { return torchMode_; }
    void setTorchMode(bool on);
    bool isScanning() const { return scanning_; }
    void resumeScanning() { scanning_ = true; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void captureOutput(const QVideoFrame& frame);
    void read(const QImage& picture);
    // Without a camera: the alert "未检测到摄像头", whose "知道了" leaves the reader.
    void sayNoCamera();

    WeakDelegate<ZBarReaderDelegate> readerDelegate_;
    std::unique_ptr<FrameSource> source_;
    QrFrameReader* reader_;
    ImageView* previewView_ = nullptr;
    QPointer<View> overlay_;
    bool torchMode_ = false;
    bool scanning_ = true;
    bool toldNoCamera_ = false;
};
