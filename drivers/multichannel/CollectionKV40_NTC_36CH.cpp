#include "CollectionKV40_NTC_36CH.h"

#include "CollectionKV40_RTD_36CH.h"
#include "Vocabulary.h"

namespace {
constexpr uint Coefficients = 0x0161; // 16 registers a channel

MultiChannelProfile kvNtc36Profile()
{
    MultiChannelProfile p = CollectionKV40_RTD_36CH::profile();
    p.choices.typesByChannel = {{1, 36, {Vocabulary::Thermistor}}};
    const QString rt = Vocabulary::ThermistorRt;
    p.chooseThermistor({rt}, Coefficients);
    // One coding both ways, as the other thermistor loggers have it: "Other" 0, "R(T)" 1 (and
    // every higher code read as "R(T)").
    p.functionBlock.names = QStringList{Vocabulary::LinearOther, rt};
    return p;
}

const MultiChannelProfile KvNtc36Profile = kvNtc36Profile();
} // namespace

CollectionKV40_NTC_36CH::CollectionKV40_NTC_36CH()
    : CollectionMultiChannel(KvNtc36Profile)
{
}
