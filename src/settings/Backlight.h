#pragma once

#include <QImage>
#include <QString>

class OptionsBoard;
class frmOption;

// The console's backlight switch: for mode m (0 OFF, 1 ON1, 2 ON2) it shows the panel
// picture of that mode and colours the ticket-number labels.
namespace Backlight {

// What loading a user picture came to.
struct Loaded
{
    enum Kind { Keep, Picture, Failed };
    Kind kind = Keep;
    QImage picture;
    int error = 0;
};

// Loads a user picture (BMP, GIF or JPEG). An empty path, a missing file or a folder keeps the
// picture shown (Keep); a file that cannot be read or is no such picture is Failed with its
// error code (75 unreadable, 57 device error, 481 not a picture), and so is a FIFO or device
// (75, never opened: a FIFO would never answer).
Loaded loadUserPicture(const QString& path);

// The text shown after the error code, for the codes the routine reports; empty otherwise.
QString errorText(int code);
// The whole message for an error code; with a `file`, the message names it on a line of its own.
QString errorMessage(int code, const QString& file = {});

// The routine: picture, message on failure, label colour in every case.
void apply(int mode, const frmOption& options, OptionsBoard& board);

} // namespace Backlight
