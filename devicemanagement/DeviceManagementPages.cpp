/*
 * Registers makers for pages 1 to 3. Only the device list page is handed the shared system
 * settings, and none of the three uses the second argument.
 */
#include "DeviceManagementPages.h"

#include "AcquisitionDevice.h"
#include "AcquisitionSet.h"
#include "PageFactory.h"
#include "SystemSetDevice.h"

void RegisterDeviceManagementPages()
{
    PageFactory::setPage(1, [](Struct_System *, Halvex *) -> QWidget * { return new SystemSetDevice; });
    PageFactory::setPage(2, [](Struct_System *system, Halvex *) -> QWidget * {
        auto *page = new AcquisitionDevice;
        page->SetData(system);
        return page;
    });
    PageFactory::setPage(3, [](Struct_System *, Halvex *) -> QWidget * { return new AcquisitionSet; });
}
