#include "platform/services/PhotoPickerController.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/services/AlbumView.h"
#include "platform/services/CaptureView.h"
#include "platform/services/CropView.h"
#include "platform/services/FrameSource.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/PictureFileDialog.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

PhotoPickerController::PhotoPickerController(bool allowsEditing, Finished finished,
                                             std::unique_ptr<FrameSource> camera, QObject* parent)
    : ViewController(parent), allowsEditing_(allowsEditing), finished_(std::move(finished)),
      camera_(std::move(camera)) {}

PhotoPickerController::~PhotoPickerController() = default;

AlbumView* PhotoPickerController::albumView() const { return album_; }

CropView* PhotoPickerController::cropView() const { return crop_; }

CaptureView* PhotoPickerController::captureView() const { return capture_; }

void PhotoPickerController::present(PhotoPickerController* picker, QObject* context) {
    ViewController* presenter = qobject_cast<ViewController*>(context);
    if (!presenter && Window::keyWindow()) {
        presenter = Window::keyWindow()->rootViewController();
    }
    while (presenter && presenter->presentedViewController()) {
        presenter = presenter->presentedViewController();
    }
    if (!presenter) {
        picker->finish(QImage());
        picker->deleteLater();
        return;
    }
    presenter->presentViewController(picker, true);
}

void PhotoPickerController::loadView() {
    auto* root = new View(QRectF(QPointF(0, 0), Screen::bounds().size()));
    root->setBackgroundColor(Qt::black);
    setView(root);
}

void PhotoPickerController::viewDidLoad() {
    if (camera_) {
        showCamera();
    } else {
        showAlbum();
    }
}

void PhotoPickerController::showStep(View* step) {
    step->setFrame(view()->bounds());
    step->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view()->addSubview(step);
}

void PhotoPickerController::showAlbum() {
    album_ = new AlbumView;
    connect(album_, &AlbumView::pictureChosen, this, &PhotoPickerController::decode);
    connect(album_, &AlbumView::otherLocationChosen, this, &PhotoPickerController::chooseOtherFile);
    connect(album_, &AlbumView::cancelled, this, [this] { finish(QImage()); });
    showStep(album_);
    PhotoAlbum::list(album_, [album = album_.data()](const QStringList& pictures) { album->setPictures(pictures); });
}

void PhotoPickerController::showCamera() {
    capture_ = new CaptureView(std::move(camera_));
    connect(capture_, &CaptureView::photoTaken, this, &PhotoPickerController::chosen);
    connect(capture_, &CaptureView::cancelled, this, [this] { finish(QImage()); });
    showStep(capture_);
}

void PhotoPickerController::chooseOtherFile() {
    PictureFileDialog::open(view()->window(), guarded(this, [this](const QString& path) {
                                if (!path.isEmpty()) {
                                    decode(path);
                                }
                            }));
}

void PhotoPickerController::decode(const QString& path) {
    if (decoding_) {
        return;
    }
    decoding_ = true;
    // Bound here, on the main thread, as the picker may be gone when the file is read.
    auto done = guarded(this, [this](const PictureDecoder::Result& result) { decoded(result); });
    PictureDecoder::read(path, kMaxSide, [done](const PictureDecoder::Result& result) {
        Dispatch::main([done, result]() mutable { done(result); });
    });
}

void PhotoPickerController::decoded(const PictureDecoder::Result& result) {
    decoding_ = false;
    if (result.image.isNull()) {
        auto* alert = new AlertView(QString(), result.error, QStringLiteral("知道了"));
        alert->show();
        return;
    }
    chosen(result.image);
}

void PhotoPickerController::chosen(const QImage& image) {
    if (!allowsEditing_) {
        finish(image);
        return;
    }
    // The crop lies over the album or the camera, which stay as they were for a cancel.
    View* below = album_ ? static_cast<View*>(album_.data()) : capture_.data();
    crop_ = new CropView(image);
    connect(crop_, &CropView::cropped, this, &PhotoPickerController::finish);
    connect(crop_, &CropView::cancelled, this, [this, below = QPointer<View>(below)] {
        crop_->setHidden(true);
        crop_->deleteLater();
        if (below) {
            below->setHidden(false);
        }
    });
    if (below) {
        below->setHidden(true);
    }
    showStep(crop_);
}

void PhotoPickerController::finish(const QImage& image) {
    if (!finished_) {
        return;
    }
    Finished finished = std::move(finished_);
    finished_ = nullptr;
    // The caller has the picture before the screen slides away: the screen beneath takes taps
    // while it does, and a form sent in that moment must already hold the picture chosen.
    QPointer<PhotoPickerController> alive(this);
    finished(image);
    if (alive && presentingViewController()) {
        dismissViewControllerAnimated(true);
    }
}
