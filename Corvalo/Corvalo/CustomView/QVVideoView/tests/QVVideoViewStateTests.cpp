/*
 * Checks what a member tile shows for a given viewer and member record. Most tests sign in with a
 * role, register a member from JSON, hand it to a fresh tile by openID or as a record, and read
 * the tile's controls back. A table covers the combinations of role, microphone, camera, ban and
 * enlarged state, and other tests look at drawn pixels, unknown IDs, the messaging link and
 * avatars. Avatars load asynchronously, so those tests wait before they judge the final picture.
 */
#include "Eventually.h"
#include "QVVideoViewFixture.h"

#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "PictureFixtures.h"

namespace {

// What one tile should show. The images are compared only while their control is shown, so rows
// with a hidden control leave them empty.
struct Expected
{
    bool micShown;
    QString micImage; // checked when shown
    bool gifShown;
    bool cameraShown;
    QString cameraImage;
    bool changeMaxShown;
    bool hideButtonShown;
    // Not compared on the user's own tile, and neither is the tip, so the values in those two rows
    // have no effect.
    bool hideButtonEnabled;
    QString hideButtonImage; // checked when shown
    QString hideButtonTip;
};

// One row of the table: userRole is the role of the viewer who signs in, while the role of the
// member looked at is inside the member JSON. The label names the row in a failure message.
struct StateCase
{
    const char *label;
    QString userRole;
    QString member;
    Expected expected;
};

// Both tips stand before kCases because objects in one source file are built in order of
// definition, and the table copies them at start-up.
const QString kEnabledTip = u"关闭该学员摄像头"_s;
const QString kDisabledTip = u"摄像头关闭状态不可点击"_s;

// The values after each member follow the order of Expected. In the banned student's row micState
// and camState are both 1, yet the banned icons and a disabled hide button are expected, so a ban
// wins over the state. A record without micState expects the switched-off microphone. For the
// speaking teacher the animation takes the microphone button's place. When a row changes, keep the
// tip in step with the enabled flag, as they go together in each row.
const StateCase kCases[] = {
    {"student sees a student, microphone and camera on",
     u"2"_s,
     uR"({"openID": "s", "userRole": "2", "realName": "小红", "micState": 1, "camState": 1})"_s,
     {true, u"小窗口麦克风"_s, false, true, u"小窗口摄像头"_s, false, true, true, u"关闭他人"_s,
      kEnabledTip}},
    {"student sees a banned student",
     u"2"_s,
     uR"({"openID": "s", "userRole": "2", "banState": 1, "banWebcamState": 1, "micState": 1, "camState": 1})"_s,
     {true, u"小窗口麦克风禁用"_s, false, true, u"小窗口摄像头禁用"_s, false, true, false,
      u"关闭他人不可点"_s, kDisabledTip}},
    {"student sees a student with both off",
     u"2"_s,
     uR"({"openID": "s", "userRole": "2", "micState": 2, "camState": 2})"_s,
     {true, u"小窗口麦克风关闭"_s, false, true, u"小窗口摄像头关闭"_s, false, true, false,
      u"关闭他人不可点"_s, kDisabledTip}},
    {"student sees the enlarged student",
     u"2"_s,
     uR"({"openID": "s", "userRole": "2", "micState": 1, "camState": 1, "bigCameState": 1})"_s,
     {true, u"小窗口麦克风"_s, false, true, u"小窗口摄像头"_s, false, false, false, {}, kDisabledTip}},
    {"teacher sees a student with the camera on",
     u"1"_s,
     uR"({"openID": "s", "userRole": "2", "micState": 1, "camState": 1})"_s,
     {true, u"小窗口麦克风"_s, false, true, u"小窗口摄像头"_s, true, true, true, u"关闭他人"_s, kEnabledTip}},
    {"teacher sees the enlarged student",
     u"1"_s,
     uR"({"openID": "s", "userRole": "2", "micState": 1, "camState": 1, "bigCameState": 1})"_s,
     {true, u"小窗口麦克风"_s, false, true, u"小窗口摄像头"_s, false, false, false, {}, kDisabledTip}},
    {"teacher sees a student whose camera is banned",
     u"1"_s,
     uR"({"openID": "s", "userRole": "2", "banWebcamState": 1, "camState": 1})"_s,
     {true, u"小窗口麦克风关闭"_s, false, true, u"小窗口摄像头禁用"_s, false, true, false,
      u"关闭他人不可点"_s, kDisabledTip}},
    {"teacher sees a student whose camera is off",
     u"1"_s,
     uR"({"openID": "s", "userRole": "2", "camState": 2})"_s,
     {true, u"小窗口麦克风关闭"_s, false, true, u"小窗口摄像头关闭"_s, false, true, false,
      u"关闭他人不可点"_s, kDisabledTip}},
    {"teacher's own tile",
     u"1"_s,
     uR"({"openID": "42", "userRole": "1", "micState": 1, "camState": 1})"_s,
     {false, {}, false, false, {}, true, false, true, {}, kEnabledTip}},
    {"student sees the speaking teacher",
     u"2"_s,
     uR"({"openID": "t", "userRole": "1", "micState": 1, "camState": 1})"_s,
     {false, {}, true, false, {}, false, true, true, u"关闭他人"_s, kEnabledTip}},
    {"student sees the silent teacher",
     u"2"_s,
     uR"({"openID": "t", "userRole": "1", "micState": 2, "camState": 2})"_s,
     {true, u"小窗口麦克风关闭"_s, false, false, {}, false, true, false, u"关闭他人不可点"_s, kDisabledTip}},
    {"student's own tile",
     u"2"_s,
     uR"({"openID": "42", "userRole": "2", "micState": 1, "camState": 1})"_s,
     {true, u"小窗口麦克风"_s, false, true, u"小窗口摄像头"_s, false, false, true, {}, kEnabledTip}},
};

} // namespace

