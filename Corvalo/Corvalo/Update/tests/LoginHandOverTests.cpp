/*
 * Follows the hand-over from the login window to the update window and back: the answer to the
 * version request makes the factory build the update window, and ignoring the offer asks for a
 * login window that signs in with no second check. Both windows work on the same app object, which
 * carries the give-up flag across.
 */
#include "LoginTestSupport.h"
#include "UpdateTestSupport.h"

using namespace Qt::StringLiterals;

// The login window's update check opens the update window through the window factory.
class LoginToUpdateTest : public LoginWindowTest
{
protected:
    void SetUp() override
    {
        LoginWindowTest::SetUp();
        // This must be registered before open(), since the answer to the login window's check is
        // what asks the factory for the window.
        factory.makers[u"Update"_s] = [this] { return new QVUpdateViewController(app(), updateServices); };
    }

    FakeUpdateServices updateServices;
};

TEST_F(LoginToUpdateTest, AnOfferOrdersTheLoginWindowOutAndShowsTheUpdateWindow)
{
    open();
    ASSERT_EQ(requests.updates.size(), 1u);
    requests.updates[0].success(answer(
        true, QJsonObject{{u"version"_s, u"1.2.0"_s}, {u"updateType"_s, 0}, {u"spaceSize"_s, u"86MB"_s}}));
    ASSERT_EQ(factory.windows.size(), 1u);
    auto *update = qobject_cast<QVUpdateViewController *>(factory.windows[0].data());
    ASSERT_NE(update, nullptr);
    EXPECT_TRUE(update->isVisible());
    EXPECT_FALSE(m_window->isVisible());
    // The login window is only hidden; the guarded pointer shows that it still exists.
    EXPECT_FALSE(m_window.isNull());
    EXPECT_EQ(update->updateModel()->version, u"1.2.0"_s);
    EXPECT_TRUE(requests.logins.empty());
}

TEST_F(LoginToUpdateTest, TheIgnoredVersionLetsTheLoginWindowSignInByItself)
{
    app().userDefaults().setValue(u"AutoLogin"_s, true);
    app().userDefaults().setValue(u"Account"_s, u"student01"_s);
    // The password is filed under bundle id, slash and account, so the account here must match the
    // one stored above.
    keychain.passwords[app().appBundleID() + u"/student01"_s] = u"pw"_s;
    open();
    requests.updates[0].success(answer(true, QJsonObject{{u"version"_s, u"1.2.0"_s}, {u"updateType"_s, 0}}));
    auto *update = qobject_cast<QVUpdateViewController *>(factory.windows.at(0).data());
    ASSERT_NE(update, nullptr);
    QTest::qWait(0);
    QTest::mouseClick(update->ignoreButton(), Qt::LeftButton);
    QTest::qWait(0);
    // The fake only counts the wish for a login window, so the test opens the next one itself.
    ASSERT_EQ(updateServices.loginWindows, 1);
    EXPECT_TRUE(app().isGiveUP());
    // The login window that follows: no check, auto-login at once.
    delete m_window.data();
    open();
    EXPECT_EQ(requests.updates.size(), 1u);
    ASSERT_EQ(requests.logins.size(), 1u);
    EXPECT_EQ(requests.logins[0].name, u"student01"_s);
}
