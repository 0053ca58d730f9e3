#pragma once
// An HTTP/1.1 server for peers that may be many, slow or hostile: one thread
// reads and writes every connection (epoll), a fixed pool of workers runs the
// handler (a smaller one the requests with large bodies, whose bodies it also
// reads), and a thread of its own writes the large replies (over 64 KB; the
// loop writes TLS ones). The loop reads and writes a connection a slice at a
// time, small requests and replies first, so that a peer moving megabytes
// never holds up the small requests of others. Open connections are limited
// (when every slot is taken, one that only waits gives its place to a new
// one), each has read, idle and write time-outs, requests are bounded
// (RequestReader), a refused request's reply is not lost to a reset, and a
// failing accept backs off instead of spinning. Stopping closes the listening
// socket, lets the requests already read finish for a short while, then
// closes everything.
//
// A reply's delay, chunked form and chunk delay (scripting for tests) are not
// used here: every reply goes out whole with a Content-Length.

#include "tools/localhttp/LocalHttpServer.h"
#include "tools/localhttp/RequestReader.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace localhttp {

struct ServiceLimits {
    RequestLimits request;
    size_t maxConnections = 1000;                  // more are answered 503 and closed
    std::chrono::milliseconds readTimeout{10000};  // a started request must arrive whole within this
    std::chrono::milliseconds idleTimeout{30000};  // a kept-alive connection may wait this long for a request
    std::chrono::milliseconds writeTimeout{10000}; // a reply must be taken within this
    std::chrono::milliseconds drainTime{1000};     // on stop, requests already read finish within this
    unsigned workers = 16;
    // Requests with a large body (above 64 KB) run on workers of their own,
    // which also read the body once the memory budget has admitted it:
    // receiving and decoding megabytes never takes the loop or a worker from
    // the small requests of other peers (TLS bodies are read by the loop).
    // A body whose peer pauses (or that has had its slice while others wait)
    // goes back to the loop until its next bytes come: bodies that stall or
    // trickle never hold these workers from other peers' bodies.
    unsigned bulkWorkers = 4;
    // How much lower than the rest of the server the workers of large bodies
    // run on the processor (a nice value added to the thread's own): while a
    // few players send megabytes, decoding and checking them takes what the
    // processor has left after every small request and the store's writer,
    // whose answers would otherwise wait for a core behind them.
    int bulkNice = 10;
    // Bytes of request bodies and replies held across all connections: a
    // body that would pass it is answered 503 and its connection closed
    // (bodies up to 64 KB always pass, so small requests are never refused).
    // A reply's body counts whole while only replies hold it: a text the
    // handler still keeps (a stored profile) costs nothing more, one it has
    // let go of (a profile replaced while a slow peer downloads the old one)
    // counts once however many replies share it. The budget is shared
    // between addresses: a body of an address holding no more than an even
    // share (among the addresses holding some of it) is given room by bodies
    // still arriving of addresses above their shares, which are let go.
    size_t memoryBudget = 64u << 20;
    // Connections one peer address may hold (0: a half of maxConnections).
    size_t maxPerPeer = 0;
    // With every connection in use, a new one from an address holding fewer
    // than another address (by more than one) takes a connection of the
    // address holding the most at once, whatever it does short of running a
    // request or sending a reply (one that only waits first, then one whose
    // large body is still arriving): two or ten addresses cannot keep a third
    // out. Else it takes the place of a connection that only waits (idle, or
    // its request still arriving) once that one has waited this long: the
    // longest waiting of the address that holds the most. The new one is
    // refused when every slot is busy.
    std::chrono::milliseconds fullWaitLimit{500};
    // A refused request's reply is followed by the end of the sending side,
    // then what the peer still sends (its body) is read and dropped for up
    // to this long and this many bytes before the connection closes: closing
    // with bytes unread would reset the connection, and the peer would see
    // the reset instead of the reply.
    std::chrono::milliseconds lingerTime{5000};
    size_t lingerBytes = 64u << 20;
    // Near the connection limit (three quarters in use) a kept-alive
    // connection may wait only this long.
    std::chrono::milliseconds busyIdleTimeout{2000};
};

class EventServer {
public:
    using Handler = std::function<HttpReply(const RecordedRequest&)>;
    using Log = std::function<void(const std::string&)>;

    EventServer(Handler handler, ServiceLimits limits, Log log = nullptr);
    ~EventServer();
    EventServer(const EventServer&) = delete;
    EventServer& operator=(const EventServer&) = delete;

    // Serve TLS with this certificate and key (PEM). Call before start().
    bool enableTls(const std::string& certPem, const std::string& keyPem);
    // Listens on address:port (port 0 picks a free one).
    bool start(const std::string& address = "127.0.0.1", uint16_t port = 0);
    // Stops accepting, finishes the requests already read within the drain
    // time, closes every connection and joins every thread. A connection a
    // worker still reads or writes is shut down at once and closed only after
    // the worker has ended, so that its descriptor's number never reaches
    // another file while the worker might use it.
    void stop();

    uint16_t port() const;
    // "http://<address>:<port>" + path (https with TLS).
    std::string url(const std::string& path = "/") const;
    // Connections open now.
    size_t openConnections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace localhttp
