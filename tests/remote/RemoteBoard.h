#pragma once

#include "app/AppModules.h"
#include "support/ScopedResourceLibrary.h"
#include "support/ScriptedMediaCommand.h"
#include "support/ScriptedResourceLibrary.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class Form1;
class frmOption;
class RemoteLink;

// The program's windows on the offscreen platform with the remote console wired in as the
// program wires it, and stand-ins for what a test machine lacks: a media layer that plays
// nothing, a scripted speech engine and resource library, no settings file, waits that a test
// can replace. The sample route 12 lies in a temporary folder the options point at. Message
// boxes are answered by `boxAnswer`, OK unless set.
class RemoteBoard
{
public:
    RemoteBoard();
    ~RemoteBoard();

    // Sets up the remote console from these arguments (the program's own name first).
    bool setUp(const QStringList& arguments, QString* error = nullptr);
    // Starts on a free loopback port.
    void startOnLoopback();

    Form1& panel() const { return *m_panel; }
    RemoteLink& link() const { return *m_link; }
    frmOption& options() const;
    // "http://127.0.0.1:PORT" and the token, once the server runs.
    QString base() const;
    QString token() const;

    // What a box answers; runs inside MsgBox::show, so it may wait there.
    std::function<int(const QString& text)> boxAnswer;
    QStringList boxes;

    QString dataFolder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    ScriptedMediaCommand m_media;
    ScriptedResourceLibrary m_library;
    ScopedResourceLibrary m_libraryScope{m_library};
    std::unique_ptr<AppModules> m_modules;
    std::unique_ptr<Form1> m_panel;
    std::unique_ptr<RemoteLink> m_link;
};

// A small HTTP client for the tests, waiting for each answer with the event loop running.
struct HttpAnswer
{
    int status = 0;
    QByteArray body;
    QByteArray cacheControl; // the answer's Cache-Control header
    QJsonObject json() const;
};

class HttpClient
{
public:
    HttpAnswer get(const QString& url, const QByteArray& authorization = {});
    HttpAnswer post(const QString& url, const QByteArray& body, const QByteArray& authorization = {});

    QNetworkAccessManager& manager() { return m_manager; }

private:
    QNetworkAccessManager m_manager;
};

// The TCP ports this process listens on, read from the system's socket tables.
QList<int> listeningPorts();
