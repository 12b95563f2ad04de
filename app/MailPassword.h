#pragma once
// MailPassword: the alarm mailer's password lives in the operating system's credential store
// (Secret Service on Linux, Credential Manager on Windows) under the program's name and the mail
// user, never in "DAQ.db3" nor in any file of the program. When no credential store answers, a
// password typed in this run is kept in memory for this run only. GUI thread only: a request to
// the store waits for its answer in a local event loop.

#include <QString>

namespace MailPassword {

enum class Kept {
    InStore, // stored in the credential store
    ForThisRun, // no credential store answered: held in memory until the program ends
};

// The password of user: from this run's memory, else from the credential store; empty when there
// is none.
QString load(const QString &user);

// Keeps password for user (an empty password removes it). InStore when the credential store took
// it; ForThisRun when no credential store answered.
Kept save(const QString &user, const QString &password);

// Whether a credential store answers at all. Once one did not, the run goes on without it.
bool storeAvailable();

// Reads the SystemSet row "EmailPassword" as every setting of the start is read (made empty when
// missing); false when it could not be read or made.
bool readStoredRow();

// Moves a password that an older version left in the SystemSet row "EmailPassword" into the
// credential store under the row "EmailUser", and clears the row. With no credential store the
// row stays as it is (its password is the user's only copy) and serves this run.
void moveStoredRow();

} // namespace MailPassword
