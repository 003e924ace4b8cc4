// The classroom window over a long lesson and over repeated entries, against the stand-in school
// on loopback with the scripted teacher playing tools/school/lessons/first-lesson.txt at scaled
// timings.
//
// LongLesson: the script repeated in one window until its own times add up to 60 minutes. The
// baseline is the process's resident memory after the first round, which has warmed every cache
// (fonts, images, the web engine, the media kits); the goal is growth under 10 MB from there to
// the last round. The same window's growth over the same wall time with no lesson playing is
// reported beside it, to tell the lesson's growth from the process's own drift.
//
// FiveEntries: enter and open the window as the window registry makes it, play the lesson's first
// part, leave by the leave button (the window deletes itself); five times in one process, then
// count the classroom windows, web views and stream players still alive.
// Time per entry is reported as a ratio to the first entry. With the watched argument the lesson is
// a watched one, so that the stage plays the stand-in's broadcast stream through a player (on the
// xcb platform only: libvlc draws into an X window; under Xvfb for example).
#include "BenchClock.h"
#include "BroadcastStream.h"
#include "ClassroomStandIn.h"
#include "LessonScript.h"
#include "ScriptedLesson.h"

#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/Classroom/QVClassroomWindowFactory.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QPushButton>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr double kScale = 0.025;      // a round of the script (107 s of its time) takes under 3 s
constexpr double kLessonMinutes = 60; // the script repeated up to this much of its own time
constexpr double kGoalMB = 10;
constexpr int kEntries = 5;
constexpr double kFirstPartSeconds = 45; // an entry plays the script up to its quiz

