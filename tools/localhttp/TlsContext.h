#pragma once

#include <string>

struct ssl_ctx_st;

namespace localhttp {

// A TLS server context holding the given PEM certificate and key, or null when
// either does not parse or they do not belong together. OpenSSL's error queue
// is left empty either way.
ssl_ctx_st* makeServerTlsContext(const std::string& certPem, const std::string& keyPem);

} // namespace localhttp
