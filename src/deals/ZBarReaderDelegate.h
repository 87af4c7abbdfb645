#pragma once

#include <QImage>

class ZBarReaderViewControllerEx;

// Hears the codes a QR reader screen reads.
class ZBarReaderDelegate {
public:
    virtual ~ZBarReaderDelegate() = default;
    // A code was read in `picture`, the frame it was found in. The reader reads nothing more
    // until it is told to resumeScanning().
    virtual void imagePickerControllerDidFinishPickingMedia(ZBarReaderViewControllerEx* reader,
                                                            const QImage& picture) = 0;
};
