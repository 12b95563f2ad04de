#pragma once
// ToolSqlUp: start-up work on the default connection right after the main window opened
// "DAQ.db3": creates every missing table and takes over the previous generation's database
// ("DAQ-VQX0.db3" in the working directory) when the user agrees. The old file is moved to
// "DAQ-V1.db3" once its data is in, or once the user declined it; until then it keeps its name
// and the offer comes again at the next start. The import commits a mark of the file with its
// data, so a start after an import that ended before the move only moves the file aside.

#include <QString>

#include <functional>

class ToolSqlUp
{
public:
    // Asked once when an old database was found and no device is registered yet; true imports.
    using ImportQuestion = std::function<bool()>;

    // The whole start-up sequence: missing tables first (the import writes into them), then the
    // old-version offer through askImport and, on consent, the import. Always true: what failed
    // is told by tablesFailure() and importFailure().
    bool Start(const ImportQuestion &askImport);

    // After Start: why a table the program needs could not be made; empty when none is missing.
    QString tablesFailure() const { return m_tablesFailure; }
    // After Start or ImportData: why the import failed; empty when it was not made or succeeded.
    QString importFailure() const { return m_importFailure; }
    // The old database's file, as a message names it.
    static QString oldFile();

    // False when the import is to be offered (an old database lies beside the program, none was
    // moved aside before, its data is not in, and no device is registered), true otherwise; then an
    // old file is moved aside when its data is in or a device is registered, as it will never be
    // offered.
    bool IsImportData();
    // Imports devices, projects and samples of the old database in one transaction: true only
    // when everything it holds was imported; on any failure nothing is. An old table the file
    // lacks is left out (the others are imported); a file with none of them is no old database.
    bool ImportData();
    // Creates every missing table and the sample index, all or none (what failed is told by
    // tablesFailure()), and moves set-points an earlier build kept in CalibrationData to their own
    // table. Always true.
    bool IsUpDataV2_0_4();
    // Creates table Calibration, then CalibrationData; true when both were made or were there.
    bool newCalibration();
    bool newCalibrationData();

private:
    // Each copies one table of the open "Import" connection into the current tables; false when
    // the old table cannot be read or a row cannot be stored.
    bool ImportCollection();
    bool ImportParameters();
    bool ImportParametersData();
    // The three tables in turn; false at the first failure, and for a file with none of them.
    bool importTables();
    // Copies table through convert into store, or leaves it out when the old file lacks it.
    template<class Convert, class Store>
    bool importTable(const QString &table, int minColumns, const char *failureLog, Convert convert,
                     Store store);
    // The tables' step, inside its transaction; upgraded tells that Calibration was missing.
    bool makeTables(bool &upgraded);
    // Creates table CalibrationImage (what a calibration keeps of a logger until it is given back)
    // when it is missing; false when it could not be made.
    bool newCalibrationImage();
    // Creates table `name` unless it is there; false, with the cause kept, when it could not be made.
    bool newTable(const QString &name);
    // Keeps the first cause of this step's failure; always false.
    bool tablesFailed(const QString &cause);

    QString m_tablesFailure;
    QString m_importFailure;
    int m_oldTables = 0; // the old tables found by the running import
};
