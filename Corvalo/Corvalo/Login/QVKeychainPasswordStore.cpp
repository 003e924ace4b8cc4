/*
 * Reads and writes passwords through keychain jobs. Each call makes its own job, which reports
 * through the answer function and then deletes itself. The caller learns only success or failure;
 * the cause goes to the log.
 */
#include "QVKeychainPasswordStore.h"

#include "QVLog.h"

#include <qt6keychain/keychain.h>

void QVKeychainPasswordStore::readPassword(const QString &service, const QString &account, ReadAnswer answer)
{
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(account);
    // Connected before start() so that the result cannot be missed. The job is deleted after the
    // signal, so its data must be read inside this handler.
    QObject::connect(job, &QKeychain::Job::finished, job, [job, answer = std::move(answer)] {
        if (job->error() == QKeychain::NoError) {
            answer(job->textData());
            return;
        }
        // A missing entry is an ordinary case and logged as information only. The caller gets
        // nullopt for it as for a real error, while a stored empty password arrives as an empty
        // string.
        if (job->error() == QKeychain::EntryNotFound)
            QVLogInfo("钥匙串中没有账号 {} 的密码", job->key());
        else
            QVLogWarn("钥匙串读取失败：{}", job->errorString());
        answer(std::nullopt);
    });
    job->start();
}

void QVKeychainPasswordStore::savePassword(const QString &service, const QString &account,
                                           const QString &password, SaveAnswer answer)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(account);
    job->setTextData(password);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, answer = std::move(answer)] {
        if (job->error() != QKeychain::NoError)
            QVLogWarn("钥匙串写入失败：{}", job->errorString());
        answer(job->error() == QKeychain::NoError);
    });
    job->start();
}
