/*
 * Decides whether a request's Host and Origin values belong to this machine. The constructor
 * passes its names through hostPart, as accepts does with each host, so a plain string comparison
 * is enough. A host that parses as an address is never looked up among the names. A default-built
 * object knows no names and accepts loopback addresses alone.
 */
#include "remote/RemoteHosts.h"

#include <QHostInfo>
#include <QNetworkInterface>

#include <algorithm>
#include <cctype>

RemoteHosts::RemoteHosts(const QStringList& names, const QList<QHostAddress>& addresses) : m_addresses(addresses)
{
    for (const QString& name : names) {
        const QString part = hostPart(name.toUtf8());
        if (!part.isEmpty())
            m_names << part;
    }
}

RemoteHosts RemoteHosts::ofThisMachine(const QHostAddress& listening)
{
    // Neither call waits on the network: the host name is the system's own, the addresses are
    // read from the interfaces.
    QStringList names{QStringLiteral("localhost")};
    const QString host = QHostInfo::localHostName();
    if (!host.isEmpty()) {
        names << host << host + QStringLiteral(".local");
        const QString domain = QHostInfo::localDomainName();
        if (!domain.isEmpty())
            names << host + QLatin1Char('.') + domain;
    }
    QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    // A wildcard is not an address of its own; the interface addresses already cover it.
    if (!listening.isNull() && listening != QHostAddress::Any && listening != QHostAddress::AnyIPv4 &&
        listening != QHostAddress::AnyIPv6)
        addresses << listening;
    return RemoteHosts(names, addresses);
}

QString RemoteHosts::hostPart(const QByteArray& host)
{
    QByteArray part = host.trimmed().toLower();
    // "[::1]:8080" becomes "::1"; after the bracket only a colon or the end may follow.
    if (part.startsWith('[')) {
        const qsizetype close = part.indexOf(']');
        if (close < 0 || (close + 1 < part.size() && part.at(close + 1) != ':'))
            return {};
        part = part.mid(1, close - 1);
    } else if (part.count(':') == 1) {
        part = part.left(part.indexOf(':'));
    } else if (part.contains(':')) {
        // Without brackets, several colons leave no way to tell the port from the address.
        return {};
    }
    if (part.endsWith('.'))
        part.chop(1);
    for (const char c : part) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '%' || c == '_'))
            return {};
    }
    return QString::fromLatin1(part);
}

bool RemoteHosts::accepts(const QByteArray& host) const
{
    const QString part = hostPart(host);
    if (part.isEmpty())
        return false;
    const QHostAddress address(part);
    if (!address.isNull())
        return address.isLoopback() ||
               std::any_of(m_addresses.begin(), m_addresses.end(), [&](const QHostAddress& own) {
                   // The tolerant comparison lets an IPv4 address match its IPv6-mapped form.
                   return own.isEqual(address, QHostAddress::TolerantConversion);
               });
    return m_names.contains(part);
}

bool RemoteHosts::isOwnOrigin(const QByteArray& origin, const QByteArray& host) const
{
    return accepts(host) && origin.trimmed().compare("http://" + host.trimmed(), Qt::CaseInsensitive) == 0;
}
