/*
 * Keeps a small certificate authority as two PEM files and signs server certificates with it
 * through OpenSSL, handing results to Qt as QSslCertificate and QSslKey. ensure() loads the pair,
 * or makes both when either is missing, and leaves the PEM bytes in the object it returns. issue()
 * needs such an object and parses those bytes again on each call, so calls share no OpenSSL
 * object. makeCertificate() returns an unsigned certificate: callers first add their own
 * extensions and then call sign(), because the signature covers the contents as they stand at that
 * moment.
 */
#include "SchoolCA.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace school {
namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;
using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;

void fail(QString *error, const QString &text)
{
    // A null error means the caller wants nothing but the empty result, so the text is dropped.
    if (error)
        *error = text;
}

QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    // The pointer still belongs to the BIO, so the bytes are copied out before the caller's BioPtr
    // frees it.
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(size));
}

QByteArray keyPem(EVP_PKEY *key)
{
    BioPtr bio(BIO_new(BIO_s_mem()), BIO_free);
    // No cipher and no passphrase: the key is written unencrypted, and readKey() can load it
    // without a prompt.
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    return bioBytes(bio.get());
}

QByteArray certPem(X509 *cert)
{
    BioPtr bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(bio.get(), cert);
    return bioBytes(bio.get());
}

KeyPtr readKey(const QByteArray &pem)
{
    // The BIO reads pem in place without a copy, so pem has to outlive it.
    BioPtr bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
    return KeyPtr(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
}

CertPtr readCert(const QByteArray &pem)
{
    BioPtr bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
    return CertPtr(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), X509_free);
}

// The value uses OpenSSL's configuration syntax, where a leading "critical," marks the extension
// as critical. A text that does not parse gives false.
bool addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    // X509_add_ext() stores a copy, so ext is freed here whether or not the call succeeded; -1
    // appends it at the end.
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return added;
}

// A fresh certificate for key with the given subject; issuer and issuerKey sign it (itself when null).
CertPtr makeCertificate(EVP_PKEY *key, const QByteArray &commonName, long days, X509 *issuer,
                        EVP_PKEY *issuerKey)
{
    CertPtr cert(X509_new(), X509_free);
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the serial within 127 bits, so its DER integer needs no leading
    // zero byte: a first byte of 0xff becomes 0x7f.
    serial[0] &= 0x7f;
    BIGNUM *bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // The start lies one day back, so a client whose clock runs somewhat behind still accepts the
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -86400);
    // The product must fit a long, which may have 32 bits: 3650 days give 315360000 seconds, and
    // the limit lies near 24855 days.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 86400);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("Corvalo stand-in school (test only)"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(commonName.constData()), -1, -1, 0);
    // The name is copied here, so both of its entries have to be in place first; a self-signed
    // certificate uses it as subject and issuer.
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509 *signer = issuer ? issuer : cert.get();
    // The subject key identifier goes in first, because a self-signed certificate takes its
    // authority key identifier from it.
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    return cert;
}

bool sign(X509 *cert, EVP_PKEY *key)
{
    // X509_sign() returns the signature's size, or 0 on failure.
    return X509_sign(cert, key, EVP_sha256()) > 0;
}

} // namespace

