#pragma once
// The PN3B thermometer module: four platinum channels converted by the module's fixed "CVD"
// method with R0, A, B and C a channel. Its channel set-up is checked, never sent; its settings
// are the address, the baud rate and the filter.

#include "CollectionMultiChannel.h"

class CollectionPN3B : public CollectionMultiChannel
{
    Q_OBJECT
public:
    CollectionPN3B();
};
