/*
 * Reads the remote options from the command line. The walk over the arguments hands the --remote
 * value to RemoteAddress::parse(); when that gives nullopt, an error text is set and the walk
 * ends.
 */
#include "remote/RemoteAddress.h"

std::optional<RemoteAddress> RemoteAddress::parse(const QString& text)
{
    RemoteAddress result;
    QString portText = text;
    // The last colon splits host from port: [::1]:8080 gives ::1 and 8080, while a bare 8080
    // leaves the address at its default.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon >= 0) {
        QString host = text.left(colon);
        portText = text.mid(colon + 1);
        if (host.startsWith(u'[') && host.endsWith(u']'))
            host = host.mid(1, host.size() - 2);
        else if (host.contains(u':'))
            return std::nullopt; // an IPv6 address needs its brackets
        if (!result.address.setAddress(host))
            return std::nullopt;
    }
    bool ok = false;
    const uint port = portText.toUInt(&ok);
    // toUInt() also takes a leading sign, so +80 is refused by its first character.
    if (!ok || port > 65535 || portText.isEmpty() || !portText.front().isDigit())
        return std::nullopt;
    result.port = uint16_t(port);
    return result;
}

RemoteCommandLine RemoteCommandLine::parse(const QStringList& arguments)
{
    RemoteCommandLine line;
    // Index 0 is the program's name. Unknown arguments are passed over, and a repeated option
    // overwrites the earlier value.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (arg == QLatin1String("--remote") || arg == QLatin1String("--remote-token")) {
            if (i + 1 >= arguments.size()) {
                line.error = QStringLiteral("%1 の後に値がありません").arg(arg);
                return line;
            }
            const QString& value = arguments.at(++i);
            if (arg == QLatin1String("--remote-token")) {
                line.tokenFile = value;
                continue;
            }
            line.listen = RemoteAddress::parse(value);
            if (!line.listen) {
                line.error = QStringLiteral("--remote の値 \"%1\" は [アドレス:]ポート ではありません").arg(value);
                return line;
            }
        }
    }
    return line;
}
