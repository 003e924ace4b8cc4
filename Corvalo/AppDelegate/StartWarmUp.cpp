#include "StartWarmUp.h"

#include "Platform/Foundation/GlobalQueue.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QNetworkInformation>
#include <QSslConfiguration>
#include <QSslSocket>

#include <fontconfig/fontconfig.h>

#include <future>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::shared_future<void> &fontConfigurationRead()
{
    static std::shared_future<void> read;
    return read;
}

} // namespace

void startFontConfigurationWarmUp()
{
    auto done = std::make_shared<std::promise<void>>();
    fontConfigurationRead() = done->get_future().share();
    // Parsing the configuration files is most of the first font lookup; Qt finds it loaded.
    dispatchToGlobalQueue([done] {
        FcInit();
        done->set_value();
    });
}

void startWarmUp()
{
    // Qt guards each with its own locks: a main-thread user that comes first waits for the pool thread
    // instead of doing the work a second time. The fonts go first, for the login window; the rest, for
    // the first request and the network status monitor, beside them.
    dispatchToGlobalQueue([read = fontConfigurationRead()] {
        if (read.valid())
            read.wait();
        // The first text field's font lookup reads the whole font configuration.
        QFontDatabase::families();
        // The first Chinese text and the password field's bullet ask fontconfig for the fallback
        // families of the application font, which Qt keeps for every thread; the font engines
        // themselves stay per thread.
        const QFontMetrics metrics(QGuiApplication::font());
        metrics.horizontalAdvance(u"登录 60秒？"_s);
        metrics.horizontalAdvance(u"●"_s);
    });
    dispatchToGlobalQueue([] {
        // The login window's pictures are SVGs: the image plugin loads once for every thread.
        QBuffer empty;
        QImageReader(&empty, "svg").canRead();
    });
    dispatchToGlobalQueue([] {
        // The first request loads the TLS backend and OpenSSL and builds the default configuration.
        if (QSslSocket::supportsSsl())
            QSslConfiguration::defaultConfiguration();
        // The network status plugins (the glib one brings GIO) load with the list of backends: the
        // monitor that starts once launched finds them loaded.
        QNetworkInformation::availableBackends();
    });
}

void awaitFontConfiguration()
{
    if (fontConfigurationRead().valid())
        fontConfigurationRead().wait();
}
