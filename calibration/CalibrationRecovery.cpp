#include "CalibrationRecovery.h"

namespace {

QString numbers(const QList<quint32> &channels)
{
    QStringList texts;
    for (quint32 number : channels)
        texts << QString::number(number);
    return texts.join(CalibrationRecovery::tr("、"));
}

QString loggerName(const KeptCalibration &kept)
{
    return CalibrationRecovery::tr("采集器 %1（序列号 %2）").arg(kept.logger.Model, kept.logger.Serial);
}

} // namespace

bool CalibrationRecovery::interrupted(QList<KeptCalibration> &kept)
{
    return CalibrationImageStore::loadAll(kept);
}

bool CalibrationRecovery::interruptedFor(const QString &model, const QString &serial, KeptCalibration &kept)
{
    QList<KeptCalibration> all;
    if (!interrupted(all))
        return false;
    for (const KeptCalibration &entry : qAsConst(all)) {
        if (entry.logger.Model == model && entry.logger.Serial == serial) {
            kept = entry;
            return true;
        }
    }
    return false;
}

QString CalibrationRecovery::question(const KeptCalibration &kept)
{
    if (kept.phase == KeptCalibration::Phase::Ending && !kept.written.isEmpty())
        return tr("%1 的上次校准（项目 %2）在写回系数时中断：采集器中通道 %3 的系数可能与数据库记录的不同，"
                  "其他通道可能仍是校准时的设置。\n是否现在恢复采集器校准前的通道设置和系数，"
                  "并给通道 %3 写入数据库记录的系数？")
            .arg(loggerName(kept), kept.project, numbers(kept.written));
    return tr("%1 的上次校准（项目 %2）未正常结束，采集器的通道可能仍是校准时的设置（通道关闭、系数为0）。\n"
              "是否现在恢复采集器校准前的通道设置和系数？")
        .arg(loggerName(kept), kept.project);
}

QString CalibrationRecovery::damaged(const KeptCalibration &kept)
{
    return tr("%1 "
              "的上次校准未正常结束，但数据库中保存的校准前设置已损坏，无法恢复，请检查采集器的通道设置和系数"
              "。\n"
              "删除这份记录后才能再次校准该采集器。是否删除？")
        .arg(loggerName(kept));
}

std::unique_ptr<CalibrationRun> CalibrationRecovery::giveBack(const KeptCalibration &kept)
{
    QList<Tool::Struct_CalibrationData> records;
    if (kept.phase == KeptCalibration::Phase::Ending) {
        for (quint32 number : kept.written) {
            Tool::Struct_CalibrationData record;
            if (Tool::getCalibrationData(record, kept.project, QString::number(number)))
                records << record;
        }
    }
    return CalibrationRun::giveBack(kept, records);
}
