#pragma once
// The surroundings of a device management page without the main window: a scratch folder with
// "DAQ.db3" and "config.ini" (the enabled models given), a scripted prompt, a settings record,
// and the page itself, built and handed the record as the main window does.

#include "ModelConfig.h"
#include "ReplacedDriver.h"
#include "ScratchDatabase.h"
#include "ScriptedPrompt.h"
#include "Struct_System.h"

#include <memory>

namespace tovrel::test {

inline void writeEnabledModels(const QStringList &models)
{
    ModelConfig::open()->setValue(ModelConfig::ModelsKey, models);
}

inline QStringList storedEnabledModels()
{
    return ModelConfig::open()->value(ModelConfig::ModelsKey).toStringList();
}

inline Tool::Struct_Collection device(const QString &model, const QString &serial, const QString &kind,
                                      const QString &signal1, const QString &signal2, const QString &rate,
                                      double interval = 1.0)
{
    return {model, serial, kind, signal1, signal2, rate, interval, {}, {}};
}

template<class Page> class DevicePageRig
{
public:
    // models: written to "config.ini" unless empty (then the file stays absent); devices: stored
    // before the page is built.
    explicit DevicePageRig(const QStringList &models, const QList<Tool::Struct_Collection> &devices = {},
                           const QList<Tool::Struct_Collection> &connected = {})
    {
        if (!models.isEmpty())
            writeEnabledModels(models);
        for (const Tool::Struct_Collection &record : devices)
            Tool::addCollection(record);
        system.Collections = connected;
    }

    Page &build()
    {
        page = std::make_unique<Page>();
        if constexpr (HasSetData<Page>::value)
            page->SetData(&system);
        return *page;
    }

    template<class Widget> Widget *widget(const char *name) const
    {
        return page->template findChild<Widget *>(QString::fromLatin1(name));
    }

    ScratchDatabase database; // first: the working directory of everything else
    ScriptedPrompt prompt;
    Struct_System system;
    std::unique_ptr<Page> page;

private:
    template<class T, class = void> struct HasSetData : std::false_type
    {
    };
    template<class T>
    struct HasSetData<T, std::void_t<decltype(std::declval<T &>().SetData(nullptr))>> : std::true_type
    {
    };
};

} // namespace tovrel::test
