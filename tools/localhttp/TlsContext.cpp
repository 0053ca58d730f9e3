/*
 * Builds a server-side TLS context from PEM text held in memory, giving the caller ownership of
 * the result or null on failure.
 */
#include "tools/localhttp/TlsContext.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

namespace localhttp {

SSL_CTX* makeServerTlsContext(const std::string& certPem, const std::string& keyPem) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) {
        ERR_clear_error();
        return nullptr;
    }
    BIO* c = BIO_new_mem_buf(certPem.data(), static_cast<int>(certPem.size()));
    BIO* k = BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size()));
    X509* cert = PEM_read_bio_X509(c, nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(k, nullptr, nullptr, nullptr);
    // The certificate goes in first, so that OpenSSL checks the key against it and refuses a
    // mismatch.
    const bool ok = cert && key && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
    // The context holds its own references by now; freeing null is harmless.
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(c);
    BIO_free(k);
    ERR_clear_error();
    if (!ok) {
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

} // namespace localhttp
