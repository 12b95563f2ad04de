#pragma once
// The model registry: the models the program supports, the ones the user enabled ("config.ini",
// "/Acquisition/Mode"), the alias under which the bare VQ20 thermistor and RTD names are built,
// and the factory that turns a model string into its driver. All four run in the GUI thread; each
// call opens and closes "config.ini" in the working directory itself, so nothing is cached.

#include <QString>
#include <QStringList>

#include <functional>

class Collection;

// The 45 supported names in display order; touches no file.
QStringList GetCollectionModels();
// The stored names that the registry accepts, in their stored order; the 45 names, written to the
// file, when nothing is stored.
QStringList GetEnabledCollectionModels();
// The alias stored for the model; when none is stored, the default (the model followed by "-V1")
// is stored and returned.
QString GetModelAlias(const QString &model);
// A new driver for the model, owned by the caller; null for a string the factory does not know.
Collection *CreateCollection(const QString &model);
// The maker CreateCollection uses for one model (after the alias) instead of the factory's, for a
// caller that needs a driver of its own behind the pages; an empty maker gives the model back to
// the factory.
void ReplaceCollectionMaker(const QString &model, const std::function<Collection *()> &maker);
