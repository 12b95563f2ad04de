#include "CoefficientIni.h"

#include "CalibrationMath.h"

#include <QSettings>
#include <QTextCodec>

#include <algorithm>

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

bool Write(const QString &path, const QList<Record> &records, const QStringList &refused,
           const QStringList &channelOrder)
{
    // The record at each position of the file; null where the logger's channel was not exported.
    QList<const Record *> placed;
    const bool byChannel = std::all_of(records.cbegin(), records.cend(), [&channelOrder](const Record &r) {
        return channelOrder.contains(r.Number);
    });
    if (byChannel) {
        for (const QString &number : channelOrder) {
            const auto same = [&number](const Record &r) { return r.Number == number; };
            const auto found = std::find_if(records.cbegin(), records.cend(), same);
            placed << (found == records.cend() ? nullptr : &*found);
        }
    } else {
        for (const Record &record : records)
            placed << &record;
    }
    QSettings ini(path, QSettings::IniFormat);
    ini.setIniCodec(QTextCodec::codecForName("UTF-8"));
    for (const Key &key : Keys) {
        QStringList entries;
        for (const Record *record : qAsConst(placed)) {
            const bool blank = !record || (key.coefficient && refused.contains(record->Number));
            entries << (blank ? QString() : key.entry(*record));
        }
        ini.setValue(QLatin1String(key.name), entries);
    }
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace CoefficientIni
