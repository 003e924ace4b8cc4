// The two transport operations against the stand-in school: encoding, forced https, TLS trust,
// answers and their failures, time-outs and the main-thread delivery of every block.
#include "SchoolFixture.h"

#include "Corvalo/QVAppManager/QVNetwork/QVNetworkPrivate.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

using namespace Qt::StringLiterals;
using school::Fault;

namespace {

class Transport : public SchoolTest
{
protected:
    struct Outcome
    {
        int successes = 0;
        int failures = 0;
        // Combined with &= by the blocks that check it, so one call off the main thread leaves it
        // false for good.
        bool onMain = true;
        QJsonValue answer;
        QVNetworkError error;
    };

    // Sends and waits until a block ran, then until a later request is answered, by which time a
    // second block would have come. The school records the later request on the version route.
    std::shared_ptr<Outcome> run(const std::function<void(QVSuccessBlock, QVFailureBlock)> &send)
    {
        // The blocks share ownership of the outcome, so one that runs after the waits have given
        // up still writes to a live object.
        auto outcome = std::make_shared<Outcome>();
        send(
            [outcome](const QJsonValue &answer) {
                ++outcome->successes;
                outcome->onMain &= isMainThread();
                outcome->answer = answer;
            },
            [outcome](const QVNetworkError &error) {
                ++outcome->failures;
                outcome->onMain &= isMainThread();
                outcome->error = error;
            });
        // EXPECT is used because gtest's ASSERT returns without a value, which does not compile in
        // a function that returns one.
        EXPECT_TRUE(waitFor([&] { return outcome->successes + outcome->failures > 0; }));
        EXPECT_TRUE(waitForEarlierRequests());
        return outcome;
    }

    QString https(const QString &path) const { return u"https://"_s + m_https + path; }
};

TEST_F(Transport, FormAndQueryValuesArriveAsTheyWereThroughAStandardDecoder)
{
    QVParameters parameters;
    parameters.set(u"clientId"_s, u"q+8/Zw==&x"_s);
    parameters.set(u"name"_s, u"李小明 ü"_s);
    parameters.set(u"empty"_s, u""_s);
    parameters.set(u"n"_s, qint64(42));
    for (const bool post : {true, false}) {
        // Each pass starts with no records, so that first() and the total of two refer to this
        // pass alone.
        m_school->clearRequests();
        const auto outcome = run([&](QVSuccessBlock s, QVFailureBlock f) {
            if (post)
                QVNetwork::POST(https(u"/geoip"_s), parameters, s, f);
            else
                QVNetwork::GET(https(u"/geoip"_s), parameters, s, f);
        });
        const auto recorded = m_school->requests(u"/geoip"_s);
        // The POST is answered but matches no route, so it is missing under /geoip and has to be
        // read from the full list.
        ASSERT_EQ(recorded.size(), post ? 0 : 1); // /geoip answers GET only
        const auto all = m_school->requests();
        ASSERT_EQ(all.size(), 2); // and the later version request
        const school::RecordedRequest &request = all.first();
        // An unescaped plus would come out of the decoder as a space, and a bare "&x" would start
        // a fifth parameter.
        EXPECT_EQ(request.value(u"clientId"_s), u"q+8/Zw==&x"_s);
        EXPECT_EQ(request.value(u"name"_s), u"李小明 ü"_s);
        EXPECT_TRUE(request.has(u"empty"_s));
        EXPECT_EQ(request.value(u"n"_s), u"42"_s);
        // Four entries mean that nothing was split, dropped or added on the way, the empty value
        // included.
        EXPECT_EQ(post ? request.form.size() : request.query.size(), 4);
    }
}

TEST_F(Transport, PlainHttpAddressesAreSentOverHttpsUnlessGetIsToldOtherwise)
{
    // This joins the plain scheme to the address of the TLS listener, so a request really sent as
    // http could not be answered there.
    const QString plainToTls = u"http://"_s + m_https + u"/geoip"_s;
    auto outcome =
        run([&](QVSuccessBlock s, QVFailureBlock f) { QVNetwork::GET(plainToTls, QVParameters(), s, f); });
    EXPECT_EQ(outcome->successes, 1);
    outcome =
        run([&](QVSuccessBlock s, QVFailureBlock f) { QVNetwork::POST(plainToTls, QVParameters(), s, f); });
    EXPECT_EQ(outcome->failures, 1); // reached the TLS listener: POST /geoip is no route
    EXPECT_EQ(outcome->error.httpStatus, 404);

    outcome = run([&](QVSuccessBlock s, QVFailureBlock f) {
        // The false argument keeps the address on http, which is why the plain listener's address
        // is used here.
        QVNetwork::GET(u"http://"_s + m_http + u"/geoip"_s, false, QVParameters(), s, f);
    });
    EXPECT_EQ(outcome->successes, 1);
    const auto recorded = m_school->requests(u"/geoip"_s);
    // Only the two GETs are filed under this route, in the order they were sent: the first was
    // moved to TLS, the second left plain.
    ASSERT_EQ(recorded.size(), 2);
    EXPECT_TRUE(recorded[0].tls);
    EXPECT_FALSE(recorded[1].tls);
}

TEST_F(Transport, WithoutTheTestCaTheSchoolIsNotTrusted)
{
    QVConfig::setCurrent(std::make_shared<const QVConfig>(m_config->withValue(u"testCAPath"_s, u""_s)));
    const auto outcome = run([&](QVSuccessBlock s, QVFailureBlock f) {
        QVNetwork::GET(https(u"/geoip"_s), QVParameters(), s, f);
    });
    EXPECT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->error.networkError, int(QNetworkReply::SslHandshakeFailedError));
    // The later request made by run fails its handshake too, so even that one is missing from the
    // records.
    EXPECT_TRUE(m_school->requests().isEmpty());
}

