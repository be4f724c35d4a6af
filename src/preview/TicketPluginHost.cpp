// The resource library's ticket plug-in exports.
#include "formats/TicketPlugin.h"
#include "preview/ResourceLibrary.h"
#include "preview/TicketRenderer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

int32_t ResourceLibrary::RB4_GetPlgInfo(const QString& path, PlgInfo& info)
{
    // Cleared before loading, so a failed load leaves no values from an earlier plug-in behind.
    info = PlgInfo{};
    const auto plugin = TicketPlugin::loadKept(path);
    if (!plugin)
        return 0;
    info = plugin->info();
    return 1;
}

void ResourceLibrary::RB4_SetPlgComment(const QString& path, QWidget* textBox)
{
    const auto plugin = TicketPlugin::loadKept(path);
    // A missing box is tolerated in the same way as an invalid plug-in.
    if (!plugin || !textBox)
        return;
    QString remarks = plugin->remarks;
    remarks.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The casts pick the setter by the widget's real type; a widget of another type is left alone.
    // setPlainText on the rich editor keeps remarks that contain tags from being read as markup.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(textBox))
        plain->setPlainText(remarks);
    else if (auto* rich = qobject_cast<QTextEdit*>(textBox))
        rich->setPlainText(remarks);
    else if (auto* line = qobject_cast<QLineEdit*>(textBox))
        line->setText(remarks);
}

void ResourceLibrary::RB4_SetCorpAddList(const QString& path, QComboBox* list)
{
    const auto plugin = TicketPlugin::loadKept(path);
    // Entries already in the list stay in front, so a position in the combo box equals a company
    // position only if the list was empty before.
    if (plugin && list)
        list->addItems(plugin->companies);
}

void ResourceLibrary::RB4_DrawSeiriken(const QString& path, QPaintDevice* device, const QString& stopName,
                                       const QString& date, const QString& time, int32_t route, int16_t ticketNumber,
                                       int16_t stopPosition, int16_t company)
{
    const auto plugin = TicketPlugin::loadKept(path);
    if (!plugin || !device)
        return;
    QPainter painter(device);
    // The painter stays inactive when it cannot begin on the device, for example while another
    // painter is using it.
    if (!painter.isActive())
        return;
    // The braces fill Fields by position, so this order must follow the declaration; swapping
    // stopName, date or time would still compile.
    TicketRenderer::draw(painter, *plugin, {stopName, date, time, route, ticketNumber, stopPosition, company});
}
