#pragma once

#include "platform/ui/View.h"

#include <memory>

class Button;
class FrameSource;
class ImageView;
class QVideoFrame;

// The camera screen's content: the live picture of a frame source, "取消" and the shutter.
// The shutter keeps the frame on show and stops the source; "重拍" starts it again and
// "使用照片" reports the kept frame. The view runs the source from its making to its end.
class CaptureView : public View {
    Q_OBJECT
public:
    explicit CaptureView(std::unique_ptr<FrameSource> source, const QRectF& frame = QRectF());
    ~CaptureView() override;

    FrameSource* source() const { return source_.get(); }
    // The frame on show: the newest one while live, the taken one after the shutter.
    QImage shownFrame() const { return frame_; }
    bool hasTaken() const { return taken_; }

    Button* cancelButton() const { return cancelButton_; }
    Button* shutterButton() const { return shutterButton_; }
    Button* retakeButton() const { return retakeButton_; }
    Button* useButton() const { return useButton_; }

Q_SIGNALS:
    void photoTaken(const QImage& photo);
    void cancelled();

protected:
    void layoutSubviews() override;

private:
    void showFrame(const QVideoFrame& frame);
    void take();
    void retake();
    void refreshButtons();

    std::unique_ptr<FrameSource> source_;
    QImage frame_;
    bool taken_ = false;
    ImageView* preview_;
    View* bar_;
    Button* cancelButton_;
    Button* shutterButton_;
    Button* retakeButton_;
    Button* useButton_;
};
