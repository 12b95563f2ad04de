#include "ProjectsCommand.h"

#include "PageFactory.h"
#include "ParametersChannel.h"
#include "ParametersImport.h"
#include "ParametersMode.h"
#include "ParametersOnLine.h"
#include "Prompt.h"
#include "Struct_System.h"

namespace {

// Each dialog of the chain is made without a parent and destroyed when its run has returned, the
// later ones before the earlier.
void runProject(Struct_System *system, QWidget *)
{
    ParametersMode mode;
    mode.SetData(system);
    if (Prompt::instance().runDialog(&mode) != QDialog::Accepted)
        return;
    if (system->Mode == ParametersMode::tr("导入")) {
        ParametersImport import;
        import.SetData(system);
        Prompt::instance().runDialog(&import);
        return;
    }
    ParametersChannel channels;
    channels.SetData(system);
    if (Prompt::instance().runDialog(&channels) != QDialog::Accepted)
        return;
    ParametersOnLine run;
    run.SetData(system);
    Prompt::instance().runDialog(&run);
}

} // namespace

void RegisterProjectsCommand()
{
    PageFactory::setCommand(PageFactory::Command::Parameters, runProject);
}
