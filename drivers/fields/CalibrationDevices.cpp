/*
 * Maps the four field type names, two plain and two R variants, to their field drivers. It also
 * decides which standard drives a calibration: the thermometer model always gets its own criteria,
 * and an R variant whose criteria model is its own type name gets a Criteria built over the field
 * itself.
 */
#include "CalibrationDevices.h"

#include "CriteriaVQ50.h"
#include "FieldDry.h"
#include "FieldTank.h"

const QString CalibrationDevices::Tank = QStringLiteral("Vornak");
const QString CalibrationDevices::TankR = QStringLiteral("Vornak-R");
const QString CalibrationDevices::Dry = QStringLiteral("Brasel");
const QString CalibrationDevices::DryR = QStringLiteral("Brasel-R");
const QString CalibrationDevices::Thermometer = QStringLiteral("LK VQ50");

bool CalibrationDevices::namesField(const QString &type)
{
    return type == Tank || type == TankR || type == Dry || type == DryR;
}

// Any other text, the empty one included, gives null. namesField accepts exactly these four names,
// so it can be checked beforehand.
std::unique_ptr<Field> CalibrationDevices::createField(const QString &type)
{
    if (type == Tank)
        return std::make_unique<FieldTank>();
    if (type == TankR)
        return std::make_unique<FieldTankR>();
    if (type == Dry)
        return std::make_unique<FieldDry>();
    if (type == DryR)
        return std::make_unique<FieldDryR>();
    return nullptr;
}

bool CalibrationDevices::drivesStandard(const QString &criteriaModel, const QString &fieldType)
{
    const bool referenceField = fieldType == TankR || fieldType == DryR;
    // Example: criteria TankR with field TankR is driven, but criteria TankR with field Tank is
    // not, because only an R variant may stand as its own standard.
    return criteriaModel == Thermometer || (referenceField && criteriaModel == fieldType);
}

std::unique_ptr<Criteria> CalibrationDevices::createStandard(const QString &criteriaModel,
                                                             const QString &fieldType, Field *field)
{
    // The thermometer comes first: a user who chose it beside an R-type field has tested it and
    // means it.
    if (criteriaModel == Thermometer)
        return std::make_unique<CriteriaVQ50>();
    // A null field gives null even for a driven pairing, since this Criteria is built over the
    // field.
    if (drivesStandard(criteriaModel, fieldType) && field)
        return std::make_unique<Criteria>(field);
    return nullptr;
}