TEST_F(Transport, EachKindOfAnswerReachesExactlyOneBlockOnTheMainThread)
{
    // For the rows with success the code and status are fillers, and the loop reads them only when
    // a failure is expected.
    struct Case
    {
        Fault::Kind kind;
        bool success;
        QVNetworkError::Code code;
        int status;
    };
    const QList<Case> cases = {
        {Fault::Kind::None, true, QVNetworkError::Transport, 0},
        {Fault::Kind::Refuse, true, QVNetworkError::Transport, 0},
        {Fault::Kind::ServerError, false, QVNetworkError::Transport, 500},
        {Fault::Kind::Html, false, QVNetworkError::BadAnswer, 0},
        {Fault::Kind::Garbage, false, QVNetworkError::BadAnswer, 0},
        {Fault::Kind::Drop, false, QVNetworkError::Transport, 0},
    };
    for (const Case &c : cases) {
        // A new fault on the same route takes the place of the previous one, so no clearing is
        // needed between the rows.
        m_school->setFault(u"/geoip"_s, Fault{c.kind});
        const auto outcome = run([&](QVSuccessBlock s, QVFailureBlock f) {
            QVNetwork::GET(https(u"/geoip"_s), QVParameters(), s, f);
        });
        // Puts the number of the fault kind into the message of any check that fails below it in
        // this pass.
        SCOPED_TRACE(int(c.kind));
        EXPECT_EQ(outcome->successes + outcome->failures, 1);
        EXPECT_TRUE(outcome->onMain);
        EXPECT_EQ(outcome->successes == 1, c.success);
        // At this level a refusal is an ordinary answer: it reaches the success block with state
        // false and a message in errorMsg. Callers of GET and POST have to look at state
        // themselves.
        if (c.kind == Fault::Kind::Refuse) {
            EXPECT_FALSE(outcome->answer.toObject().value(u"state"_s).toBool());
            EXPECT_FALSE(outcome->answer.toObject().value(u"errorMsg"_s).toString().isEmpty());
        }
        if (!c.success) {
            EXPECT_EQ(outcome->error.code, c.code);
            // The HTTP status is filled in for the server error only; an unreadable answer or a
            // dropped connection leaves it at 0.
            EXPECT_EQ(outcome->error.httpStatus, c.status);
            EXPECT_FALSE(outcome->error.localizedDescription.isEmpty());
        }
    }
}

