// The login window's requests: codes and the captcha, the countdown, the login and its answer, the
// update check, auto-login and the hand-over to the next window.
#include "QVLoginViewController.h"

#include "Corvalo/Base/QVWindowPlacement.h"
#include "QVImageVerifyView.h"
#include "QVLoginRequests.h"
#include "QVPasswordStore.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/QVButton/QVTextButton.h"
#include "Corvalo/Models/QVUserInfoModel.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVApp/QVLaunchPayload.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Corvalo/Update/QVUpdateViewController.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

// Both buttons lock together, since either one asks for a code. They stay locked from the request
// until a refusal, a failure or the end of the countdown.
void QVLoginViewController::setSendButtonsEnabled(bool enabled)
{
    m_smsSendButton->setEnabled(enabled);
    m_audioSendButton->setEnabled(enabled);
}

// Asks for a code by text or by voice. A granted request starts the countdown; a refused one leads
// to the captcha, whose confirmation calls this method again with the answer stored in the
// session.
void QVLoginViewController::sendVerifyCodeWithSender(QPushButton *sender)
{
    const QString number = m_nameText->text();
    if (const QString tip = QVCodeRequestTip(number); !tip.isEmpty()) {
        showTip(tip);
        return;
    }
    showTip(QString());
    setSendButtonsEnabled(false);
    // Only the voice button gives 1; any other sender, a null one included, asks for a text
    // message.
    const int kind = sender == m_audioSendButton ? 1 : 0;
    QVLogInfo("{}", kind == 1 ? "语音验证" : "短信验证");
    QPointer self(this);
    QPointer<QPushButton> button(sender);
    m_services.requests.sendVerifyCodeWithMobile(
        number, m_session.imgVerifyVal.value_or(QString()), kind,
        [self, button](const QJsonValue &answer) {
            if (!self)
                return;
            QVLogInfo("{}", answer);
            // An answer that is no object, or has no "state", reads as false and is handled as a
            // refusal.
            if (answer.toObject().value(u"state"_s).toBool()) {
                if (self->m_verifyView)
                    self->m_verifyView->deleteLater();
                self->m_verifyView = nullptr;
                // The stored captcha answer served this request; the next one starts without any.
                self->m_session.imgVerifyVal.reset();
                // The buttons are hidden while still locked; timerAciton() unlocks them when the
                // countdown ends.
                self->m_smsSendButton->hide();
                self->m_audioSendButton->hide();
                self->m_timerView->show();
                // A value other than 0 also tells changeLoginTypeAction() that a countdown runs,
                // so it shows the timer instead of the buttons.
                self->m_session.timers = 60;
                self->m_timer->start();
                return;
            }
            self->setSendButtonsEnabled(true);
            // An open captcha together with a stored answer means that this answer was turned
            // down: it is dropped and the same view reports the error. Otherwise no answer was
            // sent or the captcha has been closed, and a new one is laid.
            if (self->m_verifyView && self->m_session.imgVerifyVal) {
                self->m_session.imgVerifyVal.reset();
                self->m_verifyView->error();
            } else {
                self->showVerifyView(button);
            }
        },
        [self](const QVNetworkError &) {
            // A failed request says nothing about the captcha, so the view and the stored answer
            // stay as they are.
            if (self)
                self->setSendButtonsEnabled(true);
        });
}

// Lays a new captcha over the window, replacing one that is still open. The sender is remembered
// so that the repeated request goes out the same way, by text or by voice.
void QVLoginViewController::showVerifyView(QPushButton *sender)
{
    if (m_verifyView)
        m_verifyView->deleteLater();
    m_verifyView = new QVImageVerifyView(m_services.requests, this);
    placeVerifyView();
    m_verifyView->show();
    m_verifyView->raise();
    QPointer<QPushButton> button(sender);
    m_verifyView->setConfirm([this, button](const QString &answer) {
        // Stored before the call, because sendVerifyCodeWithSender() reads the answer from the
        // session.
        m_session.imgVerifyVal = answer;
        sendVerifyCodeWithSender(button);
    });
    // A closed captcha is forgotten with its answer, so the next refusal lays a new one.
    connect(m_verifyView, &QVImageVerifyView::closed, this, [this] {
        m_verifyView = nullptr;
        m_session.imgVerifyVal.reset();
    });
}

// Needed when the captcha is created and again on each resize, as no layout manages it. In the
// window of 380 by 500 it covers 380 by 463.
void QVLoginViewController::placeVerifyView()
{
    // Pinned 37 below the top edge and to the other three.
    if (m_verifyView)
        m_verifyView->setGeometry(0, 37, width(), height() - 37);
}

