/*
 * Checks the messaging link together with its delay probe, first with the real manager over
 * loopback and then with a probe whose answers the test gives by hand. What the link reports is
 * read from the listener's delays.
 */
#include "Corvalo/Tools/NenPingManager/NENPingManager.h"
#include "IMTestSupport.h"

#include <gtest/gtest.h>

using namespace linktest;
using namespace imtest;
using namespace Qt::StringLiterals;

namespace {

// Keeps every probe's handler for the test to answer when it likes.
class HeldProbe : public IMDelayProbe
{
public:
    void getFatestAddress(const QStringList &addressList, Handler handler) override
    {
        hosts = addressList;
        handlers.push_back(std::move(handler));
    }
    QStringList hosts;
    std::vector<Handler> handlers;
};

class PingLinkTest : public IMManagerTest
{
};

} // namespace

TEST_F(PingLinkTest, RealProbeMeasuresTheMessagingHost)
{
    NENPingManager real(IMManager::kPort);
    link.setPingManager(&real);
    connectAndJoin();
    // Real time passes here: the third request leaves about 800 ms after the first, so no answer
    // can come sooner.
    ASSERT_TRUE(
        waitUntil([&] { return !listener.calls().delays.isEmpty(); }, std::chrono::milliseconds(5000)));
    const double delay = listener.calls().delays.first();
    EXPECT_GT(delay, 0);
    EXPECT_LT(delay, 1000) << "loopback answers well within the time-out";
}

TEST_F(PingLinkTest, AnswersAfterADropAndUnmeasuredProbesReportNothing)
{
    HeldProbe held;
    link.setPingManager(&held);
    connectAndJoin();
    ASSERT_TRUE(waitUntil([&] { return !held.handlers.empty(); }));
    // A copy of the first connection's handler, kept to be called again after the drop.
    const auto late = held.handlers.back();

    held.handlers.back()(std::nullopt, 1000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(listener.calls().delays.isEmpty()) << "nothing was measured";

    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return listener.calls().delays.contains(-1.0); }));
    late(address, 30);
    QCoreApplication::processEvents();
    EXPECT_FALSE(listener.calls().delays.contains(30.0)) << "the -1 of the drop stands";

    // The next connection measures again.
    const size_t before = held.handlers.size();
    // Waiting for a further handler makes sure that back() below belongs to a new probe and not to
    // the dropped connection.
    ASSERT_TRUE(waitUntil([&] { return listener.calls().joins == 2 && held.handlers.size() > before; }));
    held.handlers.back()(address, 42);
    ASSERT_TRUE(waitUntil([&] { return listener.calls().delays.contains(42.0); }));
}
