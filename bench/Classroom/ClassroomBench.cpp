// 10,000 mixed classroom commands decoded and applied to the session with its views attached but
// not painted, as a ratio to decoding the same frames alone (goal: at most 3x). The first paint is
// FirstPaintBench.cpp.
#include "BenchClock.h"
#include "Corvalo/Classroom/QVClassroomViewController.h"
#include "Corvalo/Classroom/Session/QVClassroomSession.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Platform/MachineProfile/MachineProfile.h"
#include "TemporaryAppSetup.h"

#include <QApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// Services that do nothing, so that only the classroom's own work is measured.
class NullServices final : public QVClassroomMessaging,
                           public QVClassroomWhiteboard,
                           public QVClassroomMedia,
                           public QVClassroomRequests,
                           public QVClassroomSystem,
                           public QVClassroomReachability,
                           public QVClassroomSleep
{
public:
    explicit NullServices(AVManager &av) : m_av(av) {}
    // The connection answers are constants, so nothing the session calls here can change the state
    // it sees.
    int connectStatus() const override { return 1; }
    bool isJoined() const override { return true; }
    void socketConnectHost() override {}
    void quit() override {}
    void executeDisconnectServer() override {}
    void forcedDisconnect() override {}
    void sendClassroomCMD(qint64, const QString &, const QString &, const QJsonObject &) override {}
    void clearModel() override {}
    // This flag, the video slots and the canvases come from the real AVManager, because their
    // callers need working state and not just a call that returns.
    bool isYY() const override { return m_av.isYY(); }
    void setIsYY(bool isYY) override { m_av.setIsYY(isYY); }
    void joinChannel() override {}
    void leaveChannel() override {}
    void leaveChannelAndDestroy() override {}
    void setClientRole(int, bool) override {}
    void muteLocalMic(bool) override {}
    void setPlayoutVolume(int) override {}
    void setRecordingVolume(int) override {}
    void stopLocalVideoStream() override {}
    // Returns a reference, so the list has to live outside this call; the AVManager holds it.
    QList<QVVideoSlot> &videoModels() override { return m_av.videoModels(); }
    QVVideoCanvas makeCanvas(qint32 index, QWidget *host) override { return m_av.makeCanvas(index, host); }
    void refreshVideoWithModel(const QVVideoSlot &) override {}
    void refreshVideoWithUID(const QString &) override {}
    void studentSetOthersCamaraStateForUid(const QString &) override {}
    void stopRemoteVideoStream(const QString &, bool) override {}
    void receiveAllRemoteVideo() override {}
    // Neither block is ever called in these requests, so no reply arrives to add work to the timed
    // loops.
    void loginAuth(QVSuccessBlock, QVFailureBlock) override {}
    void getChannelInfo(QVSuccessBlock, QVFailureBlock) override {}
    void getChannelLiveUsersList(QVSuccessBlock, QVFailureBlock) override {}
    void getChannelHandupUsersList(QVSuccessBlock, QVFailureBlock) override {}
    void getChannelSpeakUsersList(QVSuccessBlock, QVFailureBlock) override {}
    void getUserState(const QString &, QVSuccessBlock, QVFailureBlock) override {}
    void getChannelUserInfo(const QString &, QVSuccessBlock, QVFailureBlock) override {}
    void layingEggs(const QString &) override {}
    void terminate(qint64) override {}
    void showTimetable() override {}
    void openURL(const QUrl &) override {}
    // The handlers are dropped, so no change is ever reported to the classroom.
    void setHandler(std::function<void(int)>) override {}
    void setHandler(std::function<void(bool)>) override {}

    // One object fills all seven service places, each through a different base class. The result
    // refers back to this object, which must therefore outlive whatever receives it.
    QVClassroomServices services()
    {
        QVClassroomTimings timings;
        // One hour is far longer than a run, which keeps check-ins out of the measured time.
        timings.checkIn = std::chrono::hours(1);
        return {*this, *this, *this, *this, *this, *this, *this, timings};
    }

private:
    // Not owned. Classroom declares av before services, so the manager is destroyed after this
    // object.
    AVManager &m_av;
};

