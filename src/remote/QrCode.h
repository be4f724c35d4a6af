#pragma once

#include <QImage>
#include <QString>

// A QR code of a text (libqrencode), black modules on white with a quiet zone of four modules,
// each module `scale` pixels. A null image when the text does not fit a QR code.
namespace QrCode {

QImage image(const QString& text, int scale = 4);

} // namespace QrCode
