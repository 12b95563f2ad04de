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

    // The records of the given channels (all four when none are given) as the module always has
    // them; nothing is sent.
    bool GetChannel(QList<Struct_Channel> &channels) override;
    // Checks the records against the choices; nothing is sent.
    bool SetChannel(QList<Struct_Channel> channels, QString &error) override;
};
