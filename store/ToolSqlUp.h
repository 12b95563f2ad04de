#pragma once
// ToolSqlUp: start-up work on the default connection right after the main window opened
// "DAQ.db3": creates every missing table and takes over the previous generation's database
// ("DAQ-VQX0.db3", moved to "DAQ-V1.db3" in the working directory) when the user agrees.

#include <functional>

class ToolSqlUp
{
public:
    // Asked once when an old database was found and no device is registered yet; true imports.
    using ImportQuestion = std::function<bool()>;

    // The whole start-up sequence: missing tables first (the import writes into them), then the
    // old-version offer through askImport and, on consent, the import.
    bool Start(const ImportQuestion &askImport);

    // False when the import is to be offered (an old database was just moved aside and no
    // device is registered), true otherwise.
    bool IsImportData();
    // Imports devices, projects and samples of "DAQ-V1.db3" in one transaction: true only when
    // everything was imported; on any failure nothing is.
    bool ImportData();
    // Creates every missing table (the calibration tables each on their own), adds the columns an
    // earlier version's calibration table lacks, and the sample index. Always true.
    bool IsUpDataV2_0_4();
    // Creates table Calibration, then CalibrationData; true when both were created.
    bool newCalibration();
    bool newCalibrationData();

private:
    // Each copies one table of the open "Import" connection into the current tables; false when
    // the old table cannot be read or a row cannot be stored.
    bool ImportCollection();
    bool ImportParameters();
    bool ImportParametersData();
};