TEST_F(Transport, ASilentRouteEndsInATimeOutAfterTheRequestTimeout)
{
    QVTimings timings;
    // A short limit keeps the test quick and has to be in place before the request is sent.
    timings.requestTimeout = std::chrono::milliseconds(400);
    QVTimings::replace(timings);
    m_school->setFault(u"/geoip"_s, Fault{Fault::Kind::Silent});
    QElapsedTimer clock;
    clock.start();
    const auto outcome = run([&](QVSuccessBlock s, QVFailureBlock f) {
        QVNetwork::GET(https(u"/geoip"_s), QVParameters(), s, f);
    });
    EXPECT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->error.localizedDescription, u"The request timed out."_s);
    // The clock started before the request did, so less than 400 ms would mean that it was given
    // up too early.
    EXPECT_GE(clock.elapsed(), 400);
    // One record shows that a request which timed out is not sent again.
    EXPECT_EQ(m_school->requests(u"/geoip"_s).size(), 1);

    // A slow answer inside the limit still arrives.
    m_school->setFault(u"/geoip"_s, Fault{Fault::Kind::Delay, 150});
    // The limit of 400 ms still applies, and the delay of 150 ms stays below it.
    const auto late = run([&](QVSuccessBlock s, QVFailureBlock f) {
        QVNetwork::GET(https(u"/geoip"_s), QVParameters(), s, f);
    });
    EXPECT_EQ(late->successes, 1);
}

TEST_F(Transport, RequestsAskedForOnAnotherThreadAnswerOnTheMainThread)
{
    auto outcome = std::make_shared<Outcome>();
    // The request is made from a pool thread, which has no need to stay alive for the answer: the
    // blocks own the outcome and are delivered to the main thread, where waitFor also reads it.
    QThreadPool::globalInstance()->start([this, outcome] {
        QVNetwork::GET(
            https(u"/geoip"_s), QVParameters(),
            [outcome](const QJsonValue &) {
                ++outcome->successes;
                outcome->onMain &= isMainThread();
            },
            [outcome](const QVNetworkError &) { ++outcome->failures; });
    });
    ASSERT_TRUE(waitFor([&] { return outcome->successes + outcome->failures > 0; }));
    EXPECT_EQ(outcome->successes, 1);
    EXPECT_TRUE(outcome->onMain);
}

TEST_F(Transport, ACancelledTaskReportsItsCancellationOnce)
{
    m_school->setFault(u"/geoip"_s, Fault{Fault::Kind::Silent});
    std::shared_ptr<QVNetworkTask> task;
    const auto outcome = run([&](QVSuccessBlock s, QVFailureBlock f) {
        task = QVNetwork::GET(https(u"/geoip"_s), QVParameters(), s, f);
        // The timer fires while run is waiting, when the silent route has left the request open.
        // Its lambda holds its own copy of the task pointer.
        QTimer::singleShot(100, [task] { task->cancel(); });
    });
    // The count is taken after the later request was answered, so a second report following the
    // cancellation would show here.
    EXPECT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->error.localizedDescription, u"cancelled"_s);
    EXPECT_TRUE(task->isFinished());
}

TEST_F(Transport, TheSharedManagerIsReleasedWhenTheApplicationQuits)
{
    // A QPointer turns null when its object is destroyed, so it can be asked about the manager
    // afterwards without touching freed memory.
    const QPointer<QNetworkAccessManager> first = &QVNetworkPrivate::manager();
    // Quitting before exec has started would have no effect, so the call is queued and runs as the
    // loop's first work.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_TRUE(first.isNull()) << "released with the event loop's end, before the application object goes";
    // Asked for again, a new one serves.
    const auto outcome = run([&](QVSuccessBlock s, QVFailureBlock f) {
        // The application object still exists after exec returns, and waitFor can go on handling
        // events, so a request is possible with the new manager.
        QVNetwork::GET(https(u"/geoip"_s), QVParameters(), s, f);
    });
    EXPECT_EQ(outcome->successes, 1);
}

} // namespace
