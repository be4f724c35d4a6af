#pragma once

#include "settings/TicketPreviewBoard.h"

class Form1;

// The console's ticket preview as the options dialog reaches it through the panel. The options
// dialog is made before the console exists; until then choosing a plug-in sizes no preview and
// adds no company names.
class TicketPreviewConsole : public TicketPreviewBoard
{
public:
    explicit TicketPreviewConsole(Form1& panel) : m_panel(panel) {}

    void setPreviewSize(int width, int height) override;
    QComboBox* companyList() override;

private:
    Form1& m_panel;
};
