#include "E2eBoard.h"

#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/frmCtl.h"
#include "clock/UserWait.h"
#include "data/DataIo.h"
#include "data/FareFile.h"
#include "gui/MsgBox.h"
#include "preview/ResourceLibrary.h"
#include "settings/SettingsPath.h"
#include "sound/MediaCommand.h"
#include "sound/SpeechSettings.h"
#include "sound/mdlM_Tape.h"
#include "support/FareRoutes.h"
#include "support/SpeechScripted.h"
#include "text/AppInfo.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QTest>

namespace {

// The program's own modules; only the end of the process is replaced, so the test lives on.
class E2eModules : public AppModules
{
public:
    explicit E2eModules(std::function<void()> ended) : m_ended(std::move(ended)) {}
    void endProgram() override { m_ended(); }
    QString settingsFile() const override { return E2eBoard::settingsFile(); }

private:
    std::function<void()> m_ended;
};

QList<FareRec> readRoute(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint16 count = FareFile::readCount(file, path);
    return FareFile::readRecords(file, count, path);
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

E2eBoard::E2eBoard(bool dataInCurrentDir)
{
    m_previousCurrent = QDir::currentPath();
    writeRoutes();
    if (dataInCurrentDir)
        QDir::setCurrent(m_dir.path());
    SpeechSettings::setFilePath(m_dir.filePath(QStringLiteral("speech.ini")));

    MediaCommand::install(&m_media);
    ResourceLibrary::install(&m_library);
    MsgBox::setHook([this](const QString& text, int style, const QString& title) {
        m_boxes.append({text, style, title});
        if (m_boxAnswer)
            return m_boxAnswer(text, style, title);
        return (style & 0x7) == MsgBox::YesNo ? int(MsgBox::Yes) : int(MsgBox::Ok);
    });
    // No real speech: a scripted engine every time the console asks for one.
    mdlM_Tape::reset();
    mdlM_Tape::setEngineFactory([] { return std::make_unique<SpeechScripted>(); });
    // The route set's lamp test and the sounds' pauses take no time here; tests that want a
    // real wait put the hook back to nullptr for it.
    UserWait::setWaitHook([](int) {});
    qApp->installEventFilter(this);
}

E2eBoard::~E2eBoard()
{
    qApp->removeEventFilter(this);
    stop();
    UserWait::setWaitHook(nullptr);
    mdlM_Tape::setEngineFactory(nullptr);
    mdlM_Tape::reset();
    MsgBox::setHook(nullptr);
    ResourceLibrary::install(nullptr);
    MediaCommand::install(nullptr);
    SpeechSettings::setFilePath(QString());
    QDir::setCurrent(m_previousCurrent);
}

QString E2eBoard::settingsFile()
{
    // One folder for the whole test program, so that every start in the process finds the file
    // the previous one left; it goes when the program ends.
    static const QTemporaryDir folder;
    return SettingsPath::beside(folder.path(), AppInfo::exeBaseName());
}

void E2eBoard::writeRoutes()
{
    const QString samples = qEnvironmentVariable("LUMI_SAMPLES");
    for (int route : goodRoutes()) {
        const QString name = QString::number(route);
        const QString target = m_dir.filePath(name + QStringLiteral(".hy3"));
        QFile::copy(QDir(samples).filePath(name + QStringLiteral(".hy3")), target);
        QFile::copy(QDir(samples).filePath(name + QStringLiteral("tp.csv")),
                    m_dir.filePath(name + QStringLiteral("tp.csv")));
        m_routes.insert(route, readRoute(target));
    }
    // Refused: no records, a single record (no section below the count), and more records
    // than the fare table holds. Route 3 has no file at all.
    writeBytes(m_dir.filePath(QStringLiteral("0.hy3")), FareFile::encode({}));
    writeBytes(m_dir.filePath(QStringLiteral("1.hy3")), FareFile::encode(FareRoutes::made(1)));
    writeBytes(m_dir.filePath(QStringLiteral("302.hy3")), FareFile::encode(FareRoutes::made(302)));
    // Sounds for the options that play them.
    for (const char* sound : {"key", "reset", "step", "chime1", "chime2", "chime3"}) {
        const QString file = QString::fromLatin1(sound) + QStringLiteral(".wav");
        QFile::copy(QDir(samples).filePath(QStringLiteral("sounds/") + file), m_dir.filePath(file));
    }
}

void E2eBoard::start()
{
    m_endCount = 0;
    m_modules = std::make_unique<E2eModules>([this] { ++m_endCount; });
    m_panel = std::make_unique<Form1>(*m_modules);
    m_panel->startUp();
}

void E2eBoard::stop()
{
    m_panel.reset();
    m_modules.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A new process starts with an empty fare table and no announcements.
    DataIo::ClearData();
    mdlM_Tape::reset();
    mdlM_Tape::setEngineFactory([] { return std::make_unique<SpeechScripted>(); });
}

frmCtl* E2eBoard::console() const
{
    return m_panel ? m_panel->console() : nullptr;
}

bool E2eBoard::eventLoopAnswers()
{
    bool answered = false;
    QMetaObject::invokeMethod(
        this, [&answered] { answered = true; }, Qt::QueuedConnection);
    for (int turn = 0; turn < 10 && !answered; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return answered;
}

bool E2eBoard::reachable(QWidget* widget)
{
    if (!widget || !widget->isVisible() || !widget->isEnabled())
        return false;
    QWidget* window = widget->window();
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != window)
        return false;
    const QPoint centre = widget->mapTo(window, widget->rect().center());
    QWidget* top = window->childAt(centre);
    return top == widget || (top && widget->isAncestorOf(top));
}

bool E2eBoard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        const bool popup = qobject_cast<QMenu*>(window) != nullptr;
        if (window->isWindow() && (window->isModal() || popup) && !m_modalsAnswered.contains(window)) {
            m_modalsAnswered.append(window);
            QPointer<QWidget> guarded(window);
            // Answered from inside the window's own event loop, once it runs.
            QMetaObject::invokeMethod(
                this,
                [this, guarded] {
                    m_modalsAnswered.removeAll(guarded);
                    m_modalsAnswered.removeAll(nullptr);
                    if (!guarded || !guarded->isVisible())
                        return;
                    if (m_modalAnswer)
                        m_modalAnswer(guarded);
                    else
                        guarded->close();
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}
