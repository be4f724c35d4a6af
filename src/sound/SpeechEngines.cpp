/*
 * Turns an engine id into a live speech engine, and picks one when the caller has no id to give.
 * Creation goes through createBare(), which knows how each engine is made and what to report when
 * it cannot be, and createWithSettings(), which adds the saved voice settings. The list of ids
 * sets the order in which availableIds() and createPreferred() go through the engines.
 */
#include "sound/SpeechEngines.h"

#include "sound/SpeechEngine.h"
#include "sound/SpeechOpenJTalk.h"
#include "sound/SpeechQt.h"
#include "sound/SpeechSettings.h"
#ifdef LUMI_HAVE_MECAB_ESPEAK
#include "sound/SpeechMecabEspeak.h"
#endif

namespace SpeechEngines {

namespace {

// availableIds() compares these with the id() of the engine in use, so both spellings must agree.
const QString OpenJTalkEngine = QStringLiteral("open-jtalk");
const QString MecabEspeakEngine = QStringLiteral("mecab-espeak");
const QString QtEngine = QStringLiteral("qt");

// `why`, when given, gets what the engine lacks where it cannot be made.
std::unique_ptr<SpeechEngine> createBare(const QString& id, QString* why = nullptr)
{
    if (id == OpenJTalkEngine) {
        auto engine = SpeechOpenJTalk::create(SpeechOpenJTalk::findSetup());
        if (!engine && why)
            *why = QStringLiteral("Open JTalk の声のファイル (.htsvoice) がありません");
        return engine;
    }
#ifdef LUMI_HAVE_MECAB_ESPEAK
    if (id == MecabEspeakEngine)
        return SpeechMecabEspeak::create(nullptr, why);
#endif
    if (id == QtEngine) {
        auto engine = SpeechQt::create();
        if (!engine && why)
            *why = SpeechQt::isInstalled() ? QStringLiteral("音声エンジンが動きません")
                                           : QStringLiteral("音声エンジンのプラグインがありません");
        return engine;
    }
    // An unknown id ends here, and so does mecab-espeak in a build without LUMI_HAVE_MECAB_ESPEAK,
    // though knownIds() still lists it.
    if (why)
        *why = QStringLiteral("このプログラムには組み込まれていません");
    return nullptr;
}

std::unique_ptr<SpeechEngine> createWithSettings(const QString& id, QString* why)
{
    auto engine = createBare(id, why);
    if (engine)
        SpeechSettings::apply(*engine);
    return engine;
}

} // namespace

QStringList knownIds()
{
    return {OpenJTalkEngine, MecabEspeakEngine, QtEngine};
}

QString displayName(const QString& id)
{
    if (id == OpenJTalkEngine)
        return QStringLiteral("Open JTalk");
    if (id == MecabEspeakEngine)
        return QStringLiteral("MeCab + eSpeak NG（日本語）");
    if (id == QtEngine)
        return QStringLiteral("Qt TextToSpeech");
    // An id outside the list is shown as it is.
    return id;
}

QStringList availableIds(const SpeechEngine* current)
{
    QStringList ids;
    for (const QString& id : knownIds()) {
        if (current && current->id() == id) {
            ids.append(id);
            continue;
        }
        if (id == OpenJTalkEngine) {
            if (SpeechOpenJTalk::isComplete(SpeechOpenJTalk::findSetup()))
                ids.append(id);
        } else if (id == QtEngine) {
            // Asking the system's speech service would start it; that it is installed must do.
            if (SpeechQt::isInstalled())
                ids.append(id);
        } else if (createBare(id)) {
            // Only mecab-espeak gets here: it is tested by making an engine without the saved
            // settings, which is dropped at once.
            ids.append(id);
        }
    }
    return ids;
}

std::unique_ptr<SpeechEngine> create(const QString& id)
{
    return createWithSettings(id, nullptr);
}

std::unique_ptr<SpeechEngine> createPreferred(QString* why)
{
    const QString chosen = SpeechSettings::chosenEngine();
    QString chosenReason;
    if (!chosen.isEmpty()) {
        if (auto engine = createWithSettings(chosen, &chosenReason))
            return engine;
    }
    QStringList reasons;
    for (const QString& id : knownIds()) {
        // The chosen engine has already failed above, so it is not made a second time and its
        // reason is carried over. With qt chosen and failing, the loop tries open-jtalk and
        // mecab-espeak, then reuses the reason for qt.
        QString reason = chosenReason;
        if (id != chosen) {
            if (auto engine = createWithSettings(id, &reason))
                return engine;
        }
        // Without a voice file Open JTalk is simply not installed: the others say what is missing.
        if (id != OpenJTalkEngine)
            reasons << displayName(id) + QStringLiteral(": ") + reason;
    }
    if (why)
        *why = reasons.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace SpeechEngines
