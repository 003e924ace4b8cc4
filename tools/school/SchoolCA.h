// Test certificate authority of the stand-in school: made on first use, never a real secret.
#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <optional>

namespace school {

// A key and certificate pair in PEM form.
struct CertifiedKey
{
    QSslCertificate certificate;
    QSslKey key;
};

// Any thread; the object is immutable once loaded.
class SchoolCA
{
public:
    // Loads "ca.pem" and "ca.key" from the folder of caCertPath, making both first when missing.
    static std::optional<SchoolCA> ensure(const QString &caCertPath, QString *error = nullptr);

    // A server certificate for host (an IP address or a name), signed by this CA, valid for a year.
    std::optional<CertifiedKey> issue(const QString &host, QString *error = nullptr) const;

    const QSslCertificate &certificate() const { return m_ca.certificate; }
    QString certificatePath() const { return m_certPath; }

private:
    CertifiedKey m_ca;
    QByteArray m_keyPem;
    QByteArray m_certPem;
    QString m_certPath;
};

} // namespace school
