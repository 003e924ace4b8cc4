/*
 * Drives a real login window through its fields, buttons and methods and checks what it sends,
 * shows and stores. The usual path is to prepare the app's settings and the fakes, call open(),
 * settle the update check with answerNoUpdate() and then act, since auto-login waits for that
 * check. Requests stay open until a test calls their recorded success or failure, so the waiting
 * state and the answered state can both be examined. A successful login leads to the classroom
 * when the app holds launch parameters for the same user, and otherwise to the Timetable window.
 */
#include "LoginTestSupport.h"

#include "Corvalo/Login/QVLoginSession.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Builds launch parameters as compact JSON. openID is written as a number while the user record
// holds openId as text, so matching the two has to bridge the types. Text that is no number would
// become 0.
QString launchFor(const QString &openID)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{u"openID"_s, openID.toLongLong()},
                                                       {u"channelID"_s, 30001},
                                                       {u"sessionID"_s, u"sess"_s},
                                                       {u"token"_s, u"tok"_s},
                                                       {u"userRole"_s, 2}})
                                 .toJson(QJsonDocument::Compact));
}

} // namespace

TEST_F(LoginWindowTest, OneReturnInThePasswordFieldSendsOneRequest)
{
    QVLoginViewController &login = open();
    answerNoUpdate();
    typeInto(login.nameText(), u"student01"_s);
    typeInto(login.passwordText(), u"Secret+2024=/ok"_s);
    // Return acts on the focused field, so the test means nothing unless the focus is here.
    ASSERT_EQ(QApplication::focusWidget(), login.passwordText());
    // The key monitor and the field's line break both see this press.
    QTest::keyClick(login.passwordText(), Qt::Key_Return);
    // One press reaches two handlers, and either could start a login. The first to do so has to
    // put the window into its waiting state, so that the second sends nothing.
    ASSERT_EQ(requests.logins.size(), 1u);
    EXPECT_EQ(requests.logins[0].name, u"student01"_s);
    EXPECT_EQ(requests.logins[0].secret, u"Secret+2024=/ok"_s);
    EXPECT_EQ(requests.logins[0].type, 0);
    EXPECT_EQ(login.loginButton()->text(), u"登录中..."_s);
    EXPECT_FALSE(login.loginButton()->idEnabled());
    // Pressed again while the answer is outstanding: still one.
    QTest::keyClick(login.passwordText(), Qt::Key_Enter);
    EXPECT_EQ(requests.logins.size(), 1u);
    // Once answered, Return sends again.
    requests.logins[0].success(answer(false, QJsonValue(), u"账号或密码错误"_s));
    QTest::keyClick(login.passwordText(), Qt::Key_Return);
    EXPECT_EQ(requests.logins.size(), 2u);
}

TEST_F(LoginWindowTest, ReturnWithFieldsOfOnlySpacesSendsNothing)
{
    QVLoginViewController &login = open();
    answerNoUpdate();
    struct Case
    {
        bool codeMode;
        QString name, secret, tip;
    } const cases[] = {
        {false, u"   "_s, u"Secret+2024=/ok"_s, u"请输入您的账号！"_s},
        {false, u"student01"_s, u"  "_s, u"请输入您的密码！"_s},
        {true, u"13800000001"_s, u" "_s, u"请输入手机验证码!"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tip.toStdString());
        // The fields are cleared after the switch, not before, because a switch brings back what
        // that mode held earlier.
        login.changeLoginTypeAction(c.codeMode ? login.smsLoginButton() : login.accountLoginButton());
        login.nameText()->clear();
        login.passwordText()->clear();
        typeInto(login.nameText(), c.name);
        typeInto(login.passwordText(), c.secret);
        QTest::keyClick(login.passwordText(), Qt::Key_Return);
        EXPECT_EQ(login.tip()->text(), c.tip);
        // The caption still reads as at rest, so no login was begun and then dropped.
        EXPECT_EQ(login.loginButton()->text(), u"登录"_s);
    }
    EXPECT_TRUE(requests.logins.empty());
}

