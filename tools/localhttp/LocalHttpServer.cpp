/*
 * Runs a small HTTP/1.1 server on a loopback address, with one accept thread and one thread per
 * connection, plus helpers for ports, sockets and certificates. start() opens the listening socket
 * and runs acceptLoop(), which gives accepted sockets to serve(); that parses requests, asks
 * nextReply() for an answer and writes it through Conn, over plain TCP or TLS. The threads share
 * replies, recorded requests, the handler and the worker lists under _mutex, while _address, _port
 * and _sslCtx are read without it and so must be settled before the accept thread starts. The wait
 * loops poll stopping(), which is how stop() or the end of the lifetime reaches them.
 */
#include "tools/localhttp/LocalHttpServer.h"
#include "tools/localhttp/TlsContext.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <cctype>
#include <cstring>

namespace localhttp {

namespace {

bool equalsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// Copies the bytes out, since the memory BIO still owns `data` and frees it with itself.
std::string bioText(BIO* bio) {
    char* data = nullptr;
    long len = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(len));
}

} // namespace

// An absent header and one sent with an empty value both give ""; hasHeader() tells them apart.
std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& h : headers)
        if (equalsNoCase(h.first, name)) return h.second;
    return std::string();
}

bool RecordedRequest::hasHeader(const std::string& name) const {
    for (const auto& h : headers)
        if (equalsNoCase(h.first, name)) return true;
    return false;
}

HttpReply HttpReply::text(int status, const std::string& reason, const std::string& body) {
    HttpReply r;
    r.status = status;
    r.reason = reason;
    r.headers.emplace_back("Content-Type", "text/plain");
    r.body = body;
    return r;
}

// A status without its own branch, 302 among them, gets "Found". The body stays empty, so serve()
// sends Content-Length: 0.
HttpReply HttpReply::redirect(int status, const std::string& location) {
    HttpReply r;
    r.status = status;
    r.reason = status == 301   ? "Moved Permanently"
               : status == 303 ? "See Other"
               : status == 307 ? "Temporary Redirect"
                               : "Found";
    r.headers.emplace_back("Location", location);
    return r;
}

// The bind leaves the port at 0, so the kernel picks a free one and getsockname() tells which.
// Nothing holds the port after the close, so use it soon.
uint16_t closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

