/*
 * Stands in for dialogs by logging each call and answering it from queues that a test fills
 * beforehand. Each kind of queued dialog has its own queue, so order matters only among answers of
 * the same kind. An empty queue gives 0 or an empty path and leaves the caller's variables as they
 * were. Arguments are logged before an answer is applied, so the log shows what the caller passed
 * in.
 */
#include "support/ScriptedResourceLibrary.h"

#include "gui/SystemTimeDate.h"

namespace {

// Moves the oldest entry into out and removes it from the queue. On an empty queue it returns
// false and leaves out untouched, so callers initialise their variable first.
template <typename T> bool takeFront(std::deque<T>& queue, T& out)
{
    if (queue.empty())
        return false;
    out = std::move(queue.front());
    queue.pop_front();
    return true;
}

} // namespace

void ScriptedResourceLibrary::queueDlg100(int32_t result, int16_t zeroMode, int16_t shift, int16_t fillZero)
{
    m_dlg100.push_back({result, zeroMode, shift, fillZero});
}

void ScriptedResourceLibrary::queueDate(int32_t result, QDate date)
{
    m_dates.push_back({result, date});
}

void ScriptedResourceLibrary::queueFile(const QString& path)
{
    m_files.push_back(path);
}

void ScriptedResourceLibrary::queueFolder(const QString& path)
{
    m_folders.push_back(path);
}

void ScriptedResourceLibrary::queueColor(int32_t result, uint32_t color)
{
    // The false flag marks an answer without a custom color table, so the caller's table is kept
    // when this answer is used.
    m_colors.push_back({result, color, false, {}});
}

void ScriptedResourceLibrary::queueColor(int32_t result, uint32_t color, const CustomColors& customColors)
{
    m_colors.push_back({result, color, true, customColors});
}

QStringList ScriptedResourceLibrary::callNames() const
{
    QStringList names;
    for (const Call& call : m_calls)
        names << call.name;
    return names;
}

// Sums what is still queued over all five queues; 0 means the calls used up every scripted answer.
int ScriptedResourceLibrary::pendingAnswers() const
{
    return int(m_dlg100.size() + m_dates.size() + m_files.size() + m_folders.size() + m_colors.size());
}

int32_t ScriptedResourceLibrary::Call_dlg100(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift,
                                             int16_t& fillZero)
{
    m_calls.append({QStringLiteral("Call_dlg100"), owner, {int(keta), int(zeroMode), int(shift), int(fillZero)}});
    Dlg100Answer answer{};
    if (!takeFront(m_dlg100, answer))
        return 0;
    // Only a result of 1 changes the caller's three settings. With any other result the queued
    // values are dropped, though the answer is still used up and its result returned.
    if (answer.result == 1) {
        zeroMode = answer.zeroMode;
        shift = answer.shift;
        fillZero = answer.fillZero;
    }
    return answer.result;
}

void ScriptedResourceLibrary::Call_dlg110(QWidget* owner, int16_t kind, const QString& text)
{
    // This call returns nothing, so it is only logged and takes no answer from a queue.
    m_calls.append({QStringLiteral("Call_dlg110"), owner, {int(kind), text}});
}

int32_t ScriptedResourceLibrary::Call_dlg111(QWidget* owner, SystemTime& date)
{
    // The fields are logged in the order year, month, day of week, day, so the day of the month is
    // argument 3, not 2.
    m_calls.append({QStringLiteral("Call_dlg111"),
                    owner,
                    {int(date.wYear), int(date.wMonth), int(date.wDayOfWeek), int(date.wDay), int(date.wHour),
                     int(date.wMinute), int(date.wSecond), int(date.wMilliseconds)}});
    DateAnswer answer{};
    if (!takeFront(m_dates, answer))
        return 0;
    // Any nonzero result stores the date; with 0 the caller's value stays unchanged.
    if (answer.result != 0)
        SystemTimeDate::setDate(date, answer.date);
    return answer.result;
}

QString ScriptedResourceLibrary::GetOsInfo()
{
    // There is no owner window here, so the log entry holds a null owner and no arguments.
    m_calls.append({QStringLiteral("GetOsInfo"), nullptr, {}});
    return m_osName;
}

QString ScriptedResourceLibrary::Rb3FileDlg(QWidget* owner, int32_t flags, const QString& filter,
                                            const QString& initialFile, const QString& title)
{
    m_calls.append({QStringLiteral("Rb3FileDlg"), owner, {int(flags), filter, initialFile, title}});
    QString path;
    // The return value can be ignored because path stays empty when nothing is queued. A queued
    // empty path looks the same to the caller, but it does use up an entry.
    takeFront(m_files, path);
    return path;
}

QString ScriptedResourceLibrary::Rb3FolderDlg(QWidget* owner, const QString& title)
{
    m_calls.append({QStringLiteral("Rb3FolderDlg"), owner, {title}});
    QString path;
    takeFront(m_folders, path);
    return path;
}

int32_t ScriptedResourceLibrary::Rb3ChooseColor(QWidget* owner, uint32_t& color, CustomColors& customColors)
{
    // The table is copied into a list of its own, so the log keeps the colors from before the
    // answer overwrites them.
    QVariantList table;
    for (uint32_t c : customColors)
        table << uint(c);
    // The explicit QVariant keeps the table as one nested argument: argument 0 is the color and
    // argument 1 the whole list.
    m_calls.append({QStringLiteral("Rb3ChooseColor"), owner, {uint(color), QVariant(table)}});
    ColorAnswer answer{};
    if (!takeFront(m_colors, answer))
        return 0;
    if (answer.result != 0) {
        color = answer.color;
        // The table is replaced only if the answer was queued with one and its result is nonzero.
        if (answer.hasTable)
            customColors = answer.table;
    }
    return answer.result;
}
