/*
 * Maps model strings to newly built drivers and keeps the user's enabled-model list and version
 * aliases in the model configuration. CreateCollection first swaps an exact bare VQ20 thermistor
 * or RTD name for its stored alias, then asks the registry instance, which scans the Factory table
 * for an equal string. The instance is a function-local program table unless setInstance stored a
 * replacement in an atomic pointer. GetEnabledCollectionModels filters the stored list against the
 * supported and older names, and seeds it with the supported names when nothing is stored.
 */
#include "CollectionRegistry.h"

#include "CollectionKV40_12NTC_4RH.h"
#include "CollectionKV40_NTC_16CH.h"
#include "CollectionKV40_NTC_32CH.h"
#include "CollectionKV40_NTC_36CH.h"
#include "CollectionKV40_RTD_16CH.h"
#include "CollectionKV40_RTD_36CH.h"
#include "CollectionKV40_TC_68CH.h"
#include "CollectionKV50_NTC_32CH.h"
#include "CollectionKV50_RTD_32CH.h"
#include "CollectionKV70.h"
#include "CollectionPN3A.h"
#include "CollectionPN3B.h"
#include "CollectionPN5A.h"
#include "CollectionPN5B.h"
#include "CollectionPN5C.h"
#include "CollectionPN7A.h"
#include "CollectionPN8C.h"
#include "CollectionPW4A.h"
#include "CollectionPW4B.h"
#include "CollectionVQ20_All_V1.h"
#include "CollectionVQ20_All_V2.h"
#include "CollectionVQ30.h"
#include "CollectionVQ40_L.h"
#include "CollectionVQ40_N.h"
#include "CollectionVQ60.h"
#include "CollectionVQ70.h"
#include "CollectionVQ80.h"
#include "CollectionVQ90_NTC.h"
#include "ModelConfig.h"

#include <atomic>

