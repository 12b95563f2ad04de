/*
 * Makes a temperature field with a reference input serve as a calibration's reference. Open copies
 * the field's link state, and GetID and ReadTemp pass straight to the field. Every call that needs
 * the field fails when none was given. Close, ReadData and WriteData touch nothing and succeed.
 */
#include "Criteria.h"

#include "Field.h"

Criteria::Criteria(Field *field)
    : ReferenceField(field)
{
}

Criteria::~Criteria() = default;

bool Criteria::Open(QString, QString, QString, QString &result)
{
    if (!ReferenceField)
        return false;
    // The field is not opened here, so the run must open it first or this Open fails.
    LinkState = ReferenceField->IsOpen();
    result = QStringLiteral("LK");
    return LinkState;
}

bool Criteria::Close()
{
    LinkState = false;
    return true;
}

bool Criteria::ReadData(QString &)
{
    return true;
}

bool Criteria::WriteData(QString)
{
    return true;
}

bool Criteria::GetID(QString &id)
{
    return ReferenceField && ReferenceField->GetID(id);
}

bool Criteria::StartMeasure()
{
    return ReferenceField != nullptr;
}

bool Criteria::ReadTemp(double &t)
{
    if (!ReferenceField)
        return false;
    if (ReferenceField->ReadTemp(t))
        return true;
    // The run judges the reference by its own failure, which is the field's.
    setFailure(ReferenceField->lastFailure().kind);
    return false;
}
