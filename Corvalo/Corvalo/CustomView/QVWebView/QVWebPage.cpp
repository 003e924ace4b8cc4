#include "Corvalo/CustomView/QVWebView/QVWebPage.h"

#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "QVLog.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QWebEngineCertificateError>

QVWebPage::QVWebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::certificateError, this, &QVWebPage::onCertificateError);
}

bool QVWebPage::isTrustedByTestCA(const QList<QSslCertificate> &chain, const QString &host)
{
    const QString path = QVConfig::current()->testCAPath();
    if (path.isEmpty() || chain.isEmpty())
        return false;
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(path);
    if (authorities.isEmpty())
        return false;
    // QSslCertificate::verify() checks against the default configuration's authorities.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (!configuration.caCertificates().contains(authorities.first())) {
        configuration.addCaCertificates(authorities);
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
    return QSslCertificate::verify(chain, host).isEmpty();
}

void QVWebPage::onCertificateError(const QWebEngineCertificateError &error)
{
    QWebEngineCertificateError answer = error;
    if (isTrustedByTestCA(error.certificateChain(), error.url().host())) {
        answer.acceptCertificate();
        return;
    }
    QVLogError("证书错误：{} {}", error.url(), error.description());
    answer.rejectCertificate();
}
