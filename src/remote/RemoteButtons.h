#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The console buttons the remote console may press, by the names the web pages and other
// programs use. The order is fixed: a button's index is its place in names().
namespace RemoteButtons {

enum Button : int {
    Digit0 = 0, // digit0 to digit9 are 0 to 9
    Route = 10,
    Section,
    Reset,
    Forward,
    Back,
    Clear,
    LateNight,
    BacklightOff,
    BacklightOn1,
    BacklightOn2,
    AnnounceNext,
    AnnounceBack,
    AnnounceStop,
    Count
};

// "digit0" .. "digit9", "route", "section", "reset", "forward", "back", "clear", "latenight",
// "backlight-off", "backlight-on1", "backlight-on2", "announce-next", "announce-back",
// "announce-stop".
const QStringList& names();

// The button of a name, exactly as written (no case folding, no spaces).
std::optional<Button> fromName(const QString& name);

QString name(Button button);

} // namespace RemoteButtons
