/*
 * Registers page 5 as a factory that builds a report page and hands it the system.
 */
#include "ReportsPages.h"

#include "PageFactory.h"
#include "VerificationReport.h"

void RegisterReportsPages()
{
    PageFactory::setPage(5, [](Struct_System *system, Halvex *) -> QWidget * {
        auto *page = new VerificationReport;
        page->SetData(system);
        return page;
    });
}
