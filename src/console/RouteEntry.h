#pragma once

#include <QString>

#include <span>

// The console's keypad entry: the route label and the section label, and which of them the
// digit keys write into (KeyTarget). Digits are only appended; "系統" or "区間" empties its label
// and points the keys at it.
class RouteEntry
{
public:
    enum class KeyTarget { Route, Section };

    static constexpr int KeyRoute = 10;   // "系統"
    static constexpr int KeySection = 11; // "区間"
    static constexpr int RouteDigits = 5;
    static constexpr int SectionDigits = 3;

    // Keypad key 0 to 9 (its digit), 10 "系統" or 11 "区間". Returns whether a label changed:
    // a digit into a full label is refused. Any other index does nothing.
    bool pressKey(int index);

    KeyTarget keyTarget() const { return m_keyTarget; }
    const QString& routeLabel() const { return m_route; }
    const QString& sectionLabel() const { return m_section; }

    // The digits chosen in a row of digit lists, joined in order; a list with no choice (a
    // negative position) adds nothing. Each list holds "0" to "9", so position p is digit p.
    static QString listText(std::span<const int> chosen);

private:
    KeyTarget m_keyTarget = KeyTarget::Section;
    QString m_route;
    QString m_section;
};
