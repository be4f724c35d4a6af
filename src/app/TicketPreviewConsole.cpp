/*
 * Passes the preview's size and company list on to the console, looked up afresh at each call.
 */
#include "app/TicketPreviewConsole.h"

#include "app/Form1.h"
#include "app/frmCtl.h"

void TicketPreviewConsole::setPreviewSize(int width, int height)
{
    if (frmCtl* console = m_panel.console())
        console->setPreviewSize(width, height);
}

QComboBox* TicketPreviewConsole::companyList()
{
    frmCtl* console = m_panel.console();
    return console ? console->companyList() : nullptr;
}
