#pragma once
// Numbers as the text loggers take them in their settings: each family fixes a form (fixed with six
// decimals, six significant digits, exponent form with ten decimals), and a number a user types, a
// file brings or a fit computes goes out in it, rounded (form). Only a number the logger printed
// itself goes back with as many more digits of the same form as it takes to read back as the same
// number (exact), so a setting given back carries exactly what the logger held.

#include <QString>

#include <cmath>

namespace NumberText {

// `value` in `format` ('f', 'g' or 'e', as QString::number takes them) with `precision` digits,
// rounded where it has more; a negative zero keeps its sign, as printf writes it.
inline QString form(double value, char format, int precision)
{
    QString text = QString::number(value, format, precision);
    if (std::signbit(value) && !text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char('-'));
    return text;
}

// `value` in `format` with `precision` digits, or the fewest more that read back as exactly
// `value`; a negative zero keeps its sign.
inline QString exact(double value, char format, int precision)
{
    if (!std::isfinite(value))
        return QString::number(value, format, precision);
    // A double needs at most 17 significant digits; a fixed form of a tiny one needs many decimals.
    const int most = format == 'f' ? 1100 : 17;
    QString text;
    for (int digits = precision; digits <= most; ++digits) {
        text = form(value, format, digits);
        bool ok = false;
        const double back = text.toDouble(&ok);
        if (ok && back == value && std::signbit(back) == std::signbit(value))
            return text;
    }
    return text;
}

// The fewest significant digits that read back as exactly `value` as a float: a gain a logger
// printed with up to seven digits, read into a float, gives that text again.
inline QString shortest(float value)
{
    QString text;
    for (int digits = 1; digits <= 9; ++digits) {
        text = QString::number(double(value), 'g', digits);
        if (text.toFloat() == value && std::signbit(text.toFloat()) == std::signbit(value))
            return text;
    }
    return text;
}

// Whether `text` is a number in that form: exactly what form() gives for the number it reads as.
inline bool isForm(const QString &text, char format, int precision)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) && form(value, format, precision) == text;
}

// Whether `text` is a number as exact() gives it for the number it reads as.
inline bool isExact(const QString &text, char format, int precision)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) && exact(value, format, precision) == text;
}

} // namespace NumberText
