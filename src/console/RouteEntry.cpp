/*
 * Builds the two entry labels from key presses: a target key empties its label and takes the
 * digits that follow until the label is full. Before any target key is pressed, digits go to the
 * section label.
 */
#include "console/RouteEntry.h"

bool RouteEntry::pressKey(int index)
{
    if (index == KeyRoute) {
        m_keyTarget = KeyTarget::Route;
        m_route.clear();
        return true;
    }
    if (index == KeySection) {
        m_keyTarget = KeyTarget::Section;
        m_section.clear();
        return true;
    }
    if (index < 0 || index > 9)
        return false;
    QString& label = m_keyTarget == KeyTarget::Route ? m_route : m_section;
    const int limit = m_keyTarget == KeyTarget::Route ? RouteDigits : SectionDigits;
    // Tested before the append, so a sixth route digit or a fourth section digit leaves the label
    // unchanged.
    if (label.size() >= limit)
        return false;
    label.append(QChar(char16_t(u'0' + index)));
    return true;
}

QString RouteEntry::listText(std::span<const int> chosen)
{
    QString text;
    for (int position : chosen) {
        if (position >= 0 && position <= 9)
            text.append(QChar(char16_t(u'0' + position)));
    }
    return text;
}
