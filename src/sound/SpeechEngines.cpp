/*
 * Turns an engine id into a speech engine and works out which ids this system can offer.
 * createBare() builds an engine without settings, create() adds the saved ones, and
 * createPreferred() tries the chosen id first and then the rest in knownIds() order.
 * availableIds() only probes, with an installation check where an engine has one.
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

const QString OpenJTalkEngine = QStringLiteral("open-jtalk");
const QString MecabEspeakEngine = QStringLiteral("mecab-espeak");
const QString QtEngine = QStringLiteral("qt");

// Null for an unknown id, and also for mecab-espeak in a build without LUMI_HAVE_MECAB_ESPEAK,
// although knownIds() still lists it.
std::unique_ptr<SpeechEngine> createBare(const QString& id)
{
    if (id == OpenJTalkEngine)
        return SpeechOpenJTalk::create(SpeechOpenJTalk::findSetup());
#ifdef LUMI_HAVE_MECAB_ESPEAK
    if (id == MecabEspeakEngine)
        return SpeechMecabEspeak::create();
#endif
    if (id == QtEngine)
        return SpeechQt::create();
    return nullptr;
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
    return id;
}

QStringList availableIds(const SpeechEngine* current)
{
    QStringList ids;
    for (const QString& id : knownIds()) {
        // The engine in use is not probed, so its id stays listed whatever the checks below would
        // say.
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
            // The engine was built only as a test; the temporary is already destroyed when the id
            // is added.
            ids.append(id);
        }
    }
    return ids;
}

std::unique_ptr<SpeechEngine> create(const QString& id)
{
    auto engine = createBare(id);
    if (engine)
        SpeechSettings::apply(*engine);
    return engine;
}

std::unique_ptr<SpeechEngine> createPreferred()
{
    const QString chosen = SpeechSettings::chosenEngine();
    if (!chosen.isEmpty()) {
        if (auto engine = create(chosen))
            return engine;
    }
    for (const QString& id : knownIds()) {
        // The chosen id has already failed above, so it is not built a second time.
        if (id == chosen)
            continue;
        if (auto engine = create(id))
            return engine;
    }
    return nullptr;
}

} // namespace SpeechEngines
