// The entry of the benchmarks that need a QApplication: the offscreen platform unless one is
// chosen, and Qt WebEngine's sandbox off as root, which refuses to start it. The web variant also
// registers the courseware scheme, which Qt WebEngine reads before the QApplication exists, and makes
// the program's choice of web rendering before any web view, the baselines' included.
#ifdef CORVALO_BENCH_WEB
#include "Corvalo/CustomView/QVURLProtocol/QVURLScheme.h"
#include "Corvalo/CustomView/QVWebView/QVWebRendering.h"
#endif

#include <QApplication>

#include <benchmark/benchmark.h>

#include <unistd.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#ifdef CORVALO_BENCH_WEB
    QVRegisterCoursewareScheme();
#endif
    QApplication app(argc, argv);
#ifdef CORVALO_BENCH_WEB
    QVPrepareWebRendering();
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
