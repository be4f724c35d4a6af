#pragma once

#include "data/FareRec.h"
#include "support/ScriptedMediaCommand.h"
#include "support/ScriptedResourceLibrary.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class AppModules;
class Form1;
class QWidget;
class frmCtl;

// The whole program as main() starts it, on the offscreen platform, with stand-ins for what a
// test machine lacks: message boxes answered by a function, a scripted resource library, a media
// layer that plays nothing, a scripted speech engine, and the end of the program replaced so the
// process lives on. The routes 7, 12 and 40 of the samples, with their announcements, lie in a
// temporary folder that is the current directory, so an empty fare folder finds them, together
// with routes that the route set refuses.
//
// A test starts the windows, drives them, "quits" them with Yes and starts a new set of windows
// in the same process as a second run of the program would be.
class E2eBoard : public QObject
{
    Q_OBJECT

public:
    // Answers a message box: text, style and title as shown; returns the button.
    using BoxAnswer = std::function<int(const QString& text, int style, const QString& title)>;
    // Answers a modal window that opened (the options dialog, the voice settings): the window,
    // for the handler to change and close. It must close the window.
    using ModalAnswer = std::function<void(QWidget* window)>;

    // With `dataInCurrentDir` the routes' folder is the current directory, so the empty fare
    // folder of a first start finds them; otherwise the options must name it.
    explicit E2eBoard(bool dataInCurrentDir = true);
    ~E2eBoard() override;

    // Starts the program: new modules, a new panel and its start-up, which shows the console and
    // reads the settings file.
    void start();
    // The program's end after the quit sequence ran: every window goes, the program-wide state
    // that a new process would not have goes with it. The settings file stays.
    void stop();

    Form1* panel() const { return m_panel.get(); }
    AppModules& modules() const { return *m_modules; }
    frmCtl* console() const;
    // How many times the quit sequence ended the program since start().
    int endCount() const { return m_endCount; }

    void setBoxAnswer(BoxAnswer answer) { m_boxAnswer = std::move(answer); }
    void setModalAnswer(ModalAnswer answer) { m_modalAnswer = std::move(answer); }
    // The message boxes shown since the last clear.
    struct Box
    {
        QString text;
        int style = 0;
        QString title;
    };
    const QList<Box>& boxes() const { return m_boxes; }
    void clearBoxes() { m_boxes.clear(); }

    // The folder of the routes (the current directory while the board lives).
    QString dataFolder() const { return m_dir.path(); }
    // The settings file the program reads and writes: the program's own file name, in a
    // temporary folder that lasts as long as the test program.
    static QString settingsFile();

    // The records of route `route` as the test wrote them, read back by the test itself; empty
    // for a route the route set refuses.
    QList<FareRec> routeRecords(int route) const { return m_routes.value(route); }
    // Routes the route set accepts, and routes it refuses (missing file, no records, a single
    // record, more records than the table holds).
    static QList<int> goodRoutes() { return {7, 12, 40}; }
    static QList<int> refusedRoutes() { return {0, 1, 3, 302}; }

    ScriptedMediaCommand& media() { return m_media; }
    ScriptedResourceLibrary& library() { return m_library; }

    // Runs the posted events and checks that the event loop answers: a queued call comes back.
    bool eventLoopAnswers();

    // True when `widget` can take a click from the user now: shown, enabled with its window, and
    // not covered by another control at its centre.
    static bool reachable(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeRoutes();

    QTemporaryDir m_dir;
    QString m_previousCurrent;
    ScriptedMediaCommand m_media;
    ScriptedResourceLibrary m_library;
    std::unique_ptr<AppModules> m_modules;
    std::unique_ptr<Form1> m_panel;
    QHash<int, QList<FareRec>> m_routes;
    BoxAnswer m_boxAnswer;
    ModalAnswer m_modalAnswer;
    QList<Box> m_boxes;
    QList<QPointer<QWidget>> m_modalsAnswered;
    int m_endCount = 0;
};