TEST_F(QVVideoViewTest, stateTableOverMemberRecords)
{
    for (const StateCase &c : kCases) {
        SCOPED_TRACE(c.label);
        // The viewer's role is set before the tile is made and filled, because the same member
        // looks different to a teacher and to a student.
        signIn(c.userRole);
        auto tile = makeTile();
        tile->initCloseOtherCameraBtnState();
        // The record must be registered before setOpenID(), which finds the member by its ID.
        const QVMember m = member(c.member);
        tile->setOpenID(m->openID);
        const Expected &e = c.expected;
        // Several rows use the ID s. Comparing with the record just made shows that the tile found
        // this row's member and not one left from an earlier row.
        ASSERT_EQ(tile->userModel(), m);
        EXPECT_EQ(tile->name()->text(), m->realName());
        // The tile itself is never shown here, so isVisible() would be false for every control.
        // isHidden() tells whether the control was hidden on its own account.
        EXPECT_EQ(!tile->MIC()->isHidden(), e.micShown);
        if (e.micShown) {
            EXPECT_TRUE(sameImage(tile->MIC()->defaultIcon(), e.micImage)) << e.micImage.toStdString();
        }
        EXPECT_EQ(!tile->micGifImageView()->isHidden(), e.gifShown);
        EXPECT_EQ(!tile->camera()->isHidden(), e.cameraShown);
        if (e.cameraShown) {
            EXPECT_TRUE(sameImage(tile->camera()->defaultIcon(), e.cameraImage))
                << e.cameraImage.toStdString();
        }
        EXPECT_EQ(!tile->changeMax()->isHidden(), e.changeMaxShown);
        QVCustomChangeImageButton *hide = tile->closeOtherCameraBtn();
        EXPECT_EQ(!hide->isHidden(), e.hideButtonShown);
        // The user's own tile is left out: its hide button is not shown in either row, so its
        // enabled state and tip do not matter.
        if (m->openID != u"42"_s) {
            EXPECT_EQ(hide->isEnabled(), e.hideButtonEnabled);
            EXPECT_EQ(hide->toolTip(), e.hideButtonTip);
        }
        if (e.hideButtonShown) {
            EXPECT_TRUE(sameImage(hide->shownImage(), e.hideButtonImage)) << e.hideButtonImage.toStdString();
        }
        EXPECT_EQ(tile->toolsLayerColor(), QColor::fromRgbF(8 / 255.0, 8 / 255.0, 8 / 255.0, 0.7));
    }
}

