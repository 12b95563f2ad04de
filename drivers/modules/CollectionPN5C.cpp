#include "CollectionPN5C.h"

#include "CollectionPN5A.h"
#include "CollectionPN5B.h"
#include "ModulesLog.h"
#include "Vocabulary.h"

namespace {
// Channel 1 the PN5B's platinum channel, the others the PN5A's thermistor channels.
MultiChannelProfile pn5cProfile()
{
    MultiChannelProfile p = CollectionPN5A::profile();
    const MultiChannelProfile platinum = CollectionPN5B::profile();
    ModelDescription &d = p.choices;
    d.typesByChannel = {{1, 1, {Vocabulary::Platinum}},
                        {2, int(d.channelNumbers.size()), {Vocabulary::Thermistor}}};
    d.functionsByType.insert(Vocabulary::Thermistor, d.functions);
    d.functions = platinum.choices.functions;
    d.editable += platinum.choices.editable;
    p.functionBlock.namesByType.insert(Vocabulary::Platinum, platinum.functionBlock.names);
    CoefficientLayout first = platinum.coefficients.first();
    first.lastChannel = 1;
    p.coefficients.first().firstChannel = 2;
    p.coefficients.prepend(first);
    p.speedTwice = true;
    // M for the mixed module.
    p.mark = QStringLiteral("M");
    return p;
}

const MultiChannelProfile Pn5cProfile = pn5cProfile();
} // namespace

CollectionPN5C::CollectionPN5C()
    : CollectionMultiChannel(Pn5cProfile)
{
    logUnder(modulesLog);
}
