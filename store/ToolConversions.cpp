// Tool's shared conversions: vocabulary keys, units, numbers, serial ports and chart units.
#include "Tool.h"

#include <QCoreApplication>
#include <QSerialPortInfo>

#include <algorithm>
#include <iterator>

namespace {

// The stored keys in the order in which both directions search them.
const char *const VocabularyKeys[] = {
    QT_TRANSLATE_NOOP("QObject", "空"),       QT_TRANSLATE_NOOP("QObject", "正常"),
    QT_TRANSLATE_NOOP("QObject", "无效"),     QT_TRANSLATE_NOOP("QObject", "自动"),
    QT_TRANSLATE_NOOP("QObject", "手动"),     QT_TRANSLATE_NOOP("QObject", "其他"),
    QT_TRANSLATE_NOOP("QObject", "串口"),     QT_TRANSLATE_NOOP("QObject", "网络"),
    QT_TRANSLATE_NOOP("QObject", "蓝牙"),     QT_TRANSLATE_NOOP("QObject", "快速"),
    QT_TRANSLATE_NOOP("QObject", "中速"),     QT_TRANSLATE_NOOP("QObject", "慢速"),
    QT_TRANSLATE_NOOP("QObject", "默认"),     QT_TRANSLATE_NOOP("QObject", "标准"),
    QT_TRANSLATE_NOOP("QObject", "热电偶"),   QT_TRANSLATE_NOOP("QObject", "热敏电阻"),
    QT_TRANSLATE_NOOP("QObject", "铂电阻"),   QT_TRANSLATE_NOOP("QObject", "直流电压"),
    QT_TRANSLATE_NOOP("QObject", "交流电压"), QT_TRANSLATE_NOOP("QObject", "电阻"),
    QT_TRANSLATE_NOOP("QObject", "频率"),     QT_TRANSLATE_NOOP("QObject", "直流电流"),
    QT_TRANSLATE_NOOP("QObject", "交流电流"), QT_TRANSLATE_NOOP("QObject", "内部补偿"),
    QT_TRANSLATE_NOOP("QObject", "外部补偿"), QT_TRANSLATE_NOOP("QObject", "固定冷端"),
    QT_TRANSLATE_NOOP("QObject", "二线制"),   QT_TRANSLATE_NOOP("QObject", "三线制"),
    QT_TRANSLATE_NOOP("QObject", "四线制"),
};

// Pairs a unit's exact text with the untranslated quantity key that UnitToType translates on a
// match.
struct UnitQuantity
{
    const char16_t *unit;
    const char *quantity;
};

// Matching is by whole, case-sensitive text, so "bar" never matches "mbar" and "KPa" differs from
// "kPa"; every unit appears once, so the order does not change any result.
const UnitQuantity UnitQuantities[] = {
    {u"\u2103", QT_TRANSLATE_NOOP("QObject", "温度")},  {u"\u2109", QT_TRANSLATE_NOOP("QObject", "温度")},
    {u"%RH", QT_TRANSLATE_NOOP("QObject", "湿度")},     {u"psi", QT_TRANSLATE_NOOP("QObject", "压力")},
    {u"mbar", QT_TRANSLATE_NOOP("QObject", "压力")},    {u"bar", QT_TRANSLATE_NOOP("QObject", "压力")},
    {u"Pa", QT_TRANSLATE_NOOP("QObject", "压力")},      {u"KPa", QT_TRANSLATE_NOOP("QObject", "压力")},
    {u"MPa", QT_TRANSLATE_NOOP("QObject", "压力")},     {u"mV", QT_TRANSLATE_NOOP("QObject", "电压")},
    {u"V", QT_TRANSLATE_NOOP("QObject", "电压")},       {u"\u03A9", QT_TRANSLATE_NOOP("QObject", "电阻")},
    {u"k\u03A9", QT_TRANSLATE_NOOP("QObject", "电阻")}, {u"M\u03A9", QT_TRANSLATE_NOOP("QObject", "电阻")},
    {u"\u03BCA", QT_TRANSLATE_NOOP("QObject", "电流")}, {u"mA", QT_TRANSLATE_NOOP("QObject", "电流")},
    {u"A", QT_TRANSLATE_NOOP("QObject", "电流")},
};

// Uses the "QObject" context, the same one the QT_TRANSLATE_NOOP marks name, so the marked keys
// are the ones looked up; with no translation loaded the key comes back unchanged.
QString translated(const char *key)
{
    return QCoreApplication::translate("QObject", key);
}

// The two units that UnitQuantities maps to the temperature quantity; RemoveDuplicates uses this
// to put a temperature axis first.
bool isTemperatureUnit(const QString &unit)
{
    return unit == QStringLiteral("\u2103") || unit == QStringLiteral("\u2109");
}

} // namespace

// Linear search of VocabularyKeys; a key not in the vocabulary, including free text or an already
// translated text, is returned as it is.
QString Tool::KeyToText(const QString &key)
{
    for (const char *candidate : VocabularyKeys) {
        if (key == QString::fromUtf8(candidate))
            return translated(candidate);
    }
    return key;
}

// Compares against the translations loaded at call time, so the result depends on the current
// language; if two keys translate to the same text the earlier key in VocabularyKeys wins, and
// unknown text is returned unchanged.
QString Tool::TextToKey(const QString &text)
{
    for (const char *candidate : VocabularyKeys) {
        if (translated(candidate) == text)
            return QString::fromUtf8(candidate);
    }
    return text;
}

// Keeps the length and order of keys, entry for entry.
QStringList Tool::TranslateList(const QStringList &keys)
{
    QStringList texts;
    for (const QString &key : keys)
        texts << KeyToText(key);
    return texts;
}

// An empty or unlisted unit yields the translated "其他".
QString Tool::UnitToType(const QString &unit)
{
    for (const UnitQuantity &entry : UnitQuantities) {
        if (unit == QString::fromUtf16(entry.unit))
            return translated(entry.quantity);
    }
    return translated(QT_TRANSLATE_NOOP("QObject", "其他"));
}

QStringList Tool::DoubleToString(int decimals, const QList<double> &values)
{
    QStringList texts;
    for (double value : values)
        texts << QString::number(value, 'f', decimals);
    return texts;
}

QList<double> Tool::StringToDouble(const QStringList &texts)
{
    QList<double> values;
    for (const QString &text : texts)
        values << text.toDouble();
    return values;
}

// An empty list sums to 0.
double Tool::Sum(const QList<double> &values)
{
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum;
}

// The sort is plain text order, so "COM10" comes before "COM2".
QStringList Tool::GetSerialPorts()
{
    QStringList names;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        names << port.portName();
    names.sort();
    return names;
}

// Empty input gives two empty units and a single unit gets an empty second axis. With exactly two
// units, they swap whenever the first is not a temperature, even when neither is one:
// {"mA","V","mA"} sorts and reduces to {"mA","V"}, which then swaps to {"V","mA"}. Three or more
// units stay in sorted order.
QStringList Tool::RemoveDuplicates(const QStringList &list)
{
    // Sorted first so that the same units always give the same axes.
    QStringList distinct = list;
    distinct.sort();
    distinct.removeDuplicates();
    if (distinct.isEmpty())
        return {QString(""), QString("")};
    if (distinct.size() == 1)
        return {distinct.first(), QString("")};
    if (distinct.size() == 2 && !isTemperatureUnit(distinct.first()))
        distinct.swapItemsAt(0, 1);
    return distinct;
}
