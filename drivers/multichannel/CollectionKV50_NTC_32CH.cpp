#include "CollectionKV50_NTC_32CH.h"

#include "CollectionKV50_RTD_32CH.h"
#include "Vocabulary.h"

namespace {
MultiChannelProfile kv50Ntc32Profile()
{
    MultiChannelProfile p = CollectionKV50_RTD_32CH::profile();
    ModelDescription &d = p.choices;
    d.typesByChannel = {{1, 32, {Vocabulary::Thermistor}}};
    d.wires = QStringList{Vocabulary::Auto};
    // Blocks of 16 registers from where the platinum sister keeps its six doubles, and thermistor
    // codes in its conversion block.
    p.chooseThermistor({Vocabulary::ThermistorRt, Vocabulary::ThermistorTr}, p.coefficients.first().base);
    p.functionBlock = CodeBlock::thermistor(p.functionBlock.reg, p.functionBlock.registers);
    return p;
}

const MultiChannelProfile Kv50Ntc32Profile = kv50Ntc32Profile();
} // namespace

CollectionKV50_NTC_32CH::CollectionKV50_NTC_32CH()
    : CollectionMultiChannel(Kv50Ntc32Profile)
{
}