// The second tile shows that white belongs to the teacher's name and is not simply the colour of
// all names.
TEST_F(QVVideoViewTest, teacherNameIsWhite)
{
    auto tile = makeTile();
    tile->setUserModel(member(uR"({"openID": "t", "userRole": "1", "realName": "王老师"})"_s));
    EXPECT_EQ(tile->name()->palette().color(QPalette::WindowText), QColor(u"#FFFFFF"_s));
    auto other = makeTile();
    other->setUserModel(member(uR"({"openID": "s", "userRole": "2", "realName": "小红"})"_s));
    EXPECT_NE(other->name()->palette().color(QPalette::WindowText), QColor(u"#FFFFFF"_s));
}

// Draws real tiles and samples single points, which catches a right icon that is covered or
// painted in the wrong place. The second case has no micState but a ban, and expects a grey icon
// instead of a white one.
TEST_F(QVVideoViewTest, pixelsFollowTheState)
{
    struct PixelCase
    {
        QString member;
        QRgb micCentre;
    } cases[] = {
        {uR"({"openID": "s", "userRole": "2", "micState": 1, "camState": 1})"_s, qRgb(255, 255, 255)},
        {uR"({"openID": "s", "userRole": "2", "banState": 1, "camState": 1})"_s, qRgb(0x8c, 0x8c, 0x8c)},
    };
    for (const PixelCase &c : cases) {
        auto tile = makeTile();
        tile->show();
        tile->setUserModel(member(c.member));
        const QImage image = tile->grab().toImage();
        // The microphone icon's capsule, in the middle of its 24-point button.
        const QPoint micAt = tile->MIC()->geometry().topLeft() + QPoint(12, 8);
        // The mask drops the alpha byte, so only red, green and blue are compared.
        EXPECT_EQ(image.pixel(micAt) & 0xffffff, c.micCentre & 0xffffff) << c.member.toStdString();
        // The avatar's grey sits in the middle of the tile.
        const QColor avatar = image.pixelColor(tile->width() / 2, tile->height() / 2 - 45);
        EXPECT_NEAR(avatar.red(), 0xC9, 2);
        EXPECT_NEAR(avatar.blue(), 0xDF, 2);
        // The tool bar is dark: 8/255 at 70 % over whatever lies below.
        const QColor bar = image.pixelColor(10, 16);
        // Even over pure white the bar stays below the limit: 0.7 × 8 + 0.3 × 255 is about 82.
        EXPECT_LT(bar.red(), 90);
        tile->hide();
    }
}

// An ID that no member has clears the tile's record and is still remembered as its openID, while
// the name drawn for the previous member stays.
TEST_F(QVVideoViewTest, unknownOpenIdKeepsTheDrawing)
{
    auto tile = makeTile();
    tile->setOpenID(member(uR"({"openID": "s", "userRole": "2", "realName": "小红"})"_s)->openID);
    tile->setOpenID(u"nobody"_s);
    EXPECT_EQ(tile->userModel(), nullptr);
    EXPECT_EQ(tile->openID(), u"nobody"_s);
    EXPECT_EQ(tile->name()->text(), u"小红"_s);
}