int connectLoopbackFrom(uint16_t port, const char* from, int receiveBuffer) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Set before connect(), because the receive window offered to the peer is negotiated during
    // the handshake.
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    // The local port stays 0, so only the source address is fixed and the kernel picks the port.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Fills in an X509 object, signs it with a fresh P-256 key and then writes it out. certPem and
// keyPem are assigned together, only once both PEM writes have succeeded; certDer may be null when
// the DER bytes are not wanted.
bool makeSelfSignedCertificate(std::string& certPem, std::string& keyPem, std::string* certDer) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) return false;
    X509* cert = X509_new();
    bool ok = cert != nullptr;
    if (ok) {
        // The field counts from zero, so 2 means X.509 v3, the version that allows the extension
        // added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago, so a client whose clock runs slightly behind still accepts it,
        // until 24 hours from now.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        // This points into the certificate itself, so adding the entry changes the subject in
        // place. The issuer is copied from it afterwards and must come second, or it would miss
        // the CN.
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        // The certificate is both issuer and subject here, as it signs itself.
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        // X509_add_ext() stores a copy, so `san` is still ours to free, whether or not adding it
        // worked.
        ok = san && X509_add_ext(cert, san, -1) == 1;
        X509_EXTENSION_free(san);
        // Signing comes last because the signature covers the fields and the extension set above.
        ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        BIO* c = BIO_new(BIO_s_mem());
        BIO* k = BIO_new(BIO_s_mem());
        ok = PEM_write_bio_X509(c, cert) == 1 &&
             PEM_write_bio_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        if (ok) {
            certPem = bioText(c);
            keyPem = bioText(k);
        }
        BIO_free(c);
        BIO_free(k);
    }
    if (ok && certDer) {
        // With a null pointer passed in, i2d_X509() allocates the buffer, which is why it is
        // released with OPENSSL_free().
        unsigned char* der = nullptr;
        int len = i2d_X509(cert, &der);
        ok = len > 0;
        if (ok) certDer->assign(reinterpret_cast<char*>(der), static_cast<size_t>(len));
        OPENSSL_free(der);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

// One accepted connection: plain socket or TLS on top of it. Every read waits
// at most a short while so that a stopping server is never stuck in a read.
struct LocalHttpServer::Conn {
    int fd = -1;
    SSL* ssl = nullptr;
    const LocalHttpServer* server = nullptr;

    // Returns bytes read, 0 on end of stream or error, -1 when nothing came
    // within the poll interval.
    long readSome(char* buf, size_t len) {
        // Bytes that OpenSSL has already decrypted no longer make the socket readable, so polling
        // while SSL_pending() is above 0 could wait for data that is already here.
        if (!ssl || SSL_pending(ssl) == 0) {
            pollfd p{fd, POLLIN, 0};
            int r = ::poll(&p, 1, 50);
            if (r == 0) return -1;
            if (r < 0) return 0;
        }
        if (ssl) {
            int n = SSL_read(ssl, buf, static_cast<int>(len));
            if (n > 0) return n;
            int err = SSL_get_error(ssl, n);
            // WANT_READ means no full TLS record has arrived yet, for instance after the receive
            // timeout set in serve(). That counts as "nothing yet", and the caller tries again.
            return (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) ? -1 : 0;
        }
        ssize_t n = ::recv(fd, buf, len, 0);
        return n > 0 ? static_cast<long>(n) : 0;
    }

    // False can come after part of the data has gone out, so the caller must give up the
    // connection rather than send something else on it.
    bool writeAll(const std::string& data) {
        size_t off = 0;
        while (off < data.size()) {
            if (server->stopping()) return false;
            if (ssl) {
                // SSL_write() takes an int length; the cap of 1 << 20 bytes per call keeps the
                // cast in range for a body of any size.
                int n =
                    SSL_write(ssl, data.data() + off, static_cast<int>(std::min<size_t>(data.size() - off, 1 << 20)));
                if (n <= 0) return false;
                off += static_cast<size_t>(n);
            } else {
                pollfd p{fd, POLLOUT, 0};
                int r = ::poll(&p, 1, 50);
                if (r < 0) return false;
                if (r == 0) continue;
                ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
                if (n <= 0) return false;
                off += static_cast<size_t>(n);
            }
        }
        return true;
    }
};

LocalHttpServer::LocalHttpServer(std::chrono::milliseconds lifetime) : _lifetime(lifetime) {}

LocalHttpServer::~LocalHttpServer() {
    // Joins the workers first, since serve() reads _sslCtx when it sets up a connection.
    stop();
    if (_sslCtx) SSL_CTX_free(static_cast<SSL_CTX*>(_sslCtx));
}

// The server owns the context and frees it in the destructor. An earlier one is released only
// after the new one was built, so a failed call leaves the previous setup in place.
bool LocalHttpServer::enableTls(const std::string& certPem, const std::string& keyPem) {
    SSL_CTX* ctx = makeServerTlsContext(certPem, keyPem);
    if (!ctx) return false;
    if (_sslCtx) SSL_CTX_free(static_cast<SSL_CTX*>(_sslCtx));
    _sslCtx = ctx;
    return true;
}

bool LocalHttpServer::start(uint16_t port) {
    // TLS writes go through OpenSSL's socket calls, which do not pass
    // MSG_NOSIGNAL: a client that hangs up must not kill the test program.
    std::signal(SIGPIPE, SIG_IGN);
    // Clients under test must reach this server directly, whatever proxy the
    // machine's environment names.
    // Set once: other threads may read the environment later on.
    static std::once_flag once;
    // This changes the whole process and overwrites values already set.
    std::call_once(once, [] {
        ::setenv("no_proxy", "127.0.0.1,127.0.0.2,localhost", 1);
        ::setenv("NO_PROXY", "127.0.0.1,127.0.0.2,localhost", 1);
    });
    _listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_listenFd < 0) return false;
    int one = 1;
    ::setsockopt(_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    if (::inet_pton(AF_INET, _address.c_str(), &addr.sin_addr) != 1) {
        ::close(_listenFd);
        _listenFd = -1;
        return false;
    }
    addr.sin_port = htons(port);
    if (::bind(_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(_listenFd, 64) != 0) {
        ::close(_listenFd);
        _listenFd = -1;
        return false;
    }
    // With port 0 the kernel chose the port at bind(); reading the address back gives port() and
    // url() the real number.
    socklen_t len = sizeof(addr);
    ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    // The lifetime counts from here, not from construction.
    auto now = std::chrono::steady_clock::now();
    // An unlimited (or absurdly long) lifetime must not overflow the clock.
    _deadline = _lifetime >= std::chrono::hours(24 * 365 * 100) ? std::chrono::steady_clock::time_point::max()
                                                                : now + _lifetime;
    // Both _deadline and _stop must be set before the thread exists, as acceptLoop() checks
    // stopping() first and would return at once on old values.
    _stop = false;
    _acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

void LocalHttpServer::stop() {
    // The order matters: once the accept thread is joined no new worker can appear, so the list
    // taken below is complete. A second call finds nothing left to join or close.
    _stop = true;
    if (_acceptThread.joinable()) _acceptThread.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Moved out so that the joins run without the lock. Workers take _mutex in nextReply() and
        // again when they end, so joining them while holding it would deadlock.
        workers.swap(_workers);
    }
    for (auto& t : workers) t.join();
    if (_listenFd >= 0) {
        ::close(_listenFd);
        _listenFd = -1;
    }
}

bool LocalHttpServer::stopping() const {
    return _stop.load() || std::chrono::steady_clock::now() >= _deadline;
}

// Useful only after start(), as _port is 0 until then.
std::string LocalHttpServer::url(const std::string& path) const {
    return std::string(_sslCtx ? "https" : "http") + "://" + _address + ":" + std::to_string(_port) + path;
}

void LocalHttpServer::enqueue(HttpReply reply) {
    std::lock_guard<std::mutex> lock(_mutex);
    _replies.push_back(std::move(reply));
}

void LocalHttpServer::setRecording(bool on) {
    std::lock_guard<std::mutex> lock(_mutex);
    _recording = on;
}

// serve() reads the limit once per connection, so a change applies to connections that begin
// later.
void LocalHttpServer::setMaxBodySize(size_t bytes) {
    std::lock_guard<std::mutex> lock(_mutex);
    _maxBodySize = bytes;
}

// Connection threads may run the handler at the same time, so it must guard any state of its own.
// A call already under way keeps using the handler it copied.
void LocalHttpServer::setHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(_mutex);
    _handler = std::move(handler);
}

std::vector<RecordedRequest> LocalHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

size_t LocalHttpServer::requestCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests.size();
}

