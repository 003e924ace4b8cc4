// Recording fakes of everything the classroom session talks to, and a fixture that builds a
// session over them with a temporary QVApp and a three-member classroom.
#pragma once

#include "Corvalo/Classroom/Panels/QVClassroomStage.h"
#include "Corvalo/Classroom/Services/QVClassroomServices.h"
#include "Corvalo/Classroom/Session/QVClassroomSession.h"
#include "Corvalo/Classroom/Session/QVClassroomSessionView.h"
#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Platform/MachineProfile/MachineProfile.h"
#include "QtPrinters.h"

#include "cloudrtc/CloudRtcSimulation.h"
#include "thunderboltdynamicmac/ThunderSimulation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// One journal for all fakes, so that tests can check the order across them.
struct Journal
{
    QStringList entries;
    void add(const QString &entry) { entries.append(entry); }
    // Hands over the entries and empties the journal, so the next call returns just what happened
    // in between. Tests use it to cut a run into steps.
    QStringList take()
    {
        QStringList out = entries;
        entries.clear();
        return out;
    }
    // Matches whole entries, arguments included: counting "av.role" finds nothing where the entry
    // reads "av.role 1 open".
    qsizetype count(const QString &entry) const { return entries.count(entry); }
};

// Virtual inheritance lets this base and an interface that also derives virtually from
// QVClassroomLink share one link object, so the overrides here serve both. The name given by the
// derived fake becomes the prefix of its entries.
class FakeLink : public virtual QVClassroomLink
{
public:
    FakeLink(Journal &journal, QString name) : m_journal(journal), m_name(std::move(name)) {}
    int connectStatus() const override { return status; }
    // Asking for a connection is recorded but leaves status alone; a test that wants the link up
    // or down sets status itself.
    void socketConnectHost() override { m_journal.add(m_name + u".connect"_s); }
    void quit() override { m_journal.add(m_name + u".quit"_s); }
    void executeDisconnectServer() override
    {
        // The two ways of disconnecting leave different values, 2 here and 3 when forced, so code
        // that reads connectStatus() can tell them apart.
        status = 2;
        m_journal.add(m_name + u".disconnect"_s);
    }
    void forcedDisconnect() override
    {
        status = 3;
        m_journal.add(m_name + u".forced"_s);
    }
    int status = 1;

protected:
    Journal &m_journal;
    QString m_name;
};

class FakeMessaging final : public FakeLink, public QVClassroomMessaging
{
public:
    explicit FakeMessaging(Journal &journal) : FakeLink(journal, u"im"_s) {}
    // Joined while connected unless a test says the login is still outstanding.
    bool isJoined() const override { return status == 1 && joined; }
    void sendClassroomCMD(qint64 notifyType, const QString &target, const QString &to,
                          const QJsonObject &extras) override
    {
        // Empty parts are left out, so a command 24 with target 1001 and nothing else reads
        // "im.send 24 target=1001". Expected texts must keep the order target, to, extras.
        QString entry = u"im.send %1"_s.arg(notifyType);
        if (!target.isEmpty())
            entry += u" target=%1"_s.arg(target);
        if (!to.isEmpty())
            entry += u" to=%1"_s.arg(to);
        // QJsonObject keeps its keys sorted, so the compact text does not depend on the order in
        // which the extras were inserted.
        if (!extras.isEmpty())
            entry += u" "_s + QString::fromUtf8(QJsonDocument(extras).toJson(QJsonDocument::Compact));
        m_journal.add(entry);
    }
    // Counts only while status is 1: a dropped link makes isJoined() false even if this stays
    // true.
    bool joined = true;
};

class FakeWhiteboard final : public FakeLink, public QVClassroomWhiteboard
{
public:
    explicit FakeWhiteboard(Journal &journal) : FakeLink(journal, u"ppt"_s) {}
    void clearModel() override { m_journal.add(u"ppt.clearModel"_s); }
};

