// The login window's controller: password login (mode 0) and code login (mode 1) with the code
// countdown and the picture captcha, the update check of the first login window, auto-login with the
// keychain, and the hand-over to the timetable or, for a stored launch, to the classroom.
#pragma once

#include "Corvalo/Base/QVViewController.h"
#include "Corvalo/Login/QVImageVerifyView.h"
#include "Corvalo/Login/QVLoginSession.h"

#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVApp;
class QVLoginRequests;
class QVLoginSupportTools;
class QVPasswordStore;
class QVTextButton;
class QVWindowFactory;
class QUrl;

// Main thread: everything here, the services' answers included.
class QVLoginViewController : public QVViewController
{
    Q_OBJECT

public:
    // What the window works with; tests give fakes.
    struct Services
    {
        QVApp &app;
        QVLoginRequests &requests;
        QVPasswordStore &keychain;
        // Makes the "Update" window (the timetable comes through QVApp::timetableWC()).
        QVWindowFactory &windows;
        // Enters the classroom with the launch parameters held by QVApp.
        std::function<void()> enterClassroom;
        std::function<void(const QUrl &)> openURL;
        std::chrono::milliseconds countdownTick{1000};
    };

    explicit QVLoginViewController(Services services, QWidget *parent = nullptr);
    ~QVLoginViewController() override;

    // A login window (a QVWindow holding a new controller) on these services.
    static QWidget *instantiateInitialController(const Services &services);

    // ---- Actions ----
    void changeLoginTypeAction(QPushButton *sender);
    void canShowPassword();
    void sendVerifyCodeWithSender(QPushButton *sender);
    void login();
    void autoLoginAction();
    void forgetPasswordAction();
    void version();
    void backDoor();

    // ---- Operations ----
    void tryAutoLogin();
    void updateLoginButton();
    void showTip(const QString &text);
    void timerAciton();
    void showTimetable();
    void showClassroom();
    // Enabled and titled "登录" again.
    void restoreLoginButton();

    const QVLoginSession &session() const { return m_session; }
    QVLoginSupportTools &supportTools() const { return *m_tools; }

    // ---- Outlets ----
    QPushButton *accountLoginButton() const { return m_accountLoginButton; }
    QPushButton *smsLoginButton() const { return m_smsLoginButton; }
    QWidget *accountLine() const { return m_accountLine; }
    QWidget *smsLine() const { return m_smsLine; }
    QLineEdit *nameText() const { return m_nameText; }
    QLabel *nameIcon() const { return m_nameIcon; }
    QLineEdit *passwordText() const { return m_passwordText; }
    QLabel *passwordIcon() const { return m_passwordIcon; }
    QPushButton *eye() const { return m_eye; }
    bool eyeState() const { return m_eyeState; }
    QPushButton *smsSendButton() const { return m_smsSendButton; }
    QPushButton *audioSendButton() const { return m_audioSendButton; }
    QWidget *timerView() const { return m_timerView; }
    QLabel *timeText() const { return m_timeText; }
    QPushButton *autoLoginButton() const { return m_autoLoginButton; }
    bool autoLoginState() const { return m_autoLoginState; }
    QPushButton *forgetPasswordButton() const { return m_forgetPasswordButton; }
    QVTextButton *loginButton() const { return m_loginButton; }
    QWidget *tipStackView() const { return m_tipStackView; }
    QLabel *tip() const { return m_tip; }
    QPushButton *versionButton() const { return m_versionButton; }
    QPushButton *logoButton() const { return m_logoButton; }
    QLabel *testLable() const { return m_testLable; }
    QVImageVerifyView *verifyView() const { return m_verifyView; }
    QTimer *timer() const { return m_timer; }

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // The key monitor: the whole application's key events while the window shows.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initControls();
    void layoutControls();
    void restoreCredentials(std::function<void()> then);
    void finishOpening();
    void setAutoLoginState(bool on);
    void controlTextDidChange(QLineEdit *field);
    void doCommandByNewline(QLineEdit *field);
    void setSendButtonsEnabled(bool enabled);
    void showVerifyView(QPushButton *sender);
    void placeVerifyView();
    void loginAnswered(const QJsonValue &answer, const QString &name, const QString &secret, qint64 type,
                       const QString &launchParameters);
    // A click on the greyed login button: the tip of the missing field.
    void loginRefused();
    void checkForUpdate();
    void openUpdateWindow(const std::shared_ptr<QVUpdaterModel> &model);

    Services m_services;
    QVLoginSession m_session;
    std::unique_ptr<QVLoginSupportTools> m_tools;
    bool m_monitorInstalled = false;

    QWidget *m_accountLogin = nullptr, *m_smsLogin = nullptr;
    QPushButton *m_accountLoginButton = nullptr, *m_smsLoginButton = nullptr;
    QWidget *m_accountLine = nullptr, *m_smsLine = nullptr;
    QWidget *m_nameView = nullptr, *m_passwordView = nullptr;
    QLineEdit *m_nameText = nullptr, *m_passwordText = nullptr;
    QLabel *m_nameIcon = nullptr, *m_passwordIcon = nullptr;
    QPushButton *m_eye = nullptr;
    bool m_eyeState = false;
    QPushButton *m_smsSendButton = nullptr, *m_audioSendButton = nullptr;
    QWidget *m_timerView = nullptr;
    QLabel *m_timeText = nullptr;
    QPushButton *m_autoLoginButton = nullptr;
    bool m_autoLoginState = false;
    QPushButton *m_forgetPasswordButton = nullptr;
    QVTextButton *m_loginButton = nullptr;
    QWidget *m_tipStackView = nullptr;
    QLabel *m_tip = nullptr;
    QPushButton *m_versionButton = nullptr;
    QPushButton *m_logoButton = nullptr;
    QLabel *m_testLable = nullptr;
    QPointer<QVImageVerifyView> m_verifyView;
    QTimer *m_timer = nullptr;
};
