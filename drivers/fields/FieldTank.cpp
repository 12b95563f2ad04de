#include "FieldTank.h"

#include "Vocabulary.h"

namespace {
// A bath heads every answer with the command it answers and a colon, and puts blanks and its unit
// letter around numbers; it may take a moment to report a new set-point, so it is read back three
// times before the set-point is sent again.
const FieldModel Bath{{Vocabulary::Serial},
                      {QStringLiteral("Vornak-20DL"), QStringLiteral("Vornak-40DL"),
                       QStringLiteral("Vornak-80DL"), QStringLiteral("Vornak-95DL"),
                       QStringLiteral("Vornak-300DH")},
                      600,
                      true,
                      {QStringLiteral("sn"), QStringLiteral("sn:"), 3},
                      FieldModel::Identity::AfterPrefix,
                      nullptr,
                      {QStringLiteral("lf=on"), QStringLiteral("u=C"), QStringLiteral("sa=n"),
                       QStringLiteral("pc=s"), QStringLiteral("co=au"), QStringLiteral("hg=auto")},
                      {QStringLiteral("r"), QStringLiteral("r:"), 3},
                      {QStringLiteral("st"), QStringLiteral("st:"), 3},
                      FieldModel::Stability::ExactlyOne,
                      QStringLiteral("s="),
                      nullptr,
                      {QStringLiteral("s"), QStringLiteral("set:"), 3},
                      0.01,
                      3,
                      QStringLiteral(" C")};
} // namespace

FieldTank::FieldTank()
    : Field(Bath)
{
}

FieldTankR::FieldTankR() = default;
