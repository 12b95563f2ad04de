/*
 * Registers page 4 as a Calibration page bound to the system record, and gives the opening check
 * both recovery prompts.
 */
#include "CalibrationPages.h"

#include "Calibration.h"
#include "CalibrationRecoveryPrompt.h"
#include "OpeningCheck.h"
#include "PageFactory.h"

void RegisterCalibrationPages()
{
    PageFactory::setPage(4, [](Struct_System *system, Halvex *) -> QWidget * {
        auto *page = new Calibration;
        page->SetData(system);
        return page;
    });
    OpeningCheck::set(CalibrationRecoveryPrompt::offerAll, CalibrationRecoveryPrompt::offerFor);
}
