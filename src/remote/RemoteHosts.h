#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

// The names and addresses this machine's own pages are reached by: the loopback names and
// addresses, the machine's host name, the addresses of its network interfaces and the address
// the server listens on. A request whose Host names anything else was meant for another server,
// or is a page of another site that had its name pointed at this machine; a request that
// changes something and comes from another site's page names that page's origin.
class RemoteHosts
{
public:
    RemoteHosts() = default;
    RemoteHosts(const QStringList& names, const QList<QHostAddress>& addresses);
    // What this machine is known by now, with the listening address.
    static RemoteHosts ofThisMachine(const QHostAddress& listening);

    // Whether the Host header's value (a name or an address, with or without a port) names this
    // machine. The port is not compared: a tunnel of the operator's own reaches the server on
    // another one.
    bool accepts(const QByteArray& host) const;
    // Whether `origin` ("http://HOST[:PORT]") is the origin of the pages served under the Host
    // header's value `host`, which must be accepted.
    bool isOwnOrigin(const QByteArray& origin, const QByteArray& host) const;

    // The host part of a Host header's value, in lower case: without its port, brackets and a
    // final dot; empty when it is not a host at all.
    static QString hostPart(const QByteArray& host);

private:
    QStringList m_names;
    QList<QHostAddress> m_addresses;
};
