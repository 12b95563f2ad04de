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

// What happened to the logger, by how far the run got.
QString account(const KeptCalibration &kept)
{
    if (!kept.ownRow)
        return CalibrationRecovery::tr(
                   "%1 的上次校准未正常结束，但数据库中保存的校准记录已部分损坏（校准项目和进度无法读出），"
                   "采集器的通道可能仍是校准时的设置。")
            .arg(loggerName(kept));
    if (kept.phase == KeptCalibration::Phase::Unreturned)
        return CalibrationRecovery::tr(
                   "%1 的上次校准（项目 %2）已结束，但采集器未能全部恢复为校准前的通道设置和系数。")
            .arg(loggerName(kept), kept.project);
    if (kept.phase == KeptCalibration::Phase::Ending && !kept.written.isEmpty())
        return CalibrationRecovery::tr(
                   "%1 的上次校准（项目 %2）在写回系数时中断：采集器中通道 %3 的系数可能与数据库记录的不同，"
                   "其他通道可能仍是校准时的设置。")
            .arg(loggerName(kept), kept.project, numbers(kept.written));
    return CalibrationRecovery::tr(
               "%1 的上次校准（项目 %2）未正常结束，采集器的通道可能仍是校准时的设置（通道关闭、系数为0）。")
        .arg(loggerName(kept), kept.project);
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

bool CalibrationRecovery::givesBackAnything(const KeptCalibration &kept)
{
    return !kept.setup.isEmpty() || !kept.held.isEmpty();
}

QString CalibrationRecovery::question(const KeptCalibration &kept)
{
    QString text = account(kept) + QLatin1Char('\n');
    if (!kept.damaged.isEmpty())
        text += tr("通道 %1 校准前保存的记录已损坏，无法恢复，请另行检查它们的设置和系数。")
                    .arg(numbers(kept.damaged)) +
                QLatin1Char('\n');
    if (kept.ownRow && kept.phase != KeptCalibration::Phase::Running && !kept.written.isEmpty())
        return text + tr("是否现在恢复采集器校准前的通道设置和系数，并给通道 %1 写入数据库记录的系数？")
                          .arg(numbers(kept.written));
    return text + tr("是否现在恢复采集器校准前的通道设置和系数？");
}

QString CalibrationRecovery::damaged(const KeptCalibration &kept)
{
    return tr("%1 "
              "的上次校准未正常结束，但数据库中保存的校准前设置已损坏，无法恢复，请检查采集器的通道设置和系数"
              "。\n"
              "删除这份记录后才能再次校准该采集器。是否删除？")
        .arg(loggerName(kept));
}

QString CalibrationRecovery::notGivenBack(const KeptCalibration &kept, const QStringList &channels)
{
    const QString which = channels.isEmpty()
                              ? tr("%1 未能全部恢复为校准前的设置。").arg(loggerName(kept))
                              : tr("%1 未能全部恢复为校准前的设置，通道 %2 可能仍与校准前不同。")
                                    .arg(loggerName(kept), channels.join(tr("、")));
    return which + QLatin1Char('\n') +
           tr("稍后再试：保留校准前的设置，下次打开该采集器时再次询问。\n"
              "放弃恢复：删除保存的校准前设置，继续使用该采集器，请自行检查上述通道。");
}

QString CalibrationRecovery::notOpened(const KeptCalibration &kept, const QString &notDone, bool declined)
{
    if (declined)
        return tr("%1：%2 上次校准前的通道设置和系数尚未恢复，在恢复之前打开它会使保存的校准前设置失效。"
                  "请先恢复（恢复失败时可以选择放弃恢复）。")
            .arg(notDone, loggerName(kept));
    return tr("%1：%2 上次校准前的通道设置和系数未能恢复，已保留，下次打开该采集器时将再次询问。")
        .arg(notDone, loggerName(kept));
}

std::unique_ptr<CalibrationRun> CalibrationRecovery::giveBack(const KeptCalibration &kept)
{
    KeptCalibration given = kept;
    // Without its own row the link is the registered device's.
    if (!kept.ownRow) {
        QList<Tool::Struct_Collection> registered;
        Tool::getCollection(registered);
        for (const Tool::Struct_Collection &device : qAsConst(registered)) {
            if (device.Model == kept.logger.Model && device.Serial == kept.logger.Serial)
                given.logger = device;
        }
    }
    QList<Tool::Struct_CalibrationData> records;
    if (kept.ownRow && kept.phase != KeptCalibration::Phase::Running) {
        for (quint32 number : kept.written) {
            Tool::Struct_CalibrationData record;
            if (Tool::getCalibrationData(record, kept.project, QString::number(number)))
                records << record;
        }
    }
    return CalibrationRun::giveBack(given, records);
}
