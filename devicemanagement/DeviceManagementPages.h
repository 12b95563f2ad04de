#pragma once
// Puts the device management pages into the main window's page table: the supported-models page
// (1), the device list page (2) and the logger settings (3). The program's entry calls it before it builds the main
// window; tests that switch pages call it too.

void RegisterDeviceManagementPages();