// One tick of the countdown: the first takes 60 to 59 and shows 59, the sixtieth reaches 0 and
// gives the buttons back.
void QVLoginViewController::timerAciton()
{
    m_session.timers -= 1;
    if (m_session.timers <= 0) {
        m_session.timers = 0;
        m_timer->stop();
        setSendButtonsEnabled(true);
        // In account mode the buttons stay hidden; changeLoginTypeAction() shows them on the next
        // switch, since the counter is then 0.
        m_smsSendButton->setVisible(m_session.type == 1);
        m_audioSendButton->setVisible(m_session.type == 1);
        m_timerView->hide();
        // Put back now, because the next countdown shows the label before its first tick.
        m_timeText->setText(u"60秒后再次获取"_s);
        return;
    }
    m_timeText->setText(u"%1秒后再次获取"_s.arg(m_session.timers));
}

// Sends the fields as they stand; reached from the button, the Return key and auto-login. A login
// under way makes further calls do nothing.
void QVLoginViewController::login()
{
    if (m_session.loginInFlight)
        return;
    const QString name = m_nameText->text();
    const QString secret = m_passwordText->text();
    // Checked before anything changes, so refused input leaves the button, the app's account and
    // the flag untouched.
    if (const QString tip = QVLoginInputTip(m_session.type, name, secret); !tip.isEmpty()) {
        showTip(tip);
        return;
    }
    QVApp &app = m_services.app;
    app.setAcctount(name);
    app.setPassword(secret);
    m_loginButton->setButtonEnabled(false);
    m_loginButton->setTitle(u"登录中..."_s);
    // Read before the request and carried along: loginAnswered() judges the launch that was
    // waiting when the sign-in began.
    const QString launchParameters = app.networkStartupParameters();
    // The user may switch tabs before the answer comes, so the mode that was sent is kept apart
    // from the session's.
    const qint64 type = m_session.type;
    m_session.loginInFlight = true;
    QPointer self(this);
    m_services.requests.loginWithAccount(
        name, secret, int(type),
        [self, name, secret, type, launchParameters](const QJsonValue &answer) {
            if (!self)
                return;
            // Cleared first, so that a refused login can be tried again at once.
            self->m_session.loginInFlight = false;
            self->loginAnswered(answer, name, secret, type, launchParameters);
        },
        [self](const QVNetworkError &error) {
            if (!self)
                return;
            self->m_session.loginInFlight = false;
            QVLogInfo("登录失败：{}", error.localizedDescription);
            self->showTip(error.localizedDescription);
            self->restoreLoginButton();
            // restoreLoginButton() sets only the title and the enabled state; the active colour is
            // set here.
            const QColor blue = QVControl::hexColor(u"0x1D92F9"_s);
            self->m_loginButton->setOnBlackColor(blue);
            self->m_loginButton->setBorderOnColor(blue);
        });
}

void QVLoginViewController::loginRefused()
{
    // The greyed button says what is missing; while a login runs it says nothing.
    if (m_session.loginInFlight)
        return;
    showTip(QVLoginInputTip(m_session.type, m_nameText->text().trimmed(), m_passwordText->text().trimmed()));
}

void QVLoginViewController::restoreLoginButton()
{
    m_loginButton->setButtonEnabled(true);
    m_loginButton->setTitle(u"登录"_s);
}

