#pragma once

#include <QByteArray>

// The picture of the demo's summer-offer notice: a car on a road under the sky, drawn in code
// and kept as a PNG, small enough for any notice.
class FakeNoticePicture {
public:
    static QByteArray png();
};
