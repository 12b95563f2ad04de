/*
 * Builds the two furnace protocol rows and hands them to Field. The rows differ only in the
 * temperature command: the control reading for FieldDry and the reference input for FieldDryR.
 * FieldDryR reaches its row through the protected FieldDry constructor.
 */
#include "FieldDry.h"

#include "Vocabulary.h"

namespace {
// A furnace identifies itself with its maker's name; it answers nothing to the start-up commands
// and to a set-point, only to the read-back of one.
FieldModel furnace(const QString &temperatureCommand)
{
    // With no reply prefix the whole stripped line is the number. A temperature is asked once and
    // stability up to three times. Each set-point gets one read-back per attempt over three
    // attempts, and at tolerance 0 it must read back exactly.
    return FieldModel{{Vocabulary::Serial, Vocabulary::Network},
                      {QStringLiteral("Brasel-350H"), QStringLiteral("Brasel-660H")},
                      300,
                      false,
                      {QStringLiteral("*IDN?"), QStringLiteral("LOSKE-ELEC"), 3},
                      FieldModel::Identity::WholeLessTwo,
                      &FieldPacing::fieldStartPauseMs,
                      {QStringLiteral("OUTP:STAT 1"), QStringLiteral("u C")},
                      {temperatureCommand, QString(), 1},
                      {QStringLiteral("SOUR1:STAB:TEST?"), QString(), 3},
                      FieldModel::Stability::NonZeroNumber,
                      QStringLiteral("s "),
                      &FieldPacing::fieldSetPauseMs,
                      {QStringLiteral("s"), QString(), 1},
                      0.0,
                      3,
                      QStringLiteral(" ")};
}

// Both rows are namespace-scope constants that live as long as the program, which Field needs
// because it holds its row by reference.
const FieldModel Furnace = furnace(QStringLiteral("t"));
const FieldModel ReferenceFurnace = furnace(QStringLiteral("READ?"));
} // namespace

FieldDry::FieldDry()
    : Field(Furnace)
{
}

FieldDry::FieldDry(const FieldModel &model)
    : Field(model)
{
}

FieldDryR::FieldDryR()
    : FieldDry(ReferenceFurnace)
{
}