std::optional<SchoolCA> SchoolCA::ensure(const QString &caCertPath, QString *error)
{
    const QFileInfo certInfo(caCertPath);
    // The key's file name is fixed whatever caCertPath is called, so each CA needs a folder of its
    // own.
    const QString keyPath = certInfo.dir().filePath(QStringLiteral("ca.key"));
    SchoolCA ca;
    ca.m_certPath = certInfo.absoluteFilePath();

    QFile certFile(caCertPath);
    QFile keyFile(keyPath);
    // Half a pair is of no use, so one missing file makes both anew and replaces the other.
    // Certificates issued under the old pair then no longer chain to this CA.
    if (certFile.exists() && keyFile.exists()) {
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
            fail(error, QStringLiteral("cannot read the test CA in %1").arg(certInfo.absolutePath()));
            return std::nullopt;
        }
        ca.m_certPem = certFile.readAll();
        ca.m_keyPem = keyFile.readAll();
    } else {
        KeyPtr key(EVP_EC_gen("P-256"), EVP_PKEY_free);
        if (!key) {
            fail(error, QStringLiteral("cannot make the test CA key"));
            return std::nullopt;
        }
        CertPtr cert = makeCertificate(key.get(), "Corvalo stand-in school test CA", 3650, nullptr, nullptr);
        addExtension(cert.get(), cert.get(), NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
        if (!sign(cert.get(), key.get())) {
            fail(error, QStringLiteral("cannot sign the test CA"));
            return std::nullopt;
        }
        ca.m_certPem = certPem(cert.get());
        ca.m_keyPem = keyPem(key.get());
        QDir().mkpath(certInfo.absolutePath());
        // QSaveFile writes to a temporary file and replaces the target at commit(), so a return
        // before that leaves existing files as they were.
        QSaveFile keyOut(keyPath);
        QSaveFile certOut(caCertPath);
        if (!keyOut.open(QIODevice::WriteOnly) || !certOut.open(QIODevice::WriteOnly)) {
            fail(error, QStringLiteral("cannot write the test CA to %1").arg(certInfo.absolutePath()));
            return std::nullopt;
        }
        // Access is narrowed to the owner before the private key is written.
        keyOut.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        keyOut.write(ca.m_keyPem);
        certOut.write(ca.m_certPem);
        if (!keyOut.commit() || !certOut.commit()) {
            fail(error, QStringLiteral("cannot write the test CA to %1").arg(certInfo.absolutePath()));
            return std::nullopt;
        }
    }
    // Both branches meet here, so freshly made PEM passes the same parsing as loaded PEM, and a
    // damaged file ends in an error instead of a null certificate or key.
    ca.m_ca.certificate = QSslCertificate(ca.m_certPem, QSsl::Pem);
    ca.m_ca.key = QSslKey(ca.m_keyPem, QSsl::Ec, QSsl::Pem);
    if (ca.m_ca.certificate.isNull() || ca.m_ca.key.isNull()) {
        fail(error, QStringLiteral("the test CA in %1 is unreadable").arg(certInfo.absolutePath()));
        return std::nullopt;
    }
    return ca;
}

std::optional<CertifiedKey> SchoolCA::issue(const QString &host, QString *error) const
{
    KeyPtr caKey = readKey(m_keyPem);
    CertPtr caCert = readCert(m_certPem);
    KeyPtr key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    if (!caKey || !caCert || !key) {
        fail(error, QStringLiteral("cannot load the test CA"));
        return std::nullopt;
    }
    const QByteArray hostBytes = host.toUtf8();
    CertPtr cert = makeCertificate(key.get(), hostBytes, 365, caCert.get(), caKey.get());
    const bool isAddress = !QHostAddress(host).isNull();
    const QByteArray altNames = (isAddress ? "IP:" : "DNS:") + hostBytes + ",DNS:localhost";
    addExtension(cert.get(), caCert.get(), NID_subject_alt_name, altNames.constData());
    addExtension(cert.get(), caCert.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), caCert.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(cert.get(), caCert.get(), NID_ext_key_usage, "serverAuth");
    // The CA's key signs, not the new one, which makes the certificate chain to the CA.
    if (!sign(cert.get(), caKey.get())) {
        fail(error, QStringLiteral("cannot sign the certificate for %1").arg(host));
        return std::nullopt;
    }
    // The new private key leaves in the returned pair alone; the CA keeps no copy, and another
    // call for the same host makes another key.
    CertifiedKey issued{QSslCertificate(certPem(cert.get()), QSsl::Pem),
                        QSslKey(keyPem(key.get()), QSsl::Ec, QSsl::Pem)};
    return issued;
}

} // namespace school