// Resident memory in MB, after the freed heap has gone back to the system, so that what stays is
// what is still allocated.
double residentMB()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return double(fields.value(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

QList<school::LessonStep> firstLesson()
{
    QFile file(QStringLiteral(CORVALO_SOURCE_DIR "/tools/school/lessons/first-lesson.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return school::parseLessonScript(QString::fromUtf8(file.readAll())).value_or(QList<school::LessonStep>{});
}

double scriptSeconds(const QList<school::LessonStep> &steps)
{
    double seconds = 0;
    for (const school::LessonStep &step : steps)
        seconds += step.delaySeconds;
    return seconds;
}

// The steps up to `seconds` of script time.
QList<school::LessonStep> firstPart(const QList<school::LessonStep> &steps, double seconds)
{
    QList<school::LessonStep> part;
    double at = 0;
    for (const school::LessonStep &step : steps) {
        at += step.delaySeconds;
        if (at > seconds)
            break;
        part.append(step);
    }
    return part;
}

// The stream players the stage made and destroyed, counted around VLCStreamPlayer's factory.
struct PlayerCount
{
    int made = 0;
    int destroyed = 0;
};

class CountedPlayer final : public StreamPlayer
{
public:
    CountedPlayer(std::unique_ptr<StreamPlayer> player, PlayerCount &count)
        : m_player(std::move(player)), m_count(count)
    {
        ++m_count.made;
    }
    ~CountedPlayer() override
    {
        m_player.reset();
        ++m_count.destroyed;
    }
    bool play(const QUrl &url) override { return m_player->play(url); }
    void stop() override { m_player->stop(); }
    QSize videoSize() const override { return m_player->videoSize(); }

private:
    std::unique_ptr<StreamPlayer> m_player;
    PlayerCount &m_count;
};

StreamPlayerFactory countingFactory(PlayerCount &count)
{
    return [real = VLCStreamPlayer::factory(),
            &count](QWidget *videoView, StreamPlayerListener *listener) -> std::unique_ptr<StreamPlayer> {
        std::unique_ptr<StreamPlayer> player = real(videoView, listener);
        if (!player)
            return nullptr;
        return std::make_unique<CountedPlayer>(std::move(player), count);
    };
}

template<typename Widget> int livingWidgets()
{
    int count = 0;
    for (QWidget *widget : QApplication::allWidgets())
        count += qobject_cast<Widget *>(widget) != nullptr;
    return count;
}

// The stand-in school with the scripted teacher, and the student's classroom window on it.
class LessonRoom : public ClassroomStandIn
{
public:
    explicit LessonRoom(const QString &address)
    {
        failure = startClassroom(address);
        if (failure.isEmpty())
            m_lesson = std::make_unique<school::ScriptedLesson>(*m_messaging, kTeacher, kChannel);
    }
    ~LessonRoom()
    {
        delete m_window;
        m_lesson.reset();
        stopClassroom();
    }

    // The channel as a watched lesson whose broadcast is the stand-in's stream.
    void watchStream(const QUrl &stream)
    {
        QJsonObject fixtures = m_school->fixtures();
        QJsonArray channels = fixtures.value(QStringLiteral("channels")).toArray();
        QJsonObject channel = channels.at(0).toObject();
        QJsonObject record = channel.value(QStringLiteral("record")).toObject();
        record.insert(QStringLiteral("liveType"), 2);
        channel.insert(QStringLiteral("record"), record);
        channel.insert(QStringLiteral("broadcastStreamUrl"), stream.toString());
        channels.replace(0, channel);
        fixtures.insert(QStringLiteral("channels"), channels);
        m_school->setFixtures(fixtures);
    }

    void countPlayers(PlayerCount &count) { m_makePlayer = countingFactory(count); }

    // Enters and opens the window as the window registry makes it; empty once both links run, or
    // in a watched lesson once the stage has a player for the stream.
    QString open(const PlayerCount &players, bool watched)
    {
        if (QString error = enterRoom(kStudent); !error.isEmpty())
            return error;
        const int made = players.made;
        auto *window = static_cast<QVWindow *>(QVMakeClassroomWindow(parts(), *m_av));
        m_window = window;
        m_classroom = qobject_cast<QVClassroomViewController *>(window->contentController());
        m_app->setIsOpened(true);
        window->show();
        if (watched && !waitFor([&] { return players.made > made; }))
            return QStringLiteral("the stage makes no player");
        if (!watched && !waitFor([&] { return m_ppt->connectStatus() == 1; }))
            return QStringLiteral("the whiteboard link does not connect");
        return {};
    }

    // Plays the steps once as the scripted teacher; false if they did not all run in time.
    bool play(const QList<school::LessonStep> &steps)
    {
        school::LessonPlayer player(
            steps, kScale,
            [this] {
                for (const QString &user : m_messaging->joinedUsers())
                    if (user != kTeacher)
                        return user;
                return QString();
            },
            school::LessonPlayer::teacherActions(*m_teacher, *m_lesson));
        player.start();
        const int timeoutMs = int(scriptSeconds(steps) * kScale * 1000) + 10000;
        const bool done = waitFor([&] { return player.finished(); }, timeoutMs);
        // The last command's answers arrive.
        linktest::spin(std::chrono::milliseconds(100));
        // The stand-in runs in this process: its records of requests and frames would count as the
        // client's growth.
        m_school->clearRequests();
        m_messaging->clearRecords();
        m_whiteboard->clearRecords();
        return done;
    }

    // Leaves as the user does, by the leave button; the window deletes itself on closing (the
    // bench deletes one that stays, and counts it). The links go after it.
    void leave()
    {
        if (m_classroom)
            m_classroom->leaveButton()->click();
        // What there was to leave behind.
        seenWindows = std::max(seenWindows, livingWidgets<QVClassroomViewController>());
        seenWebViews = std::max(seenWebViews, livingWidgets<QWebEngineView>());
        waitFor(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !m_window;
            },
            2000);
        if (m_window) {
            ++undeleted;
            delete m_window;
        }
        closeClassroom();
        linktest::spin(std::chrono::milliseconds(200));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Keeps the window open with no lesson for a while.
    static void idle(double seconds) { linktest::spin(std::chrono::milliseconds(qint64(seconds * 1000))); }

    // Saves a picture of the window when CORVALO_CLASSROOM_SHOTS names a folder.
    void shoot(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("CORVALO_CLASSROOM_SHOTS");
        if (folder.isEmpty() || !m_window)
            return;
        QDir().mkpath(folder);
        m_window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    bool isOpen() const { return m_window; }

    QString failure;
    int seenWindows = 0, seenWebViews = 0;
    int undeleted = 0; // windows still there after leaving

private:
    std::unique_ptr<school::ScriptedLesson> m_lesson;
    QPointer<QWidget> m_window;
    QPointer<QVClassroomViewController> m_classroom;
};

void LongLesson(benchmark::State &state)
{
    const QList<school::LessonStep> steps = firstLesson();
    if (steps.isEmpty()) {
        state.SkipWithError("the lesson script does not read");
        return;
    }
    const int rounds = int(std::ceil(kLessonMinutes * 60 / scriptSeconds(steps)));
    for (auto _ : state) {
        PlayerCount players;
        LessonRoom room(QStringLiteral("127.7.27.1"));
        room.countPlayers(players);
        if (QString error = room.failure.isEmpty() ? room.open(players, false) : room.failure;
            !error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        int played = 0;
        // A round that ends the window (a forced log-off, say) ends the benchmark.
        const auto playRound = [&] {
            played += room.play(steps) ? 1 : 0;
            if (!room.isOpen())
                state.SkipWithError("the window closed during the lesson");
            return room.isOpen();
        };
        if (!playRound())
            return;
        room.shoot(QStringLiteral("long-lesson-first-round"));
        const double first = residentMB();
        const int topLevelsFirst = int(QApplication::topLevelWidgets().size());
        const int widgetsFirst = int(QApplication::allWidgets().size());
        const auto start = CorvaloBench::now();
        for (int round = 1; round < rounds; ++round) {
            if (!playRound())
                return;
        }
        const double lessonSeconds = CorvaloBench::secondsSince(start);
        const double last = residentMB();
        const int topLevelsLast = int(QApplication::topLevelWidgets().size());
        const int widgetsLast = int(QApplication::allWidgets().size());
        LessonRoom::idle(lessonSeconds);
        const double idleEnd = residentMB();

        const double growth = last - first;
        state.counters["rounds"] = rounds;
        state.counters["rounds_played"] = played;
        state.counters["lesson_minutes"] = rounds * scriptSeconds(steps) / 60;
        state.counters["rss_first_MB"] = first;
        state.counters["rss_last_MB"] = last;
        state.counters["growth_MB"] = growth;
        state.counters["growth_per_round_KB"] = growth * 1024 / std::max(1, rounds - 1);
        state.counters["goal_MB"] = kGoalMB;
        state.counters["ratio_to_first_round"] = last / first;
        state.counters["idle_growth_MB"] = idleEnd - last;
        // A quiz window or dialog each round that is never deleted shows here.
        state.counters["top_level_growth"] = topLevelsLast - topLevelsFirst;
        state.counters["widget_growth"] = widgetsLast - widgetsFirst;
        std::printf("long lesson: %d of %d rounds played, memory %.1f MB after the first, %.1f MB after the "
                    "last: growth %.2f MB, goal under %.0f MB %s (idle window over the same time: %.2f MB)\n",
                    played, rounds, first, last, growth, kGoalMB, growth < kGoalMB ? "met" : "missed",
                    idleEnd - last);
    }
}
BENCHMARK(LongLesson)->Unit(benchmark::kSecond)->Iterations(1);

void FiveEntries(benchmark::State &state)
{
    const bool watched = state.range(0) == 1;
    if (watched && QGuiApplication::platformName() != QStringLiteral("xcb")) {
        state.SkipWithError("the broadcast stream draws into an X window: run under Xvfb");
        return;
    }
    const QList<school::LessonStep> part = firstPart(firstLesson(), kFirstPartSeconds);
    if (part.isEmpty()) {
        state.SkipWithError("the lesson script does not read");
        return;
    }
    for (auto _ : state) {
        PlayerCount players;
        std::unique_ptr<school::BroadcastStream> stream;
        LessonRoom room(watched ? QStringLiteral("127.7.27.3") : QStringLiteral("127.7.27.2"));
        if (!room.failure.isEmpty()) {
            state.SkipWithError(room.failure.toStdString().c_str());
            return;
        }
        room.countPlayers(players);
        if (watched) {
            stream = std::make_unique<school::BroadcastStream>(
                school::BroadcastStream::makeRecording(QStringLiteral("blue"), 2), 64 * 1024);
            if (!stream->listen(QHostAddress(QStringLiteral("127.7.27.3")))) {
                state.SkipWithError("the broadcast stream does not listen");
                return;
            }
            room.watchStream(stream->url());
        }
        // What an earlier benchmark left to deferred deletion goes first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int topLevelsBefore = int(QApplication::topLevelWidgets().size());
        QList<double> seconds, resident;
        int played = 0;
        for (int entry = 0; entry < kEntries; ++entry) {
            auto start = CorvaloBench::now();
            if (QString error = room.open(players, watched); !error.isEmpty()) {
                state.SkipWithError(error.toStdString().c_str());
                return;
            }
            double spent = CorvaloBench::secondsSince(start);
            played += room.play(part) ? 1 : 0;
            if (entry == 0)
                room.shoot(watched ? QStringLiteral("watched-entry") : QStringLiteral("interactive-entry"));
            start = CorvaloBench::now();
            room.leave();
            seconds.append(spent + CorvaloBench::secondsSince(start));
            resident.append(residentMB());
        }
        linktest::spin(std::chrono::milliseconds(500));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const int windows = livingWidgets<QVClassroomViewController>();
        const int webViews = livingWidgets<QWebEngineView>();
        const int leftPlayers = players.made - players.destroyed;
        const int topLevels = int(QApplication::topLevelWidgets().size()) - topLevelsBefore;
        state.counters["entries_played"] = played;
        state.counters["left_windows"] = windows;
        state.counters["left_webviews"] = webViews;
        state.counters["left_players"] = leftPlayers;
        state.counters["players_made"] = players.made;
        state.counters["windows_seen"] = room.seenWindows;
        state.counters["not_deleted_on_leave"] = room.undeleted;
        state.counters["webviews_seen"] = room.seenWebViews;
        state.counters["left_top_levels"] = topLevels;
        for (int entry = 1; entry < kEntries; ++entry)
            state.counters["entry" + std::to_string(entry + 1) + "_to_first"] = seconds[entry] / seconds[0];
        state.counters["first_entry_s"] = seconds[0];
        // From the first leaving on, an entry that leaks shows here; so does what the stream
        // decoder's threads leave in malloc arenas of their own (MALLOC_ARENA_MAX=1 tells it apart).
        state.counters["growth_per_entry_MB"] = (resident.last() - resident.first()) / (kEntries - 1);
        std::printf("memory after each leaving:");
        for (const double mb : resident)
            std::printf(" %.1f", mb);
        std::printf(" MB\n");
        std::printf("%s entries: %d windows, %d web views, %d of %d players and %d more top-level widgets "
                    "left after %d entries: %s\n",
                    watched ? "watched" : "interactive", windows, webViews, leftPlayers, players.made,
                    topLevels, kEntries,
                    windows + webViews + leftPlayers == 0 ? "nothing left behind" : "LEFT BEHIND");
    }
}
BENCHMARK(FiveEntries)->ArgName("watched")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
