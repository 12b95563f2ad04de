#pragma once
// The reference of a calibration, the standard the logger's channels are compared with. The
// adapter takes its reading from a temperature field with a reference input of its own; the
// reference thermometers derive from it and have a link of their own.

#include "Device.h"

class Field;

class Criteria : public Device
{
    Q_OBJECT
public:
    // The adapter over `field` (not owned; the run opens and closes it); null: no reference.
    explicit Criteria(Field *field = nullptr);
    ~Criteria() override;

    // The adapter's link is the field's at the moment it is opened.
    bool Open(QString signalMode, QString signal1, QString signal2, QString &result) override;
    bool Close() override;
    bool ReadData(QString &reply) override;
    bool WriteData(QString command) override;

    virtual bool GetID(QString &id);
    virtual bool StartMeasure();
    virtual bool ReadTemp(double &t);

private:
    Field *const ReferenceField;
};
