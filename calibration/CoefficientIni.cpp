#include "CoefficientIni.h"

#include "CalibrationMath.h"
#include "CoefficientChannels.h"

#include <QSettings>
#include <QTextCodec>

namespace CoefficientIni {

namespace {
using Record = Tool::Struct_CalibrationData;

struct Key
{
    const char *name;
    QString (*entry)(const Record &record);
    bool coefficient = true; // goes into the logger's channel through the coefficient editor
};

// In the order the keys are set. The offset pair is always the identity: the fit folds any offset
// into the coefficients.
const Key Keys[] = {
    {"Standardizer/A_C0", [](const Record &r) { return r.A; }},
    {"Standardizer/B_C1", [](const Record &r) { return r.B; }},
    {"Standardizer/C_C2", [](const Record &r) { return r.C; }},
    {"Standardizer/D_C3", [](const Record &r) { return r.D; }},
    {"Standardizer/R0_C4", [](const Record &r) { return r.R0; }},
    {"Standardizer/A4_C5", [](const Record &r) { return r.A4; }},
    {"Standardizer/B4_C6", [](const Record &r) { return r.B4; }},
    {"Standardizer/Mx_B_M", [](const Record &) { return QStringLiteral("1"); }},
    {"Standardizer/Mx_B_B", [](const Record &) { return QStringLiteral("0"); }},
    {"Standardizer/Name", [](const Record &r) { return r.Name; }, false},
};
} // namespace

QStringList Refused(const QList<Record> &records)
{
    QStringList refused;
    for (const Record &record : records) {
        if (CalibrationMath::HasFit(record.Range) && !CalibrationMath::HoldsFit(record))
            refused << record.Number;
    }
    return refused;
}

bool Write(const QString &path, const QList<Record> &records, const QStringList &refused)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.setIniCodec(QTextCodec::codecForName("UTF-8"));
    QList<QStringList> placing; // the coefficient lists, which the channel numbers place
    QStringList numbers;
    for (const Record &record : records)
        numbers << record.Number;
    for (const Key &key : Keys) {
        QStringList entries;
        for (const Record &record : records) {
            const bool blank = key.coefficient && refused.contains(record.Number);
            entries << (blank ? QString() : key.entry(record));
        }
        ini.setValue(QLatin1String(key.name), entries);
        if (key.coefficient)
            placing << entries;
    }
    // Set on every export, so that no numbers of an earlier export stay beside these entries.
    const QString group = QStringLiteral("Standardizer/");
    ini.setValue(group + QLatin1String(CoefficientChannels::NumbersKey), numbers);
    ini.setValue(group + QLatin1String(CoefficientChannels::SealKey),
                 CoefficientChannels::Seal(numbers, placing));
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace CoefficientIni