// The media facade as the session sees it; canvases come from a real facade over the kits'
// stand-ins, so their kind is the kit's.
class FakeMedia final : public QVClassroomMedia
{
public:
    // A reference to the owning pointer is kept, not to the AVManager, because SessionTest builds
    // this fake while the pointer is still empty and fills it in its constructor body. The
    // forwarding methods may be called only after that.
    FakeMedia(Journal &journal, std::unique_ptr<AVManager> &av) : m_journal(journal), m_facade(av) {}
    bool isYY() const override { return m_facade->isYY(); }
    void setIsYY(bool isYY) override { m_facade->setIsYY(isYY); }
    // Channel, role, volume and stream calls end in the journal and do not reach the real facade;
    // only the isYY state, the video slots and the canvases do.
    void joinChannel() override { m_journal.add(u"av.join"_s); }
    void leaveChannel() override { m_journal.add(u"av.leave"_s); }
    void leaveChannelAndDestroy() override { m_journal.add(u"av.destroy"_s); }
    void setClientRole(int role, bool isMute) override
    {
        m_journal.add(u"av.role %1 %2"_s.arg(role).arg(isMute ? u"muted"_s : u"open"_s));
    }
    void muteLocalMic(bool mute) override
    {
        m_journal.add(u"av.mic %1"_s.arg(mute ? u"closed"_s : u"open"_s));
    }
    void setPlayoutVolume(int volume) override { m_journal.add(u"av.playout %1"_s.arg(volume)); }
    void setRecordingVolume(int volume) override { m_journal.add(u"av.recording %1"_s.arg(volume)); }
    void stopLocalVideoStream() override { m_journal.add(u"av.stopLocalVideo"_s); }
    QList<QVVideoSlot> &videoModels() override { return m_facade->videoModels(); }
    QVVideoCanvas makeCanvas(qint32 index, QWidget *host) override
    {
        return m_facade->makeCanvas(index, host);
    }
    void refreshVideoWithModel(const QVVideoSlot &slot) override
    {
        // Written as slot index, then the uid the slot has at the moment of the call; later
        // changes to the slot do not alter the entry.
        m_journal.add(u"av.refresh %1 %2"_s.arg(slot->index).arg(slot->uid()));
    }
    void refreshVideoWithUID(const QString &uid) override { m_journal.add(u"av.refreshUID %1"_s.arg(uid)); }
    void studentSetOthersCamaraStateForUid(const QString &uid) override
    {
        m_journal.add(u"av.toggleCamera %1"_s.arg(uid));
    }
    void stopRemoteVideoStream(const QString &uid, bool stopped) override
    {
        m_journal.add(u"av.stopRemote %1 %2"_s.arg(uid).arg(stopped));
    }
    void receiveAllRemoteVideo() override { m_journal.add(u"av.receiveAll"_s); }

private:
    Journal &m_journal;
    std::unique_ptr<AVManager> &m_facade;
};

// Answers each request from a queue of scripted answers, or keeps it waiting until answered.
class FakeRequests final : public QVClassroomRequests
{
public:
    // One request still waiting. The text in what is the key that answer(), fail() and waiting()
    // compare, and it includes the argument where the request has one.
    struct Pending
    {
        QString what;
        QVSuccessBlock success;
        QVFailureBlock failure;
    };
    explicit FakeRequests(Journal &journal) : m_journal(journal) {}

    void loginAuth(QVSuccessBlock s, QVFailureBlock f) override { keep(u"loginAuth"_s, s, f); }
    void getChannelInfo(QVSuccessBlock s, QVFailureBlock f) override { keep(u"channelInfo"_s, s, f); }
    void getChannelLiveUsersList(QVSuccessBlock s, QVFailureBlock f) override { keep(u"liveUsers"_s, s, f); }
    void getChannelHandupUsersList(QVSuccessBlock s, QVFailureBlock f) override
    {
        keep(u"handupUsers"_s, s, f);
    }
    void getChannelSpeakUsersList(QVSuccessBlock s, QVFailureBlock f) override
    {
        keep(u"speakUsers"_s, s, f);
    }
    void getUserState(const QString &channelID, QVSuccessBlock s, QVFailureBlock f) override
    {
        // The id is part of the key: a request for channel 77 is answered as "userState 77", not
        // as "userState".
        keep(u"userState %1"_s.arg(channelID), s, f);
    }
    void getChannelUserInfo(const QString &openID, QVSuccessBlock s, QVFailureBlock f) override
    {
        keep(u"channelUser %1"_s.arg(openID), s, f);
    }
    // There is no reply to give, so this is journalled without joining the waiting requests.
    void layingEggs(const QString &event) override { m_journal.add(u"event %1"_s.arg(event)); }

