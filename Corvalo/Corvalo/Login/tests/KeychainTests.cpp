// The keychain through qtkeychain: against a real gnome-keyring in a private D-Bus session, and
// where no Secret Service answers at all. run-with-keyring.sh starts the first.
#include "EntrySchoolSupport.h"
#include "TemporaryAppSetup.h"

#include "Corvalo/Login/QVKeychainPasswordStore.h"

#include <QDirIterator>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Turns the store's callback into a return value by running the event loop until the callback sets
// done. A result of nullopt means that nothing was found; after ten seconds without an answer it
// is nullopt as well, but then the test has also failed.
std::optional<QString> readBack(QVPasswordStore &store, const QString &service, const QString &account)
{
    bool done = false;
    std::optional<QString> password;
    store.readPassword(service, account, [&](const std::optional<QString> &found) {
        password = found;
        done = true;
    });
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so needs a
    // function returning void.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    return password;
}

class KeyringTest : public EntrySchoolTest
{
protected:
    QVPasswordStore &keychain() override { return m_store; }

    // The next run of the client: a new QVApp over the same settings.
    void restart()
    {
        // The windows go while the app they ran with still exists. A QPointer whose window is
        // already gone gives null, which delete accepts.
        for (const QPointer<QWidget> &window : m_factory.windows)
            delete window.data();
        m_factory.windows.clear();
        const QVApp::Setup setup = temporaryAppSetup(m_dir);
        m_app->setWindowFactory(nullptr);
        // make_unique builds the new QVApp before the assignment destroys the old one, so for a
        // moment there are two. The network layer is detached first and attached again once m_app
        // holds the new one.
        QVNetwork::setApp(nullptr);
        m_app = std::make_unique<QVApp>(setup);
        QVNetwork::setApp(m_app.get());
        m_app->setWindowFactory(&m_factory);
        // Built from *m_app, so the object made for the previous app has to be replaced with it.
        m_updateServices = std::make_unique<RecordingUpdateServices>(*m_app, *m_mounter);
    }

    QVKeychainPasswordStore m_store;
};

} // namespace

TEST_F(KeyringTest, PasswordLoginSavesThePasswordAndTheNextStartSignsInByItself)
{
    setOffer(QJsonValue());
    QVLoginViewController *login = openFirstLoginWindow();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(waitForRoute(u"/rest/v1/appVersion/getNewestVersionV2"_s, 1));
    QTest::mouseClick(login->autoLoginButton(), Qt::LeftButton);
    login->nameText()->setFocus();
    QTest::keyClicks(login->nameText(), u"student01"_s);
    login->passwordText()->setFocus();
    QTest::keyClicks(login->passwordText(), u"Secret+2024=/ok"_s);
    QTest::keyClick(login->passwordText(), Qt::Key_Return);
    // A refused save leaves Account unset, so its appearance shows that the keychain has accepted
    // the password and can be read back.
    ASSERT_TRUE(waitFor(
        [&] { return m_app->userDefaults().value(u"Account"_s).toString() == u"student01"_s; }, 10000));
    EXPECT_EQ(readBack(m_store, QVApp::appBundleID(), u"student01"_s), u"Secret+2024=/ok"_s);
    // Nowhere in the settings in clear.
    QFile defaults(m_dir.filePath(u"defaults.ini"_s));
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
    EXPECT_FALSE(defaults.readAll().contains("Secret+2024"));

    restart();
    ASSERT_NE(openFirstLoginWindow(), nullptr);
    // The school's record runs on across restart(): request 1 is the typed login, so the automatic
    // one is the second, at index 1.
    ASSERT_TRUE(waitForRoute(u"/rest/auth/v1/accountLogon.do"_s, 2));
    const auto logins = m_school->requests(u"/rest/auth/v1/accountLogon.do"_s);
    EXPECT_EQ(logins[1].value(u"account"_s), u"student01"_s);
    EXPECT_EQ(logins[1].value(u"password"_s), u"Secret+2024=/ok"_s);
    ASSERT_TRUE(waitFor([&] { return m_app->userInfo() != nullptr; }));
    EXPECT_EQ(m_app->userInfo()->openId, u"10001"_s);
}

TEST(NoSecretService, ReadsFindNothingAndSavesFail)
{
    QVKeychainPasswordStore store;
    EXPECT_EQ(readBack(store, QVApp::appBundleID(), u"student01"_s), std::nullopt);
    // saved starts as true, so the last check passes only if the callback really delivered false.
    bool done = false, saved = true;
    store.savePassword(QVApp::appBundleID(), u"student01"_s, u"pw"_s, [&](bool ok) {
        saved = ok;
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    EXPECT_FALSE(saved);
    // No plaintext fallback anywhere under the configuration folders.
    for (const QString &folder : {QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                                  QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)}) {
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // The shift binds tighter than the comparison, so this limits reading to files under 1
            // MiB (1048576 bytes). Files that cannot be opened are passed over.
            if (file.size() < 1 << 20 && file.open(QIODevice::ReadOnly)) {
                // The account is searched for and not the password, since two letters such as pw
                // would turn up by chance in unrelated files.
                EXPECT_FALSE(file.readAll().contains("student01")) << file.fileName().toStdString();
            }
        }
    }
}
