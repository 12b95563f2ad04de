/*
 * Copies one settings record into a plan field by field, then answers the run's questions from
 * that copy: whether it drives a field, whether a standard gives the reference, how many points
 * are already held, and which channel set-up the logger gets. Nothing here reads the settings
 * again after fromSettings returns, so a later change on the page does not reach a run already
 * made.
 */
#include "CalibrationPlan.h"

#include "CalibrationDevices.h"
#include "Struct_System.h"
#include "Vocabulary.h"

CalibrationPlan CalibrationPlan::fromSettings(const Struct_System &settings)
{
    CalibrationPlan plan;
    plan.fieldModel = settings.FieldModel;
    plan.fieldSignalMode = settings.FieldSignalMode;
    plan.fieldSignal1 = settings.FieldSignal1;
    plan.fieldSignal2 = settings.FieldSignal2;
    plan.criteriaModel = settings.CriteriaModel;
    plan.criteriaSignalMode = settings.CriteriaSignalMode;
    plan.criteriaSignal1 = settings.CriteriaSignal1;
    plan.criteriaSignal2 = settings.CriteriaSignal2;
    plan.stableDelayMinutes = settings.StableDelay;
    plan.setpoints = Tool::StringToDouble(settings.CalibrationPoints);
    plan.project = settings.CurrentCalibration;
    plan.logger = settings.CalibrationDevice;
    plan.records = settings.CalibrationResults;
    return plan;
}

bool CalibrationPlan::automatic() const
{
    return CalibrationDevices::namesField(fieldModel);
}

bool CalibrationPlan::readsStandard() const
{
    return CalibrationDevices::drivesStandard(criteriaModel, fieldModel);
}

int CalibrationPlan::collected() const
{
    // An empty record list counts as 0 points; otherwise the first record's reference count stands
    // for every record.
    return records.isEmpty() ? 0 : records.first().CList.size();
}

QList<Struct_Channel> CalibrationPlan::channels() const
{
    QList<Struct_Channel> list;
    for (const Tool::Struct_CalibrationData &record : records) {
        Struct_Channel channel;
        // A channel number text that does not parse becomes channel 0.
        channel.Number = record.Number.toUInt();
        channel.Type = record.Type;
        channel.Range = record.Range;
        channel.Wire = record.Wire;
        channel.A = record.A;
        channel.B = record.B;
        channel.C = record.C;
        channel.D = record.D;
        channel.R0 = record.R0;
        channel.A4 = record.A4;
        channel.B4 = record.B4;
        channel.Parameter1 = record.Parameter1;
        channel.Parameter2 = record.Parameter2;
        // The unit is always ohms, never the record's, so the logger reports raw resistance for
        // the fit.
        channel.Unit = QString::fromUtf8(Vocabulary::Ohm);
        // Gain and offset are kept as text in the record; text that is not a number gives 0.
        channel.Offset_M = record.Offset_M.toFloat();
        channel.Offset_B = record.Offset_B.toFloat();
        list << channel;
    }
    return list;
}
