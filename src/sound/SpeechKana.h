#pragma once

#include <QString>

#include <memory>

struct mecab_t;

// The pronunciation of Japanese text in katakana, read by MeCab with the IPA dictionary: each
// word's pronunciation feature, so the particle は comes out as ワ and 市役所 as シヤクショ.
// Words the dictionary does not know keep their own letters, with hiragana turned into katakana.
class SpeechKana
{
public:
    ~SpeechKana();
    SpeechKana(const SpeechKana&) = delete;
    SpeechKana& operator=(const SpeechKana&) = delete;

    // Null when MeCab or a dictionary that gives pronunciations is not installed.
    static std::unique_ptr<SpeechKana> create();

    // 「次は、市役所前です。」 gives 「ツギワ、シヤクショマエデス。」.
    QString reading(const QString& text) const;

    // Hiragana to katakana; every other character stays.
    static QString toKatakana(const QString& text);

private:
    explicit SpeechKana(mecab_t* tagger);
    mecab_t* m_tagger;
};
