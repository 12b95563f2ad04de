/*
 * Builds fonts that ask for "宋体" first and then the fallback families in order, and makes those
 * same fallbacks take effect program-wide through Qt's font substitutions and the application
 * font.
 */
#include "CjkFont.h"

#include <QGuiApplication>

namespace CjkFont {

namespace {

const QString SongTi = QStringLiteral("宋体");
const QString SimSun = QStringLiteral("SimSun");

} // namespace

QStringList fallbacks()
{
    // Zen Hei, not Micro Hei: Micro Hei draws "℃" blank.
    return {SimSun, QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC")};
}

QFont font(int points, int weight)
{
    QFont result;
    result.setFamilies(QStringList{SongTi} + fallbacks());
    result.setPointSize(points);
    result.setWeight(weight);
    return result;
}

void installApplicationFallbacks()
{
    const QStringList families = fallbacks();
    QFont::insertSubstitutions(SongTi, families);
    // mid(1) leaves SimSun out of its own substitutes, so only the two other families stand in for
    // it.
    QFont::insertSubstitutions(SimSun, families.mid(1));
    QFont applicationFont = QGuiApplication::font();
    applicationFont.setFamilies(families);
    QGuiApplication::setFont(applicationFont);
}

} // namespace CjkFont
