/*
 * Builds and runs the login window: two tabs, account with password and mobile number with code,
 * share one pair of text fields. The constructor creates and places the controls; viewDidLoad()
 * then sets account mode, restores stored credentials and, once these are in, moves on to the
 * update check, auto-login or waiting for input. What the user types is kept per mode in the
 * session, so a switch of tabs can clear the fields and fill them again. An application-wide key
 * filter, active while the window is visible, starts the login on Return and watches the modifier
 * keys.
 */
#include "QVLoginViewController.h"

#include "QVImageVerifyView.h"
#include "QVLoginSupportTools.h"
#include "QVPasswordStore.h"

#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/QVButton/QVTextButton.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The coordinates in layoutControls() are worked out for this size; a change here means new
// numbers there.
constexpr QSize windowSize(380, 500);
// The request code reads and writes the same two settings through its own literals "AutoLogin" and
// "Account", so the spelling must stay alike.
const QString kAutoLogin = u"AutoLogin"_s;
const QString kAccount = u"Account"_s;

QPushButton *flatButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // A click must not take the focus from the text field in use.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Replaces the button's whole style sheet, so the size must be given again with each change of
// colour. hexColor() takes the "0x" form and name() gives the "#rrggbb" form that style sheets
// need.
void setTitleColor(QPushButton *button, const QString &hex, int pixelSize = 14)
{
    button->setStyleSheet(
        u"QPushButton { color: %1; border: none; background: transparent; font-size: %2px; }"_s
            .arg(QVControl::hexColor(hex).name())
            .arg(pixelSize));
}

QWidget *framedView(QWidget *parent)
{
    // Border 1 in "0xDCE1EA", corner radius 2.
    auto *view = new QWidget(parent);
    // The style sheet selects by this name, so the border stays off the label, field and buttons
    // inside the frame.
    view->setObjectName(u"frame"_s);
    // Lets a plain QWidget draw the background its style sheet asks for.
    view->setAttribute(Qt::WA_StyledBackground);
    view->setStyleSheet(u"#frame { background: #FFFFFF; border: 1px solid #DCE1EA; border-radius: 2px; }"_s);
    return view;
}

QLineEdit *plainField(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setFrame(false);
    field->setStyleSheet(
        u"QLineEdit { background: transparent; border: none; font-size: 14px; color: #333333; }"_s);
    return field;
}

} // namespace

QVLoginViewController::QVLoginViewController(Services services, QWidget *parent)
    : QVViewController(parent), m_services(std::move(services))
{
    // The tools hold references to the services and the session, both members of this object, and
    // so must not outlive it.
    m_tools = std::make_unique<QVLoginSupportTools>(m_services.app, m_services.requests, this, m_session);
    initControls();
    layoutControls();
}

// hideEvent() normally has removed the filter already; this covers a window destroyed while the
// filter is still in place.
QVLoginViewController::~QVLoginViewController()
{
    if (m_monitorInstalled)
        qApp->removeEventFilter(this);
}

// Returns the window hidden and without an owner: the caller shows it, and closing it deletes it.
QWidget *QVLoginViewController::instantiateInitialController(const Services &services)
{
    auto *window = new QVWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Not resizable: its controls are placed for this one size.
    window->setFixedSize(windowSize);
    window->setContentController(new QVLoginViewController(services));
    return window;
}