TEST_F(QVVideoViewTest, theMessagingLinkIsFetchedOnFirstUse)
{
    // The link is shared by the whole process, so an earlier test may have made it already. The
    // first check has a meaning only if none exists yet.
    const bool madeBefore = IMManager::isShared();
    auto tile = makeTile();
    if (!madeBefore) {
        EXPECT_FALSE(IMManager::isShared()) << "a new tile leaves the link alone";
    }
    EXPECT_EQ(&tile->imManager(), &IMManager::sharedIM());
    EXPECT_TRUE(IMManager::isShared());
}

// With role 2 the button shows only on the user's own tile, 42. With role 1 it shows on both
// tiles.
TEST_F(QVVideoViewTest, offMicButtonRule)
{
    const struct
    {
        QString userRole;
        QString memberId;
        bool shown;
    } cases[] = {
        {u"2"_s, u"42"_s, true},
        {u"2"_s, u"s"_s, false},
        {u"1"_s, u"s"_s, true},
        {u"1"_s, u"42"_s, true},
    };
    for (const auto &c : cases) {
        signIn(c.userRole);
        auto tile = makeTile();
        // The member's role is 2 in all four cases, even for 42 under a signed-in teacher, so only
        // the viewer's role and the ID vary.
        tile->setUserModel(member(uR"({"openID": "%1", "userRole": "2"})"_s.arg(c.memberId)));
        EXPECT_EQ(tile->isShowDownMIC(), c.shown) << c.userRole.toStdString() << c.memberId.toStdString();
    }
}

// Follows one tile through three stages: the default at once, the loaded picture later, and the
// default again for a member whose picture cannot be loaded.
TEST_F(QVVideoViewTest, avatarShowsTheDefaultThenTheLoadedImage)
{
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString path = m_dir.filePath(u"avatar.png"_s);
    ASSERT_TRUE(red.save(path));
    auto tile = makeTile();
    tile->setUserModel(member(
        uR"({"openID": "s", "userRole": "2", "avatar": "%1"})"_s.arg(QUrl::fromLocalFile(path).toString())));
    // Checked without returning to the event loop, so the download cannot have been delivered yet.
    EXPECT_TRUE(sameImage(tile->avatarImage(), u"头像_默认"_s));
    // The size tells the pictures apart: the test's red square is 40 by 40.
    ASSERT_EQ_EVENTUALLY(tile->avatarImage().size(), QSize(40, 40));
    const QImage drawn = tile->grab().toImage();
    EXPECT_EQ(drawn.pixel(tile->width() / 2, tile->height() / 2) & 0xffffff, 0xff0000u);
    // A broken address keeps the default.
    tile->setUserModel(
        member(uR"({"openID": "s2", "userRole": "2", "avatar": "file:///nonexistent/a.png"})"_s));
    // Gives the failed load time to report. The red picture was on this tile before, so the check
    // also shows that one member's avatar does not stay for the next.
    QTest::qWait(50);
    EXPECT_TRUE(sameImage(tile->avatarImage(), u"头像_默认"_s));
}

// The file is named .png but holds SVG data, so neither the name nor a successful download may be
// enough for the picture to show.
TEST_F(QVVideoViewTest, aVectorAvatarKeepsTheDefault)
{
    const QString path = m_dir.filePath(u"avatar.png"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(picturetest::svgBytes());
    // Closing writes the buffered bytes out before the loader reads the file.
    file.close();
    const QString address = QUrl::fromLocalFile(path).toString();
    auto tile = makeTile();
    tile->setUserModel(member(uR"({"openID": "s", "userRole": "2", "avatar": "%1"})"_s.arg(address)));
    // Downloaded, then decoded off the main thread: nothing of it shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_loader.cachedData(address).has_value(); }));
    // The default shows from the start, so without both waits the last check would pass before the
    // picture had been tried at all.
    picturetest::settlePictureDecoding();
    EXPECT_TRUE(sameImage(tile->avatarImage(), u"头像_默认"_s));
}