// Counts all requests recorded so far, not just those after the call, so it returns at once when n
// are already there. With recording off the count stands still.
bool LocalHttpServer::waitForRequests(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(_mutex);
    return _recorded.wait_for(lock, timeout, [&] { return _requests.size() >= n; });
}

// The request is recorded before its reply is chosen, so a client that has its answer can rely on
// finding the request in requests().
HttpReply LocalHttpServer::nextReply(const RecordedRequest& request) {
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_recording) {
            _requests.push_back(request);
            _recorded.notify_all();
        }
        if (!_replies.empty()) {
            HttpReply r = std::move(_replies.front());
            _replies.pop_front();
            return r;
        }
        // Copied so that it runs after the lock is released; a handler may then call enqueue() or
        // requests(), which take _mutex themselves.
        handler = _handler;
    }
    if (handler) return handler(request);
    return HttpReply::text(404, "Not Found", "no reply scripted");
}

void LocalHttpServer::acceptLoop() {
    while (!stopping()) {
        pollfd p{_listenFd, POLLIN, 0};
        // The 50 ms limit lets the loop look at stopping() again even when no client connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++_connections;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        // Must run before the lock below, since it takes the same non-recursive mutex. Finished
        // threads thus stay in _workers until the next connection or stop().
        reapFinishedWorkers();
        std::lock_guard<std::mutex> lock(_mutex);
        // Started with _mutex held, so even a connection that ends at once cannot report its id
        // before its thread is in _workers, where reapFinishedWorkers() looks for it.
        _workers.emplace_back([this, fd] {
            serve(fd);
            std::lock_guard<std::mutex> done(_mutex);
            _finishedWorkers.push_back(std::this_thread::get_id());
        });
    }
}

