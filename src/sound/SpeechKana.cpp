#include "sound/SpeechKana.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include <mecab.h>

namespace {

// The pronunciation is the ninth feature of the IPA dictionary; "*" when the word has none.
constexpr qsizetype PronunciationField = 8;

// Dictionaries in UTF-8 whose features carry the pronunciation; the system default last.
QList<QByteArray> dictionaryArguments()
{
    QList<QByteArray> args;
    for (const char* dir : {"/var/lib/mecab/dic/ipadic-utf8", "/usr/lib/x86_64-linux-gnu/mecab/dic/ipadic-utf8",
                            "/usr/local/lib/mecab/dic/ipadic-utf8"}) {
        if (QFileInfo(QString::fromLatin1(dir) + QStringLiteral("/sys.dic")).isFile())
            args.append(QByteArray("-d ") + dir);
    }
    args.append(QByteArray());
    return args;
}

} // namespace

SpeechKana::SpeechKana(QByteArray arguments) : m_arguments(std::move(arguments)) {}

std::unique_ptr<SpeechKana> SpeechKana::create()
{
    for (const QByteArray& arg : dictionaryArguments()) {
        std::unique_ptr<SpeechKana> kana(new SpeechKana(arg));
        // A dictionary of another layout (or charset) reads this otherwise; one that cannot be
        // opened gives the letters as they are.
        if (kana->reading(QStringLiteral("次は")) == QStringLiteral("ツギワ"))
            return kana;
    }
    return nullptr;
}

QString SpeechKana::reading(const QString& text) const
{
    const std::unique_ptr<mecab_t, void (*)(mecab_t*)> tagger(mecab_new2(m_arguments.constData()), mecab_destroy);
    if (!tagger)
        return toKatakana(text);
    // Half-width katakana and full-width letters and digits in their common forms first.
    const QByteArray utf8 = text.normalized(QString::NormalizationForm_KC).toUtf8();
    const mecab_node_t* node = mecab_sparse_tonode2(tagger.get(), utf8.constData(), size_t(utf8.size()));
    QString result;
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        const QString surface = QString::fromUtf8(node->surface, node->length);
        const QList<QByteArray> features = QByteArray(node->feature ? node->feature : "").split(',');
        if (features.size() > PronunciationField && features[PronunciationField] != "*")
            result += QString::fromUtf8(features[PronunciationField]);
        else
            result += toKatakana(surface);
    }
    return result;
}

QString SpeechKana::toKatakana(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= u'\u3041' && u <= u'\u3096')
            c = QChar(char16_t(u + 0x60));
    }
    return out;
}