TEST_F(LoginWindowTest, ReturnInTheNameFieldMovesToThePasswordField)
{
    QVLoginViewController &login = open();
    answerNoUpdate();
    typeInto(login.nameText(), u"student01"_s);
    // The press does two things: the field passes the focus on, and the key monitor tries to log
    // in, which leaves the tip checked below.
    QTest::keyClick(login.nameText(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), login.passwordText());
    // The monitor's login found no password.
    EXPECT_TRUE(requests.logins.empty());
    EXPECT_EQ(login.tip()->text(), u"请输入您的密码！"_s);
}

TEST_F(LoginWindowTest, AutoLoginWithoutAStoredPasswordLeavesTheFieldEmptyAndSendsNothing)
{
    app().userDefaults().setValue(u"AutoLogin"_s, true);
    app().userDefaults().setValue(u"Account"_s, u"student01"_s);
    QVLoginViewController &login = open();
    // The account is looked up once, under the bundle ID and the stored account name.
    EXPECT_EQ(keychain.reads, std::vector<QString>{app().appBundleID() + u"/student01"_s});
    EXPECT_EQ(login.nameText()->text(), u"student01"_s);
    EXPECT_TRUE(login.passwordText()->text().isEmpty());
    // Without a password auto-login cannot work, so the setting itself is switched off along with
    // the window's state. Otherwise the next start would try again.
    EXPECT_FALSE(app().userDefaults().value(u"AutoLogin"_s).toBool());
    EXPECT_FALSE(login.autoLoginState());
    // Ending the update check is what would start an auto-login, so checking before this point
    // would prove nothing.
    answerNoUpdate();
    EXPECT_TRUE(requests.logins.empty());
}

TEST_F(LoginWindowTest, AutoLoginWithAStoredPasswordSignsInAfterTheUpdateCheck)
{
    app().userDefaults().setValue(u"AutoLogin"_s, true);
    app().userDefaults().setValue(u"Account"_s, u"student01"_s);
    keychain.passwords[app().appBundleID() + u"/student01"_s] = u"Secret+2024=/ok"_s;
    QVLoginViewController &login = open();
    EXPECT_TRUE(login.autoLoginState());
    // The password is already known here, but the login has to wait for the update check, which
    // might bring an offer.
    EXPECT_TRUE(requests.logins.empty());
    ASSERT_EQ(requests.updates.size(), 1u);
    // A failed check counts as finished, so a user without the update service still gets signed
    // in.
    requests.updates[0].failure(transportError(u"offline"_s));
    ASSERT_EQ(requests.logins.size(), 1u);
    EXPECT_EQ(requests.logins[0].secret, u"Secret+2024=/ok"_s);
}

TEST_F(LoginWindowTest, StartUpPathsOfOneProcess)
{
    // After an ignored or closed optional update: auto-login at once, no update check.
    app().userDefaults().setValue(u"AutoLogin"_s, true);
    app().userDefaults().setValue(u"Account"_s, u"student01"_s);
    keychain.passwords[app().appBundleID() + u"/student01"_s] = u"pw"_s;
    // Has to be set before open(), because the window chooses its start-up path while opening.
    app().setIsGiveUP(true);
    open();
    EXPECT_TRUE(requests.updates.empty());
    // The login went out although no update answer was given.
    EXPECT_EQ(requests.logins.size(), 1u);
    delete m_window.data();

    // A window after a login attempt of this process: neither.
    app().setIsGiveUP(false);
    // An account and password held by the app mark an earlier attempt. AutoLogin and the keychain
    // entry are still in place, so it is this mark that holds back a second automatic login.
    app().setAcctount(u"student01"_s);
    app().setPassword(u"pw"_s);
    open();
    EXPECT_TRUE(requests.updates.empty());
    // Still the one request from the first window.
    EXPECT_EQ(requests.logins.size(), 1u);
}

