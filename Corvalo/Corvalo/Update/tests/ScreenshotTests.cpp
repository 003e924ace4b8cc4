// The entry windows as the user sees them, saved as pictures (CORVALO_SCREENSHOT_DIR, else the system's
// temporary folder), with the colours the windows fix checked in them. Run under Xvfb to look at them.
#include "LoginTestSupport.h"
#include "UpdateTestSupport.h"

#include "Corvalo/Login/QVImageVerifyView.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString shotPath(const QString &name)
{
    const QString folder = qEnvironmentVariable("CORVALO_SCREENSHOT_DIR", QDir::tempPath());
    QDir().mkpath(folder);
    return QDir(folder).filePath(name + u".png"_s);
}

// The window's picture once a turn of the event loop no longer changes it: what the last step
// posted has been laid out and painted.
QImage settledPicture(QWidget *window)
{
    QImage before;
    QImage now;
    const bool settled = QTest::qWaitFor(
        [&] {
            before = std::exchange(now, window->grab().toImage());
            return !before.isNull() && before == now;
        },
        30000);
    EXPECT_TRUE(settled) << "the window kept changing";
    return now;
}

QImage save(QWidget *window, const QString &name)
{
    const QImage image = settledPicture(window);
    EXPECT_TRUE(image.save(shotPath(name)));
    return image.scaled(window->size());
}

// The colour under the middle of a child, in the window picture.
QColor colourAt(const QImage &shot, QWidget *window, QWidget *child, QPoint offset = {})
{
    return shot.pixelColor(child->mapTo(window, child->rect().center() + offset));
}

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

class LoginScreenshotTest : public LoginWindowTest
{
};

TEST_F(LoginScreenshotTest, BothModesATipAndTheCaptcha)
{
    QVLoginViewController &login = open();
    answerNoUpdate();
    typeInto(login.nameText(), u"student01"_s);
    typeInto(login.passwordText(), u"Secret+2024"_s);
    QWidget *window = m_window;
    QImage shot = save(window, u"login-password"_s);
    EXPECT_TRUE(near(colourAt(shot, window, login.accountLine()), QColor(0x1D, 0x92, 0xF9)));
    EXPECT_TRUE(near(colourAt(shot, window, login.loginButton(), {-100, 0}), QColor(0x1e, 0x93, 0xfa)));

    login.changeLoginTypeAction(login.smsLoginButton());
    typeInto(login.nameText(), u"13800000001"_s);
    shot = save(window, u"login-code"_s);
    EXPECT_TRUE(near(colourAt(shot, window, login.smsLine()), QColor(0x1D, 0x92, 0xF9)));
    EXPECT_TRUE(login.accountLine()->isHidden());

    login.login();
    shot = save(window, u"login-tip"_s);
    EXPECT_EQ(login.tip()->text(), u"请输入手机验证码!"_s);
    EXPECT_FALSE(login.tipStackView()->isHidden());

    login.sendVerifyCodeWithSender(login.smsSendButton());
    requests.codes.back().success(answer(false));
    QImage picture(96, 32, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    requests.pictures.back().success(bytes);
    shot = save(window, u"login-captcha"_s);
    // The window under the captcha is dimmed: its white turns dark.
    const QColor dimmed =
        colourAt(shot, window, login.verifyView(), {0, -login.verifyView()->height() / 2 + 5});
    EXPECT_LT(dimmed.lightness(), 110);
}

class UpdateScreenshotTest : public UpdateWindowTest
{
};

TEST_F(UpdateScreenshotTest, TheFourStates)
{
    QVUpdateViewController &update = open(offer(0, u"修复若干问题\n提升稳定性\n新增课堂聊天表情"_s));
    const QColor blue(0x1D, 0x92, 0xF9);
    const QColor orange(0xF5, 0x77, 0x4A);
    const std::pair<quint64, QColor> states[] = {{0, blue}, {1, orange}, {2, blue}, {3, blue}};
    for (const auto &[state, corner] : states) {
        update.changeType(state);
        settle();
        const QImage shot = save(&update, u"update-state-%1"_s.arg(state));
        EXPECT_TRUE(near(shot.pixelColor(2, 2), corner)) << state;
    }
}
