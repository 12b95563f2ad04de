#include "CollectionPN7A.h"

#include "Coefficients.h"
#include "ModulesLog.h"
#include "Vocabulary.h"

using namespace Coefficients;

namespace {
namespace Pn7aRegister {
enum : uint {
    Address = 0x0000,
    Baud = 0x0001,
    Filter = 0x0009,
    ModelText = 0x0010,
    Temperatures = 0x0018,
    Resistances = 0x0058,
    Coefficients = 0x0098,
};
}

// Read Device Identification: the basic objects, vendor and product of five characters each and
// a five-character revision, 29 bytes before the CRC.
constexpr int IdentityDigits = 58;

MultiChannelProfile pn7aProfile()
{
    MultiChannelProfile p;
    // Address, baud rate and filter; the module has no network.
    p.chooseFixedModule(Vocabulary::Thermistor, Vocabulary::ThermistorRt, {A, B, C, D});

    ModbusSettingsRegisters &s = p.settings;
    s.address = Pn7aRegister::Address;
    s.baud = Pn7aRegister::Baud;
    s.filter = Pn7aRegister::Filter;
    s.modelText = Pn7aRegister::ModelText;
    s.byteSettingsInLowByte = true;
    s.oneRegisterByFunction06 = true;
    s.identityDigits = IdentityDigits;
    s.identityVendor = QStringLiteral("LOSKE");
    s.identityProduct = QStringLiteral("5127Q");

    p.values.temperatures = Pn7aRegister::Temperatures;
    p.values.resistances = Pn7aRegister::Resistances;
    p.values.calibration = Pn7aRegister::Coefficients;
    p.coefficients.first().base = Pn7aRegister::Coefficients;
    // The identity rests on the identification read; any model text will do.
    p.modelPrefix.clear();
    p.link.rtuOnly = true;
    return p;
}

const MultiChannelProfile Pn7aProfile = pn7aProfile();
} // namespace

CollectionPN7A::CollectionPN7A()
    : CollectionMultiChannel(Pn7aProfile)
{
    logUnder(modulesLog);
}
