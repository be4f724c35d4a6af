/*
 * Runs the X command-line tools as child processes and picks numbers and states out of the text
 * they print. Every query goes through run(), which turns a failure into an empty string, and the
 * functions above it turn that into an invalid rectangle, null margins or false.
 */
#include "XProbe.h"

#include <QProcess>
#include <QRegularExpression>

namespace XProbe {

namespace {

bool runTool(const QString& program, const QStringList& args, QString* output)
{
    QProcess process;
    process.start(program, args);
    // A tool that never started, hung for ten seconds, crashed or returned an error code counts as
    // failed alike.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return true;
}

} // namespace

QString run(const QString& program, const QStringList& args)
{
    QString output;
    return runTool(program, args, &output) ? output : QString();
}

bool xdotool(const QStringList& args)
{
    return runTool(QStringLiteral("xdotool"), args, nullptr);
}

namespace {

int field(const QString& text, const QString& label)
{
    // The minus sign is allowed because a window can lie partly off the left or top edge. A
    // missing label gives 0.
    const QRegularExpression re(QRegularExpression::escape(label) + QStringLiteral(":\\s*(-?\\d+)"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString id(WId window)
{
    return QStringLiteral("0x%1").arg(quint64(window), 0, 16);
}

} // namespace

QRect client(WId window)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id(window)});
    if (info.isEmpty())
        return QRect();
    return QRect(field(info, QStringLiteral("Absolute upper-left X")),
                 field(info, QStringLiteral("Absolute upper-left Y")), field(info, QStringLiteral("Width")),
                 field(info, QStringLiteral("Height")));
}

QString property(WId window, const QString& name)
{
    const QString out =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), id(window), QStringLiteral("-notype"), name});
    // For a property that is not set, xprop prints a line without "=", which gives an empty string
    // here.
    const qsizetype eq = out.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : out.mid(eq + 1).trimmed();
}

QMargins frameExtents(WId window)
{
    const QStringList parts = property(window, QStringLiteral("_NET_FRAME_EXTENTS")).split(QLatin1Char(','));
    // The property lists left, right, top, bottom, but QMargins takes left, top, right, bottom:
    // "1, 2, 24, 3" becomes (1, 24, 2, 3).
    if (parts.size() != 4)
        return QMargins();
    // left, right, top, bottom
    return QMargins(parts[0].trimmed().toInt(), parts[2].trimmed().toInt(), parts[1].trimmed().toInt(),
                    parts[3].trimmed().toInt());
}

QRect frame(WId window)
{
    // Without this check, null margins would pass the bare client area off as the frame.
    if (property(window, QStringLiteral("_NET_FRAME_EXTENTS")).isEmpty())
        return QRect();
    const QRect inner = client(window);
    return inner.isValid() ? inner.marginsAdded(frameExtents(window)) : QRect();
}

bool viewable(WId window)
{
    return run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id(window)}).contains(QStringLiteral("IsViewable"));
}

} // namespace XProbe
