#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

// Real QR codes for the scanner's tests, drawn with libqrencode, and camera frames holding them.
namespace QrPictures {

// `text` as UTF-8 bytes in one 8-bit segment: black modules of `module` pixels on white, with
// the standard quiet zone of four modules.
QImage code(const QString& text, int module = 4);

// A grey camera frame of `size` with `picture` drawn with its top left at `at`.
QImage frame(const QImage& picture, const QSize& size, const QPoint& at);

} // namespace QrPictures
