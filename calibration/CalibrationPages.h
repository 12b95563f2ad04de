#pragma once
// Puts the channel calibration page (4) into the main window's page table. The program's entry
// calls it before it builds the main window; tests that switch pages call it too.

void RegisterCalibrationPages();