// Creates the controls and connects them; positions follow in layoutControls(), and texts and
// colours that depend on the mode in changeLoginTypeAction().
void QVLoginViewController::initControls()
{
    resize(windowSize);
    m_logoButton = new QPushButton(this);
    m_logoButton->setFlat(true);
    m_logoButton->setFocusPolicy(Qt::NoFocus);
    m_logoButton->setIcon(QVControl::imageNamed(u"登录标志"_s));
    m_logoButton->setIconSize(QSize(56, 56));
    m_logoButton->setStyleSheet(u"QPushButton { border: none; background: transparent; }"_s);
    connect(m_logoButton, &QPushButton::clicked, this, &QVLoginViewController::backDoor);

    m_accountLogin = new QWidget(this);
    m_smsLogin = new QWidget(this);
    m_accountLoginButton = flatButton(u"账号登录"_s, m_accountLogin);
    m_smsLoginButton = flatButton(u"短信登录"_s, m_smsLogin);
    connect(m_accountLoginButton, &QPushButton::clicked, this,
            [this] { changeLoginTypeAction(m_accountLoginButton); });
    connect(m_smsLoginButton, &QPushButton::clicked, this,
            [this] { changeLoginTypeAction(m_smsLoginButton); });

    m_nameView = framedView(this);
    m_nameIcon = new QLabel(m_nameView);
    m_nameText = plainField(m_nameView);
    m_passwordView = framedView(this);
    m_passwordIcon = new QLabel(m_passwordView);
    m_passwordText = plainField(m_passwordView);
    m_eye = flatButton(QString(), m_passwordView);
    m_eye->setIconSize(QSize(20, 20));
    connect(m_eye, &QPushButton::clicked, this, [this] {
        canShowPassword();
        // In account mode the password field takes the focus when its display is toggled.
        if (m_session.type == 0)
            m_passwordText->setFocus();
    });
    m_smsSendButton = flatButton(u"短信验证"_s, m_passwordView);
    m_audioSendButton = flatButton(u"语音验证"_s, m_passwordView);
    setTitleColor(m_smsSendButton, u"0x1D92F9"_s, 13);
    setTitleColor(m_audioSendButton, u"0x1D92F9"_s, 13);
    // The button is passed on because sendVerifyCodeWithSender() tells text from voice by it.
    connect(m_smsSendButton, &QPushButton::clicked, this,
            [this] { sendVerifyCodeWithSender(m_smsSendButton); });
    connect(m_audioSendButton, &QPushButton::clicked, this,
            [this] { sendVerifyCodeWithSender(m_audioSendButton); });
    m_timerView = new QWidget(m_passwordView);
    m_timerView->setObjectName(u"timerView"_s);
    m_timerView->setAttribute(Qt::WA_StyledBackground);
    m_timeText = new QLabel(u"60秒后再次获取"_s, m_timerView);
    m_timeText->setAlignment(Qt::AlignCenter);
    m_timeText->setStyleSheet(u"color: #999999; font-size: 12px;"_s);

    for (QLineEdit *field : {m_nameText, m_passwordText}) {
        // textEdited reports only the user's typing. Fields filled by setText() or emptied by
        // clear() leave the session's copies alone, and a caller that fills them must see to
        // updateLoginButton() itself.
        connect(field, &QLineEdit::textEdited, this, [this, field] { controlTextDidChange(field); });
        connect(field, &QLineEdit::returnPressed, this, [this, field] { doCommandByNewline(field); });
    }

    m_autoLoginButton = flatButton(u"自动登录"_s, this);
    m_autoLoginButton->setIconSize(QSize(14, 14));
    connect(m_autoLoginButton, &QPushButton::clicked, this, &QVLoginViewController::autoLoginAction);
    m_forgetPasswordButton = flatButton(u"忘记密码？"_s, this);
    connect(m_forgetPasswordButton, &QPushButton::clicked, this,
            &QVLoginViewController::forgetPasswordAction);

    m_tipStackView = new QWidget(this);
    m_tip = new QLabel(m_tipStackView);
    m_tip->setStyleSheet(u"color: #F5504A; font-size: 12px;"_s);
    m_tip->setWordWrap(true);

    m_loginButton = new QVTextButton(u"登录"_s, this);
    m_loginButton->setIsBorder(true);
    m_loginButton->setCornerRadius(2);
    m_loginButton->setTextOnColor(Qt::white);
    m_loginButton->setTextOffColor(Qt::white);
    m_loginButton->setState(1);
    // The button reports a click while enabled through clicked and one while greyed through
    // clickRefused, so a greyed button can still explain what is missing.
    connect(m_loginButton, &QVTextButton::clicked, this, &QVLoginViewController::login);
    connect(m_loginButton, &QVTextButton::clickRefused, this, &QVLoginViewController::loginRefused);

    m_versionButton = flatButton(QString(), this);
    connect(m_versionButton, &QPushButton::clicked, this, &QVLoginViewController::version);
    m_testLable = new QLabel(u"测试环境"_s, this);
    m_testLable->setStyleSheet(u"color: #F5A623; font-size: 12px;"_s);

    m_timer = new QTimer(this);
    // The countdown counts ticks, not clock time, so the interval decides how long its 60 steps
    // last. sendVerifyCodeWithSender() starts the timer.
    m_timer->setInterval(m_services.countdownTick);
    connect(m_timer, &QTimer::timeout, this, &QVLoginViewController::timerAciton);
}