// Takes the answer through its stages: a refusal shows the service's message, a user record is
// stored in the app, and a user with an openId goes on to the classroom or the timetable. The
// stages that fail give the login button back for another try.
void QVLoginViewController::loginAnswered(const QJsonValue &answer, const QString &name,
                                          const QString &secret, qint64 type, const QString &launchParameters)
{
    QVLogInfo("登录：{}", QVLoggedLoginAnswer(answer));
    const QJsonObject result = answer.toObject();
    if (!result.value(u"state"_s).toBool()) {
        showTip(result.value(u"errorMsg"_s).toString());
        restoreLoginButton();
        return;
    }
    const QJsonObject objData = result.value(u"objData"_s).toObject();
    std::shared_ptr<QVUserInfoModel> user;
    if (!objData.isEmpty()) {
        user = QVUserInfoModel::fromJson(objData);
        m_services.app.setUserInfo(user);
        showTip(QString());
        // Only account mode has a password worth keeping; in the other mode the secret is a
        // one-time code.
        if (type == 0 && m_autoLoginState) {
            m_services.keychain.savePassword(m_services.app.appBundleID(), name, secret,
                                             [&app = m_services.app, name](bool saved) {
                                                 if (saved) {
                                                     // Written only after the password was saved, since
                                                     // restoreCredentials() looks the password up under
                                                     // this name. The callback holds the app and not the
                                                     // window, which may have closed by then.
                                                     app.userDefaults().setValue(u"Account"_s, name);
                                                     QVLogInfo("账号密码已保存。");
                                                 } else {
                                                     QVLogWarn("账号密码保存失败");
                                                 }
                                             });
        }
    }
    // Covers both an empty "objData", which leaves user null, and a record without an openId,
    // which the launch check below needs.
    if (!user || user->openId.isEmpty()) {
        showTip(u"未知异常"_s);
        restoreLoginButton();
        return;
    }
    // A launch stored before the sign-in is entered only for the user it names; any other is dropped.
    if (!launchParameters.isEmpty() && QVLaunchPayloadNamesUser(launchParameters, user->openId)) {
        showClassroom();
        return;
    }
    if (!launchParameters.isEmpty()) {
        QVLogWarn("启动参数不属于登录用户 {}，已丢弃", user->openId);
        m_services.app.setNetworkStartupParameters(QString());
    }
    showTimetable();
}

void QVLoginViewController::showTimetable()
{
    QWidget *timetable = m_services.app.timetableWC();
    if (!timetable) {
        QVLogError("没有课表窗口");
        restoreLoginButton();
        return;
    }
    // Shown before this window closes: Qt by default quits when the last visible window is closed.
    timetable->show();
    // The window is created with WA_DeleteOnClose, so nothing after this may rely on it.
    window()->close();
}

void QVLoginViewController::showClassroom()
{
    if (m_services.enterClassroom)
        m_services.enterClassroom();
    else
        QVLogError("没有进入教室的入口");
}

// Runs before auto-login. An offered update holds the sign-in back and opens its own window; no
// offer, a skipped version and a failed check all go on to tryAutoLogin().
void QVLoginViewController::checkForUpdate()
{
    QPointer self(this);
    m_services.requests.updateWithSuccess(
        [self](const QJsonValue &answer) {
            if (!self)
                return;
            const QString storedIV = self->m_services.app.userDefaults().value(u"IV"_s).toString();
            const QVUpdateDecision decision = QVDecideUpdate(answer, storedIV, QVConfig::current()->appKey());
            if (decision.kind == QVUpdateDecision::Offer) {
                self->openUpdateWindow(decision.model);
                return;
            }
            if (decision.kind == QVUpdateDecision::SkippedVersion)
                QVLogInfo("用户跳过当前版本。");
            self->tryAutoLogin();
        },
        [self](const QVNetworkError &error) {
            if (!self)
                return;
            self->tryAutoLogin();
            QVLogError("检查版本更新：{}", error.localizedDescription);
        });
}

void QVLoginViewController::openUpdateWindow(const std::shared_ptr<QVUpdaterModel> &model)
{
    QWidget *update = m_services.windows.instantiateInitialController(u"Update"_s);
    auto *controller = qobject_cast<QVUpdateViewController *>(update);
    // Null both when no window came and when it is of another type; deleting a null pointer is
    // harmless, and the sign-in goes on without the update.
    if (!controller) {
        QVLogError("没有更新窗口");
        delete update;
        tryAutoLogin();
        return;
    }
    controller->setUpdateModel(model);
    QVWindowPlacement::centreOnOpener(controller, QVWindowPlacement::openerOf(controller, window()));
    controller->show();
    controller->raise();
    controller->activateWindow();
    // Ordered out, not closed: the update window's end decides what follows.
    window()->hide();
}

// login() reads the text fields, so restoreCredentials() must have filled them before this runs.
// Without auto-login, or after a logout, only the button is brought up to date.
void QVLoginViewController::tryAutoLogin()
{
    QVApp &app = m_services.app;
    if (app.userDefaults().value(u"AutoLogin"_s).toBool() && !app.isLogout())
        login();
    else
        updateLoginButton();
}

void QVLoginViewController::forgetPasswordAction()
{
    QVLogInfo("忘记密码");
    // Without a configured address or a way to open it, the click is only logged.
    if (const auto address = QVConfig::current()->fixedAddress(u"forgottenPassword"_s);
        address && m_services.openURL)
        m_services.openURL(QUrl(*address));
}
