#include "Foundation/NSData/WJOpenSSL.h"

#include <openssl/err.h>
#include <openssl/provider.h>

#include <map>
#include <mutex>
#include <string>

namespace WJ::Internal {
namespace {

struct Context
{
    Context()
    {
        ctx = OSSL_LIB_CTX_new();
        if (ctx)
            OSSL_PROVIDER_load(ctx, "default");
    }
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;

    OSSL_LIB_CTX *ctx = nullptr;
    bool legacyLoaded = false;
    std::mutex mutex;
    std::map<std::string, EVP_MD *> digests;
    std::map<std::string, EVP_CIPHER *> ciphers;
};

Context &context()
{
    static Context instance;
    return instance;
}

// DES, CAST5, RC4 and MD4 live in the legacy provider, loaded only when one of them is first asked for:
// the start's digests do without it. Called with the context's mutex held.
template<typename Algorithm, typename Fetch>
Algorithm *fetchWithLegacy(Context &c, const char *name, Fetch fetch)
{
    if (!c.ctx)
        return nullptr;
    Algorithm *found = fetch(c.ctx, name, nullptr);
    if (found || c.legacyLoaded)
        return found;
    // The failed fetch leaves its error on the thread's queue, where a later OpenSSL user would read it.
    ERR_clear_error();
    c.legacyLoaded = true;
    OSSL_PROVIDER_load(c.ctx, "legacy");
    return fetch(c.ctx, name, nullptr);
}

} // namespace

OSSL_LIB_CTX *opensslContext()
{
    return context().ctx;
}

const EVP_MD *fetchedDigest(const char *name)
{
    Context &c = context();
    std::lock_guard lock(c.mutex);
    auto [it, inserted] = c.digests.try_emplace(name, nullptr);
    if (inserted)
        it->second = fetchWithLegacy<EVP_MD>(c, name, EVP_MD_fetch);
    return it->second;
}

const EVP_CIPHER *fetchedCipher(const char *name)
{
    Context &c = context();
    std::lock_guard lock(c.mutex);
    auto [it, inserted] = c.ciphers.try_emplace(name, nullptr);
    if (inserted)
        it->second = fetchWithLegacy<EVP_CIPHER>(c, name, EVP_CIPHER_fetch);
    return it->second;
}

} // namespace WJ::Internal
