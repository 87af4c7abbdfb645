#pragma once

#include "platform/services/PictureDecoder.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>

class AlbumView;
class CaptureView;
class CropView;
class FrameSource;
class View;

// The picker screen, presented over the window: the album (or, with a frame source, the
// camera), then the square crop when the caller allows editing. The chosen file is decoded
// on the background pool at most kMaxSide pixels a side; a file that cannot be read gives an
// alert and the album stays as it was. The finished callback gets the picture, or a null
// image when the user cancelled, once, the moment it is chosen: the screen slides away after.
class PhotoPickerController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kMaxSide = 2048;
    using Finished = std::function<void(const QImage& image)>;

    // The album when `camera` is null, else the camera screen on it.
    PhotoPickerController(bool allowsEditing, Finished finished, std::unique_ptr<FrameSource> camera = {},
                          QObject* parent = nullptr);
    ~PhotoPickerController() override;

    // Presents `picker` over the screen `context` is, or else over the key window's topmost
    // screen; without either it finishes at once with nothing picked.
    static void present(PhotoPickerController* picker, QObject* context);

    AlbumView* albumView() const;
    CropView* cropView() const;
    CaptureView* captureView() const;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void showStep(View* step);
    void showAlbum();
    void showCamera();
    void chooseOtherFile();
    void decode(const QString& path);
    void decoded(const PictureDecoder::Result& result);
    void chosen(const QImage& image);
    void finish(const QImage& image);

    bool allowsEditing_;
    Finished finished_;
    std::unique_ptr<FrameSource> camera_;
    QPointer<AlbumView> album_;
    QPointer<CropView> crop_;
    QPointer<CaptureView> capture_;
    bool decoding_ = false;
};