// Controls inside a frame are placed relative to that frame. The logo is centred, 162 + 28 = 190,
// half of 380; the two tabs meet at the same 190, and the frames leave 40 on either side.
void QVLoginViewController::layoutControls()
{
    m_logoButton->setGeometry(162, 40, 56, 56);
    m_accountLogin->setGeometry(70, 120, 120, 40);
    m_smsLogin->setGeometry(190, 120, 120, 40);
    // The tab is 40 high and its button 38, which leaves the lowest 2 for the line that marks the
    // active tab.
    m_accountLoginButton->setGeometry(0, 0, 120, 38);
    m_smsLoginButton->setGeometry(0, 0, 120, 38);

    m_nameView->setGeometry(40, 180, 300, 42);
    m_nameIcon->setGeometry(12, 11, 20, 20);
    m_nameText->setGeometry(42, 1, 250, 40);
    m_passwordView->setGeometry(40, 236, 300, 42);
    m_passwordIcon->setGeometry(12, 11, 20, 20);
    m_passwordText->setGeometry(42, 1, 150, 40);
    // The eye, the two send buttons and the timer view share the right end of this frame;
    // changeLoginTypeAction() shows only those that fit the mode and the countdown.
    m_eye->setGeometry(268, 11, 20, 20);
    m_smsSendButton->setGeometry(186, 7, 56, 28);
    m_audioSendButton->setGeometry(242, 7, 56, 28);
    m_timerView->setGeometry(190, 6, 104, 30);
    m_timeText->setGeometry(0, 0, 104, 30);

    m_autoLoginButton->setGeometry(36, 290, 90, 22);
    m_forgetPasswordButton->setGeometry(264, 290, 80, 22);
    m_tipStackView->setGeometry(40, 318, 300, 20);
    m_tip->setGeometry(0, 0, 300, 20);
    m_loginButton->setGeometry(40, 344, 300, 42);
    m_testLable->setGeometry(14, 468, 80, 20);
    m_versionButton->setGeometry(290, 468, 80, 20);
}

// Sets the opening state before any credentials are read: changeLoginTypeAction() empties the
// fields, so it has to come before restoreCredentials().
void QVLoginViewController::viewDidLoad()
{
    QVViewController::viewDidLoad();
    QVApp &app = m_services.app;
    app.setIsOpened(false);
    updateLoginButton();
    changeLoginTypeAction(m_accountLoginButton);

    setTitleColor(m_autoLoginButton, u"0xC8C8C8"_s, 12);
    setTitleColor(m_forgetPasswordButton, u"0xC8C8C8"_s, 12);
    m_timerView->setStyleSheet(
        u"#timerView { background: %1; }"_s.arg(QVControl::hexColor(u"0xF4F6F9"_s).name()));
    showTip(QString());
    m_versionButton->setText(u"V%1"_s.arg(app.appVersion()));
    setTitleColor(m_versionButton, u"0xC8C8C8"_s, 12);
    m_session.num = 0;
    m_testLable->setVisible(app.server() == u"Test"_s);
    // Shown as off until the password has really been found. The stored setting is not touched
    // here, so restoreCredentials() still sees it.
    setAutoLoginState(false);
    // The keychain answers later; what runs next waits for the restored fields.
    restoreCredentials([this] { finishOpening(); });
}

