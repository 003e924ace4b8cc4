// The secure custom scheme under which courseware requests are answered from local files.
#pragma once

#include <QWebEngineUrlScheme>

// Call once in main() before the QApplication exists: Qt WebEngine reads its schemes at start-up.
inline void QVRegisterCoursewareScheme()
{
    QWebEngineUrlScheme scheme(QByteArrayLiteral("qvcourseware"));
    // Host and port mirror the original address, so that relative addresses in pages, style sheets
    // and modules resolve against the same place.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::HostAndPort);
    scheme.setDefaultPort(443);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                    QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}
