#include "CollectionPN5B.h"

#include "CollectionPN5A.h"
#include "ModulesLog.h"
#include "Vocabulary.h"

namespace {
const MultiChannelProfile Pn5bProfile = CollectionPN5B::profile();
} // namespace

// Called while other files' constants are set up too: only the vocabulary's constant texts here.
MultiChannelProfile CollectionPN5B::profile()
{
    MultiChannelProfile p = CollectionPN5A::profile();
    p.turnPlatinum({Vocabulary::PlatinumIts90, Vocabulary::PlatinumCvd, Vocabulary::PlatinumPt});
    // R for platinum resistance.
    p.mark = QStringLiteral("R");
    return p;
}

CollectionPN5B::CollectionPN5B()
    : CollectionMultiChannel(Pn5bProfile)
{
    logUnder(modulesLog);
}