    // Answers the oldest waiting request named `what` (its whole text).
    bool answer(const QString &what, const QJsonValue &result)
    {
        // keep() appends at the end, so searching from the front finds the oldest of several equal
        // requests; the others go on waiting.
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->what == what) {
                // The request is copied out and erased before its block runs. The block may send
                // further requests, which add to the deque and would make the iterator invalid.
                Pending request = *it;
                pending.erase(it);
                request.success(result);
                return true;
            }
        }
        // False means nothing by that text was waiting, so a test can assert that the request was
        // really made.
        return false;
    }
    bool fail(const QString &what)
    {
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->what == what) {
                Pending request = *it;
                pending.erase(it);
                // The failure block gets a default-constructed error. A server's refusal is
                // another case: it comes through answer() with a state of false.
                request.failure(QVNetworkError{});
                return true;
            }
        }
        return false;
    }
    qsizetype waiting(const QString &what) const
    {
        return std::count_if(pending.begin(), pending.end(),
                             [&](const Pending &p) { return p.what == what; });
    }

    std::deque<Pending> pending;

private:
    void keep(const QString &what, QVSuccessBlock s, QVFailureBlock f)
    {
        // Journalled when the request is made, not when it is answered, so the entry stays after
        // waiting() has dropped back to 0.
        m_journal.add(u"request "_s + what);
        pending.push_back({what, std::move(s), std::move(f)});
    }
    Journal &m_journal;
};

class FakeSystem final : public QVClassroomSystem
{
public:
    explicit FakeSystem(Journal &journal) : m_journal(journal) {}
    // Recorded and nothing more; the test process keeps running and can check the reason.
    void terminate(qint64 reason) override { m_journal.add(u"terminate %1"_s.arg(reason)); }
    void showTimetable() override { m_journal.add(u"timetable"_s); }
    void openURL(const QUrl &url) override { m_journal.add(u"open %1"_s.arg(url.toString())); }

private:
    Journal &m_journal;
};

class FakeReachability final : public QVClassroomReachability
{
public:
    void setHandler(std::function<void(int)> h) override { handler = std::move(h); }
    // Plays the part of the system reporting a change, calling the handler directly before it
    // returns. Until a handler is set the report is dropped.
    void report(int status)
    {
        if (handler)
            handler(status);
    }
    std::function<void(int)> handler;
};

class FakeSleep final : public QVClassroomSleep
{
public:
    void setHandler(std::function<void(bool)> h) override { handler = std::move(h); }
    // Works like FakeReachability::report(), with true for going to sleep and false for waking.
    void report(bool sleeping)
    {
        if (handler)
            handler(sleeping);
    }
    std::function<void(bool)> handler;
};

