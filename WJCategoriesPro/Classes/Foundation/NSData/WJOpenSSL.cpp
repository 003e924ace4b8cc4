#include "Foundation/NSData/WJOpenSSL.h"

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
        if (ctx) {
            OSSL_PROVIDER_load(ctx, "default");
            // DES, CAST5, RC4 and MD4 live in the legacy provider.
            OSSL_PROVIDER_load(ctx, "legacy");
        }
    }
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;

    OSSL_LIB_CTX *ctx = nullptr;
    std::mutex mutex;
    std::map<std::string, EVP_MD *> digests;
    std::map<std::string, EVP_CIPHER *> ciphers;
};

Context &context()
{
    static Context instance;
    return instance;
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
    if (inserted && c.ctx)
        it->second = EVP_MD_fetch(c.ctx, name, nullptr);
    return it->second;
}

const EVP_CIPHER *fetchedCipher(const char *name)
{
    Context &c = context();
    std::lock_guard lock(c.mutex);
    auto [it, inserted] = c.ciphers.try_emplace(name, nullptr);
    if (inserted && c.ctx)
        it->second = EVP_CIPHER_fetch(c.ctx, name, nullptr);
    return it->second;
}

} // namespace WJ::Internal
