// Internal: the one OpenSSL library context of the library, with the default provider and, once an
// algorithm only it holds is fetched, the legacy one.
#pragma once

#include <openssl/evp.h>

namespace WJ::Internal {

// Any thread. The context and the fetched algorithms live for the process; nullptr when the
// provider that holds an algorithm could not be loaded.
OSSL_LIB_CTX *opensslContext();
const EVP_MD *fetchedDigest(const char *name);
const EVP_CIPHER *fetchedCipher(const char *name);

} // namespace WJ::Internal