// The window as the session sees it: every call recorded, dialogs kept for the test to answer.
class FakeView final : public QVClassroomSessionView
{
public:
    explicit FakeView(Journal &journal) : m_journal(journal) {}
    void updateUI() override { m_journal.add(u"view.updateUI"_s); }
    void updateSpeak() override { m_journal.add(u"view.updateSpeak"_s); }
    void updateListCount() override { m_journal.add(u"view.updateListCount"_s); }
    void updateAnchorView() override { m_journal.add(u"view.updateAnchorView"_s); }
    void reloadSideList() override { m_journal.add(u"view.reload"_s); }
    void showOrHiddenVideo() override { m_journal.add(u"view.showOrHiddenVideo"_s); }
    void updateTeacherTile() override { m_journal.add(u"view.teacherTile"_s); }
    void initCloseOtherCameraBtnState() override { m_journal.add(u"view.resetCameraButton"_s); }
    void showCoursewareListPreview() override { m_journal.add(u"view.coursewareList"_s); }
    void selectPageCourseware() override { m_journal.add(u"view.pageCourseware"_s); }
    void showTipText(const QString &text) override { m_journal.add(u"tip %1"_s.arg(text)); }
    void maskChanged() override { m_journal.add(u"view.mask"_s); }
    // Lags go into their own list, which keeps them out of order checks on the journal; the second
    // value is dropped.
    void delayChanged(qint64 lag, double) override { lags.append(lag); }
    void audioButtonsChanged() override {}
    void showAudioButtons(bool shown) override { m_journal.add(u"view.audioButtons %1"_s.arg(shown)); }
    // The title follows "checkIn" without a space, and expected entries must be written that way.
    void setCheckInTitle(const QString &title) override { m_journal.add(u"checkIn%1"_s.arg(title)); }
    void setCloudRecordEnabled(bool enabled) override
    {
        m_journal.add(u"view.cloudRecord %1"_s.arg(enabled));
    }
    void scrollSideListToBottom() override { m_journal.add(u"view.scrollBottom"_s); }
    void updateMessageModel(const std::shared_ptr<QVMessageModel> &model) override { rows.append(model); }
    void playFlowerAnimation() override { m_journal.add(u"view.flower"_s); }
    void setGiftButtonEnabled(bool enabled) override { m_journal.add(u"view.gift %1"_s.arg(enabled)); }
    void presentWarning(const QVClassroomWarning &warning, bool keep) override
    {
        // A dialog to be kept replaces the one before it, so the journal shows the closing first
        // and the new dialog after it. One that is not kept leaves openDialog as it was.
        if (keep)
            closeOpenDialog();
        m_journal.add(u"dialog %1"_s.arg(warning.title));
        dialogs.append(warning);
        if (keep)
            openDialog = warning.title;
    }
    void closeOpenDialog() override
    {
        // The stored title doubles as the sign that a dialog is open, so a second close in a row
        // adds no entry. The warning stays in dialogs, where a test can still use it.
        if (!openDialog.isEmpty())
            m_journal.add(u"dialog closed %1"_s.arg(openDialog));
        openDialog.clear();
    }
    void fitWatchedLesson(bool animated, bool leaveFullScreen, bool always) override
    {
        // Booleans are written as digits: true, false, true gives "view.fit 1 0 1".
        m_journal.add(u"view.fit %1 %2 %3"_s.arg(animated).arg(leaveFullScreen).arg(always));
    }
    void closeWindow() override { m_journal.add(u"view.close"_s); }

    QList<QVClassroomWarning> dialogs;
    QString openDialog;
    QList<qint64> lags;
    QList<std::shared_ptr<QVMessageModel>> rows;

private:
    Journal &m_journal;
};

inline QVMember member(const QString &openID, const QString &role, const QString &name)
{
    // A new model for each call, so a test may change one member's state without touching
    // another's. micState starts at 1 and the other five states at 2; tests that need something
    // else change it afterwards.
    auto user = std::make_shared<QVChannelUserModel>();
    user->openID = openID;
    user->userRole = role;
    user->setRealName(name);
    user->micState = 1;
    user->banState = 2;
    user->handupState = 2;
    user->upMicState = 2;
    user->camState = 2;
    user->banWebcamState = 2;
    return user;
}

inline QJsonObject answerWith(const QJsonValue &objData, bool state = true)
{
    // With state false the error text is filled in, but the object is still passed to answer() and
    // so arrives in the success block, as a reply that says no.
    return {{u"state"_s, state}, {u"objData"_s, objData}, {u"errorMsg"_s, state ? u""_s : u"服务拒绝"_s}};
}

inline QJsonObject usersAnswer(const QList<QVMember> &users)
{
    QJsonArray list;
    for (const QVMember &user : users) {
        // Three of the states set by member(), upMicState, camState and banWebcamState, are not
        // written, so changing them has no effect on the answer.
        list.append(QJsonObject{{u"openID"_s, user->openID},
                                {u"userRole"_s, user->userRole},
                                {u"realName"_s, user->realName()},
                                {u"micState"_s, qint64(user->micState)},
                                {u"banState"_s, qint64(user->banState)},
                                {u"handupState"_s, qint64(user->handupState)}});
    }
    return answerWith(QJsonObject{{u"users"_s, list}});
}

