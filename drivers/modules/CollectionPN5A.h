#pragma once
// The PN5A thermometer module: eight thermistor channels spoken to in RTU alone, each with its own
// conversion function ("R(T)", "T(R)" or "Other") in the two-bit block at 0x0021 and four double
// coefficients in a six-double block, and a measuring speed written with each scan set-up. Its
// texts are translated as Collection's: the class has no meta-object of its own.

#include "CollectionMultiChannel.h"

class CollectionPN5A : public CollectionMultiChannel
{
public:
    CollectionPN5A();
};
