// Courseware shown and taken off by the stand-in's scripted teacher in the classroom window: after
// either kind the stage looks as it did before any courseware, and HTML courseware shown again loads
// its page again.
#include "ClassroomWindowFixture.h"

#include "Corvalo/Classroom/Stage/QVShowView.h"
#include "Corvalo/CustomView/PPTView/PPTView.h"
#include "Corvalo/CustomView/QVProgressView/QVProgressView.h"
#include "Corvalo/CustomView/QVWebView/QVWebView.h"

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

} // namespace
