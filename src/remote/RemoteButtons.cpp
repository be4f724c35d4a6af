/*
 * Translates between buttons and their names through a single list, in which a name's position is
 * the button's number.
 */
#include "remote/RemoteButtons.h"

namespace RemoteButtons {

const QStringList& names()
{
    // The order must follow the values of Button: "digit0" to "digit9" take 0 to 9 and "route" is
    // 10. Inserting a name in the middle shifts all those after it.
    static const QStringList list = [] {
        QStringList n;
        for (int k = 0; k <= 9; ++k)
            n << QStringLiteral("digit%1").arg(k);
        n << QStringLiteral("route") << QStringLiteral("section") << QStringLiteral("reset")
          << QStringLiteral("forward") << QStringLiteral("back") << QStringLiteral("clear")
          << QStringLiteral("latenight") << QStringLiteral("backlight-off") << QStringLiteral("backlight-on1")
          << QStringLiteral("backlight-on2") << QStringLiteral("announce-next") << QStringLiteral("announce-back")
          << QStringLiteral("announce-stop");
        return n;
    }();
    return list;
}

std::optional<Button> fromName(const QString& name)
{
    const qsizetype i = names().indexOf(name);
    if (i < 0)
        return std::nullopt;
    return Button(i);
}

QString name(Button button)
{
    // A number outside the list gives an empty string.
    return names().value(int(button));
}

} // namespace RemoteButtons
