#pragma once
// CjkFont: the one place that knows which fonts stand in for "宋体". The forms, the audit-log PDF
// and the report writers ask for "宋体", which only Windows has; elsewhere the same texts need a
// CJK font, and without one Qt's default fallback draws the texts wider than their columns.

#include <QFont>
#include <QStringList>

namespace CjkFont {

// The families tried after "宋体", in order.
QStringList fallbacks();

// "宋体" followed by the fallbacks, at the given point size and weight.
QFont font(int points, int weight = QFont::Normal);

// Makes "宋体" and "SimSun" resolve to the fallbacks everywhere, and the fallbacks the
// application font; for the main window, before its form is built.
void installApplicationFallbacks();

} // namespace CjkFont
