#include "CollectionPN3B.h"

#include "Coefficients.h"
#include "ModulesLog.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace {
MultiChannelProfile pn3bProfile()
{
    MultiChannelProfile p;
    p.chooseFixedModule(Vocabulary::Platinum, Vocabulary::PlatinumCvd, {R0, A, B, C});
    // The fifth letter marks the sensor: R for platinum resistance.
    p.acceptMarked(QStringLiteral("PN"), 4, QStringLiteral("R"));
    return p;
}

const MultiChannelProfile Pn3bProfile = pn3bProfile();
} // namespace

CollectionPN3B::CollectionPN3B()
    : CollectionMultiChannel(Pn3bProfile)
{
    logUnder(modulesLog);
}
