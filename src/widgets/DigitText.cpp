#include "widgets/DigitText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace DigitText {

namespace {

// The number a value holds; the empty value counts as 0. Texts are not numbers here: the
// hosts give fares and clock values as numbers and use texts only for blanking, the lamp
// test and labels, so a text "0" stays visible whatever the zero rule.
std::optional<double> numberOf(const DigitValue& value)
{
    if (std::holds_alternative<std::monostate>(value))
        return 0.0;
    if (const auto* i16 = std::get_if<int16_t>(&value))
        return double(*i16);
    if (const auto* i32 = std::get_if<int32_t>(&value))
        return double(*i32);
    if (const auto* d = std::get_if<double>(&value))
        return *d;
    return std::nullopt;
}

bool isNumber(const DigitValue& value, double n)
{
    const auto number = numberOf(value);
    return number && *number == n;
}

bool isEmptyText(const DigitValue& value)
{
    if (std::holds_alternative<std::monostate>(value))
        return true;
    const auto* text = std::get_if<QString>(&value);
    return text && text->isEmpty();
}

// A number, or a text that reads as a finite number (surrounding blanks allowed).
std::optional<double> numericValue(const DigitValue& value)
{
    if (const auto number = numberOf(value))
        return number;
    const QString text = std::get<QString>(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QString zeroPadded(double n, int width)
{
    const double whole = std::round(n); // halves away from zero
    QString digits = QString::number(std::fabs(whole), 'f', 0);
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
    return whole < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

QString toText(const DigitValue& value)
{
    if (const auto* i16 = std::get_if<int16_t>(&value))
        return QString::number(*i16);
    if (const auto* i32 = std::get_if<int32_t>(&value))
        return QString::number(*i32);
    if (const auto* d = std::get_if<double>(&value))
        return *d == 0 ? QStringLiteral("0") : QString::number(*d, 'G', 15);
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    return QString();
}

QString displayText(const DigitValue& value, int16_t zeroMode, int16_t fillZero, int16_t shift, int16_t keta)
{
    DigitValue v = value;

    switch (zeroMode) {
    case 0: // zero is blanked
        if (isNumber(v, 0) || isEmptyText(v))
            v = QString();
        break;
    case 1: // zero is shown
        if (isNumber(v, 0) || isEmptyText(v))
            v = int16_t(0);
        break;
    case 2: // zero is blanked, -1 shows as zero
        if (isNumber(v, -1))
            v = int16_t(0);
        else if (isNumber(v, 0))
            v = QString();
        break;
    case 3: // -1, zero and empty all show as zero
        if (isNumber(v, -1) || isNumber(v, 0) || isEmptyText(v))
            v = int16_t(0);
        break;
    default: // values stored past the setter's rule show as they are
        break;
    }

    if (fillZero > 0) {
        if (const auto n = numericValue(v))
            v = zeroPadded(*n, fillZero);
    }

    QString t = toText(v);
    if (keta <= 0)
        return QString();
    // Only the last `keta` characters survive, so more spaces than that change nothing.
    if (shift >= 1)
        t.append(QString(std::min<int>(shift, keta), QLatin1Char(' ')));
    return t.size() > keta ? t.right(keta) : t;
}

} // namespace DigitText
