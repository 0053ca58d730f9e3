#pragma once
// A small threaded HTTP/1.1 server on 127.0.0.1. Tests use it with an
// ephemeral port: it records every request it reads and answers with
// scripted replies (a queue of replies, or a handler that builds one per
// request). Replies may be delayed, sent with Content-Length or chunked, and
// may carry any header (Set-Cookie, Location, ...). It can also speak TLS
// with a certificate given as PEM text. It can also run with a fixed port, no
// recording, a body size limit and no lifetime. It serves one thread per
// connection and is meant for tests: the local game server runs on
// EventServer, which is built for many, slow or hostile peers.
//
// The server is bounded in time unless told otherwise: it stops by itself
// when its lifetime ends, and its destructor stops it and joins every thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace localhttp {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
    std::string method;
    std::string target;   // the request target as sent ("/path?query")
    std::string version;  // "HTTP/1.1"
    HeaderList headers;   // in the order received, names as sent
    std::string body;     // de-chunked when the client sent it chunked
    bool chunked = false; // the body came with Transfer-Encoding: chunked

    // The value of the first header with that name (case-insensitive), or "".
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
};

struct HttpReply {
    int status = 200;
    std::string reason = "OK";
    HeaderList headers; // written first, in this order
    std::string body;
    // When set, the body instead of `body`: a large text the server keeps
    // anyway, sent without a copy per reply.
    std::shared_ptr<const std::string> sharedBody;
    bool chunked = false; // Transfer-Encoding: chunked in place of Content-Length
    size_t chunkSize = 4096;
    std::chrono::milliseconds delay{0};      // wait before sending anything
    std::chrono::milliseconds chunkDelay{0}; // chunked: wait before each chunk
    bool dropConnection = false;             // close without answering

    static HttpReply text(int status, const std::string& reason, const std::string& body);
    static HttpReply redirect(int status, const std::string& location);
};

// Generates a self-signed certificate for 127.0.0.1 (subject CN and IP
// subject-alternative name), as PEM text, and the certificate's DER bytes.
bool makeSelfSignedCertificate(std::string& certPem, std::string& keyPem, std::string* certDer = nullptr);

// A port on 127.0.0.1 that nothing listens on: bound, then released, so a
// connection to it is refused.
uint16_t closedPort();

// A blocking TCP connection to 127.0.0.1:port from the loopback address
// `from` (any 127.x.y.z, so one machine can stand for several peers); a
// receive buffer of `receiveBuffer` bytes when above 0. -1 when it fails.
int connectLoopbackFrom(uint16_t port, const char* from, int receiveBuffer = 0);

class LocalHttpServer {
public:
    using Handler = std::function<HttpReply(const RecordedRequest&)>;

    // A lifetime of kUnlimited keeps the server up until stop().
    static constexpr std::chrono::milliseconds kUnlimited = std::chrono::milliseconds::max();

    explicit LocalHttpServer(std::chrono::milliseconds lifetime = std::chrono::seconds(60));
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Serve TLS with this certificate and key (PEM). Call before start().
    bool enableTls(const std::string& certPem, const std::string& keyPem);

    // Listens on 127.0.0.1:port; port 0 picks a free one (see port()).
    bool start(uint16_t port = 0);
    void stop();

    // Keep a copy of every request (the default) or none: a long-running
    // server must not grow without bound.
    void setRecording(bool on);
    // Requests whose body is longer than this are answered with 413 and the
    // connection is closed. 0 (the default) means no limit.
    void setMaxBodySize(size_t bytes);

    // Listen on another loopback address (say "127.0.0.2", to stand for a
    // second host). Call before start().
    void setAddress(const std::string& ipv4) { _address = ipv4; }
    const std::string& address() const { return _address; }

    uint16_t port() const { return _port; }
    // "http://127.0.0.1:<port>" + path (or https when TLS is on).
    std::string url(const std::string& path = "/") const;

    // Replies are taken from the queue in order; when the queue is empty the
    // handler answers, and without a handler the reply is a 404.
    void enqueue(HttpReply reply);
    void setHandler(Handler handler);

    std::vector<RecordedRequest> requests() const;
    size_t requestCount() const;
    // Waits until at least n requests were recorded (true) or the time is up.
    bool waitForRequests(size_t n, std::chrono::milliseconds timeout) const;
    // Connections accepted, including those that never sent a full request.
    size_t connectionCount() const { return _connections.load(); }

private:
    struct Conn;
    void acceptLoop();
    void serve(int fd);
    void reapFinishedWorkers();
    bool stopping() const;
    HttpReply nextReply(const RecordedRequest& request);

    std::chrono::milliseconds _lifetime;
    std::chrono::steady_clock::time_point _deadline;
    int _listenFd = -1;
    uint16_t _port = 0;
    std::string _address = "127.0.0.1";
    std::atomic<bool> _stop{false};
    std::atomic<size_t> _connections{0};
    std::thread _acceptThread;

    mutable std::mutex _mutex;
    mutable std::condition_variable _recorded;
    std::vector<std::thread> _workers;
    std::vector<std::thread::id> _finishedWorkers;
    bool _recording = true;
    size_t _maxBodySize = 0;
    std::vector<RecordedRequest> _requests;
    std::deque<HttpReply> _replies;
    Handler _handler;

    void* _sslCtx = nullptr; // SSL_CTX*, kept out of the header
};

} // namespace localhttp
