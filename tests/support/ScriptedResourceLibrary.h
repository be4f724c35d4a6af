#pragma once

#include "preview/ResourceLibrary.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <deque>

// A resource library for tests: it opens no dialog, records every call and answers from
// answers queued beforehand, oldest first. A call with nothing queued answers as a cancelled
// dialog (result 0, in/out values untouched, empty path) and is still recorded.
//
//     ScriptedResourceLibrary library;
//     ScopedResourceLibrary use(library);
//     library.queueDlg100(1, /*zeroMode*/ 2, /*shift*/ 1, /*fillZero*/ 3);
//     ShowSetDlg(cell);
//     QCOMPARE(library.calls().at(0).name, "Call_dlg100");
class ScriptedResourceLibrary : public ResourceLibrary
{
public:
    // One call as it came in. `args` are the arguments after the owner, in order, with in/out
    // values as they were on entry:
    //   Call_dlg100:    keta, zeroMode, shift, fillZero
    //   Call_dlg110:    kind, text
    //   Call_dlg111:    the eight date fields in record order: year, month, day of week, day, ...
    //   GetOsInfo:      none
    //   Rb3FileDlg:     flags, filter (NULs kept), initialFile, title
    //   Rb3FolderDlg:   title
    //   Rb3ChooseColor: color, then the 17 custom colours as one QVariantList of uint
    struct Call
    {
        QString name;
        QWidget* owner = nullptr;
        QVariantList args;
    };

    // Call_dlg100: the result and the three values written back. Write-back happens only for a
    // result of 1, as the real dialog does.
    void queueDlg100(int32_t result, int16_t zeroMode = 0, int16_t shift = 0, int16_t fillZero = 0);
    // Call_dlg111: the result and the date filled in when the result is nonzero.
    void queueDate(int32_t result, QDate date = QDate());
    // Rb3FileDlg / Rb3FolderDlg: the path returned (empty = cancelled).
    void queueFile(const QString& path);
    void queueFolder(const QString& path);
    // Rb3ChooseColor: the result and the colour written back when it is nonzero; the custom
    // colour table is written back too when one is given.
    void queueColor(int32_t result, uint32_t color = 0);
    void queueColor(int32_t result, uint32_t color, const CustomColors& customColors);
    // GetOsInfo's answer, "Linux" unless set.
    void setOsName(const QString& name) { m_osName = name; }

    const QList<Call>& calls() const { return m_calls; }
    QStringList callNames() const;
    void clearCalls() { m_calls.clear(); }
    // How many queued answers are still waiting for their call.
    int pendingAnswers() const;

    int32_t Call_dlg100(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift, int16_t& fillZero) override;
    void Call_dlg110(QWidget* owner, int16_t kind, const QString& text) override;
    int32_t Call_dlg111(QWidget* owner, SystemTime& date) override;
    QString GetOsInfo() override;
    QString Rb3FileDlg(QWidget* owner, int32_t flags, const QString& filter, const QString& initialFile,
                       const QString& title) override;
    QString Rb3FolderDlg(QWidget* owner, const QString& title) override;
    int32_t Rb3ChooseColor(QWidget* owner, uint32_t& color, CustomColors& customColors) override;

private:
    struct Dlg100Answer
    {
        int32_t result;
        int16_t zeroMode, shift, fillZero;
    };
    struct DateAnswer
    {
        int32_t result;
        QDate date;
    };
    struct ColorAnswer
    {
        int32_t result;
        uint32_t color;
        bool hasTable;
        CustomColors table;
    };

    QList<Call> m_calls;
    std::deque<Dlg100Answer> m_dlg100;
    std::deque<DateAnswer> m_dates;
    std::deque<QString> m_files;
    std::deque<QString> m_folders;
    std::deque<ColorAnswer> m_colors;
    QString m_osName = QStringLiteral("Linux");
};
