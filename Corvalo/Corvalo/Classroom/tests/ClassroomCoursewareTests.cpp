// Courseware shown and taken off by the stand-in's scripted teacher in the classroom window: after
// either kind the stage looks as it did before any courseware, and HTML courseware shown again loads
// its page again. A drawing message with hostile numbers paints the page in a frame's time.
#include "ClassroomWindowFixture.h"
#include "school_whiteboard.pb.h"

#include "Corvalo/Classroom/Stage/QVShowView.h"
#include "Corvalo/CustomView/PPTView/PPTView.h"
#include "Corvalo/CustomView/QVDrawView/QVDrawView.h"
#include "Corvalo/CustomView/QVProgressView/QVProgressView.h"
#include "Corvalo/CustomView/QVWebView/QVWebView.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>

namespace {

// The courseware steps of the run command's lesson.
const QString kPages = u"0 pages lesson-pages /courseware/lesson-pages.zip 1.png"_s;
const QString kWeb = u"0 web lesson-web /courseware/lesson-web.zip /courseware/lesson-web/web/index.html"_s;

class ClassroomCourseware : public ScriptedClassroomTest
{
protected:
    void perform(const QString &line)
    {
        const auto steps = school::parseLessonScript(line);
        ASSERT_TRUE(steps && steps->size() == 1) << line.toStdString();
        m_perform(steps->first(), kStudent);
    }

    QVShowView *stage() { return dynamic_cast<QVShowView *>(controller().stage()); }
    QImage picture() { return stage()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    bool htmlPageShows()
    {
        QVWebView *web = stage()->webView();
        return web->isVisible() && web->isPageFinished() && web->title() == u"水果"_s;
    }
};

TEST_F(ClassroomCourseware, TakingEitherKindOffReturnsTheStageToItsWaitingLook)
{
    enterClassroom();
    openWindow();
    ASSERT_TRUE(waitFor([&] { return m_whiteboard->joinedUsers().contains(kStudent); }));
    // The lesson starts once the channel is read again: its answer clears the whiteboard.
    const auto before = m_app->channelInfo();
    perform(u"0 start"_s);
    ASSERT_TRUE(waitFor([&] {
        const auto channel = m_app->channelInfo();
        return channel != before && channel->liveState == 2 && stage()->lable()->isVisible();
    }));
    const QImage waiting = picture();
    shoot(u"courseware-0-waiting"_s);

    const struct
    {
        QString step;
        std::function<bool()> shows;
        QString name;
    } kinds[] = {
        {kPages, [&] { return stage()->pptView()->isVisible() && stage()->pptView()->hasImageLayer(); },
         u"pages"_s},
        {kWeb, [&] { return htmlPageShows(); }, u"web"_s},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name.toStdString());
        perform(kind.step);
        ASSERT_TRUE(waitFor(kind.shows, 20000));
        ASSERT_NE(picture(), waiting);
        shoot(u"courseware-1-"_s + kind.name);
        perform(u"0 nocourseware"_s);
        EXPECT_TRUE(waitFor(
            [&] { return !stage()->pptView()->isVisible() && !stage()->webView()->isVisible(); }, 10000));
        EXPECT_TRUE(stage()->lable()->isVisible());
        EXPECT_EQ(stage()->type(), 0);
        EXPECT_TRUE(picture() == waiting);
        shoot(u"courseware-2-"_s + kind.name + u"-taken-off"_s);
    }
    // The page stopped: nothing of it runs behind the stage.
    QVWebView *web = stage()->webView();
    EXPECT_TRUE(web->url().isEmpty());
    EXPECT_TRUE(waitFor(
        [&] { return web->page()->url().isEmpty() || web->page()->url() == QUrl(u"about:blank"_s); }));

    // Shown again, the same courseware loads its page again.
    perform(kWeb);
    EXPECT_TRUE(waitFor([&] { return htmlPageShows(); }, 20000));
    EXPECT_EQ(stage()->type(), 3);
}

TEST_F(ClassroomCourseware, AHostileDrawingMessagePaintsThePageInAFramesTime)
{
    enterClassroom();
    openWindow();
    ASSERT_TRUE(waitFor([&] { return m_whiteboard->joinedUsers().contains(kStudent); }));
    perform(kPages);
    ASSERT_TRUE(waitFor([&] { return stage()->pptView()->hasImageLayer(); }, 20000));
    const QVDrawView *draw = stage()->pptView()->drawView();
    ASSERT_NE(draw, nullptr);

    // Any member's drawing reaches every client as the server relays it: a pen a million units wide
    // along forty points over and around the page on show, four times.
    school::wire::mMessage hostile;
    hostile.set_cmd("WHITE_BOARD_DRAW_MESSAGE");
    hostile.set_chatroomid(m_teacher->group().toStdString());
    hostile.set_requesttime(QDateTime::currentMSecsSinceEpoch());
    school::wire::mMessageBody *body = hostile.mutable_messagebody();
    body->set_fileid("lesson-pages");
    body->set_filename("lesson-pages.zip");
    body->set_filedownloadurl((u"https://"_s + m_https + u"/courseware/lesson-pages.zip"_s).toStdString());
    body->set_currentitemname("1.png");
    for (int stroke = 0; stroke < 4; ++stroke) {
        school::wire::mCmdDrawLine *line = body->mutable_cmdset()->add_cmddrawline();
        line->set_color("blue");
        line->set_index(stroke);
        line->set_linewidth(1e6f);
        for (int i = 0; i < 40; ++i) {
            line->add_line(float((i * 733 + stroke * 97) % 2400 - 400));
            line->add_line(float((i * 421 + stroke * 61) % 1700 - 400));
        }
    }
    const quint64 renders = draw->renderCount();
    m_teacher->whiteboard(hostile);
    ASSERT_TRUE(waitFor(
        [&] {
            const auto model = draw->model();
            return draw->renderCount() > renders && model &&
                   model->messageBody->cmdSet()->cmdDrawLineArray.size() == 4;
        },
        60000));

    // Each resize and each later message renders it again; unbounded, one render took seconds.
    QElapsedTimer render;
    render.start();
    stage()->pptView()->drawView()->drawLineAndText();
    EXPECT_LT(render.elapsed(), 1000) << "a render of the hostile message took " << render.elapsed() << " ms";

    // The pen is wider than the page: the page shows its colour all over, as it would unbounded.
    const QImage shown = stage()->grab().toImage();
    const QRect page = stage()->pptView()->imageFrame().toRect().adjusted(2, 2, -2, -2);
    ASSERT_FALSE(page.isEmpty());
    int other = 0;
    for (int y = page.top(); y < page.bottom(); y += 7)
        for (int x = page.left(); x < page.right(); x += 7)
            other += shown.pixelColor(x, y) != QColor(Qt::blue);
    EXPECT_EQ(other, 0);
    shoot(u"courseware-hostile-drawing"_s);
}

} // namespace
