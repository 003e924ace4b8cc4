/*
 * Drives the login window's image captcha with requests that are answered by hand. A test takes a
 * recorded request from the fixture's lists and calls its success or failure, so it decides when
 * an answer arrives and can check the state in between. A refused code request brings the captcha
 * up; confirming it sends the code request again with the typed text, and that second answer
 * closes the view or marks it. codeMode() has to come first, because it opens the window these
 * steps act on.
 */
#include "LoginTestSupport.h"

#include "Corvalo/Login/QVImageVerifyView.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// Gives encoded bytes rather than an image, because that is what a picture request's success
// takes.
QByteArray png(const QColor &color)
{
    QImage image(96, 32, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill is what makes the picture defined.
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class CaptchaTest : public LoginWindowTest
{
protected:
    // Leaves the window in code mode with a number filled in, so a test can request a code at
    // once. The update check is answered before the mode changes.
    QVLoginViewController &codeMode()
    {
        QVLoginViewController &login = open();
        answerNoUpdate();
        login.changeLoginTypeAction(login.smsLoginButton());
        login.nameText()->setText(u"13800000001"_s);
        return login;
    }
};

TEST_F(CaptchaTest, ARefusedCodeRequestBringsUpTheCaptchaAndARightAnswerLetsItThrough)
{
    QVLoginViewController &login = codeMode();
    QTest::mouseClick(login.smsSendButton(), Qt::LeftButton);
    ASSERT_EQ(requests.codes.size(), 1u);
    EXPECT_TRUE(requests.codes[0].imgVerifyVal.isEmpty());
    // A refusal comes through success, since the request itself got an answer; failure stands for
    // a transport error.
    requests.codes[0].success(answer(false, QJsonValue(), u"请先完成图形验证"_s));
    QVImageVerifyView *captcha = login.verifyView();
    ASSERT_NE(captcha, nullptr);
    EXPECT_TRUE(login.tipStackView()->isHidden());
    EXPECT_TRUE(login.smsSendButton()->isEnabled());
    // Pinned 37 below the top and to the other edges.
    EXPECT_EQ(captcha->geometry(), QRect(0, 37, login.width(), login.height() - 37));
    ASSERT_EQ(requests.pictures.size(), 1u);
    requests.pictures[0].success(png(Qt::blue));
    EXPECT_FALSE(captcha->image()->icon().isNull());

    // An empty answer is not handed over and the button stays usable.
    QTest::mouseClick(captcha->confirmButton(), Qt::LeftButton);
    // Still the one request from before the captcha came up.
    EXPECT_EQ(requests.codes.size(), 1u);
    EXPECT_TRUE(captcha->confirmButton()->idEnabled());

    QTest::keyClicks(captcha->inputText(), u"k7p2"_s);
    QTest::mouseClick(captcha->confirmButton(), Qt::LeftButton);
    // The button is off while the second request waits for its answer; a refusal turns it on
    // again, as the next test shows.
    EXPECT_FALSE(captcha->confirmButton()->idEnabled());
    ASSERT_EQ(requests.codes.size(), 2u);
    EXPECT_EQ(requests.codes[1].imgVerifyVal, u"k7p2"_s);
    EXPECT_EQ(requests.codes[1].kind, 0);
    requests.codes[1].success(answer(true));
    // Acceptance closes the view and clears the typed answer from the session, so it is not left
    // over for a later request.
    EXPECT_EQ(login.verifyView(), nullptr);
    EXPECT_FALSE(login.session().imgVerifyVal.has_value());
    EXPECT_EQ(login.session().timers, 60);
}

TEST_F(CaptchaTest, AWrongAnswerMarksTheViewAndTheMarkStays)
{
    QVLoginViewController &login = codeMode();
    // The sender decides the kind of request: the audio button gives kind 1 here, the SMS button
    // gave kind 0 above.
    login.sendVerifyCodeWithSender(login.audioSendButton());
    requests.codes[0].success(answer(false));
    QVImageVerifyView *captcha = login.verifyView();
    ASSERT_NE(captcha, nullptr);
    EXPECT_TRUE(captcha->icon()->isHidden());
    captcha->inputText()->setText(u"xxxx"_s);
    captcha->confirmAction();
    ASSERT_EQ(requests.codes.size(), 2u);
    EXPECT_EQ(requests.codes[1].kind, 1);
    requests.codes[1].success(answer(false));
    // The same object has to stay: a second refusal marks the open view instead of replacing it.
    EXPECT_EQ(login.verifyView(), captcha);
    EXPECT_FALSE(captcha->icon()->isHidden());
    EXPECT_TRUE(captcha->confirmButton()->idEnabled());
    EXPECT_FALSE(login.session().imgVerifyVal.has_value());
    // Typing again does not take the mark away.
    QTest::keyClicks(captcha->inputText(), u"k"_s);
    EXPECT_FALSE(captcha->icon()->isHidden());
}

TEST_F(CaptchaTest, ClosingTheCaptchaForgetsItSoTheNextRefusalShowsANewOne)
{
    QVLoginViewController &login = codeMode();
    login.sendVerifyCodeWithSender(login.smsSendButton());
    requests.codes[0].success(answer(false));
    // The pointer is guarded because the view is destroyed after closing; it turns null then,
    // which the last check relies on.
    QPointer<QVImageVerifyView> first = login.verifyView();
    first->inputText()->setText(u"k7p2"_s);
    // This sends codes[1], which is still unanswered when the view closes.
    first->confirmAction();
    QTest::mouseClick(first->closeButton(), Qt::LeftButton);
    EXPECT_EQ(login.verifyView(), nullptr);
    EXPECT_FALSE(login.session().imgVerifyVal.has_value());
    // The answer of the closed view was refused: a new captcha comes up.
    requests.codes[1].success(answer(false));
    ASSERT_NE(login.verifyView(), nullptr);
    EXPECT_NE(login.verifyView(), first.data());
    EXPECT_TRUE(login.verifyView()->isVisible());
    // Runs the event loop once so that a deferred deletion of the closed view can take place.
    QTest::qWait(0);
    EXPECT_TRUE(first.isNull());
}

TEST_F(CaptchaTest, APictureClickLoadsANewOneAndAFailureEmptiesIt)
{
    QVLoginViewController &login = codeMode();
    login.sendVerifyCodeWithSender(login.smsSendButton());
    requests.codes[0].success(answer(false));
    QVImageVerifyView *captcha = login.verifyView();
    requests.pictures[0].success(png(Qt::red));
    EXPECT_FALSE(captcha->image()->icon().isNull());
    QTest::mouseClick(captcha->image(), Qt::LeftButton);
    ASSERT_EQ(requests.pictures.size(), 2u);
    // The red picture must go too: a failed reload leaves the image empty, not showing the
    // previous picture.
    requests.pictures[1].failure(transportError(u"offline"_s));
    EXPECT_TRUE(captcha->image()->icon().isNull());
}

TEST_F(CaptchaTest, ClicksOnTheDimmedAreaStopThere)
{
    QVLoginViewController &login = codeMode();
    login.sendVerifyCodeWithSender(login.smsSendButton());
    requests.codes[0].success(answer(false));
    QVImageVerifyView *captcha = login.verifyView();
    // The code tab lies under the dimmed area: clicking there changes no mode.
    login.changeLoginTypeAction(login.accountLoginButton());
    // Goes through global coordinates because the tab is not a child of the captcha.
    const QPoint overTab =
        captcha->mapFromGlobal(login.smsLoginButton()->mapToGlobal(login.smsLoginButton()->rect().center()));
    ASSERT_TRUE(captcha->rect().contains(overTab));
    // No child of the captcha lies at this point, so the click meets the dimmed area itself.
    EXPECT_EQ(captcha->childAt(overTab), nullptr);
    QTest::mouseClick(captcha, Qt::LeftButton, {}, overTab);
    // Type 0 is the account mode chosen above; a click that reached the code tab would have
    // changed it.
    EXPECT_EQ(login.session().type, 0);
    // Dimmed to black at 70 %.
    const QImage shot = captcha->grab().toImage();
    // The shot is in device pixels: at a ratio of 2, the point (100, 50) is pixel (200, 100).
    const QColor dim = shot.pixelColor(overTab * shot.devicePixelRatio());
    // Lightness runs from 0 to 255. Even white under 70 % black comes to about 76, so 100 leaves
    // some room.
    EXPECT_LT(dim.lightness(), 100);
}
