// From the join confirmation to the classroom's first paint (goal: at most 1.5x the baseline). The
// student enters the stand-in school's lesson as the entry road does; the clock starts when the
// messaging link confirms the join, where the entry road starts the entry requests, and runs
// through their answer, the window the window registry makes, its showing and its first paint. The baseline,
// measured in the same run, shows the same widget tree in plain Qt widgets (WidgetMirror: the same layouts,
// texts and pictures, none of the classroom's logic) and paints it once.
#include "BenchClock.h"
#include "ClassroomStandIn.h"
#include "WidgetMirror.h"

#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/Classroom/QVClassroomWindowFactory.h"

#include <QDir>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

class Entry : public ClassroomStandIn
{
public:
    Entry() { failure = startClassroom(QStringLiteral("127.66.0.1")); }
    ~Entry() { stopClassroom(); }

    // Enters; then the seconds from the join confirmation to the answer of the entry requests.
    std::optional<double> enter()
    {
        if (const QString error = enterRoom(kStudent); !error.isEmpty()) {
            failure = error;
            return std::nullopt;
        }
        return std::chrono::duration<double>(entryRequestsTime()).count();
    }

    // The classroom window as the entry road opens it.
    std::unique_ptr<QWidget> open()
    {
        std::unique_ptr<QWidget> window(QVMakeClassroomWindow(parts(), *m_av));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_app->setIsOpened(true);
        window->show();
        return window;
    }

    void leave()
    {
        m_app->setIsOpened(false);
        closeClassroom();
    }

    QString failure;
};

void JoinToFirstPaintAgainstTheSameWidgets(benchmark::State &state)
{
    Entry entry;
    if (!entry.failure.isEmpty()) {
        state.SkipWithError(entry.failure.toStdString().c_str());
        return;
    }
    // A first entry warms what any program pays once (fonts, styles) and gives the tree to copy.
    if (!entry.enter()) {
        state.SkipWithError(entry.failure.toStdString().c_str());
        return;
    }
    std::unique_ptr<WidgetMirror> mirror;
    int widgets = 0;
    {
        std::unique_ptr<QWidget> window = entry.open();
        const QImage classroom = window->grab().toImage();
        mirror = std::make_unique<WidgetMirror>(*window);
        widgets = int(window->findChildren<QWidget *>().size());
        window.reset();
        entry.leave();
        std::unique_ptr<QWidget> plain = mirror->build();
        plain->show();
        const QImage copy = plain->grab().toImage();
        // Both pictures, to judge the copy by, when CORVALO_CLASSROOM_SHOTS names a folder.
        if (const QString folder = qEnvironmentVariable("CORVALO_CLASSROOM_SHOTS"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            classroom.save(QDir(folder).filePath(QStringLiteral("first-paint-classroom.png")));
            copy.save(QDir(folder).filePath(QStringLiteral("first-paint-plain-copy.png")));
        }
    }
    double baseline = 0, candidate = 0, entering = 0, made = 0;
    for (auto _ : state) {
        const std::optional<double> requests = entry.enter();
        if (!requests) {
            state.SkipWithError(entry.failure.toStdString().c_str());
            return;
        }
        auto start = CorvaloBench::now();
        std::unique_ptr<QWidget> window = entry.open();
        made += CorvaloBench::secondsSince(start);
        QImage painted = window->grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
        candidate += *requests + CorvaloBench::secondsSince(start);
        entering += *requests;
        window.reset();
        entry.leave();

        start = CorvaloBench::now();
        std::unique_ptr<QWidget> plain = mirror->build();
        plain->show();
        QImage blank = plain->grab().toImage();
        benchmark::DoNotOptimize(blank.constBits());
        baseline += CorvaloBench::secondsSince(start);
    }
    state.counters["ratio_to_the_same_widgets"] = candidate / baseline;
    state.counters["entry_requests_share"] = entering / candidate;
    state.counters["shown_share"] = (entering + made) / candidate;
    state.counters["classroom_ms"] = candidate * 1000 / double(state.iterations());
    state.counters["baseline_ms"] = baseline * 1000 / double(state.iterations());
    state.counters["widgets"] = widgets;
}
BENCHMARK(JoinToFirstPaintAgainstTheSameWidgets)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
