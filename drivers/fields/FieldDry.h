#pragma once
// The dry-block furnaces, on a serial or a network link. FieldDryR is the furnace with a reference
// input of its own, which it reports for "READ?" in place of its control temperature.

#include "Field.h"

class FieldDry : public Field
{
    Q_OBJECT
public:
    FieldDry();

protected:
    explicit FieldDry(const FieldModel &model);
};

class FieldDryR : public FieldDry
{
    Q_OBJECT
public:
    FieldDryR();
};