TEST_F(LoginWindowTest, PastedDigitsKeepTheirDigitPrefixInCodeMode)
{
    QVLoginViewController &login = open();
    answerNoUpdate();
    login.changeLoginTypeAction(login.smsLoginButton());
    login.nameText()->setFocus();
    // insert() puts the text in as one piece, like a paste, so a check of single key presses would
    // not catch the letter.
    login.nameText()->insert(u"12a34"_s);
    EXPECT_EQ(login.nameText()->text(), u"12"_s);
    // The session has to hold the shortened text, not what was pasted, as the field and the
    // session would otherwise disagree about the number.
    EXPECT_EQ(login.session().phoneNum, u"12"_s);
    login.nameText()->clear();
    // The digit behind the letter is not rescued: the prefix of "a1" is empty.
    login.nameText()->insert(u"a1"_s);
    EXPECT_TRUE(login.nameText()->text().isEmpty());
}

TEST_F(LoginWindowTest, ModeSwitchKeepsWhatEachModeTyped)
{
    QVLoginViewController &login = open();
    answerNoUpdate();
    typeInto(login.nameText(), u"student01"_s);
    typeInto(login.passwordText(), u"pw"_s);
    EXPECT_EQ(login.passwordText()->echoMode(), QLineEdit::Password);
    login.changeLoginTypeAction(login.smsLoginButton());
    // Nothing has been typed in code mode yet, so the fields start empty and do not take over the
    // account.
    EXPECT_TRUE(login.nameText()->text().isEmpty());
    EXPECT_EQ(login.nameText()->placeholderText(), u"请输入您的手机号码"_s);
    EXPECT_EQ(login.passwordText()->placeholderText(), u"输入验证码"_s);
    // A code is shown as typed, so the eye has no use here; the auto-login box goes as well, since
    // a code login stores nothing.
    EXPECT_EQ(login.passwordText()->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(login.eye()->isHidden());
    EXPECT_TRUE(login.autoLoginButton()->isHidden());
    EXPECT_FALSE(login.smsSendButton()->isHidden());
    typeInto(login.nameText(), u"13800000001"_s);
    typeInto(login.passwordText(), u"246810"_s);
    login.changeLoginTypeAction(login.accountLoginButton());
    EXPECT_EQ(login.nameText()->text(), u"student01"_s);
    EXPECT_EQ(login.passwordText()->text(), u"pw"_s);
    EXPECT_EQ(login.nameText()->placeholderText(), u"请输入您的账号"_s);
    // Switching back a second time shows that the code form's text was kept too, not just the
    // account form's.
    login.changeLoginTypeAction(login.smsLoginButton());
    EXPECT_EQ(login.nameText()->text(), u"13800000001"_s);
    EXPECT_EQ(login.passwordText()->text(), u"246810"_s);
}

TEST_F(LoginWindowTest, TheEyeShowsAndHidesThePassword)
{
    QVLoginViewController &login = open();
    answerNoUpdate();
    EXPECT_EQ(login.passwordText()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(login.eye(), Qt::LeftButton);
    EXPECT_EQ(login.passwordText()->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(login.eye(), Qt::LeftButton);
    EXPECT_EQ(login.passwordText()->echoMode(), QLineEdit::Password);
}

TEST_F(LoginWindowTest, TheLoginButtonNeedsTextInBothFields)
{
    QVLoginViewController &login = open();
    answerNoUpdate();
    EXPECT_FALSE(login.loginButton()->idEnabled());
    typeInto(login.nameText(), u"student01"_s);
    // Both fields now hold characters, but blanks do not count as a password.
    typeInto(login.passwordText(), u"   "_s);
    EXPECT_FALSE(login.loginButton()->idEnabled());
    // Added behind the three blanks, so the password is now "   x". Blanks around real text do no
    // harm.
    typeInto(login.passwordText(), u"x"_s);
    EXPECT_TRUE(login.loginButton()->idEnabled());
    // The colour after typing. After an answered login it is 1D 92 F9, one less in each channel,
    // so the two expectations cannot be swapped.
    EXPECT_EQ(login.loginButton()->onBlackColor(), QColor(0x1e, 0x93, 0xfa));
}

TEST_F(LoginWindowTest, CountdownFirstTickShowsFiftyNineAndTheLastRestoresTheButtons)
{
    // Sixty steps of 5 ms take about 0.3 seconds instead of a minute. It is set before open(),
    // which hands the tick to the window.
    tick = std::chrono::milliseconds(5);
    QVLoginViewController &login = open();
    answerNoUpdate();
    login.changeLoginTypeAction(login.smsLoginButton());
    typeInto(login.nameText(), u"13800000001"_s);
    QTest::mouseClick(login.audioSendButton(), Qt::LeftButton);
    ASSERT_EQ(requests.codes.size(), 1u);
    EXPECT_EQ(requests.codes[0].kind, 1);
    // Asking for a spoken code blocks the text message button as well, so two code requests cannot
    // overlap.
    EXPECT_FALSE(login.smsSendButton()->isEnabled());
    requests.codes[0].success(answer(true));
    // The countdown starts with the answer, not with the click.
    EXPECT_EQ(login.session().timers, 60);
    EXPECT_FALSE(login.timerView()->isHidden());
    EXPECT_TRUE(login.smsSendButton()->isHidden());
    // Each tick's label, read right after the window's own handler.
    QStringList labels;
    // Qt calls slots in the order of their connection, so this one, connected after the window's
    // own, sees the label already updated.
    QObject::connect(login.timer(), &QTimer::timeout, login.timer(),
                     [&] { labels << login.timeText()->text(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !labels.isEmpty(); }));
    // The count goes down before the label is written, so 60 is never the first text from a tick.
    EXPECT_EQ(labels.first(), u"59秒后再次获取"_s);
    // A mode switch neither stops nor hides it.
    login.changeLoginTypeAction(login.accountLoginButton());
    login.changeLoginTypeAction(login.smsLoginButton());
    EXPECT_FALSE(login.timerView()->isHidden());
    // Waits on the session's count, which reaches 0 in the last tick; everything checked below
    // must have happened within that same tick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return login.session().timers == 0; }, 5000));
    EXPECT_FALSE(login.timer()->isActive());
    EXPECT_TRUE(login.timerView()->isHidden());
    EXPECT_FALSE(login.smsSendButton()->isHidden());
    EXPECT_TRUE(login.smsSendButton()->isEnabled());
    EXPECT_TRUE(login.audioSendButton()->isEnabled());
    EXPECT_EQ(login.timeText()->text(), u"60秒后再次获取"_s);
    // Tick n shows 60 - n: tick 59, at index 58, shows 1. Tick 60 reaches 0, stops the timer and
    // puts the label back to 60 for the next countdown. A timer that ran on would add more labels.
    ASSERT_EQ(labels.size(), 60);
    EXPECT_EQ(labels[58], u"1秒后再次获取"_s);
    EXPECT_EQ(labels.last(), u"60秒后再次获取"_s);
}

TEST_F(LoginWindowTest, CountdownTicksEverySecondAndReadsFiftyNineFirst)
{
    QVLoginViewController &login = open();
    // The fixture's default tick, unchanged in this test, arrives as the timer's interval.
    EXPECT_EQ(login.timer()->interval(), 1000);
    answerNoUpdate();
    login.changeLoginTypeAction(login.smsLoginButton());
    typeInto(login.nameText(), u"13800000001"_s);
    login.sendVerifyCodeWithSender(login.smsSendButton());
    requests.codes[0].success(answer(true));
    // Runs one step by hand instead of waiting a second: 60 becomes 59.
    login.timerAciton();
    EXPECT_EQ(login.timeText()->text(), u"59秒后再次获取"_s);
}

TEST_F(LoginWindowTest, EveryTipOfTheFailureTable)
{
    QVLoginViewController &login = open();
    answerNoUpdate();
    struct Case
    {
        bool codeMode;
        QString name, secret, tip;
    } const input[] = {
        {false, u""_s, u"pw"_s, u"请输入您的账号！"_s},
        {true, u""_s, u"1"_s, u"请输入您的手机号码！"_s},
        {true, u"23800000001"_s, u"1"_s, u"请输入正确的手机号码！"_s},
        {false, u"student01"_s, u""_s, u"请输入您的密码！"_s},
        {true, u"13800000001"_s, u""_s, u"请输入手机验证码!"_s},
    };
    for (const Case &c : input) {
        login.changeLoginTypeAction(c.codeMode ? login.smsLoginButton() : login.accountLoginButton());
        login.nameText()->setText(c.name);
        login.passwordText()->setText(c.secret);
        // Called directly, so the tips come from login() itself and not from a disabled button or
        // a key handler.
        login.login();
        EXPECT_EQ(login.tip()->text(), c.tip);
        EXPECT_FALSE(login.tipStackView()->isHidden());
    }
    EXPECT_TRUE(requests.logins.empty());

    // The last row left the window in code mode, where the account below would be refused as a
    // number.
    login.changeLoginTypeAction(login.accountLoginButton());
    login.nameText()->setText(u"student01"_s);
    login.passwordText()->setText(u"pw"_s);
    // Refused, no usable record (none and one without an open id), transport failure.
    const std::function<void(FakeLoginRequests::Login &)> answers[] = {
        [](auto &call) { call.success(answer(false, QJsonValue(), u"账号或密码错误"_s)); },
        [](auto &call) { call.success(answer(true, QJsonObject())); },
        [](auto &call) {
            call.success(answer(true, QJsonObject{{u"realName"_s, u"x"_s}}));
        },
        [](auto &call) { call.failure(transportError(u"Connection refused"_s)); },
    };
    // Matches answers by index. A refusal shows the server's own text, a transport failure shows
    // the error's description, and the two answers without a usable record share one general tip.
    const QString tips[] = {u"账号或密码错误"_s, u"未知异常"_s, u"未知异常"_s, u"Connection refused"_s};
    for (int i = 0; i < 4; ++i) {
        login.login();
        // The count grows by one in each round, which it could not do if the previous answer had
        // left the window waiting.
        ASSERT_EQ(requests.logins.size(), size_t(i + 1));
        answers[i](requests.logins.back());
        EXPECT_EQ(login.tip()->text(), tips[i]);
        EXPECT_EQ(login.loginButton()->text(), u"登录"_s);
        EXPECT_TRUE(login.loginButton()->idEnabled());
    }
    EXPECT_EQ(login.loginButton()->onBlackColor(), QColor(0x1D, 0x92, 0xF9));
    // None of the four failures may open another window.
    EXPECT_TRUE(factory.asked.empty());

    // Code requests: a bad number is a tip; a transport failure gives the buttons back and says nothing.
    login.changeLoginTypeAction(login.smsLoginButton());
    // Seven digits. The number is checked before anything is sent, so no request follows.
    login.nameText()->setText(u"1380000"_s);
    login.sendVerifyCodeWithSender(login.smsSendButton());
    EXPECT_EQ(login.tip()->text(), u"请输入正确的手机号码！"_s);
    login.nameText()->clear();
    login.sendVerifyCodeWithSender(login.smsSendButton());
    EXPECT_EQ(login.tip()->text(), u"请输入您的手机号码！"_s);
    EXPECT_TRUE(requests.codes.empty());
    login.nameText()->setText(u"13800000001"_s);
    login.sendVerifyCodeWithSender(login.smsSendButton());
    // A valid number also clears the tip left by the failed tries.
    EXPECT_TRUE(login.tipStackView()->isHidden());
    ASSERT_EQ(requests.codes.size(), 1u);
    // Both send buttons are blocked while the request is open, whichever one asked.
    EXPECT_FALSE(login.audioSendButton()->isEnabled());
    requests.codes[0].failure(transportError(u"offline"_s));
    EXPECT_TRUE(login.audioSendButton()->isEnabled());
    EXPECT_TRUE(login.tipStackView()->isHidden());
    // The picture check must not appear after a transport failure.
    EXPECT_EQ(login.verifyView(), nullptr);
}

TEST_F(LoginWindowTest, ASuccessfulLoginHandsOverToTheTimetable)
{
    // Without this maker the factory returns null and the login window would stay, as the next
    // test shows.
    factory.makers[u"Timetable"_s] = [] { return new QWidget; };
    QVLoginViewController &login = open();
    answerNoUpdate();
    signIn(login);
    // The app holds both values before the answer arrives. They are what later tells a new window
    // that this process has already tried to log in.
    EXPECT_EQ(app().acctount(), u"student01"_s);
    EXPECT_EQ(app().password(), u"pw"_s);
    requests.logins[0].success(answer(true, user(u"10001"_s)));
    EXPECT_EQ(app().userInfo()->openId, u"10001"_s);
    ASSERT_EQ(factory.windows.size(), 1u);
    EXPECT_TRUE(factory.windows[0]->isVisible());
    // The login window leaves the screen once the Timetable window is there, so the user is not
    // left with two.
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(classroomEntries, 0);
    // With the box off nothing went to the keychain.
    EXPECT_TRUE(keychain.passwords.empty());
    EXPECT_FALSE(app().userDefaults().contains(u"Account"_s));
}

TEST_F(LoginWindowTest, WithoutATimetableWindowTheLoginWindowStays)
{
    QVLoginViewController &login = open();
    answerNoUpdate();
    signIn(login);
    requests.logins[0].success(answer(true, user(u"10001"_s)));
    // The factory was asked and returned null. The login window then has to stay visible and
    // usable, or the user would have no window at all.
    EXPECT_EQ(factory.asked, std::vector<QString>{u"Timetable"_s});
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(login.loginButton()->text(), u"登录"_s);
    EXPECT_TRUE(login.loginButton()->idEnabled());
}

TEST_F(LoginWindowTest, TheCheckBoxSavesThePasswordOfAnAccountLoginOnly)
{
    factory.makers[u"Timetable"_s] = [] { return new QWidget; };
    QVLoginViewController &login = open();
    answerNoUpdate();
    QTest::mouseClick(login.autoLoginButton(), Qt::LeftButton);
    // The click writes the setting at once, not first at a successful login.
    EXPECT_TRUE(app().userDefaults().value(u"AutoLogin"_s).toBool());
    signIn(login, u"Secret+2024=/ok"_s);
    requests.logins[0].success(answer(true, user(u"10001"_s)));
    // The key uses the same service and account that the next start looks up. Were the entry
    // missing, [] would create an empty one and the comparison would fail.
    EXPECT_EQ(keychain.passwords[app().appBundleID() + u"/student01"_s], u"Secret+2024=/ok"_s);
    EXPECT_EQ(app().userDefaults().value(u"Account"_s).toString(), u"student01"_s);
}

TEST_F(LoginWindowTest, AFailedKeychainSaveLetsTheLoginGoOn)
{
    factory.makers[u"Timetable"_s] = [] { return new QWidget; };
    // Both parts of the result matter: the login still succeeds, but nothing may claim that a
    // password was saved.
    keychain.refuseSaves = true;
    QVLoginViewController &login = open();
    answerNoUpdate();
    login.autoLoginAction();
    signIn(login);
    requests.logins[0].success(answer(true, user(u"10001"_s)));
    // Account is written along with a successful save. Storing it here would make the next start
    // look for a password that does not exist.
    EXPECT_FALSE(app().userDefaults().contains(u"Account"_s));
    EXPECT_EQ(factory.windows.size(), 1u);
}

TEST_F(LoginWindowTest, ACodeLoginNeverStoresAnything)
{
    factory.makers[u"Timetable"_s] = [] { return new QWidget; };
    QVLoginViewController &login = open();
    answerNoUpdate();
    // Switched on before the mode changes, so it is the kind of login and not the box that keeps
    // the keychain empty.
    login.autoLoginAction();
    login.changeLoginTypeAction(login.smsLoginButton());
    login.nameText()->setText(u"13800000001"_s);
    login.passwordText()->setText(u"246810"_s);
    login.login();
    ASSERT_EQ(requests.logins.size(), 1u);
    EXPECT_EQ(requests.logins[0].type, 1);
    // The login itself goes through as usual, up to the Timetable window.
    requests.logins[0].success(answer(true, user(u"10001"_s)));
    EXPECT_TRUE(keychain.passwords.empty());
    EXPECT_EQ(factory.windows.size(), 1u);
}

TEST_F(LoginWindowTest, AStoredLaunchForTheUserEntersTheClassroom)
{
    factory.makers[u"Timetable"_s] = [] { return new QWidget; };
    app().setNetworkStartupParameters(launchFor(u"10001"_s));
    QVLoginViewController &login = open();
    answerNoUpdate();
    signIn(login);
    // Being signed in is a condition of entering, so nothing happens while the answer is
    // outstanding.
    EXPECT_EQ(classroomEntries, 0);
    requests.logins[0].success(answer(true, user(u"10001"_s)));
    EXPECT_EQ(classroomEntries, 1);
    // A Timetable maker is available, so the classroom was chosen and was not just a fallback.
    EXPECT_TRUE(factory.asked.empty());
    // The parameters stay in the app, where the classroom can still read them.
    EXPECT_FALSE(app().networkStartupParameters().isEmpty());
}

TEST_F(LoginWindowTest, AStoredLaunchForAnotherUserIsDroppedAndTheTimetableOpens)
{
    factory.makers[u"Timetable"_s] = [] { return new QWidget; };
    // User 20001 against the 10001 who signs in: the launch must not take one user into a
    // classroom meant for another.
    app().setNetworkStartupParameters(launchFor(u"20001"_s));
    QVLoginViewController &login = open();
    answerNoUpdate();
    signIn(login);
    requests.logins[0].success(answer(true, user(u"10001"_s)));
    EXPECT_EQ(classroomEntries, 0);
    // Dropped at once, so that a later login cannot pick the launch up again.
    EXPECT_TRUE(app().networkStartupParameters().isEmpty());
    EXPECT_EQ(factory.windows.size(), 1u);
}

TEST_F(LoginWindowTest, ModifierKeysResetTheCrashCounterAndAltControlIsTheDeveloper)
{
    QVLoginViewController &login = open();
    answerNoUpdate();
    for (int i = 0; i < 5; ++i)
        login.backDoor();
    EXPECT_EQ(login.session().num, 5);
    login.nameText()->setFocus();
    // Sends a key event built by hand, because Qt's modifiers() describes the state just after the
    // event. The caller can then state exactly what is held: a press includes its own key, a
    // release no longer does.
    const auto modifierChange = [&](int key, Qt::KeyboardModifiers held,
                                    QEvent::Type type = QEvent::KeyPress) {
        QKeyEvent event(type, key, held);
        QApplication::sendEvent(login.nameText(), &event);
    };
    // Any change of modifiers clears the count, but Alt alone is not enough for developer mode.
    modifierChange(Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(login.session().num, 0);
    EXPECT_FALSE(login.session().isDeveloper);
    modifierChange(Qt::Key_Control, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_TRUE(login.session().isDeveloper);
    // Raises the count again, so that the 0 below comes from the release and not from the earlier
    // reset.
    login.backDoor();
    // With Control up and Alt still down the pair is broken, which ends developer mode.
    modifierChange(Qt::Key_Control, Qt::AltModifier, QEvent::KeyRelease);
    EXPECT_FALSE(login.session().isDeveloper);
    EXPECT_EQ(login.session().num, 0);
}

TEST_F(LoginWindowTest, ForgottenPasswordOpensTheConfiguredPage)
{
    QVLoginViewController &login = open();
    answerNoUpdate();
    QTest::mouseClick(login.forgetPasswordButton(), Qt::LeftButton);
    ASSERT_EQ(openedURLs.size(), 1u);
    // Path and fragment are compared separately, so a fragment mark that had been escaped into the
    // path would fail both checks. The host is not compared.
    EXPECT_EQ(openedURLs[0].path(), u"/reset/resetpwd.do"_s);
    EXPECT_EQ(openedURLs[0].fragment(), u"step1"_s);
}

TEST_F(LoginWindowTest, TheTestEnvironmentMarkAndTheVersionLabel)
{
    QVLoginViewController &login = open();
    EXPECT_EQ(login.versionButton()->text(), u"V"_s + QVApp::appVersion());
    // Compares two truth values instead of expecting a fixed one, so the test holds whichever
    // server the app is set to.
    EXPECT_EQ(login.testLable()->isVisible(), app().server() == u"Test"_s);
    EXPECT_FALSE(app().isOpened());
}

namespace {

// The tip's red (#F5504A) in a picture of the login window, under the fields where the tip shows.
int tipPixels(QWidget *window, QWidget *tipArea)
{
    const QImage picture = window->grab().toImage();
    // A widget's geometry is given in its parent's coordinates, so the corner is mapped from the
    // parent and not from the tip itself.
    const QRect area(tipArea->parentWidget()->mapTo(window, tipArea->geometry().topLeft()), tipArea->size());
    int red = 0;
    // QRect's bottom() and right() are the last row and column inside, hence <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // The tip's red is 245, 80, 74. The ranges leave room for smoothed letter edges, while
            // white fails on green and blue, and the button's blue fails on red.
            red += c.red() > 220 && c.green() > 60 && c.green() < 110 && c.blue() < 110 ? 1 : 0;
        }
    }
    return red;
}

} // namespace

TEST_F(LoginWindowTest, ATipGoesWhenTheUserTypesOrSwitchesModeAndTheGreyedButtonSaysWhatIsMissing)
{
    QVLoginViewController &login = open();
    answerNoUpdate();
    typeInto(login.nameText(), u"student01"_s);
    typeInto(login.passwordText(), u"wrong"_s);
    QTest::mouseClick(login.loginButton(), Qt::LeftButton);
    ASSERT_EQ(requests.logins.size(), 1u);
    requests.logins.back().success(answer(false, QJsonValue(), u"账号或密码错误"_s));
    ASSERT_EQ(login.tip()->text(), u"账号或密码错误"_s);
    EXPECT_GT(tipPixels(m_window, login.tipStackView()), 0);

    // Retyping the password takes the tip away, on screen too.
    typeInto(login.passwordText(), u"x"_s);
    // One typed character is enough, without a new login. The flag and the picture are checked
    // separately, since one could change without the other.
    EXPECT_TRUE(login.tipStackView()->isHidden());
    EXPECT_EQ(tipPixels(m_window, login.tipStackView()), 0);

    // An error of one mode does not follow the user to the other.
    QTest::mouseClick(login.loginButton(), Qt::LeftButton);
    // The failed login left the button usable, and the password is now "wrongx".
    ASSERT_EQ(requests.logins.size(), 2u);
    requests.logins.back().success(answer(false, QJsonValue(), u"账号或密码错误"_s));
    ASSERT_FALSE(login.tipStackView()->isHidden());
    // The mode is changed by a real click, and the window stays in code mode for the table below.
    QTest::mouseClick(login.smsLoginButton(), Qt::LeftButton);
    EXPECT_TRUE(login.tipStackView()->isHidden());
    EXPECT_EQ(tipPixels(m_window, login.tipStackView()), 0);

    // The greyed button answers a click with the tip of the first missing field, and sends nothing.
    struct Case
    {
        QString name, secret, tip;
    } const greyed[] = {
        {u""_s, u""_s, u"请输入您的手机号码！"_s},
        {u"13800000001"_s, u""_s, u"请输入手机验证码!"_s},
        {u"138"_s, u""_s, u"请输入正确的手机号码！"_s},
    };
    for (const Case &c : greyed) {
        SCOPED_TRACE(c.tip.toStdString());
        login.nameText()->setText(c.name);
        login.passwordText()->setText(c.secret);
        // Called by hand because setText(), unlike typing, does not emit textEdited; the button
        // has to match the fields before the click.
        login.updateLoginButton();
        // The click has to meet a greyed button, or the tip would come from an ordinary login
        // attempt.
        ASSERT_FALSE(login.loginButton()->idEnabled());
        QTest::mouseClick(login.loginButton(), Qt::LeftButton);
        EXPECT_EQ(login.tip()->text(), c.tip);
        EXPECT_FALSE(login.tipStackView()->isHidden());
        EXPECT_GT(tipPixels(m_window, login.tipStackView()), 0);
    }
    // Still the two account logins from above: no click on the greyed button sent anything.
    EXPECT_EQ(requests.logins.size(), 2u);
    typeInto(login.passwordText(), u"2"_s);
    EXPECT_TRUE(login.tipStackView()->isHidden());

    // The account form's own missing field, blanks counting as nothing.
    QTest::mouseClick(login.accountLoginButton(), Qt::LeftButton);
    // The account form has kept "wrongx" as its password, so the blank name is the one thing
    // missing.
    login.nameText()->setText(u"  "_s);
    login.updateLoginButton();
    QTest::mouseClick(login.loginButton(), Qt::LeftButton);
    EXPECT_EQ(login.tip()->text(), u"请输入您的账号！"_s);
}