// A session over fakes in a live joined lesson: teacher "9001", the user "1001" and "1002".
// The stage as the session drives it: it keeps what it was told.
class FakeStage final : public QVClassroomStage
{
public:
    // Hidden explicitly, so that the background is down until something shows it; showCourseware()
    // hides it again.
    FakeStage() { m_backgroundView.hide(); }
    QWidget *stageWidget() override { return &m_widget; }
    QWidget *backgroundView() override { return &m_backgroundView; }
    QWidget *preview() override { return &m_preview; }
    void setState(qint64 liveState) override { m_state = liveState; }
    void showCourseware() override { m_backgroundView.hide(); }
    // Stored in the same place as by changeType(), so type() tells the latest type but not which
    // of the two calls set it.
    void showCoursewareWithType(qint64 type) override { m_type = type; }
    void changeType(qint64 type) override { m_type = type; }
    void abnormal() override {}
    void play() override { m_playing = true; }
    void stopPlay() override { m_playing = false; }
    void finishClass() override
    {
        m_pptModel = nullptr;
        m_coursewareModel = nullptr;
        m_type = 0;
    }
    void withdrawCourseware() override
    {
        // Clears the same things as finishClass() and also counts the call; withdrawals() is what
        // tells the two apart.
        m_pptModel = nullptr;
        m_coursewareModel = nullptr;
        m_type = 0;
        ++m_withdrawals;
    }
    void setPptModel(const std::shared_ptr<PPTModel> &model) override { m_pptModel = model; }
    void setCoursewareModel(const std::shared_ptr<PPTModel> &model) override { m_coursewareModel = model; }
    std::shared_ptr<PPTModel> pptModel() const override { return m_pptModel; }
    std::shared_ptr<PPTModel> coursewareModel() const override { return m_coursewareModel; }
    void changeMediaScene(qint64) override {}
    void hideFlowerStatistics() override {}
    void setShrinkButtonVisible(bool visible) override { m_shrinkVisible = visible; }

    qint64 state() const { return m_state; }
    qint64 type() const { return m_type; }
    bool isPlaying() const { return m_playing; }
    bool shrinkButtonVisible() const { return m_shrinkVisible; }
    int withdrawals() const { return m_withdrawals; }

private:
    // The declaration order matters: members are destroyed in reverse, so each child goes before
    // its parent. The other way round, the parent would try to delete a child that is a member.
    QWidget m_widget;
    QWidget m_backgroundView{&m_widget};
    QWidget m_preview{&m_backgroundView};
    qint64 m_state = 0;
    qint64 m_type = 0;
    bool m_playing = false;
    bool m_shrinkVisible = false;
    int m_withdrawals = 0;
    std::shared_ptr<PPTModel> m_pptModel, m_coursewareModel;
};

// The constructor prepares app, channel and members; the session itself does not exist until a
// test calls open(). Between the two a test can change the channel, the fakes or the delays that
// the session will start with.
class SessionTest : public ::testing::Test
{
public:
    static inline const QString kTeacher = u"9001"_s, kUser = u"1001"_s, kOther = u"1002"_s;

