// A static HTML courseware page at rest: the CPU time of the whole process tree (this process and
// Qt WebEngine's processes below it) over a fixed wall window while the lesson's fruit page shows
// on the stage of the real classroom window, as a ratio to a bare QWebEngineView showing the same
// page at the stage's size (goal: at most 1.2x). The two sides alternate, the other one hidden; the goal
// holds the median ratio of the alternations.
// Run it on the platform a student has, under Xvfb for example:
// QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/Classroom/bench_web_courseware_rest
#include "ClassroomStandIn.h"
#include "LessonCourseware.h"
#include "LessonScript.h"
#include "ProcessTreeCpu.h"
#include "ScriptedLesson.h"

#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/Classroom/QVClassroomWindowFactory.h"
#include "Corvalo/Classroom/Stage/QVShowView.h"
#include "Corvalo/CustomView/QVProgressView/QVProgressView.h"
#include "Corvalo/CustomView/QVWebView/QVWebPage.h"
#include "Corvalo/CustomView/QVWebView/QVWebView.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kGoal = 1.2;
constexpr std::chrono::milliseconds kSettle{1500}; // the page's first frames and the window's paints
constexpr std::chrono::milliseconds kWindow{6000};

// The event loop as the program runs it, for a while.
void rest(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// The process tree's CPU seconds over the wall window, after the settling time.
double cpuAtRest()
{
    rest(kSettle);
    const double before = CorvaloBench::processTreeCpuSeconds();
    rest(kWindow);
    return CorvaloBench::processTreeCpuSeconds() - before;
}

std::optional<school::LessonStep> lessonStep(const QString &action)
{
    QFile file(QStringLiteral(CORVALO_SOURCE_DIR "/tools/school/lessons/first-lesson.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto steps = school::parseLessonScript(QString::fromUtf8(file.readAll()));
    for (const school::LessonStep &step : steps.value_or(QList<school::LessonStep>{}))
        if (step.action == action)
            return step;
    return std::nullopt;
}

// The student's classroom window, as the window registry makes it, with the lesson started and
// its HTML courseware on the stage.
class CoursewareRoom : public ClassroomStandIn
{
public:
    CoursewareRoom()
    {
        failure = startClassroom(QStringLiteral("127.7.32.1"));
        if (!failure.isEmpty())
            return;
        school::serveLessonCourseware(*m_school);
        m_lesson = std::make_unique<school::ScriptedLesson>(*m_messaging, kTeacher, kChannel);
        failure = open();
    }
    ~CoursewareRoom()
    {
        delete m_window;
        closeClassroom();
        m_lesson.reset();
        stopClassroom();
    }

    using SchoolStandIn::waitFor;

    QWidget *window() const { return m_window; }
    QVWebView *webView() const { return m_stage ? m_stage->webView() : nullptr; }
    QString failure;

private:
    QString open()
    {
        if (QString error = enterRoom(kStudent); !error.isEmpty())
            return error;
        auto *window = static_cast<QVWindow *>(QVMakeClassroomWindow(parts(), *m_av));
        m_window = window;
        auto *classroom = qobject_cast<QVClassroomViewController *>(window->contentController());
        m_app->setIsOpened(true);
        window->show();
        if (!waitFor([&] { return m_ppt->connectStatus() == 1; }))
            return QStringLiteral("the whiteboard link does not connect");
        m_stage = dynamic_cast<QVShowView *>(classroom->stage());
        const auto start = lessonStep(QStringLiteral("start")), web = lessonStep(QStringLiteral("web"));
        if (!m_stage || !start || !web)
            return QStringLiteral("no stage or no lesson script");
        const auto perform =
            school::LessonPlayer::teacherActions(*m_teacher, *m_lesson, QStringLiteral("https://") + m_https);
        perform(*start, kStudent);
        perform(*web, kStudent);
        if (!waitFor([&] { return webView()->isPageFinished() && webView()->isVisible(); }, 20000))
            return QStringLiteral("the courseware page does not finish");
        return {};
    }

    std::unique_ptr<school::ScriptedLesson> m_lesson;
    QPointer<QWidget> m_window;
    QPointer<QVShowView> m_stage;
};

void StaticPageOnTheStageAgainstABareView(benchmark::State &state)
{
    CoursewareRoom room;
    if (!room.failure.isEmpty()) {
        state.SkipWithError(room.failure.toStdString().c_str());
        return;
    }
    const QUrl page = room.webView()->page()->url();
    const QSize size = room.webView()->size();
    double bare = 0, stage = 0;
    QList<double> ratios;
    for (auto _ : state) {
        const double bareBefore = bare, stageBefore = stage;
        room.window()->hide();
        {
            QWebEngineView view;
            view.setPage(new QVWebPage(QWebEngineProfile::defaultProfile(), &view));
            view.resize(size);
            view.show();
            view.load(page);
            if (!CoursewareRoom::waitFor([&] { return view.title() == room.webView()->title(); }, 20000)) {
                state.SkipWithError("the bare view does not load the page");
                return;
            }
            bare += cpuAtRest();
        }
        room.window()->show();
        stage += cpuAtRest();
        ratios.append((stage - stageBefore) / (bare - bareBefore));
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios.value(ratios.size() / 2);
    const double seconds = double(kWindow.count()) / 1000 * double(state.iterations());
    state.counters["bare_cpu_percent"] = 100 * bare / seconds;
    state.counters["stage_cpu_percent"] = 100 * stage / seconds;
    state.counters["ratio_to_bare_view"] = stage / bare;
    state.counters["median_ratio"] = median;
    state.counters["goal"] = kGoal;
    std::printf("static page at rest, %dx%d: the classroom's stage %.2f %% CPU, a bare view %.2f %%: %.2fx "
                "(median of %lld alternations %.2fx), goal at most %.1fx %s\n",
                size.width(), size.height(), 100 * stage / seconds, 100 * bare / seconds, stage / bare,
                static_cast<long long>(ratios.size()), median, kGoal, median <= kGoal ? "met" : "missed");
}
BENCHMARK(StaticPageOnTheStageAgainstABareView)->Unit(benchmark::kSecond)->Iterations(7);

} // namespace
