#pragma once
// The PN7A thermometer module: four thermistor channels on a serial link, Modbus RTU only. It
// proves its identity by Read Device Identification (function 2B/0E: vendor and product code),
// keeps its address, baud rate and filter in the low byte of registers 0x0000, 0x0001 and 0x0009,
// written one register at a time (function 06), and its model text from 0x0010. Its channel
// set-up is fixed ("R(T)", wiring "Auto"): checked, never sent.

#include "CollectionMultiChannel.h"

class CollectionPN7A : public CollectionMultiChannel
{
    Q_OBJECT
public:
    CollectionPN7A();
};
