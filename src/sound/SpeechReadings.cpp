/*
 * Turns dictionary files into a lookup table and rewrites announcement text with it. addFile reads
 * the bytes, parse cuts them into pairs, and add merges these into m_readings and then rebuilds
 * m_byFirst, the index that apply walks. The two tables must change together, as apply finds
 * candidates in one and fetches their readings from the other. Later entries replace earlier ones,
 * so the order of the addFile calls decides which file wins.
 */
#include "sound/SpeechReadings.h"

#include "files/FileKind.h"
#include "text/AppInfo.h"
#include "text/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace {

QString g_shippedFile;
bool g_shippedFileSet = false;

QString decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    return Cp932::toUnicode(bytes);
}

QString unquoted(QString field)
{
    field = field.trimmed();
    // Trimming came first, so blanks inside the quotes survive; the size check keeps a lone quote
    // from counting as both ends.
    if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"'))
        field = field.mid(1, field.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return field;
}

QString toKatakana(QString text)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // Hiragana sit 0x60 below their katakana: ゆ U+3086 becomes ユ U+30E6. Other characters pass
        // unchanged.
        if (u >= u'\u3041' && u <= u'\u3096')
            c = QChar(char16_t(u + 0x60));
    }
    return text;
}

} // namespace

QList<std::pair<QString, QString>> SpeechReadings::parse(const QByteArray& bytes)
{
    QList<std::pair<QString, QString>> entries;
    const QStringList lines = decode(bytes).split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // The first comma outside double quotes ends the 表記.
        qsizetype comma = -1;
        // A doubled quote flips this twice and so changes nothing. In "1,2の方",x the comma at index
        // 2 is passed over and the one at 7 ends the field.
        bool quoted = false;
        for (qsizetype i = 0; i < line.size() && comma < 0; ++i) {
            if (line[i] == u'"')
                quoted = !quoted;
            else if (line[i] == u',' && !quoted)
                comma = i;
        }
        if (comma < 0)
            continue;
        const QString written = unquoted(line.left(comma));
        const QString reading = unquoted(line.mid(comma + 1));
        // An empty 表記 must not get through, because add takes the first character of every key.
        if (written.isEmpty() || reading.isEmpty() || (written == u"表記" && reading == u"読み"))
            continue;
        entries.append({written, reading});
    }
    return entries;
}

void SpeechReadings::add(const QList<std::pair<QString, QString>>& entries)
{
    for (const auto& [written, reading] : entries)
        m_readings.insert(written, toKatakana(reading));
    // Rebuilt from the whole table, so a replaced entry is not listed twice.
    m_byFirst.clear();
    for (auto it = m_readings.cbegin(); it != m_readings.cend(); ++it)
        m_byFirst[it.key().front()].append(it.key());
    for (QStringList& keys : m_byFirst)
        std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
            return a.size() != b.size() ? a.size() > b.size() : a < b;
        });
}

bool SpeechReadings::addFile(const QString& path)
{
    // Read at every route set from the announcement folder: a FIFO there must not hold the route
    // set, nor a link to /dev/zero fill the memory.
    QFile file(path);
    if (path.isEmpty() || FileKind::openForReading(file))
        return false;
    // One byte past the limit is enough to tell that a file is too big without reading it all.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxFileBytes)
        return false;
    add(parse(bytes));
    return true;
}

void SpeechReadings::clear()
{
    m_readings.clear();
    m_byFirst.clear();
}

QString SpeechReadings::apply(const QString& text) const
{
    if (m_readings.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    // With 行き as ユキ and 行き先 as イキサキ, 行き先 at i = 0 gives イキサキ and i moves to 3; inserted readings
    // are not scanned again.
    while (i < text.size()) {
        const auto candidates = m_byFirst.constFind(text[i]);
        bool replaced = false;
        if (candidates != m_byFirst.cend()) {
            for (const QString& written : *candidates) {
                if (QStringView(text).sliced(i).startsWith(written)) {
                    out += m_readings.value(written);
                    i += written.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

QString SpeechReadings::shippedFile()
{
    if (g_shippedFileSet)
        return g_shippedFile;
    const QString exe = AppInfo::exeFolder();
    for (const QString& candidate :
         {exe + QStringLiteral("/readings.csv"), exe + QStringLiteral("/../share/lb-120/readings.csv")}) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return {};
}

void SpeechReadings::setShippedFile(const QString& path)
{
    g_shippedFile = path;
    // A null path brings back the search, while an empty one that is not null stays in force and
    // names no file.
    g_shippedFileSet = !path.isNull();
}

QString SpeechReadings::userFile(const QString& announcementFolder)
{
    return QDir(announcementFolder.isEmpty() ? QStringLiteral(".") : announcementFolder)
        .filePath(QStringLiteral("readings.csv"));
}
