#pragma once
// Puts the report page (5) into the main window's page table. The program's entry calls it before
// it builds the main window; tests that switch pages call it too.

void RegisterReportsPages();
