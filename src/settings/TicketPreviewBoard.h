#pragma once

class QComboBox;

// The console's ticket preview as the options dialog sees it when a plug-in is chosen: the
// preview picture takes the plug-in's size, and the plug-in's company names go into the
// console's company list. The program's console implements it; tests give their own.
class TicketPreviewBoard
{
public:
    virtual ~TicketPreviewBoard() = default;

    // Sets the size of the preview picture picSeirikenPrev, in pixels.
    virtual void setPreviewSize(int width, int height) = 0;
    // The console's company list Combo1.
    virtual QComboBox* companyList() = 0;
};
