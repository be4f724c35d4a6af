#pragma once

class QCoreApplication;

// Qt's own Japanese translations (qtbase_ja from Qt's translations folder), so the standard
// buttons read はい, いいえ, OK, キャンセル with their mnemonics (はい(&Y)) and the file and folder
// choosers speak Japanese. Returns whether they were found; without them Qt's English stays.
namespace QtTranslations {

bool install(QCoreApplication& app);

} // namespace QtTranslations
