#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class SpeechEngine;

// The speech engines the program knows, by id, in their order of preference: Open JTalk when a
// voice file is installed ("open-jtalk"), else MeCab with espeak-ng ("mecab-espeak"), else Qt
// TextToSpeech's default engine ("qt").
namespace SpeechEngines {

QStringList knownIds();
QString displayName(const QString& id);

// The ids of the engines that can be created on this system, in order of preference.
// `current` is the engine in use, which counts as available even where it cannot be made twice.
QStringList availableIds(const SpeechEngine* current = nullptr);

// Null when that engine cannot be created. The engine gets its saved voice settings.
std::unique_ptr<SpeechEngine> create(const QString& id);

// The engine chosen in the voice settings when it can be created, otherwise the first of the
// order that can; null when none can, and then `why` says in one line what each engine lacks.
std::unique_ptr<SpeechEngine> createPreferred(QString* why = nullptr);

} // namespace SpeechEngines
