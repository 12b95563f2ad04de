#include "CollectionPN5B.h"

#include "Coefficients.h"
#include "CollectionPN5A.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace {
const MultiChannelProfile Pn5bProfile = CollectionPN5B::profile();
} // namespace

// Called while other files' constants are set up too: only the vocabulary's constant texts here.
MultiChannelProfile CollectionPN5B::profile()
{
    const QString Pt = Vocabulary::PlatinumPt;
    const QString Cvd = Vocabulary::PlatinumCvd;
    const QString Its90 = Vocabulary::PlatinumIts90;
    MultiChannelProfile p = CollectionPN5A::profile();
    ModelDescription &d = p.choices;
    d.typesByChannel = {{1, int(d.channelNumbers.size()), {Vocabulary::Platinum}}};
    d.functions = QStringList{Its90, Cvd, Pt};
    d.editable = {{{Pt, Cvd}, {A, B, C, R0}}, {{Its90}, {A, B, C, R0, A4, B4}}};
    p.functionBlock.names = QStringList{Pt, Cvd, Its90};
    p.coefficients.first().fields = {R0, A, B, C, A4, B4};
    p.coefficients.first().zerosLast = 0;
    // R for platinum resistance.
    p.mark = QStringLiteral("R");
    return p;
}

CollectionPN5B::CollectionPN5B()
    : CollectionMultiChannel(Pn5bProfile)
{
}
