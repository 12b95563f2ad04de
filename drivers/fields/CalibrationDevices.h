#pragma once
// The instruments of a calibration as the calibration page names them: the temperature field by
// its type and the standard by its model.

#include <QString>
#include <memory>

class Criteria;
class Field;

namespace CalibrationDevices {

extern const QString Tank;        // "Vornak"
extern const QString TankR;       // "Vornak-R"
extern const QString Dry;         // "Brasel"
extern const QString DryR;        // "Brasel-R"
extern const QString Thermometer; // "LK VQ50"

// Whether `type` names a field the program drives.
bool namesField(const QString &type);

// The field of `type`; null for a type that names none ("Other").
std::unique_ptr<Field> createField(const QString &type);

// Whether a standard of `criteriaModel` beside a field of `fieldType` gives readings (otherwise the
// reference is typed): the thermometer, or the R-type field's own reference.
bool drivesStandard(const QString &criteriaModel, const QString &fieldType);

// The standard of `criteriaModel`: the thermometer whenever it is chosen, whatever the field; the
// field's own reference reading when the standard is the R-type field configured as `fieldType`
// (`field` is that field, not owned); null when there is none to drive (typed reference values).
std::unique_ptr<Criteria> createStandard(const QString &criteriaModel, const QString &fieldType,
                                         Field *field);

} // namespace CalibrationDevices
