#pragma once
// The model registry: the models the program supports, the ones the user enabled ("config.ini",
// "/Acquisition/Mode"), the alias under which the bare VQ20 thermistor and RTD names are built,
// and the factory that turns a model string into its driver. The pages call them in the GUI
// thread, a run in its own; each call opens and closes "config.ini" in the working directory
// itself, so nothing is cached.

#include <QString>
#include <QStringList>

class Collection;

// The driver table behind CreateCollection: one process-wide instance, the program's table unless
// a test put one of its own in its place (a driver the test controls for a model, or none).
class CollectionRegistry
{
public:
    virtual ~CollectionRegistry() = default;

    // The instance in use; the program's table unless setInstance replaced it. Any thread.
    static CollectionRegistry &instance();
    // Replaces the instance in use (not owned); nullptr brings the program's table back.
    static void setInstance(CollectionRegistry *registry);

    // A new driver for a model string whose alias is already resolved, owned by the caller; null
    // for a string the table does not hold.
    virtual Collection *create(const QString &name) const;
};

// The 45 supported names in display order; touches no file.
QStringList GetCollectionModels();
// The stored names that the registry accepts, in their stored order; the 45 names, written to the
// file, when nothing is stored.
QStringList GetEnabledCollectionModels();
// The alias stored for the model; when none is stored, the default (the model followed by "-V1")
// is stored and returned.
QString GetModelAlias(const QString &model);
// A new driver for the model (its alias resolved, then CollectionRegistry::instance()), owned by
// the caller; null for a string the factory does not know.
Collection *CreateCollection(const QString &model);
