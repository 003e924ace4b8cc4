// The page of the courseware web view. TLS verification stays on; the one addition is the test CA of
// the configuration's test-only setting, trusted like a system CA and read once for each configured path.
#pragma once

#include <QWebEnginePage>

class QWebEngineCertificateError;

// Main thread.
class QVWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    QVWebPage(QWebEngineProfile *profile, QObject *parent);

    // Whether the configured test CA vouches for the chain presented for host; false without one.
    static bool isTrustedByTestCA(const QList<QSslCertificate> &chain, const QString &host);

private:
    void onCertificateError(const QWebEngineCertificateError &error);
};