// Fills the fields and then calls then, either at once or when the keychain has answered. If the
// window is gone by that time, then is not called.
void QVLoginViewController::restoreCredentials(std::function<void()> then)
{
    QVApp &app = m_services.app;
    QSettings &defaults = app.userDefaults();
    if (!defaults.value(kAutoLogin).toBool()) {
        // Without auto-login, the account and password the app still holds are put back, but only
        // as a pair.
        if (!app.acctount().isEmpty() && !app.password().isEmpty()) {
            m_nameText->setText(app.acctount());
            m_passwordText->setText(app.password());
        }
        then();
        return;
    }
    const QString account = defaults.value(kAccount).toString();
    // Shared by both ways below. Without an account or a password the stored setting is turned off
    // as well, so that the tryAutoLogin() which may follow does not send a login with missing
    // fields.
    const auto restore = [this, account, then = std::move(then)](const std::optional<QString> &password) {
        m_nameText->setText(account);
        m_passwordText->setText(password.value_or(QString()));
        if (!account.isEmpty() && password && !password->isEmpty()) {
            setAutoLoginState(true);
        } else {
            QVLogInfo("自动登录：钥匙串中没有账号 {} 的密码", account);
            m_services.app.userDefaults().setValue(kAutoLogin, false);
        }
        updateLoginButton();
        then();
    };
    // Without an account there is nothing to look up, so the keychain is not asked and the restore
    // ends as if no password had been found.
    if (account.isEmpty()) {
        restore(std::nullopt);
        return;
    }
    QPointer self(this);
    m_services.keychain.readPassword(app.appBundleID(), account,
                                     [self, restore](const std::optional<QString> &password) {
                                         // restore uses this, so the guard must be tested before
                                         // it is called.
                                         if (self)
                                             restore(password);
                                     });
}

// Chooses how the opened window goes on. With isGiveUP() set the update check is left out and
// auto-login is tried directly; with neither account nor password in the app the update is checked
// first; otherwise the window waits for the user.
void QVLoginViewController::finishOpening()
{
    QVApp &app = m_services.app;
    if (app.isGiveUP())
        tryAutoLogin();
    else if (app.acctount().isEmpty() && app.password().isEmpty())
        // On the next turn of the event loop, so the window shows before the network stack loads.
        QMetaObject::invokeMethod(this, &QVLoginViewController::checkForUpdate, Qt::QueuedConnection);
    else
        updateLoginButton();
}

void QVLoginViewController::viewWillAppear()
{
    // window() returns the widget itself when it has no enclosing window; then there is no title
    // to set.
    if (QWidget *window = this->window(); window != this)
        window->setWindowTitle(u"晴川网校"_s);
    // The window can appear again after being hidden; the flag keeps installing and removing in
    // step.
    if (!m_monitorInstalled) {
        qApp->installEventFilter(this);
        m_monitorInstalled = true;
    }
}

// The filter sees the keys of the whole application, so it must go while this window is hidden.
// Otherwise Return in the update window, for which this one is hidden, would start a login here.
void QVLoginViewController::hideEvent(QHideEvent *event)
{
    if (m_monitorInstalled) {
        qApp->removeEventFilter(this);
        m_monitorInstalled = false;
    }
    QVViewController::hideEvent(event);
}

void QVLoginViewController::resizeEvent(QResizeEvent *event)
{
    QVViewController::resizeEvent(event);
    placeVerifyView();
}

// Ends presses on the empty area here; QWidget's own handler would pass them on to the parent.
void QVLoginViewController::mousePressEvent(QMouseEvent *) {}

// Watches key events of the whole application and never swallows one: the widget that has the
// focus still gets its key.
bool QVLoginViewController::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::KeyPress;
    // Only widgets get past this test, which makes the cast to QWidget below valid.
    if ((!press && event->type() != QEvent::KeyRelease) || !watched->isWidgetType())
        return QVViewController::eventFilter(watched, event);
    // One key press reaches the filter once for every widget it propagates through: act on the first.
    QWidget *focus = QApplication::focusWidget();
    // Widgets the key travels on to are skipped. With the focus in the password field, only the
    // event sent to that field counts, not the same event at its frame or window; with no focus,
    // the window's own counts.
    if (watched != (focus ? focus : static_cast<QWidget *>(watched)->window()))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // For Return in a text field, doCommandByNewline() runs after this. In the password field
        // it calls login() a second time, which the in-flight flag stops once a request is out.
        if (press)
            login();
        break;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta: {
        // A change of the modifier keys; Command is Control here, Option is Alt. Qt reports a modifier
        // key's own event without its own bit, so the keys held afterwards are put together here.
        m_session.num = 0;
        const Qt::KeyboardModifier own = key->key() == Qt::Key_Shift     ? Qt::ShiftModifier
                                         : key->key() == Qt::Key_Control ? Qt::ControlModifier
                                         : key->key() == Qt::Key_Alt     ? Qt::AltModifier
                                                                         : Qt::MetaModifier;
        // With Option already held, pressing Command reports Alt alone; setting the key's own bit
        // gives Alt and Control, and the flag turns true. Releasing either key clears its bit and
        // the flag.
        Qt::KeyboardModifiers held = key->modifiers();
        held.setFlag(own, press);
        m_session.isDeveloper = held.testFlag(Qt::AltModifier) && held.testFlag(Qt::ControlModifier);
        break;
    }
    default:
        break;
    }
    return false;
}

