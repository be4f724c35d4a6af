/*
 * Converts file dialog filters between the NUL-separated packed text and Qt's name filter list.
 */
#include "gui/FileFilter.h"

namespace FileFilter {

QStringList toNameFilters(const QString& packed)
{
    const QStringList fields = packed.split(QChar(u'\0'));
    QStringList filters;
    // Fields go in pairs. "Sound\0*.wav; *.mp3\0\0" splits into "Sound", "*.wav; *.mp3" and two
    // empty fields: the first pair gives "Sound (*.wav *.mp3)", and the empty description at index
    // 2 ends the loop.
    for (qsizetype i = 0; i < fields.size(); i += 2) {
        const QString description = fields.at(i).trimmed();
        if (description.isEmpty())
            break;
        QStringList patterns;
        if (i + 1 < fields.size()) {
            for (const QString& pattern : fields.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
                const QString p = pattern.trimmed();
                if (!p.isEmpty())
                    patterns << p;
            }
        }
        if (patterns.isEmpty())
            continue;
        filters << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

QString pack(const QStringList& descriptionsAndPatterns)
{
    QString packed;
    for (const QString& text : descriptionsAndPatterns)
        packed += text + QChar(u'\0');
    // The extra NUL makes the empty description that toNameFilters() stops at.
    return packed + QChar(u'\0');
}

} // namespace FileFilter