    SessionTest()
    {
        // The simulations keep their state outside the fixture, so it is cleared here and again at
        // the end; otherwise one test's records would show up in the next.
        ThunderSimulation::reset();
        CloudRtcSimulation::reset();
        QVApp::Setup setup;
        // Caches, movies, settings and machine data all lie in the temporary directory, which
        // keeps tests apart from each other and from the user's own files.
        setup.cachesRoot = m_dir.filePath(u"Caches"_s);
        setup.moviesRoot = m_dir.filePath(u"Movies"_s);
        setup.settingsFile = m_dir.filePath(u"defaults.ini"_s);
        setup.machine = std::make_shared<MachineProfile>(m_dir.filePath(u"machine"_s));
        m_app = std::make_unique<QVApp>(setup);
        // The openID here is the number 1001 and has to agree with the text in kUser, which is
        // used for the same user's member entry below.
        m_app->setNetworkStartupParameters(
            uR"({"openID": 1001, "channelID": 77, "sessionID": "s", "token": "t", "userRole": 2})"_s);
        m_app->handleLoginAuthJSON();
        // The facade is built on *m_app, so the app has to exist first; the fake media reaches it
        // through m_av from here on.
        m_av = std::make_unique<AVManager>(*m_app);
        auto channel = std::make_shared<QVChannelModel>();
        channel->anchorID = kTeacher;
        channel->anchor = std::make_shared<QVUserInfoModel>();
        channel->liveState = 2;
        channel->liveType = 1;
        channel->cloudType = 1;
        channel->videoSize = 1;
        channel->setCurrentMode(u"1"_s);
        m_app->setChannelInfo(channel);
        m_app->addLiveUsersWithModel(member(kTeacher, u"1"_s, u"王老师"_s));
        m_app->addLiveUsersWithModel(member(kUser, u"2"_s, u"小明"_s));
        m_app->addLiveUsersWithModel(member(kOther, u"2"_s, u"小红"_s));
    }

    ~SessionTest() override
    {
        // The session goes first because it uses the app and the fakes, then the facade; the
        // simulations are reset once nothing is left that could still write to them.
        m_session.reset();
        m_av.reset();
        ThunderSimulation::reset();
        CloudRtcSimulation::reset();
    }

    QVClassroomTimings scaled() const
    {
        QVClassroomTimings timings;
        // Read when open() builds the services, so a test that needs another check-in delay sets
        // checkInDelay before that call. The other delays are fixed at a few milliseconds to keep
        // the tests quick.
        timings.checkIn = checkInDelay;
        timings.restoreCheck = 40ms;
        timings.lossEnd = 120ms;
        timings.popViewLinger = 10ms;
        return timings;
    }

    QVClassroomServices services()
    {
        // Filled by position: the order has to follow that of QVClassroomServices.
        return {im, ppt, media, requests, system, reachability, sleep, scaled()};
    }

    // Loads the session and lets it appear once, as the window would.
    QVClassroomSession &open(bool appear = true)
    {
        m_session = std::make_unique<QVClassroomSession>(*m_app, services());
        // View and stage are attached before load(), so that whatever loading reports already has
        // somewhere to go.
        m_session->setView(&view);
        m_session->setStage(&stage);
        m_session->load();
        m_session->makeSlots(&tile1, &preview1, &tile2, &preview2);
        // With false the session is loaded but has not appeared, and the test makes the two calls
        // itself to look at what they cause.
        if (appear) {
            m_session->willAppear();
            m_session->didAppear();
        }
        // Drops the start-up entries, so tests see just what they cause themselves. Requests sent
        // during loading stay in requests.pending and can still be answered.
        journal.take();
        return *m_session;
    }

    // The live model and not a copy: a change made through it is seen by the session at its next
    // read.
    QVChannelModel &channel() { return *m_app->channelInfo(); }
    QVApp &app() { return *m_app; }
    QVClassroomSession &session() { return *m_session; }

    std::chrono::milliseconds checkInDelay = 20ms;
    QTemporaryDir m_dir;
    std::unique_ptr<QVApp> m_app;
    std::unique_ptr<AVManager> m_av;
    // Declared before the fakes, which hold references to it, and so destroyed after them.
    Journal journal;
    FakeMessaging im{journal};
    FakeWhiteboard ppt{journal};
    FakeMedia media{journal, m_av};
    FakeRequests requests{journal};
    FakeSystem system{journal};
    FakeReachability reachability;
    FakeSleep sleep;
    FakeView view{journal};
    FakeStage stage;
    // Each preview is a child of its tile and is declared after it, so it is destroyed first.
    // open() hands all four to makeSlots().
    QWidget tile1, preview1{&tile1}, tile2, preview2{&tile2};
    // Empty until open(), so session() must not be called before. Being declared last, it would
    // also be the first member destroyed, ahead of the view, stage and tiles it was given.
    std::unique_ptr<QVClassroomSession> m_session;
};