namespace {

// The supported names in the order the pages list them.
const char *const SupportedModels[] = {
    "KV40",
    "KV40-Plus",
    "KV40-RTD",
    "KV40-TC",
    "KV40-NTC-32CH",
    "KV40-NTC-36CH",
    "KV40-RTD-36CH",
    "KV40-12-4",
    "KV50-Plus",
    "KV50-Plus-NTC-32CH",
    "KV50-Plus-RTD-32CH",
    "PN3A",
    "PN3B",
    "PN5A",
    "PN5C",
    "PN5B",
    "PN8A-P",
    "PN8B-P",
    "PN8C-P",
    "PN7A",
    "PW1A",
    "PW4A",
    "PW1B",
    "PW4B",
    "VQ30",
    "VQ40-N",
    "VQ40-L",
    "VQ60 Plus",
    "VQ70",
    "VQ20-NTC-V1",
    "VQ20-NTC-V1.1",
    "VQ20-NTC-V2",
    "VQ20-RTD-V1",
    "VQ20-RTD-V2",
    "VQ20-TC-V1",
    "VQ20-TC-V2",
    "VQ20-VS",
    "VQ20-HT",
    "VQ20-HT-8P",
    "VQ20-PCR",
    "VQ80",
    "VQ90-NTC",
    "VQ90-RTD",
    "KV70-NTC",
    "KV70-RTD",
};

// Older names still found in users' files; accepted in the enabled list beside the supported ones.
const char *const AdditionalModels[] = {
    "KV40-NTC", "KV40-32CH", "KV50",     "KV50-NTC-32CH", "KV50-RTD-32CH", "VQ40",
    "VQ90",     "VQ20-NTC",  "VQ20-RTD", "VQ20-TC",       "KV70",
};

// The bare names that stand for whichever generation the user's file names.
const char *const AliasedModels[] = {"VQ20-NTC", "VQ20-RTD"};

// One instantiation per driver class gives each Factory row a plain function pointer that builds
// the class with `new`; the caller owns the result.
template<class Driver> Collection *make()
{
    return new Driver;
}

// Binds one model string to its builder; several rows may share one builder.
struct FactoryRow
{
    const char *model;
    Collection *(*create)(); // null while the model's driver is not part of the program
};

// Model string to driver; the first equal string decides. Several strings build one class.
const FactoryRow Factory[] = {
    {"KV40", make<CollectionKV40_NTC_16CH>},
    {"KV40-Plus", make<CollectionKV40_NTC_16CH>},
    {"KV40-RTD", make<CollectionKV40_RTD_16CH>},
    {"KV40-TC", make<CollectionKV40_TC_68CH>},
    {"KV40-NTC-32CH", make<CollectionKV40_NTC_32CH>},
    {"KV40-NTC-36CH", make<CollectionKV40_NTC_36CH>},
    {"KV40-RTD-36CH", make<CollectionKV40_RTD_36CH>},
    {"KV40-12-4", make<CollectionKV40_12NTC_4RH>},
    {"KV50-Plus", make<CollectionKV40_NTC_16CH>},
    {"KV50-Plus-NTC-32CH", make<CollectionKV50_NTC_32CH>},
    {"KV50-Plus-RTD-32CH", make<CollectionKV50_RTD_32CH>},
    {"PN8A-P", make<CollectionPN8A>},
    {"PN8B-P", make<CollectionPN8B>},
    {"PN8C-P", make<CollectionPN8C>},
    {"PN3A", make<CollectionPN3A>},
    {"PN3B", make<CollectionPN3B>},
    {"PN5A", make<CollectionPN5A>},
    {"PN5C", make<CollectionPN5C>},
    {"PN5B", make<CollectionPN5B>},
    {"PN7A", make<CollectionPN7A>},
    {"PW1A", make<CollectionPW1A>},
    {"PW4A", make<CollectionPW4A>},
    {"PW1B", make<CollectionPW1B>},
    {"PW4B", make<CollectionPW4B>},
    {"VQ30", make<CollectionVQ30>},
    {"VQ40-N", make<CollectionVQ40_N>},
    {"VQ40-L", make<CollectionVQ40_L>},
    {"VQ60 Plus", make<CollectionVQ60>},
    {"VQ70", make<CollectionVQ70>},
    {"VQ20-NTC-V1", make<CollectionVQ20_NTC_V1>},
    {"VQ20-NTC-V1.1", make<CollectionVQ20_NTC_V1_1>},
    {"VQ20-NTC-V2", make<CollectionVQ20_NTC_V2>},
    {"VQ20-RTD-V1", make<CollectionVQ20_RTD_V1>},
    {"VQ20-RTD-V2", make<CollectionVQ20_RTD_V2>},
    {"VQ20-TC-V1", make<CollectionVQ20_TC_V1>},
    {"VQ20-TC-V2", make<CollectionVQ20_TC_V2>},
    {"VQ20-VS", make<CollectionVQ20_VS_V2>},
    {"VQ20-HT", make<CollectionVQ20_HT_V2>},
    {"VQ20-HT-8P", make<CollectionVQ20_HT_8CH_V2>},
    {"VQ20-PCR", make<CollectionVQ20_PCR_V1>},
    {"VQ80", make<CollectionVQ80>},
    {"VQ90-NTC", make<CollectionVQ90_NTC>},
    {"VQ90-RTD", make<CollectionVQ90_RTD>},
    {"KV70-NTC", make<CollectionKV70_NTC>},
    {"KV70-RTD", make<CollectionKV70_RTD>},
    {"VQ60", make<CollectionVQ60>},
    {"KV40-NTC", make<CollectionKV40_NTC_16CH>},
    {"KV40-32CH", make<CollectionKV40_NTC_32CH>},
    {"KV50", make<CollectionKV40_NTC_16CH>},
    {"KV50-NTC-32CH", make<CollectionKV50_NTC_32CH>},
    {"KV50-RTD-32CH", make<CollectionKV50_RTD_32CH>},
    {"VQ90", make<CollectionVQ90_NTC>},
    {"VQ40", make<CollectionVQ40_N>},
    {"VQ20-NTC", make<CollectionVQ20_NTC_V2>},
    {"VQ20-RTD", make<CollectionVQ20_RTD_V2>},
    {"VQ20-TC", make<CollectionVQ20_TC_V1>},
    {"KV70", make<CollectionKV70_NTC>},
};

// Built on first use; C++ runs that first initialisation once even when threads race, and the
// table lives until the program exits.
CollectionRegistry &programTable()
{
    static CollectionRegistry table;
    return table;
}

// Null selects the program's table. The atomic load and store let instance run in any thread while
// setInstance swaps the pointer.
std::atomic<CollectionRegistry *> replacement{nullptr};

// Converts one of the name arrays to a QStringList in array order, decoding each name as UTF-8.
template<size_t N> QStringList toList(const char *const (&names)[N])
{
    QStringList list;
    list.reserve(int(N));
    for (const char *name : names)
        list << QString::fromUtf8(name);
    return list;
}

} // namespace