// Owns everything the window is built on. Each member depends only on those declared above it, and
// destruction in reverse order means that none outlives what it uses; the temporary directory goes
// last.
struct Classroom
{
    Classroom()
    {
        const QVApp::Setup setup = temporaryAppSetup(dir);
        app = std::make_unique<QVApp>(setup);
        app->setNetworkStartupParameters(
            uR"({"openID": 1001, "channelID": 77, "sessionID": "s", "token": "t", "userRole": 2})"_s);
        app->handleLoginAuthJSON();
        auto channel = std::make_shared<QVChannelModel>();
        // The same ID is given to member 0 below and is the sender of the mode commands in
        // mixedFrames().
        channel->anchorID = u"9001"_s;
        channel->anchor = std::make_shared<QVUserInfoModel>();
        channel->liveState = 2;
        channel->liveType = 1;
        channel->cloudType = 2;
        channel->name = u"日语初级 第3课"_s;
        channel->setCurrentMode(u"2"_s);
        app->setChannelInfo(channel);
        for (int member = 0; member < 30; ++member) {
            auto user = std::make_shared<QVChannelUserModel>();
            // Member 0 is the teacher, 9001; the other 29 get 1002 to 1030, exactly the range
            // mixedFrames() draws from. The user set up at login, 1001, is not in this list and
            // neither sends nor is the target of a command.
            user->openID = member == 0 ? u"9001"_s : QString::number(1001 + member);
            user->userRole = member == 0 ? u"1"_s : u"2"_s;
            user->micState = 1;
            user->banState = 2;
            app->addLiveUsersWithModel(user);
        }
        av = std::make_unique<AVManager>(*app);
        loader = std::make_unique<QVImageLoader>(dir.filePath(u"images"_s));
        services = std::make_unique<NullServices>(*av);
    }

    // The caller owns the window, but it works on this object's members, so it has to be destroyed
    // before the Classroom.
    std::unique_ptr<QVClassroomViewController> window()
    {
        return std::make_unique<QVClassroomViewController>(
            QVClassroomViewController::Dependencies{*app, services->services(), *av, *loader});
    }

    QTemporaryDir dir;
    std::unique_ptr<QVApp> app;
    std::unique_ptr<AVManager> av;
    std::unique_ptr<QVImageLoader> loader;
    std::unique_ptr<NullServices> services;
};

// The frames are serialised up front, so that building them is not timed and both loops start from
// the same bytes.
QList<QByteArray> mixedFrames()
{
    const qint64 numbers[] = {5, 6, 10, 11, 24, 25, 3, 4, 23, 17, 18, 22, 30};
    QList<QByteArray> frames;
    for (int i = 0; i < 10000; ++i) {
        // The 13 numbers and 29 members are taken in turn. As 13 and 29 share no factor, each
        // number meets each member once in every 377 frames.
        const qint64 number = numbers[i % std::size(numbers)];
        const QString member = QString::number(1002 + i % 29);
        const bool teacher = number == 23;
        // createTime rises by 1 per frame, so the commands arrive in time order without
        // duplicates.
        QJsonObject data{{u"cmd"_s, 101},
                         {u"from"_s, teacher ? u"9001"_s : member},
                         {u"target"_s, member},
                         {u"createTime"_s, qint64(1700000000000) + i},
                         {u"notifyType"_s, number}};
        // Number 23 comes up every 13 frames, first at i = 8. Because 13 is odd, i alternates
        // between even and odd there, so the mode goes "2", "1", "2" and really changes from one
        // such command to the next.
        if (number == 23)
            data.insert(u"extras"_s, QJsonObject{{u"mode"_s, i % 2 ? u"1"_s : u"2"_s}});
        frames.append(QJsonDocument(data).toJson(QJsonDocument::Compact));
    }
    return frames;
}

// Each iteration runs the same frames twice, first only decoded, then decoded and applied. The
// second time includes decoding, so a ratio of 1 would mean that applying costs nothing.
void CommandsAgainstDecoding(benchmark::State &state)
{
    Classroom classroom;
    auto window = classroom.window();
    // Builds the views before any command is applied. The window is never shown, so painting stays
    // out of the result.
    window->loadView();
    QVClassroomSession &session = window->session();
    const QList<QByteArray> frames = mixedFrames();
    double baseline = 0, candidate = 0;
    for (auto _ : state) {
        auto start = CorvaloBench::now();
        for (const QByteArray &frame : frames) {
            auto model = QVCommandModel::fromJson(QJsonDocument::fromJson(frame).object());
            // Keeps the compiler from dropping a decoded model that nothing else reads, which
            // would shrink the baseline and inflate the ratio.
            benchmark::DoNotOptimize(model.get());
        }
        baseline += CorvaloBench::secondsSince(start);

        // The clock restarts here, so the candidate time does not include the baseline loop.
        start = CorvaloBench::now();
        for (const QByteArray &frame : frames)
            session.universalCommandModel(QVCommandModel::fromJson(QJsonDocument::fromJson(frame).object()));
        candidate += CorvaloBench::secondsSince(start);
        // Cleared after both times are taken, so that messages do not pile up over the iterations
        // and the clearing is not measured.
        session.discussArray().clear();
    }
    // A ratio of the summed times, so a slow iteration weighs more than it would in a mean of
    // ratios.
    state.counters["ratio_to_decoding"] = candidate / baseline;
}
// The time the library reports covers both loops together; the comparison is in the counter. Five
// iterations make 50,000 frames for each side.
BENCHMARK(CommandsAgainstDecoding)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
