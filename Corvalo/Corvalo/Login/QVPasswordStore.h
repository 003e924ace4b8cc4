// The keychain password store of saved logins: one password per account under a service name.
#pragma once

#include <QString>

#include <functional>
#include <optional>

// Main thread: calls and their answers.
class QVPasswordStore
{
public:
    virtual ~QVPasswordStore() = default;

    // The password, or none when nothing is stored or no store answers; the reason is in the log.
    using ReadAnswer = std::function<void(const std::optional<QString> &password)>;
    virtual void readPassword(const QString &service, const QString &account, ReadAnswer answer) = 0;
    // Whether the store kept it.
    using SaveAnswer = std::function<void(bool saved)>;
    virtual void savePassword(const QString &service, const QString &account, const QString &password,
                              SaveAnswer answer) = 0;
};
