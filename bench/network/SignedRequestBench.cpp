// 200 signed requests to the stand-in school on loopback: QVNetwork's time per request against a bare
// QNetworkAccessManager sending the same prepared requests in the same run (goal: at most 1.3x).
#include "BenchClock.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "Platform/MachineProfile/MachineProfile.h"
#include "School.h"
#include "TemporaryAppSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
// Requests each side sends per benchmark iteration; the two warm-up calls send only 2.
constexpr int kRequests = 200;

// Builds the local school and the client app in dependency order: certificate authority, school,
// configuration naming its address, then the app.
struct Stand
{
    // Declared first so that it is destroyed last: the app and the school go before the directory
    // holding their files.
    QTemporaryDir dir;
    std::unique_ptr<school::School> school;
    std::unique_ptr<QVApp> app;
    QString logoutAddress;
    QSslConfiguration ssl;

    Stand()
    {
        const QString shipped = QStringLiteral(CORVALO_SOURCE_DIR "/config/school.json");
        auto ca = school::SchoolCA::ensure(dir.filePath(QStringLiteral("ca/ca.pem")));
        school = std::make_unique<school::School>(*school::SchoolSettings::fromConfigFile(shipped), *ca);
        const QString address = QStringLiteral("127.6.250.250");
        // Port 0 lets the system pick a free port; the port returned goes into the host that the
        // configuration gets below.
        const quint16 port = *school->listen(QHostAddress(address), 0, true);
        const QString host = QStringLiteral("%1:%2").arg(address).arg(port);
        QVConfig config =
            QVConfig::fromFile(shipped)->withValue(QStringLiteral("testCAPath"), ca->certificatePath());
        config = config.withHost(QStringLiteral("Formal"), QStringLiteral("accountApi"), host);
        QVConfig::setCurrent(std::make_shared<const QVConfig>(config));
        logoutAddress = *config.endpoint(QStringLiteral("Logout"), QStringLiteral("Formal"));
        ssl = QSslConfiguration::defaultConfiguration();
        // The bare manager gets the school's authority through this configuration, since it does
        // not read testCAPath.
        ssl.addCaCertificates({ca->certificate()});

        QDir(dir.path()).mkpath(QStringLiteral("machine/etc"));
        const QVApp::Setup setup = temporaryAppSetup(dir);
        app = std::make_unique<QVApp>(setup);
        QVNetwork::setApp(app.get());
    }
};

// Sends requests strictly one after another: each answer starts the next, and the last one quits
// the loop. With count 2, left goes 2, 1 (send again), 0 (quit). The count must be at least 1.
double clientSeconds(int count)
{
    QEventLoop loop;
    int left = count;
    const auto start = Clock::now();
    std::function<void()> next = [&] {
        // Both callbacks count down, so a failed request also moves the chain on instead of
        // leaving the loop waiting.
        QVNetwork::logoutSuccess([&](const QJsonValue &) { --left ? next() : loop.quit(); },
                                 [&](const QVNetworkError &) { --left ? next() : loop.quit(); });
    };
    next();
    loop.exec();
    return CorvaloBench::secondsSince(start);
}

// Runs the same one-at-a-time chain on a plain manager. The request and the signed body are
// prepared before the clock starts, so signing costs show up only on the client's side.
double bareSeconds(Stand &stand, QNetworkAccessManager &manager, const QByteArray &body, int count)
{
    QNetworkRequest request{QUrl(stand.logoutAddress)};
    request.setSslConfiguration(stand.ssl);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    QEventLoop loop;
    int left = count;
    const auto start = Clock::now();
    std::function<void()> next = [&] {
        QNetworkReply *reply = manager.post(request, body);
        // The reply is captured by value because the local pointer is gone once next returns; the
        // rest outlives the loop.
        QObject::connect(reply, &QNetworkReply::finished, [&, reply] {
            reply->deleteLater();
            --left ? next() : loop.quit();
        });
    };
    next();
    loop.exec();
    return CorvaloBench::secondsSince(start);
}

void SignedRequestsAgainstBareManager(benchmark::State &state)
{
    Stand stand;
    QNetworkAccessManager bare;
    QVParameters parameters;
    parameters.set(QStringLiteral("appId"), QVConfig::current()->appID());
    parameters.set(QStringLiteral("clientId"), stand.app->clientID());
    parameters.set(QStringLiteral("st"), QStringLiteral("1700000000000"));
    // The signature covers the three parameters set so far, so it is added last, before encoding.
    parameters.set(QStringLiteral("sign"), QVNetwork::signParameters(parameters));
    const QByteArray body = parameters.formEncoded();
    // Open both connections before measuring.
    bareSeconds(stand, bare, body, 2);
    clientSeconds(2);

    double baseline = 0;
    double candidate = 0;
    bool clientFirst = false;
    for (auto _ : state) {
        // Alternate the order so that neither side always runs on a warmer machine.
        if (clientFirst)
            candidate += clientSeconds(kRequests);
        baseline += bareSeconds(stand, bare, body, kRequests);
        if (!clientFirst)
            candidate += clientSeconds(kRequests);
        clientFirst = !clientFirst;
    }
    // Six iterations of 200 give 1200 requests per side, so a total of 1.2 s reads as 1 ms per
    // request.
    const double rounds = double(state.iterations()) * kRequests;
    state.counters["bare_ms_per_request"] = baseline / rounds * 1000;
    state.counters["client_ms_per_request"] = candidate / rounds * 1000;
    state.counters["ratio_to_bare_manager"] = candidate / baseline;
    // Clears the global pointer before stand's destructor frees the app.
    QVNetwork::setApp(nullptr);
    QVConfig::setCurrent(nullptr);
}
// An even iteration count lets each side go first three times.
BENCHMARK(SignedRequestsAgainstBareManager)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