QStringList GetCollectionModels()
{
    return toList(SupportedModels);
}

// Stored names keep their stored order, duplicates included, and any name outside the supported
// and older lists is dropped. A stored list whose names are all unknown therefore yields an empty
// list rather than the defaults.
QStringList GetEnabledCollectionModels()
{
    const QStringList supported = GetCollectionModels();
    const QStringList accepted = supported + toList(AdditionalModels);
    auto config = ModelConfig::open();
    const QStringList stored = config->value(ModelConfig::ModelsKey).toStringList();
    // When nothing is stored (an absent key or an empty list), the supported names are written
    // back so the next call reads them, and are returned.
    if (stored.isEmpty()) {
        config->setValue(ModelConfig::ModelsKey, supported);
        return supported;
    }
    QStringList enabled;
    for (const QString &name : stored) {
        if (accepted.contains(name))
            enabled << name;
    }
    return enabled;
}

QString GetModelAlias(const QString &model)
{
    const QString key = ModelConfig::AliasKeyPrefix + model;
    auto config = ModelConfig::open();
    const QString stored = config->value(key).toString();
    if (!stored.isEmpty())
        return stored;
    // The default goes back to the caller at once: the first creation from a bare name builds the
    // same class as every later one, so one stored device never changes driver between runs.
    const QString alias = model + QStringLiteral("-V1");
    config->setValue(key, alias);
    return alias;
}

CollectionRegistry &CollectionRegistry::instance()
{
    // Reads the replacement once, so a concurrent setInstance cannot make the test and the
    // dereference see different pointers.
    CollectionRegistry *replaced = replacement.load();
    return replaced ? *replaced : programTable();
}

void CollectionRegistry::setInstance(CollectionRegistry *registry)
{
    // The registry is not owned and must outlive every call to instance that may return it.
    replacement.store(registry);
}

Collection *CollectionRegistry::create(const QString &name) const
{
    // Compares each row in table order by exact, case-sensitive equality. A row found without a
    // builder gives null, just as a string found nowhere does.
    for (const FactoryRow &row : Factory) {
        if (name == QLatin1String(row.model))
            return row.create ? row.create() : nullptr;
    }
    return nullptr;
}

Collection *CreateCollection(const QString &model)
{
    QString name = model;
    // Only the exact names in AliasedModels go through GetModelAlias, which may write the
    // configuration. Every other string, including versioned ones such as "VQ20-NTC-V2", passes on
    // unchanged.
    for (const char *aliased : AliasedModels) {
        if (model == QLatin1String(aliased)) {
            name = GetModelAlias(model);
            break;
        }
    }
    // A stored alias that no Factory row holds yields null, as does any unknown string.
    return CollectionRegistry::instance().create(name);
}
