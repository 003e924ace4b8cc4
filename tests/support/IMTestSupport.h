// The listener, probe and fixture of the messaging-link tests.
#pragma once

#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "LinkTestSupport.h"
#include "MessagingServer.h"
#include "ScriptedTeacher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>

namespace imtest {

using namespace linktest;
using namespace Qt::StringLiterals;

// Records every call; read from the main thread while the link thread writes.
class Listener : public IMManagerDelegate
{
public:
    // A snapshot copies the lists but shares the models in them: the pointers lead to the same
    // objects the link passed in.
    struct Calls
    {
        int joins = 0;
        QList<std::shared_ptr<QVCommandModel>> commands;
        QList<std::shared_ptr<QVCommandModel>> receipts;
        QList<std::shared_ptr<QVMessageModel>> messages;
        QList<std::pair<std::shared_ptr<TestPaperModel>, qint64>> testPapers;
        QList<std::pair<std::shared_ptr<TestPaperModel>, qint64>> quickAnswers;
        QList<std::pair<QJsonObject, bool>> presence;
        QList<double> delays;
        int disconnects = 0;
        QList<std::chrono::steady_clock::time_point> dropTimes;
        int restores = 0;
        // Restores are counted but not entered here: join, drop, restore, join leaves "join",
        // "drop", "join".
        QStringList order; // "drop", "join"
    };

    // Copies everything under the lock, so the counts and lists of one result belong together; a
    // result does not follow later calls.
    Calls calls() const
    {
        std::lock_guard lock(m_lock);
        return m_calls;
    }

    void joinChannel(const QJsonObject &) override
    {
        record([](Calls &c) { ++c.joins, c.order.append(u"join"_s); });
    }
    void universalCommandModel(const std::shared_ptr<QVCommandModel> &m) override
    {
        record([&](Calls &c) { c.commands.append(m); });
    }
    void universalCommandReceiptModel(const std::shared_ptr<QVCommandModel> &m) override
    {
        record([&](Calls &c) { c.receipts.append(m); });
    }
    void universalMessageModel(const std::shared_ptr<QVMessageModel> &m) override
    {
        record([&](Calls &c) { c.messages.append(m); });
    }
    void testPaperWithModel(const std::shared_ptr<TestPaperModel> &m, qint64 n) override
    {
        record([&](Calls &c) { c.testPapers.append({m, n}); });
    }
    void quickAnswerWithModel(const std::shared_ptr<TestPaperModel> &m, qint64 n) override
    {
        record([&](Calls &c) { c.quickAnswers.append({m, n}); });
    }
    void onlineOrOffline(const QJsonObject &data, bool on) override
    {
        record([&](Calls &c) { c.presence.append({data, on}); });
    }
    void callbackDelay(double delay) override
    {
        record([&](Calls &c) { c.delays.append(delay); });
    }
    void abnormalDisconnect() override
    {
        // Count, order and time change under one lock, so no snapshot shows a drop without its
        // time.
        record([](Calls &c) {
            ++c.disconnects, c.order.append(u"drop"_s);
            c.dropTimes.append(std::chrono::steady_clock::now());
        });
    }
    void abnormalRestore() override
    {
        record([](Calls &c) { ++c.restores; });
    }

private:
    // Runs the change with the lock held. The change must not call calls() or record() itself, as
    // std::mutex is not recursive and would deadlock.
    template<typename F> void record(F &&change)
    {
        std::lock_guard lock(m_lock);
        change(m_calls);
    }
    mutable std::mutex m_lock;
    Calls m_calls;

public:
    WJ::ListenerToken token; // last: revoked before the rest goes
};

// Answers every probe at once with a fixed delay, counting the probes.
class FakeProbe : public IMDelayProbe
{
public:
    void getFatestAddress(const QStringList &addressList, Handler handler) override
    {
        ++probes;
        hosts = addressList;
        const QString host = addressList.value(0);
        // Queued, so the handler runs on the main thread once its event loop turns, never inside
        // this call. An empty address list yields an empty host.
        QMetaObject::invokeMethod(
            qApp, [handler, host] { handler(host, 250.0); }, Qt::QueuedConnection);
    }
    std::atomic<int> probes{0};
    QStringList hosts;
};

// Member order matters here. The timings are scaled before the link is built and restored after it
// is gone; the server and probe outlive the link, and the listener goes first, while the link can
// still drop its token.
class IMManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << address.toStdString();
        link.addMultiDelegate(&listener, listener.token);
        link.setPingManager(&probe);
    }

    // Waits for exactly one join more than before, so it also serves a second connection: after 1
    // join it waits for 2. A failed assertion leaves only this helper, and the calling test goes
    // on unless it checks for fatal failures.
    void connectAndJoin()
    {
        const int joins = listener.calls().joins;
        link.socketConnectHost();
        ASSERT_TRUE(waitUntil([&] { return listener.calls().joins == joins + 1; }));
    }

    // Gives an empty object when the command never came, which looks the same as a command with an
    // empty body.
    QJsonObject lastReceived(int command) const
    {
        const auto records = server.receivedCommand(command);
        return records.isEmpty() ? QJsonObject() : records.last().json;
    }

    ScaledTimings timings;
    QString address = testAddress();
    school::MessagingServer server{address};
    std::shared_ptr<Profile> me = std::make_shared<Profile>(student());
    school::ScriptedTeacher teacher{server, nullptr, teacherOpenID(), u"8801"_s};
    FakeProbe probe;
    IMManager link{environment(address, IMManager::kPort, me)};
    Listener listener;

    static QString teacherOpenID() { return u"9000000000001"_s; }
};

} // namespace imtest