// Joins the threads of connections that have ended, so that a server that
// runs for long does not keep one finished thread per connection.
void LocalHttpServer::reapFinishedWorkers() {
    std::vector<std::thread> finished;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A thread's id cannot be reused until it is joined, so each id here matches the right
        // entry.
        for (auto id : _finishedWorkers) {
            auto it =
                std::find_if(_workers.begin(), _workers.end(), [id](const std::thread& t) { return t.get_id() == id; });
            if (it != _workers.end()) {
                finished.push_back(std::move(*it));
                _workers.erase(it);
            }
        }
        _finishedWorkers.clear();
    }
    for (auto& t : finished) t.join();
}

void LocalHttpServer::serve(int fd) {
    Conn conn;
    conn.fd = fd;
    conn.server = this;
    if (_sslCtx) {
        // The handshake blocks; bound it so that a client that never speaks
        // cannot hold the server past its lifetime for long.
        timeval tv{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
        // The two-second socket timeouts stay in force after the handshake and bound later TLS
        // reads and writes as well.
        conn.ssl = SSL_new(static_cast<SSL_CTX*>(_sslCtx));
        SSL_set_fd(conn.ssl, fd);
        if (SSL_accept(conn.ssl) != 1) {
            ERR_clear_error();
            SSL_free(conn.ssl);
            ::close(fd);
            return;
        }
    }

    // Holds bytes received but not yet parsed. It outlives one request, as a read may bring the
    // start of the next one along.
    std::string buffer;
    char chunk[65536];
    // Reads until buffer holds at least n bytes; false on end or stop.
    auto fill = [&](size_t n) {
        while (buffer.size() < n) {
            if (stopping()) return false;
            // A result of -1 means nothing arrived within the wait; the loop then checks
            // stopping() and tries again.
            long got = conn.readSome(chunk, sizeof(chunk));
            if (got == 0) return false;
            if (got > 0) buffer.append(chunk, static_cast<size_t>(got));
        }
        return true;
    };
    auto readLine = [&](std::string& line) {
        size_t pos;
        while ((pos = buffer.find("\r\n")) == std::string::npos) {
            // Asks for just one byte more than is buffered, which means "wait for any new data".
            if (!fill(buffer.size() + 1)) return false;
        }
        line = buffer.substr(0, pos);
        buffer.erase(0, pos + 2);
        return true;
    };

    size_t maxBody;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        maxBody = _maxBodySize;
    }
    auto tooLarge = [&](size_t n) { return maxBody != 0 && n > maxBody; };
    // The unread body is still in the stream, so the next request could not be found; callers
    // close the connection after this. Such a request is neither recorded nor answered by
    // nextReply().
    auto refuseTooLarge = [&] {
        conn.writeAll("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    };

    bool keepOpen = true;
    while (keepOpen && !stopping()) {
        RecordedRequest req;
        std::string line;
        if (!readLine(line)) break;
        {
            // Splits at the first and last space. "GET /a HTTP/1.1" gives three parts; a line with
            // one space or none closes the connection without a reply.
            size_t a = line.find(' ');
            size_t b = line.rfind(' ');
            if (a == std::string::npos || b == a) break;
            req.method = line.substr(0, a);
            req.target = line.substr(a + 1, b - a - 1);
            req.version = line.substr(b + 1);
        }
        bool ok = true;
        while ((ok = readLine(line)) && !line.empty()) {
            size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            req.headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
        }
        if (!ok) break;
        // Checked before the 100 Continue below, so a client that waits for permission learns of
        // the refusal without sending its body.
        if (req.hasHeader("Content-Length") &&
            tooLarge(std::strtoull(req.header("Content-Length").c_str(), nullptr, 10))) {
            refuseTooLarge();
            break;
        }
        if (equalsNoCase(req.header("Expect"), "100-continue")) {
            if (!conn.writeAll("HTTP/1.1 100 Continue\r\n\r\n")) break;
        }
        if (equalsNoCase(req.header("Transfer-Encoding"), "chunked")) {
            req.chunked = true;
            for (;;) {
                if (!readLine(line)) {
                    ok = false;
                    break;
                }
                // Parsing stops at the first character that is not a hex digit, so "1a;name=x"
                // gives 26 and the extension is ignored.
                size_t size = std::strtoul(line.c_str(), nullptr, 16);
                if (size == 0) {
                    // Trailer lines after the last chunk are read up to the blank line and
                    // dropped, leaving the buffer at the next request.
                    while ((ok = readLine(line)) && !line.empty()) {}
                    break;
                }
                // When a limit is set, the size is tested alone first, so a huge value cannot wrap
                // the sum and pass.
                if (tooLarge(size) || tooLarge(req.body.size() + size)) {
                    refuseTooLarge();
                    ok = false;
                    break;
                }
                // Two more bytes for the CRLF after the data: a chunk of 5 needs 7 bytes buffered,
                // appends 5 and erases 7.
                if (!fill(size + 2)) {
                    ok = false;
                    break;
                }
                req.body.append(buffer, 0, size);
                buffer.erase(0, size + 2);
            }
        } else if (req.hasHeader("Content-Length")) {
            size_t size = std::strtoul(req.header("Content-Length").c_str(), nullptr, 10);
            if (!(ok = fill(size))) break;
            req.body = buffer.substr(0, size);
            buffer.erase(0, size);
        }
        if (!ok) break;

        HttpReply reply = nextReply(req);
        // Slept in steps of 10 ms so that a long delay does not hold up stop(). dropConnection
        // takes effect only after the delay.
        auto until = std::chrono::steady_clock::now() + reply.delay;
        while (std::chrono::steady_clock::now() < until && !stopping())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (stopping() || reply.dropConnection) break;

        keepOpen = !equalsNoCase(req.header("Connection"), "close");
        // Must happen before the headers are built, since Content-Length and the chunk loop both
        // read reply.body.
        if (reply.sharedBody) reply.body = *reply.sharedBody;
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        for (const auto& h : reply.headers) out += h.first + ": " + h.second + "\r\n";
        if (reply.chunked)
            out += "Transfer-Encoding: chunked\r\n";
        else
            out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        if (!keepOpen) out += "Connection: close\r\n";
        out += "\r\n";
        bool sent = true;
        // A HEAD reply carries the same headers, with the length the body would have, but no body.
        if (req.method == "HEAD") {
            sent = conn.writeAll(out);
        } else if (reply.chunked) {
            // Headers first, then each chunk on its own (after its delay), so
            // that a client sees a reply that trickles or stalls.
            sent = conn.writeAll(out);
            // chunkSize must be above 0, as `off` advances by it. A body of 10000 bytes with the
            // default 4096 goes out as chunks of 4096, 4096 and 1808, the last with the size line
            // "710". An empty body sends only the closing zero chunk.
            for (size_t off = 0; sent && off < reply.body.size(); off += reply.chunkSize) {
                auto at = std::chrono::steady_clock::now() + reply.chunkDelay;
                while (std::chrono::steady_clock::now() < at && !stopping())
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                size_t n = std::min(reply.chunkSize, reply.body.size() - off);
                char size[32];
                std::snprintf(size, sizeof(size), "%zx\r\n", n);
                sent = conn.writeAll(size + reply.body.substr(off, n) + "\r\n");
            }
            sent = sent && conn.writeAll("0\r\n\r\n");
        } else {
            sent = conn.writeAll(out + reply.body);
        }
        if (!sent) break;
    }
    if (conn.ssl) {
        // Tells the peer that the TLS stream ends here. SSL_free() does not close a descriptor
        // given through SSL_set_fd(), so it is closed separately.
        SSL_shutdown(conn.ssl);
        SSL_free(conn.ssl);
    }
    ::close(fd);
}

} // namespace localhttp
