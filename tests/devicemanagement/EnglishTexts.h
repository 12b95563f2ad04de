#pragma once
// A translator with the English of a few stored keys, as the installed translation file gives
// them in the "QObject" context, for the cases that run in an English user interface.

#include <QHash>
#include <QTranslator>

namespace tovrel::test {

class EnglishTexts : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        static const QHash<QString, QString> texts{
            {"热敏电阻", "Thermistor"}, {"铂电阻", "RTD"},     {"热电偶", "Thermocouple"}, {"直流电压", "DC voltage"},
            {"二线制", "2-wire"},       {"三线制", "3-wire"},  {"四线制", "4-wire"},       {"湿度", "Humidity"}};
        if (QLatin1String(context) != QLatin1String("QObject"))
            return QString();
        return texts.value(QString::fromUtf8(source));
    }
    bool isEmpty() const override { return false; }
};

} // namespace tovrel::test
