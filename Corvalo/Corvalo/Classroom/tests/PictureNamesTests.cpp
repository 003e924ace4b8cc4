// Every picture the windows ask for by name is one of our drawings: stills draw something at their
// size, and the animations have several frames.
#include "Corvalo/CustomView/Common/QVPictures.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QGuiApplication>
#include <QMovie>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The names as the windows ask for them; "%1" takes each entry of `fill`.
struct NameGroup
{
    // Used only in the failure trace, to tell which window's pictures a missing name belongs to.
    const char *where;
    QStringList names;
    // Left empty, the names are taken as they stand; otherwise each name must contain "%1".
    QStringList fill = {};
};

// Pairs each name with each entry of the fill: the audio buttons' 2 names and 4 entries give 8
// pictures, "扬声器_开" among them.
QStringList expanded(const NameGroup &group)
{
    if (group.fill.isEmpty())
        return group.names;
    QStringList out;
    for (const QString &name : group.names)
        for (const QString &part : group.fill)
            out.append(name.arg(part));
    return out;
}

const QList<NameGroup> &stills()
{
    // Built on the first call and kept, so the returned reference stays valid for the whole run.
    static const QList<NameGroup> groups{
        {"speak button", {u"可举手"_s, u"正在举手"_s, u"正在上麦未打开"_s, u"禁麦"_s, u"禁止举手"_s}},
        {"title bar",
         {u"教室控制拉出"_s, u"教室控制拉出hover"_s, u"教室控制收起"_s, u"教室控制收起hover"_s, u"录屏"_s,
          u"录屏_选中"_s, u"调音台_关闭"_s, u"调音台_开启"_s, u"录屏上传未选中"_s, u"录屏上传选中"_s}},
        {"teacher card and speakers", {u"MIC_老师_关"_s, u"头像_圆形"_s, u"学员被禁麦"_s, u"学员麦克关"_s}},
        {"controls", {u"送花"_s, u"送花选中"_s, u"麦克风_禁麦"_s, u"下拉"_s, u"圈圈"_s}},
        {"audio buttons", {u"扬声器_%1"_s, u"麦克风_%1"_s}, {u"开"_s, u"关"_s, u"静音"_s, u"不可用"_s}},
        {"chat", {u"头像_圆角"_s, u"手机在线"_s, u"举手_第一"_s, u"表情"_s, u"图片"_s, u"截图"_s}},
        {"stage and quiz", {u"logo大"_s, u"即将上课"_s, u"选中"_s, u"未选中"_s, u"删除"_s, u"显示器"_s}},
        {"video tile",
         {u"关闭他人"_s, u"开启他人"_s, u"关闭他人不可点"_s, u"头像_默认"_s, u"小窗口麦克风"_s,
          u"小窗口麦克风关闭"_s, u"小窗口麦克风禁用"_s, u"小窗口摄像头"_s, u"小窗口摄像头关闭"_s,
          u"小窗口摄像头禁用"_s, u"放大"_s, u"下麦"_s}},
        {"login and timetable",
         {u"box"_s, u"box_sel"_s, u"close"_s, u"open"_s, u"密码"_s, u"手机"_s, u"用户"_s, u"登录标志"_s,
          u"验证码"_s, u"验证码关闭"_s, u"验证码错误"_s, u"技术支持"_s, u"搜索教室_进入"_s}},
        {"update", {u"发现新版本"_s, u"更新失败"_s}},
        {"settings list",
         {u"账号设置_%1"_s, u"文件管理_%1"_s, u"系统检测_%1"_s, u"系统设置_%1"_s, u"视频设置_%1"_s,
          u"问卷调查_%1"_s, u"我的课件_%1"_s, u"摄像头_%1"_s},
         {u"开"_s, u"关"_s, u"不可用"_s}},
        {"settings pages",
         {u"掌声"_s, u"掌声_选中"_s, u"水滴声"_s, u"水滴声_选中"_s, u"电话声"_s, u"电话声_选中"_s,
          u"鸟叫声"_s, u"鸟叫声_选中"_s, u"播放_播放中"_s, u"播放_未播放"_s, u"关闭"_s, u"开启"_s, u"单选"_s,
          u"单选_选中"_s, u"提示"_s, u"摄像头默认图"_s, u"有异常"_s, u"未检测"_s, u"检测通过"_s}},
        {"health", {u"arrow向下"_s, u"录屏目录关闭"_s, u"加载异常"_s}},
    };
    return groups;
}

QStringList animations()
{
    QStringList names{u"上麦按钮Gif"_s, u"老师_Gif"_s, u"学员上麦Gif"_s, u"MIC_Gif"_s, u"loading"_s};
    // The emoji are taken from the app's own list, so one added there is tested without a change
    // here.
    for (const QString &emoji : QVApp::gifList())
        names.append(u"emoji/"_s + emoji);
    return names;
}

// The share of pixels that are drawn (not transparent).
double drawnShare(const QImage &image)
{
    int drawn = 0;
    // A pixel counts once its alpha is above 64 of 255, so faint edges do not pass for a drawing.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 64;
    // An empty image gives 0.0 / 0, which is not a number and so fails the callers' "greater than"
    // checks.
    return double(drawn) / (image.width() * image.height());
}

} // namespace

TEST(PictureNames, EveryStillTheWindowsNameIsDrawn)
{
    for (const NameGroup &group : stills())
        for (const QString &name : expanded(group)) {
            SCOPED_TRACE(std::string(group.where) + ": " + name.toStdString());
            // An assertion ends the test at the first missing picture, with group and name in the
            // trace; a picture that is merely too empty lets the loop go on.
            ASSERT_TRUE(QVControl::hasImageNamed(name));
            const QImage picture = QVControl::imageNamed(name).toImage();
            ASSERT_FALSE(picture.isNull());
            // At 32 by 32, or 1024 pixels, at least 31 have to be drawn.
            EXPECT_GT(drawnShare(picture), 0.03);
        }
}

TEST(PictureNames, EveryAnimationHasFramesThatMove)
{
    for (const QString &name : animations()) {
        SCOPED_TRACE(name.toStdString());
        QMovie *movie = QVControl::movieNamed(name, qApp);
        ASSERT_TRUE(movie->isValid());
        EXPECT_GT(movie->frameCount(), 1);
        ASSERT_TRUE(movie->jumpToFrame(0));
        // A copy of frame 0, which stays the same while the movie moves on.
        const QImage first = movie->currentImage();
        EXPECT_GT(drawnShare(first), 0.03);
        bool moves = false;
        // Stops at the first frame that differs from frame 0. A jump that fails counts as no
        // movement.
        for (int f = 1; f < movie->frameCount() && !moves; ++f)
            moves = movie->jumpToFrame(f) && movie->currentImage() != first;
        EXPECT_TRUE(moves);
        // The application is the parent, so without this each movie would live until the program
        // ends.
        delete movie;
    }
}
