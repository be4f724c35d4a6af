#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The pronunciation of Japanese text in katakana, read by MeCab with the IPA dictionary: each
// word's pronunciation feature, so the particle は comes out as ワ and 市役所 as シヤクショ.
// Words the dictionary does not know keep their own letters, with hiragana turned into katakana.
//
// The dictionary is opened for each reading and closed after it. Opening it maps the files and
// takes well under a millisecond; kept open, every sentence read leaves more of its 50 MB mapped
// into the program's memory (some 5 MiB after one announcement).
class SpeechKana
{
public:
    SpeechKana(const SpeechKana&) = delete;
    SpeechKana& operator=(const SpeechKana&) = delete;

    // Null when MeCab or a dictionary that gives pronunciations is not installed.
    static std::unique_ptr<SpeechKana> create();

    // 「次は、市役所前です。」 gives 「ツギワ、シヤクショマエデス。」. Should the dictionary have
    // gone since, the text's own letters, hiragana turned into katakana.
    QString reading(const QString& text) const;

    // Hiragana to katakana; every other character stays.
    static QString toKatakana(const QString& text);

private:
    explicit SpeechKana(QByteArray arguments);
    // MeCab's arguments for the dictionary found.
    QByteArray m_arguments;
};
