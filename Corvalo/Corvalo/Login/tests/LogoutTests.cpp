// Signing out: the order of the steps (the server is told while the token is still set), the
// session's tokens dropped, and a fresh login window over closed windows, whatever the answer.
#include "Corvalo/Login/QVLogout.h"
#include "Corvalo/QVAppManager/QVApp/QVAppServices.h"
#include "QVAppFixture.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Hands out raw pointers but keeps the widgets itself. They live as long as the factory, so the
// test can still look at the newest one after QVLogout() has returned.
class LoginWindows final : public QVWindowFactory
{
public:
    QWidget *instantiateInitialController(const QString &storyboard) override
    {
        made.append(storyboard);
        windows.push_back(std::make_unique<QWidget>());
        return windows.back().get();
    }
    QStringList made;
    std::vector<std::unique_ptr<QWidget>> windows;
};

class LogoutTest : public QVAppTest
{
protected:
    QVLogoutServices services()
    {
        QVLogoutServices s;
        s.app = &app();
        s.leaveMedia = [this] { steps.append(u"media"_s); };
        s.disconnectLinks = [this] { steps.append(u"links"_s); };
        s.logoutRequest = [this](QVSuccessBlock success, QVFailureBlock failure) {
            // The token is read at the moment of the request. Dropped any earlier, it would leave
            // the step as a bare "request " and the comparison of the steps would fail.
            steps.append(u"request "_s + app().userToken());
            if (answerFails)
                failure(QVNetworkError{});
            else
                success(QJsonValue(true));
        };
        s.clearTimetablePage = [this] { steps.append(u"timetable"_s); };
        // Puts the number of windows made so far into the step: "close 0" shows that closing came
        // first, while a login window made too early would give "close 1".
        s.closeWindows = [this] { steps.append(u"close "_s + QString::number(windows.made.size())); };
        return s;
    }

    LoginWindows windows;
    QStringList steps;
    bool answerFails = false;
};

TEST_F(LogoutTest, LeavesTellsTheServerDropsTheTokensAndShowsAFreshLogin)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed answer" : "answered");
        answerFails = fails;
        steps.clear();
        // The list of names starts anew in the second round, but the widgets of the first stay in
        // windows.windows, which is why the visible one is looked up with back().
        windows.made.clear();
        app().setWindowFactory(&windows);
        app().setIsLogout(false);
        app().setUserToken(u"user-token"_s);
        app().setYyToken(u"yy-token"_s);
        app().setAliyunToken(u"aliyun-token"_s);

        QVLogout(services());
        EXPECT_EQ(steps, (QStringList{u"media"_s, u"links"_s, u"request user-token"_s, u"timetable"_s,
                                      u"close 0"_s}));
        EXPECT_TRUE(app().isLogout());
        EXPECT_TRUE(app().userToken().isEmpty());
        EXPECT_TRUE(app().yyToken().isEmpty());
        EXPECT_TRUE(app().aliyunToken().isEmpty());
        ASSERT_EQ(windows.made, QStringList{u"Login"_s}) << "the login window is made after the others close";
        EXPECT_TRUE(windows.windows.back()->isVisible());
        // The factory is a member of this fixture and is destroyed before the base class part, so
        // the app must let go of it first.
        app().setWindowFactory(nullptr);
    }
}

} // namespace
