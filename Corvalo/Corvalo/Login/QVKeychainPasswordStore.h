// The password store on the desktop's Secret Service through qtkeychain. It never falls back to
// keeping passwords in a plain file: where no Secret Service answers, reads find nothing and saves
// fail, and the log says why.
#pragma once

#include "Corvalo/Login/QVPasswordStore.h"

// Main thread.
class QVKeychainPasswordStore final : public QVPasswordStore
{
public:
    void readPassword(const QString &service, const QString &account, ReadAnswer answer) override;
    void savePassword(const QString &service, const QString &account, const QString &password,
                      SaveAnswer answer) override;
};
