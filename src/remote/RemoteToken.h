#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The remote console's access token: 128 random bits written as 32 lower-case hex digits.
namespace RemoteToken {

constexpr int Length = 32;

// A new token from the system's random source.
QString generate();

// A text that can serve as a token: exactly 32 hex digits.
bool isWellFormed(const QString& text);

// The token a request carries: the query's token= value, else the Bearer value of its
// Authorization header; empty when it carries none.
QString fromRequest(const QString& queryToken, const QByteArray& authorization);

// Whether `given` is the token, compared in a time that does not depend on where they differ.
bool matches(const QString& given, const QString& token);

// The token kept in `path`: read when the file holds one, otherwise a new one written there,
// readable by the owner only. Returns an empty token with `error` set when the file can be
// neither read nor written, or holds something that is not a token; a missing folder (or one
// that is a file) is named in `error`, and never made.
QString keep(const QString& path, QString* error);

// Writes `token` to `path`, readable by the owner only; the reason when it cannot.
std::optional<QString> store(const QString& path, const QString& token);

} // namespace RemoteToken
