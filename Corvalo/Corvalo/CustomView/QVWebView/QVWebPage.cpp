/*
 * Decides what happens when the web engine reports a certificate error for a page. If a test CA
 * path is configured, the server's chain and host name are checked with OpenSSL against the
 * certificates at that path alone, and the error is accepted if they pass. Otherwise it is logged
 * and the certificate rejected. The loaded store is shared by all pages and guarded by a lock.
 */
#include "Corvalo/CustomView/QVWebView/QVWebPage.h"

#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "QVLog.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QUrl>
#include <QWebEngineCertificateError>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>
#include <mutex>

namespace {

struct X509Free
{
    void operator()(X509 *certificate) const { X509_free(certificate); }
};
struct X509StoreFree
{
    void operator()(X509_STORE *store) const { X509_STORE_free(store); }
};
struct X509StackFree
{
    // Frees the certificates along with the stack, so a certificate pushed onto it must no longer
    // belong to another pointer.
    void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};
struct X509ContextFree
{
    void operator()(X509_STORE_CTX *context) const { X509_STORE_CTX_free(context); }
};
using X509Pointer = std::unique_ptr<X509, X509Free>;

// Converts through the DER form. d2i_X509() moves the pointer it is given, hence the separate
// variable, and returns null for data it cannot parse, so callers test the result.
X509Pointer toX509(const QSslCertificate &certificate)
{
    const QByteArray der = certificate.toDer();
    const auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
    return X509Pointer(d2i_X509(nullptr, &bytes, long(der.size())));
}

// The test CA's certificates as a trust store, read once per path. Chromium has already judged the
// chain against the system's store, so the system's store has no part here.
class TestCAStore
{
public:
    // Any thread.
    bool vouchesFor(const QString &path, const QList<QSslCertificate> &chain, const QString &host)
    {
        // Held during the check as well as the loading, because a call with another path would
        // replace the store while it is in use.
        std::lock_guard guard(m_lock);
        // A path that fails to load is remembered too: the store is then null, and the answer
        // stays false until the path changes.
        if (path != m_path) {
            m_store = load(path);
            m_path = path;
        }
        return m_store && verify(chain, host);
    }

private:
    // All or nothing: no certificates at the path, or one that cannot be converted or added, gives
    // null and not a partial store.
    static std::unique_ptr<X509_STORE, X509StoreFree> load(const QString &path)
    {
        const QList<QSslCertificate> authorities = QSslCertificate::fromPath(path);
        if (authorities.isEmpty())
            return nullptr;
        std::unique_ptr<X509_STORE, X509StoreFree> store(X509_STORE_new());
        for (const QSslCertificate &authority : authorities) {
            const X509Pointer certificate = toX509(authority);
            // The store takes its own reference, so the local pointer may free its own at the end
            // of each round.
            if (!certificate || X509_STORE_add_cert(store.get(), certificate.get()) != 1)
                return nullptr;
        }
        return store;
    }

    // The chain must not be empty, as first() needs an element; isTrustedByTestCA() checks this
    // beforehand. The server's own certificate comes first and the rest are intermediates.
    bool verify(const QList<QSslCertificate> &chain, const QString &host) const
    {
        const X509Pointer leaf = toX509(chain.first());
        std::unique_ptr<STACK_OF(X509), X509StackFree> intermediates(sk_X509_new_null());
        for (qsizetype i = 1; i < chain.size(); ++i) {
            // Intermediates only help to build a path to the store and are not trusted by
            // themselves, so one that cannot be read is skipped. After a successful push the stack
            // owns the certificate, hence release(); after a failed one the pointer still frees
            // it.
            if (X509Pointer certificate = toX509(chain.at(i));
                certificate && sk_X509_push(intermediates.get(), certificate.get()))
                certificate.release();
        }
        // Declared last and so freed first, as the context keeps using the leaf and the
        // intermediates without owning them.
        std::unique_ptr<X509_STORE_CTX, X509ContextFree> context(X509_STORE_CTX_new());
        if (!leaf || !context ||
            X509_STORE_CTX_init(context.get(), m_store.get(), leaf.get(), intermediates.get()) != 1)
            return false;
        X509_VERIFY_PARAM *parameters = X509_STORE_CTX_get0_param(context.get());
        // Asks for a chain that is valid for a TLS server, not just for any use.
        X509_VERIFY_PARAM_set_purpose(parameters, X509_PURPOSE_SSL_SERVER);
        // A host that parses as an IP address is matched against the certificate's addresses, and
        // any other against its names. toAce() gives international names the ASCII form that
        // certificates use. The length 0 means that the text ends at its null byte.
        const bool named =
            QHostAddress(host).isNull()
                ? X509_VERIFY_PARAM_set1_host(parameters, QUrl::toAce(host).constData(), 0) == 1
                : X509_VERIFY_PARAM_set1_ip_asc(parameters, host.toLatin1().constData()) == 1;
        // If the host could not be set, the answer is false without a check, since the chain would
        // otherwise pass for any host.
        return named && X509_verify_cert(context.get()) == 1;
    }

    std::mutex m_lock;
    QString m_path;
    std::unique_ptr<X509_STORE, X509StoreFree> m_store;
};

} // namespace

QVWebPage::QVWebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::certificateError, this, &QVWebPage::onCertificateError);
}

bool QVWebPage::isTrustedByTestCA(const QList<QSslCertificate> &chain, const QString &host)
{
    // One store for all pages, so the CA file is not read again for each error.
    static TestCAStore store;
    const QString path = QVConfig::current()->testCAPath();
    // Without a configured path no error is accepted here.
    if (path.isEmpty() || chain.isEmpty())
        return false;
    return store.vouchesFor(path, chain, host);
}

void QVWebPage::onCertificateError(const QWebEngineCertificateError &error)
{
    // Accepting and rejecting need a non-const object. The copy refers to the same pending error,
    // so the answer given through it counts.
    QWebEngineCertificateError answer = error;
    if (isTrustedByTestCA(error.certificateChain(), error.url().host())) {
        answer.acceptCertificate();
        return;
    }
    QVLogError("证书错误：{} {}", error.url(), error.description());
    answer.rejectCertificate();
}
