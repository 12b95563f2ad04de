#pragma once
// The liquid baths, on a serial link. FieldTankR is the bath with a reference input of its own,
// which it reports for the same "r" as the plain bath: a type of its own for the calibration run,
// which takes its reference reading from it.

#include "Field.h"

class FieldTank : public Field
{
    Q_OBJECT
public:
    FieldTank();
};

class FieldTankR : public FieldTank
{
    Q_OBJECT
public:
    FieldTankR();
};
