/*
 * Encodes the text as UTF-8 with libqrencode and paints each dark module as a filled square.
 */
#include "remote/QrCode.h"

#include <qrencode.h>

#include <memory>

namespace QrCode {

QImage image(const QString& text, int scale)
{
    const QByteArray bytes = text.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M),
                                                         &QRcode_free);
    if (!code)
        return {};
    constexpr int quiet = 4;
    // The quiet zone counts on both sides: a 21-module code at scale 4 gives (21 + 8) * 4 = 116
    // pixels.
    const int modules = code->width + 2 * quiet;
    QImage picture(modules * scale, modules * scale, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit holds the module's colour; the others are flags of the encoder.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    picture.setPixel((x + quiet) * scale + dx, (y + quiet) * scale + dy, qRgb(0, 0, 0));
        }
    }
    return picture;
}

} // namespace QrCode
