#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// Where the remote console listens: "[ADDRESS:]PORT", the address 127.0.0.1 when left out.
struct RemoteAddress
{
    QHostAddress address{QHostAddress::LocalHost};
    uint16_t port = 0;

    // "127.0.0.1:8080", "0.0.0.0:8080", "8080"; port 0 takes a free port. An IPv6 address is
    // written in brackets: "[::1]:8080". nullopt for anything else.
    static std::optional<RemoteAddress> parse(const QString& text);
};

// The remote console's part of the command line: "--remote [ADDRESS:]PORT" turns it on,
// "--remote-token FILE" keeps the token in a file. Without "--remote" it stays off.
struct RemoteCommandLine
{
    std::optional<RemoteAddress> listen;
    QString tokenFile;
    // What is wrong with the command line, for the user; empty when nothing is.
    QString error;

    static RemoteCommandLine parse(const QStringList& arguments);
};
