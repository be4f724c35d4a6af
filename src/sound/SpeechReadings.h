#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// A reading dictionary for the announcements: words and phrases (表記) with how they are read
// (読み), put into the text before the speech engine reads it, so that bus words come out as a
// driver says them (行き as ゆき, not いき). Readings are kept in katakana, which every engine reads
// as written. At each place in the text the longest entry that matches wins.
class SpeechReadings
{
public:
    // The entries of a dictionary file: "表記,読み" a line, UTF-8 or CP932; a field holding a comma
    // is put in double quotes ("1,2の方"). Empty lines, lines
    // starting with "#", the heading line "表記,読み" and lines without both fields are skipped.
    static QList<std::pair<QString, QString>> parse(const QByteArray& bytes);

    // Adds the entries; an entry for a 表記 already there replaces it.
    void add(const QList<std::pair<QString, QString>>& entries);
    // The largest readings file read; a bigger one is not read at all.
    static constexpr qint64 MaxFileBytes = 2 * 1024 * 1024;
    // Adds the entries of a file; false when it cannot be read (nothing is added then): it must be
    // a regular file of at most MaxFileBytes.
    bool addFile(const QString& path);
    void clear();
    int size() const { return int(m_readings.size()); }

    QString apply(const QString& text) const;

    // The dictionary that comes with the program: readings.csv beside the executable, or in the
    // installed data folder (../share/lb-120); empty when neither exists. Tests may name another.
    static QString shippedFile();
    static void setShippedFile(const QString& path);
    // The user's own file in the announcement folder.
    static QString userFile(const QString& announcementFolder);

private:
    QHash<QString, QString> m_readings;
    // Each 表記's first character, with the 表記 beginning with it, longest first.
    QHash<QChar, QStringList> m_byFirst;
};
