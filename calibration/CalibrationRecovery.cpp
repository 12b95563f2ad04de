/*
 * Turns the logger images the image store kept into the titles, questions and notices the user
 * sees, and into the run that gives an image back. Each text names the logger by model and serial
 * and, where the image has its own row, the project; the phase and the written, damaged and
 * unplaced channel lists pick the wording. giveBack copies the image, supplies the logger link
 * from the registered devices when the row is missing, adds the database records of the channels
 * the end was writing, and hands both to CalibrationRun::giveBack.
 */
#include "CalibrationRecovery.h"

#include "ChannelList.h"

namespace {

QString loggerName(const KeptCalibration &kept)
{
    return CalibrationRecovery::tr("采集器 %1（序列号 %2）").arg(kept.logger.Model, kept.logger.Serial);
}

// What happened to the logger, by how far the run got.
QString account(const KeptCalibration &kept)
{
    // Without its own row the project and progress were not read, so no project is named.
    if (!kept.ownRow)
        return CalibrationRecovery::tr(
                   "%1 的上次校准未正常结束，但数据库中保存的校准记录已部分损坏（校准项目和进度无法读出），"
                   "采集器的通道可能仍是校准时的设置。")
            .arg(loggerName(kept));
    // Unreturned: the run ended normally, but not every channel went back.
    if (kept.phase == KeptCalibration::Phase::Unreturned)
        return CalibrationRecovery::tr(
                   "%1 的上次校准（项目 %2）已结束，但采集器未能全部恢复为校准前的通道设置和系数。")
            .arg(loggerName(kept), kept.project);
    // Ending with written channels means the end was cut during the coefficient writes; Ending
    // with none written falls through to the general interrupted text.
    if (kept.phase == KeptCalibration::Phase::Ending && !kept.written.isEmpty())
        return CalibrationRecovery::tr(
                   "%1 的上次校准（项目 %2）在写回系数时中断：采集器中通道 %3 的系数可能与数据库记录的不同，"
                   "其他通道可能仍是校准时的设置。",
                   nullptr, kept.written.size())
            .arg(loggerName(kept), kept.project, ChannelList::text(kept.written));
    // Running, or Ending with no channel written: the channels may still be closed with zero
    // coefficients.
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
    // A store that cannot be read gives false, the same as no matching image.
    if (!interrupted(all))
        return false;
    // The first image with both model and serial equal is taken; any later one for the same logger
    // is ignored.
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
    // Damaged, unplaced or written lists alone give nothing back: only a set-up or held
    // coefficients do.
    return !kept.setup.isEmpty() || !kept.held.isEmpty();
}

QString CalibrationRecovery::title(const KeptCalibration &kept)
{
    // A run that ended normally was not interrupted: what it left is a give-back still owed.
    if (kept.ownRow && kept.phase == KeptCalibration::Phase::Unreturned)
        return tr("校准已结束，采集器尚未恢复");
    return tr("校准中断");
}

QString CalibrationRecovery::question(const KeptCalibration &kept)
{
    // The question is built in order: account, damaged channels, unplaced rows, then the question
    // itself, one per line.
    QString text = account(kept) + QLatin1Char('\n');
    if (!kept.damaged.isEmpty())
        text += tr("通道 %1 校准前保存的记录已损坏，无法恢复，请另行检查它们的设置和系数。", nullptr,
                   kept.damaged.size())
                    .arg(ChannelList::text(kept.damaged)) +
                QLatin1Char('\n');
    if (kept.unplaced > 0)
        text += unplaced(kept) + QLatin1Char('\n');
    // The same condition as in giveBack: only then are the written channels' database records
    // fetched and written.
    if (kept.ownRow && kept.phase != KeptCalibration::Phase::Running && !kept.written.isEmpty())
        return text + tr("是否现在恢复采集器校准前的通道设置和系数，并给通道 %1 写入数据库记录的系数？",
                         nullptr, kept.written.size())
                          .arg(ChannelList::text(kept.written));
    return text + tr("是否现在恢复采集器校准前的通道设置和系数？");
}

QString CalibrationRecovery::unplaced(const KeptCalibration &kept)
{
    // The unplaced count fills %n and picks the translation's plural form.
    return tr("校准前保存的记录中有 %n 条已损坏，无法确定是哪个通道的，请检查采集器所有通道的设置和系数。",
              nullptr, kept.unplaced);
}

QString CalibrationRecovery::damaged(const KeptCalibration &kept)
{
    // The same test as title: a normal end whose give-back fell short is not called an
    // interruption.
    if (kept.ownRow && kept.phase == KeptCalibration::Phase::Unreturned)
        return tr("%1 的上次校准（项目 %2）已结束，但采集器未能全部恢复为校准前的通道设置和系数，"
                  "而数据库中保存的校准前设置已损坏，无法恢复，请检查采集器的通道设置和系数。\n"
                  "删除这份记录后才能再次校准该采集器。是否删除？")
            .arg(loggerName(kept), kept.project);
    return tr("%1 "
              "的上次校准未正常结束，但数据库中保存的校准前设置已损坏，无法恢复，请检查采集器的通道设置和系数"
              "。\n"
              "删除这份记录后才能再次校准该采集器。是否删除？")
        .arg(loggerName(kept));
}

QString CalibrationRecovery::notGivenBack(const KeptCalibration &kept, const QStringList &said,
                                          const QStringList &channels, bool channelsSaid)
{
    QStringList lines{tr("%1 未能全部恢复为校准前的通道设置和系数：").arg(loggerName(kept))};
    lines += said;
    if (kept.unplaced > 0)
        lines << unplaced(kept);
    // Where the run reached the logger, its lines name each channel it left by what went wrong;
    // where it did not, they name none.
    if (!channelsSaid && !channels.isEmpty())
        lines << tr("通道 %1 可能仍与校准前不同。", nullptr, channels.size())
                     .arg(ChannelList::joined(channels));
    // The two ways on match the prompt's buttons: try again later, or let the image go.
    lines << tr("稍后再试：保留校准前的设置，下次打开该采集器时再次询问。\n"
                "放弃恢复：删除保存的校准前设置，继续使用该采集器，请自行检查上述通道。");
    return lines.join(QLatin1Char('\n'));
}

QString CalibrationRecovery::letGo(const KeptCalibration &kept, const QStringList &channels)
{
    // With no channels the whole logger is named; otherwise the channel count picks the plural
    // form.
    const QString which =
        channels.isEmpty()
            ? tr("已放弃恢复，保存的校准前设置已删除。%1 的通道可能仍是校准时的设置。").arg(loggerName(kept))
            : tr("已放弃恢复，保存的校准前设置已删除。%1 的通道 %2 可能仍是校准时的设置。", nullptr,
                 channels.size())
                  .arg(loggerName(kept), ChannelList::joined(channels));
    // The calibration closed every channel it did not calibrate and cleared its coefficients; a
    // give-back cut short leaves them so. A calibration lists the channels the logger has open.
    return which + QLatin1Char('\n') +
           tr("校准时未校准的通道被关闭、系数清零；恢复未完成的通道可能仍然关闭，"
              "关闭的通道不会出现在校准的通道列表中。请在设备管理的“通道设置”中检查并重新设置这些通道。");
}

QString CalibrationRecovery::notOpened(const KeptCalibration &kept, const QString &notDone, bool declined)
{
    // Of a record that gives nothing back, deleting it is the only way on.
    if (!givesBackAnything(kept) && declined)
        return tr("%1：%2 上次校准前保存的记录已损坏，无法恢复；删除这份记录之后才能打开该采集器。"
                  "再次打开时在询问中选“是”删除记录，然后请检查采集器的通道设置和系数。")
            .arg(notDone, loggerName(kept));
    if (!givesBackAnything(kept))
        return tr("%1：%2 上次校准前保存的记录已损坏，但未能删除，下次打开该采集器时将再次询问。")
            .arg(notDone, loggerName(kept));
    if (declined)
        return tr("%1：%2 上次校准前的通道设置和系数尚未恢复，在恢复之前打开它会使保存的校准前设置失效。"
                  "请先恢复（恢复失败时可以选择放弃恢复）。")
            .arg(notDone, loggerName(kept));
    return tr("%1：%2 上次校准前的通道设置和系数未能恢复，已保留，下次打开该采集器时将再次询问。")
        .arg(notDone, loggerName(kept));
}

std::unique_ptr<CalibrationRun> CalibrationRecovery::giveBack(const KeptCalibration &kept)
{
    // The changes go to a copy, so the caller's image stays as it was loaded.
    KeptCalibration given = kept;
    // Without its own row the link is the registered device's.
    if (!kept.ownRow) {
        QList<Tool::Struct_Collection> registered;
        Tool::getCollection(registered);
        // Each match overwrites the link, so the last registered device with this model and serial
        // wins; with no match the image's own logger stays.
        for (const Tool::Struct_Collection &device : qAsConst(registered)) {
            if (device.Model == kept.logger.Model && device.Serial == kept.logger.Serial)
                given.logger = device;
        }
    }
    QList<Tool::Struct_CalibrationData> records;
    // A channel whose database record cannot be read is left out of the records, and the run gets
    // no record for it.
    if (kept.ownRow && kept.phase != KeptCalibration::Phase::Running) {
        for (quint32 number : kept.written) {
            Tool::Struct_CalibrationData record;
            if (Tool::getCalibrationData(record, kept.project, QString::number(number)))
                records << record;
        }
    }
    // The run comes back unstarted: the caller connects to its signals before it calls start.
    return CalibrationRun::giveBack(given, records);
}