// Switches the shared fields to the mode of the clicked tab. The texts are emptied first and then
// filled from what the session holds for the new mode, so neither mode shows the other's input.
void QVLoginViewController::changeLoginTypeAction(QPushButton *sender)
{
    // clear() does not raise textEdited, so the session keeps what was typed in the mode being
    // left.
    m_nameText->clear();
    m_passwordText->clear();
    // A tip belongs to the fields of the mode that raised it.
    showTip(QString());
    // Each tab's line is made on first use and afterwards only shown or hidden.
    const auto makeLine = [](QWidget *tab) {
        // 40 wide, 2 high, centred at the tab's bottom edge.
        auto *line = new QWidget(tab);
        line->setObjectName(u"line"_s);
        line->setAttribute(Qt::WA_StyledBackground);
        line->setStyleSheet(u"#line { background: #1D92F9; border-radius: 1px; }"_s);
        // In a tab of 120 by 40 this gives x = (120 - 40) / 2 = 40 and y = 40 - 2 = 38, just under
        // the button.
        line->setGeometry((tab->width() - 40) / 2, tab->height() - 2, 40, 2);
        return line;
    };
    if (sender == m_accountLoginButton) {
        QVLogInfo("账号登录模式");
        m_session.type = 0;
        setTitleColor(m_accountLoginButton, u"0x1D92F9"_s, 16);
        setTitleColor(m_smsLoginButton, u"0x666666"_s, 16);
        if (!m_accountLine)
            m_accountLine = makeLine(m_accountLogin);
        m_accountLine->show();
        if (m_smsLine)
            m_smsLine->hide();
        m_nameIcon->setPixmap(QVControl::imageNamed(u"用户"_s));
        m_passwordIcon->setPixmap(QVControl::imageNamed(u"密码"_s));
        m_nameText->setPlaceholderText(u"请输入您的账号"_s);
        m_passwordText->setPlaceholderText(u"输入密码"_s);
        // canShowPassword() applies this value and then flips it: account mode begins with the
        // password hidden, whatever was shown before.
        m_eyeState = true;
        canShowPassword();
        m_eye->show();
        m_timerView->hide();
        m_smsSendButton->hide();
        m_audioSendButton->hide();
        m_autoLoginButton->show();
        m_forgetPasswordButton->show();
        if (!m_session.account.isEmpty())
            m_nameText->setText(m_session.account);
        if (!m_session.password.isEmpty())
            m_passwordText->setText(m_session.password);
    } else if (sender == m_smsLoginButton) {
        QVLogInfo("短信登录模式");
        m_session.type = 1;
        setTitleColor(m_accountLoginButton, u"0x666666"_s, 16);
        setTitleColor(m_smsLoginButton, u"0x1D92F9"_s, 16);
        if (!m_smsLine)
            m_smsLine = makeLine(m_smsLogin);
        m_smsLine->show();
        if (m_accountLine)
            m_accountLine->hide();
        m_nameIcon->setPixmap(QVControl::imageNamed(u"手机"_s));
        m_passwordIcon->setPixmap(QVControl::imageNamed(u"验证码"_s));
        m_nameText->setPlaceholderText(u"请输入您的手机号码"_s);
        m_passwordText->setPlaceholderText(u"输入验证码"_s);
        // A code is shown as plain text, and the eye is not offered.
        m_eyeState = false;
        canShowPassword();
        m_eye->hide();
        // The countdown goes on while account mode is shown, so on return either the timer or the
        // send buttons must appear.
        const bool counting = m_session.timers != 0;
        m_timerView->setVisible(counting);
        m_smsSendButton->setVisible(!counting);
        m_audioSendButton->setVisible(!counting);
        m_autoLoginButton->hide();
        m_forgetPasswordButton->hide();
        if (!m_session.phoneNum.isEmpty())
            m_nameText->setText(m_session.phoneNum);
        if (!m_session.verifyValue.isEmpty())
            m_passwordText->setText(m_session.verifyValue);
    }
    // The fields were filled from code, which does not reach controlTextDidChange().
    updateLoginButton();
}

