/*
 * Drives the PN3A from its ModuleRows profile and logs under the modules' category; reading
 * channels gives every channel the module's single conversion method.
 */
#include "CollectionPN3A.h"

#include "ModulesLog.h"
#include "ModuleRows.h"
#include "Vocabulary.h"

CollectionPN3A::CollectionPN3A()
    : CollectionMultiChannel(ModuleRows::pn3a())
{
    logUnder(modulesLog);
}

bool CollectionPN3A::GetChannel(QList<Struct_Channel> &channels)
{
    QString method;
    // If the method read fails, the call returns false and channels is left as it was.
    if (!getConversionMethod(method))
        return false;
    channels = moduleChannels(channels, Vocabulary::Thermistor, method);
    return true;
}

bool CollectionPN3A::SetChannel(QList<Struct_Channel> channels, QString &error)
{
    return setUpChannels(channels, error, {oneFunction(), methodStep()});
}
