#pragma once

#include "deals/ZBarReaderDelegate.h"
#include "kit/base/KQViewController.h"

#include <QPointer>

class Button;
class Label;
class QrFrameReader;
class ZBarReaderViewControllerEx;

// The QR purchase-code scanner: never shown itself, it builds the reader screen (the frame
// drawing and hint over the picture, the torch bar under it) and hears its reads. A read is
// scanned again as a still picture; the text after "MRVNDEALER_" is the purchase code and is
// verified at once. A success pops the reader after its message; a failure leaves it open and
// reading again once the message is gone. A picture without a code or a text without the
// marker is refused with "购车码无效", and nothing is sent.
class TwoDimensionalCodeControllerNew : public KQViewController, public ZBarReaderDelegate {
    Q_OBJECT
public:
    static constexpr double kInvalidSeconds = 1;
    static constexpr double kSuccessSeconds = 1;
    static constexpr double kFailureSeconds = 2.5;

    explicit TwoDimensionalCodeControllerNew(QObject* parent = nullptr);
    ~TwoDimensionalCodeControllerNew() override;

    ZBarReaderViewControllerEx* reader() const { return reader_; }
    Label* bottomLabel() const { return bottomLabel_; }
    Button* torchButton() const { return torchButton_; }
    double screenWidth() const { return screenWidth_; }
    double screenHeight() const { return screenHeight_; }

    void turnTheLightOn();
    void imagePickerControllerDidFinishPickingMedia(ZBarReaderViewControllerEx* reader,
                                                    const QImage& picture) override;

private:
    void buildOverlay();
    void stillScanned(const QStringList& texts);
    void verify(const QString& code);
    void popReader();

    QPointer<ZBarReaderViewControllerEx> reader_;
    QrFrameReader* stillReader_;
    QPointer<Label> bottomLabel_;
    QPointer<Button> torchButton_;
    double screenWidth_;
    double screenHeight_;
};