// Applies m_eyeState and flips it for the next call. True hides the text, shows the "close" icon
// and leaves false; the next click then shows the text with "open" and leaves true.
void QVLoginViewController::canShowPassword()
{
    const bool on = m_eyeState;
    m_passwordText->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    m_eye->setIcon(QVControl::imageNamed(on ? u"close"_s : u"open"_s));
    m_eyeState = !on;
}

// Copies the user's typing into the session entry of the current mode; changeLoginTypeAction()
// reads it back after a switch.
void QVLoginViewController::controlTextDidChange(QLineEdit *field)
{
    if (field == m_nameText) {
        if (m_session.type == 1) {
            const QString digits = QVDigitPrefix(field->text());
            // Written back only when something was cut, as setText() moves the cursor to the end.
            // "138x" becomes "138", while a plain number is left as it is.
            if (digits != field->text())
                field->setText(digits);
            m_session.phoneNum = digits;
        } else {
            m_session.account = field->text();
        }
    } else if (field == m_passwordText) {
        (m_session.type == 1 ? m_session.verifyValue : m_session.password) = field->text();
    }
    // The user is mending what the tip was about.
    showTip(QString());
    updateLoginButton();
}

// Return in the name field moves on to the password; in the password field it signs in.
void QVLoginViewController::doCommandByNewline(QLineEdit *field)
{
    // Only a real key press ends here: Qt reports the line break of a key event and of nothing else.
    if (field == m_nameText) {
        m_passwordText->setFocus();
    } else if (field == m_passwordText) {
        login();
        // Only a focus inside this window is cleared; one that has moved to another window stays.
        if (QWidget *focus = QApplication::focusWidget(); focus && focus->window() == window())
            focus->clearFocus();
    }
}

// Enables and colours the login button by whether both fields pass wj_isSafe(). It looks only at
// the fields, not at a running login, whose repetition login() itself prevents.
void QVLoginViewController::updateLoginButton()
{
    const bool ready = WJ::wj_isSafe(m_nameText->text()) && WJ::wj_isSafe(m_passwordText->text());
    const QColor color =
        ready ? QVControl::hexColor(u"0x1e93fa"_s) : QApplication::palette().color(QPalette::Mid);
    m_loginButton->setButtonEnabled(ready);
    m_loginButton->setOnBlackColor(color);
    m_loginButton->setBorderOnColor(color);
}

// An empty text hides the whole tip row, which is how callers take a tip away.
void QVLoginViewController::showTip(const QString &text)
{
    m_tipStackView->setVisible(!text.isEmpty());
    m_tip->setText(text);
}

// Changes only the flag and the box; storing the choice is left to the callers.
void QVLoginViewController::setAutoLoginState(bool on)
{
    m_autoLoginState = on;
    m_autoLoginButton->setIcon(QVControl::imageNamed(on ? u"box_sel"_s : u"box"_s));
}

// The user's own click is stored at once. The password is saved later, when loginAnswered() finds
// the flag on after a successful account login.
void QVLoginViewController::autoLoginAction()
{
    const bool on = !m_autoLoginState;
    QVLogInfo("{}", on ? "自动登录 On" : "自动登录 Off");
    setAutoLoginState(on);
    m_services.app.userDefaults().setValue(kAutoLogin, on);
}

void QVLoginViewController::version()
{
    m_tools->version();
}

// Called for each click on the logo; the count is kept in the session, where eventFilter() and
// viewDidLoad() reset it.
void QVLoginViewController::backDoor()
{
    m_tools->backDoor();
}
