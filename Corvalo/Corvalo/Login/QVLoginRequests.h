// The account service's requests that the login window and its captcha make, behind one small
// interface, so that window tests answer them without a school.
#pragma once

#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

// Main thread: the requests are made there and every block runs there.
class QVLoginRequests
{
public:
    virtual ~QVLoginRequests() = default;

    // type 0 account and password, 1 mobile number and code.
    virtual void loginWithAccount(const QString &name, const QString &secret, int type,
                                  QVSuccessBlock success, QVFailureBlock failure) = 0;
    // kind 0 by text message, 1 by voice call; imgVerifyVal is the captcha answer or empty.
    virtual void sendVerifyCodeWithMobile(const QString &mobile, const QString &imgVerifyVal, int kind,
                                          QVSuccessBlock success, QVFailureBlock failure) = 0;
    virtual void registImgVerifyCode(std::function<void(const QByteArray &)> success,
                                     QVFailureBlock failure) = 0;
    virtual void updateWithSuccess(QVSuccessBlock success, QVFailureBlock failure) = 0;
    virtual void uploadFile(const QByteArray &data, const QString &key,
                            std::function<void(const QJsonObject &)> success, QVFailureBlock failure) = 0;
};

// The requests on QVNetwork.
class QVNetworkLoginRequests final : public QVLoginRequests
{
public:
    void loginWithAccount(const QString &name, const QString &secret, int type, QVSuccessBlock success,
                          QVFailureBlock failure) override
    {
        QVNetwork::loginWithAccount(name, secret, type, std::move(success), std::move(failure));
    }
    void sendVerifyCodeWithMobile(const QString &mobile, const QString &imgVerifyVal, int kind,
                                  QVSuccessBlock success, QVFailureBlock failure) override
    {
        QVNetwork::sendVerifyCodeWithMobile(mobile, imgVerifyVal, kind, std::move(success),
                                            std::move(failure));
    }
    void registImgVerifyCode(std::function<void(const QByteArray &)> success, QVFailureBlock failure) override
    {
        QVNetwork::registImgVerifyCodeSuccess(std::move(success), std::move(failure));
    }
    void updateWithSuccess(QVSuccessBlock success, QVFailureBlock failure) override
    {
        QVNetwork::updateWithSuccess(std::move(success), std::move(failure));
    }
    void uploadFile(const QByteArray &data, const QString &key,
                    std::function<void(const QJsonObject &)> success, QVFailureBlock failure) override
    {
        QVNetwork::uploadFile(data, key, std::move(success), std::move(failure));
    }
};
