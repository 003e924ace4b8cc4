#include "StartWarmUp.h"

#include "Platform/Foundation/GlobalQueue.h"

#include <QFontDatabase>
#include <QSslConfiguration>
#include <QSslSocket>

void startWarmUp()
{
    // Qt guards both with its own locks: a main-thread user that comes first waits for the pool thread
    // instead of doing the work a second time.
    dispatchToGlobalQueue([] {
        // The first text field's font lookup reads the whole font configuration.
        QFontDatabase::families();
        // The first request loads the TLS backend and OpenSSL and builds the default configuration.
        if (QSslSocket::supportsSsl())
            QSslConfiguration::defaultConfiguration();
    });
}
