// The login window's state and its rules, without widgets: what the user typed per mode, the
// code countdown, the captcha answer, the crash-test counter and the request in flight, and the
// decisions the window takes on input and on the services' answers.
#pragma once

#include "Corvalo/Models/QVUpdaterModel.h"

#include <QJsonValue>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Main thread.
struct QVLoginSession
{
    // 0 account and password, 1 mobile number and code.
    qint64 type = 0;
    QString account, password;
    QString phoneNum, verifyValue;
    // Seconds left of the code-resend countdown; 0 when none runs.
    qint64 timers = 0;
    // The captcha answer the next code request carries.
    std::optional<QString> imgVerifyVal;
    // The crash test's counter.
    qint64 num = 0;
    // Option and Command are both held; nothing reads it.
    bool isDeveloper = false;
    // A login request is on its way: Return seen by the key monitor and by the field sends one.
    bool loginInFlight = false;
};

// The name field in code mode keeps its longest prefix of digits: "12a34" gives "12".
QString QVDigitPrefix(const QString &text);

// The tip for a login with these fields, or empty text when the request may go out.
QString QVLoginInputTip(qint64 type, const QString &name, const QString &secret);
// The tip for a code request to this number, or empty text when it may go out.
QString QVCodeRequestTip(const QString &number);

// What the version answer asks the login window to do.
struct QVUpdateDecision
{
    enum Kind {
        AutoLogin,      // nothing usable was offered
        SkippedVersion, // the offer is the ignored version or older, and not forced
        Offer,          // open the update window with model
    };
    Kind kind = AutoLogin;
    std::shared_ptr<QVUpdaterModel> model;
};
// storedIV is the user default "IV" as stored (the ignored version, AES-encrypted with appKey);
// missing or undecryptable it counts as "0".
QVUpdateDecision QVDecideUpdate(const QJsonValue &answer, const QString &storedIV, const QString &appKey);
// The ignored version as the update window stores it under "IV".
QString QVEncryptedIgnoredVersion(const QString &version, const QString &appKey);

// The login answer as logged: the user record's "password" and "salt" left out.
QString QVLoggedLoginAnswer(const QJsonValue &answer);

// The storage key of an uploaded log: "LOG/<openID>/<base>_<4 characters>.<ext>", the base being the
// file name up to its last dot. random gives the 4 characters (wj_getRandomString by default).
QString QVLogUploadKey(const QString &openID, const QString &fileName,
                       const std::function<QString()> &random = nullptr);
