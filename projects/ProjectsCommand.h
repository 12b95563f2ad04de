#pragma once
// Puts the acquisition project command into the main window's command table: the wizard, then the
// channel table and the on-line run, or in import mode the record-file import. The program's
// entry calls it before it builds the main window; tests of the command call it too.

void RegisterProjectsCommand();
