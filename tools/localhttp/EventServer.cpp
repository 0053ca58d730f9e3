#include "tools/localhttp/EventServer.h"
#include "tools/localhttp/TlsContext.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace localhttp {

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t kListenId = 0;
constexpr uint64_t kWakeId = 1;
// A connection's share of one turn of the loop: then the others get theirs,
// so that a small request waits for at most a slice of each large transfer.
constexpr size_t kReadPerEvent = 256u << 10;
constexpr size_t kWritePerEvent = 1u << 20;
constexpr size_t kUnbudgeted = 64u << 10; // bodies and replies this small pass the memory budget
// A bulk worker gives a large body back to the loop when its peer sends
// nothing for this long, or after this slice while other large requests
// wait: peers that stall or trickle never hold the bulk workers.
constexpr std::chrono::milliseconds kBodyPause{20};
constexpr std::chrono::milliseconds kBodySlice{50};

std::string statusBlock(int status, const std::string& reason, const std::string& body, bool close) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    out += "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    if (close) out += "Connection: close\r\n";
    return out + "\r\n" + body;
}

} // namespace

struct EventServer::Impl {
    Handler handler;
    ServiceLimits limits;
    Log log;
    SSL_CTX* ssl = nullptr;
    std::string address = "127.0.0.1";
    uint16_t port = 0;
    int listenFd = -1, epollFd = -1, wakeFd = -1;
    std::thread loopThread;
    std::vector<std::thread> workers;
    std::atomic<bool> stopRequested{false};
    std::atomic<size_t> open{0};
    bool running = false;

    // Lingering: a refused request's reply is out and the sending side
    // closed; what the peer still sends is read and dropped. Awaiting: a
    // large body a bulk worker was reading has paused (or had its slice);
    // the loop waits for its next bytes and hands it back to the workers
    // then, so that bodies that stall never hold a worker.
    enum class State { Handshake, Reading, Handling, Writing, Lingering, Awaiting };
    struct Job {
        Job() = default;
        Job(uint64_t i, RecordedRequest r, bool k) : id(i), request(std::move(r)), keepAlive(k) {}
        uint64_t id = 0;
        RecordedRequest request;
        bool keepAlive = false;
        // A large body still to come, read by the bulk worker itself from
        // the socket (the loop leaves the connection alone meanwhile, but
        // for waiting on its next bytes when it pauses: see Awaiting).
        std::unique_ptr<RequestReader> reader;
        int fd = -1;
        Clock::time_point deadline;
        std::string peer;
        // A plain connection with nothing else to send: the worker sends a
        // small reply itself, which spares the request a turn of the loop.
        bool direct = false;
        std::shared_ptr<std::atomic<int>> bodyPhase; // with `reader`
    };
    struct Conn {
        uint64_t id = 0;
        int fd = -1;
        SSL* ssl = nullptr;
        State state = State::Reading;
        std::string peer;
        std::string in;
        RequestReader reader;
        std::string out;
        size_t outOff = 0;
        std::shared_ptr<const std::string> shared; // sent after `out`
        size_t sharedOff = 0;
        bool sharedHeld = false; // `shared` is counted among the reply bodies
        bool closeAfter = false;
        bool refused = false; // the reply refuses a request that may still be arriving
        size_t discarded = 0; // bytes dropped while lingering
        bool sslWantsRead = false, sslWantsWrite = false;
        bool registered = false;
        uint32_t events = 0;
        Clock::time_point since; // start of the phase the time-outs count from
        size_t charged = 0;      // bytes held against the memory budget
        // While a bulk worker is still to read (or reading) the body: the
        // connection can be taken back from it (see BodyPhase).
        std::shared_ptr<std::atomic<int>> bodyPhase;
        bool evicted = false;          // closed for another address; the worker lets it go
        std::unique_ptr<Job> awaiting; // the body's job while Awaiting
    };
    // A large body handed to a bulk worker: still to be read, read whole
    // (the worker runs the request), or taken back by the loop for another
    // address before that (the worker drops it).
    enum BodyPhase : int { kBodyPending = 0, kBodyRead = 1, kBodyTakenBack = 2, kBodyReading = 3 };
    size_t evicting = 0; // connections taken back whose workers have not let them go yet
    // The sum of `charged`, and of the charges handed to the writer with
    // their replies (which it gives back before their last bytes go out).
    std::atomic<size_t> held{0};
    std::unordered_map<std::string, size_t> perPeer; // open connections by address
    size_t refusedByBudget = 0, refusedByPeer = 0, madeRoom = 0, madeFairRoom = 0, madeBudgetRoom = 0;

    // The shared bodies of the replies not sent yet, with the replies that
    // hold each. A body the handler keeps too costs nothing more; one only
    // replies hold (a stored profile replaced meanwhile) is memory of its own
    // and counts against the budget, once however many replies share it.
    struct ReplyBody {
        std::weak_ptr<const std::string> body;
        size_t replies = 0;
    };
    std::mutex bodiesMutex;
    std::unordered_map<const std::string*, ReplyBody> replyBodies;

    void holdBody(const std::shared_ptr<const std::string>& body) {
        std::lock_guard<std::mutex> lock(bodiesMutex);
        ReplyBody& entry = replyBodies[body.get()];
        entry.body = body;
        ++entry.replies;
    }

    // Before the reply's own reference goes: the entry must be gone before
    // the text can be freed and its address given to another.
    void releaseBody(const std::string* body) {
        std::lock_guard<std::mutex> lock(bodiesMutex);
        auto it = replyBodies.find(body);
        if (it != replyBodies.end() && --it->second.replies == 0) replyBodies.erase(it);
    }

    size_t bodiesOnlyRepliesHold() {
        std::lock_guard<std::mutex> lock(bodiesMutex);
        size_t bytes = 0;
        for (const auto& entry : replyBodies)
            if (static_cast<size_t>(entry.second.body.use_count()) <= entry.second.replies)
                bytes += entry.first->size();
        return bytes;
    }

    size_t peerLimit() const {
        return limits.maxPerPeer ? limits.maxPerPeer : std::max<size_t>(1, limits.maxConnections / 2);
    }

    void charge(Conn& c, size_t bytes) {
        held += bytes;
        held -= c.charged;
        c.charged = bytes;
    }

    static std::string addressOf(const std::string& peer) { return peer.substr(0, peer.rfind(':')); }
    std::unordered_map<uint64_t, std::unique_ptr<Conn>> conns; // the loop thread's only
    uint64_t nextId = 2;
    bool draining = false;
    bool acceptPaused = false;
    Clock::time_point acceptResume;
    Clock::time_point lastRefusalLog;
    size_t refusedSinceLog = 0;

    struct Done {
        uint64_t id;
        std::string bytes;
        std::shared_ptr<const std::string> shared;
        bool keepAlive;
        bool drop;
        bool written = false;                  // the reply is all sent (by the writer or the worker)
        std::unique_ptr<Job> paused = nullptr; // a large body that paused, for the loop to wait on
    };
    std::mutex jobMutex;
    std::condition_variable jobReady, bulkReady;
    std::deque<Job> jobs, bulkJobs;                        // small requests; requests with large bodies
    std::unordered_map<std::string, size_t> bulkByAddress; // large requests the bulk workers run, by address
    bool workersStop = false;
    std::mutex doneMutex;
    std::vector<Done> done;
    // Descriptors of connections a worker may still be using when the loop
    // ends (it reads a large body, or sends its small reply itself). They are
    // shut down, which ends the worker's reads and writes at once, and closed
    // only after the workers are joined: a closed number passes to the next
    // file the process opens, and a worker's read or write would then take
    // that file's bytes or put its own into it.
    std::vector<int> heldByWorkers;

    // Large replies are sent by a thread of their own, polling their sockets
    // apart from the loop: copying megabytes into the kernel never delays the
    // small requests of other peers, and a slow reader holds no thread.
    struct Outgoing {
        uint64_t id = 0;
        int fd = -1;
        std::string head;
        size_t headOff = 0;
        std::shared_ptr<const std::string> body;
        size_t bodyOff = 0;
        Clock::time_point deadline;
        std::string peer;
        bool keepAlive = false;
        size_t charged = 0;     // the connection's charge against the memory budget
        bool bodyHeld = false;  // `body` is counted among the reply bodies
        size_t letGo = 0;       // the charge given back before a last slice that may not go out whole
        bool bodyLetGo = false; // and the body likewise
    };
    std::mutex outgoingMutex;
    std::vector<Outgoing> outgoing; // handed to the writer, not yet polled by it
    int writerEpollFd = -1, writerWakeFd = -1;
    std::thread writerThread;
    std::atomic<bool> writerStop{false};

    void say(const std::string& line) const {
        if (log) log(line);
    }

    void wake() { wake(wakeFd); }

    static void wake(int fd) {
        uint64_t one = 1;
        ssize_t n = ::write(fd, &one, sizeof(one));
        (void)n;
    }

    // ---- the writer of large replies ------------------------------------------

    void post(Done d) {
        {
            std::lock_guard<std::mutex> lock(doneMutex);
            done.push_back(std::move(d));
        }
        wake();
    }

    // Sends a slice of a large reply; true once it is all sent or has failed
    // (`failed` says which).
    bool sendSlice(Outgoing& o, bool& failed) {
        failed = false;
        for (size_t sent = 0; sent < kWritePerEvent;) {
            const bool head = o.headOff < o.head.size();
            if (!head && !(o.body && o.bodyOff < o.body->size())) return true;
            const char* data = head ? o.head.data() + o.headOff : o.body->data() + o.bodyOff;
            const size_t left = head ? o.head.size() - o.headOff : o.body->size() - o.bodyOff;
            if (left + (head && o.body ? o.body->size() - o.bodyOff : 0) <= kWritePerEvent) {
                // The peer may answer the last bytes with its next body at
                // once: the budget has room for it by then. Taken again
                // below when they do not all go out.
                o.letGo += o.charged;
                held -= o.charged;
                o.charged = 0;
                if (o.bodyHeld) {
                    releaseBody(o.body.get());
                    o.bodyHeld = false;
                    o.bodyLetGo = true;
                }
            }
            const ssize_t n = ::send(o.fd, data, std::min(left, kWritePerEvent), MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed = true;
                return true;
            }
            (head ? o.headOff : o.bodyOff) += static_cast<size_t>(n);
            sent += static_cast<size_t>(n);
        }
        if (!(o.headOff < o.head.size() || (o.body && o.bodyOff < o.body->size()))) return true;
        // A peer that does not take the rest holds it: it counts again.
        held += o.letGo;
        o.charged += o.letGo;
        o.letGo = 0;
        if (o.bodyLetGo) {
            holdBody(o.body);
            o.bodyHeld = true;
            o.bodyLetGo = false;
        }
        return false;
    }

    void releaseAll(Outgoing& o) {
        held -= o.charged;
        o.charged = 0;
        if (o.bodyHeld) releaseBody(o.body.get());
        o.bodyHeld = false;
    }

    void writeLarge() {
        std::unordered_map<uint64_t, Outgoing> mine;
        epoll_event events[64];
        std::vector<uint64_t> ready;
        auto lastSweep = Clock::now();
        auto finish = [&](uint64_t id, bool failed) {
            auto it = mine.find(id);
            ::epoll_ctl(writerEpollFd, EPOLL_CTL_DEL, it->second.fd, nullptr);
            releaseAll(it->second);
            const bool keepAlive = it->second.keepAlive;
            mine.erase(it);
            post(Done{id, std::string(), nullptr, keepAlive, failed, !failed});
        };
        while (!writerStop) {
            const int n = ::epoll_wait(writerEpollFd, events, 64, 50);
            ready.clear();
            for (int i = 0; i < n; ++i) {
                if (events[i].data.u64 == kWakeId) {
                    uint64_t count;
                    ssize_t r = ::read(writerWakeFd, &count, sizeof(count));
                    (void)r;
                } else {
                    ready.push_back(events[i].data.u64);
                }
            }
            std::vector<Outgoing> taken;
            {
                std::lock_guard<std::mutex> lock(outgoingMutex);
                taken.swap(outgoing);
            }
            for (auto& o : taken) {
                epoll_event ev{};
                ev.events = EPOLLOUT;
                ev.data.u64 = o.id;
                ::epoll_ctl(writerEpollFd, EPOLL_CTL_ADD, o.fd, &ev);
                ready.push_back(o.id);
                const uint64_t id = o.id;
                mine.emplace(id, std::move(o));
            }
            for (uint64_t id : ready) {
                auto it = mine.find(id);
                if (it == mine.end()) continue;
                bool failed = false;
                if (sendSlice(it->second, failed)) finish(id, failed);
            }
            const auto now = Clock::now();
            if (now - lastSweep >= std::chrono::milliseconds(50)) {
                lastSweep = now;
                std::vector<uint64_t> late;
                for (auto& entry : mine)
                    if (now >= entry.second.deadline) late.push_back(entry.first);
                for (uint64_t id : late) {
                    say("a reply to " + mine.at(id).peer + " was not taken in time; closed");
                    finish(id, true);
                }
            }
        }
        // The loop closes the connections left.
        for (auto& entry : mine) {
            ::epoll_ctl(writerEpollFd, EPOLL_CTL_DEL, entry.second.fd, nullptr);
            releaseAll(entry.second);
        }
    }

    void handOver(Conn& c) {
        Outgoing o;
        o.id = c.id;
        o.fd = c.fd;
        o.head = std::move(c.out);
        o.headOff = c.outOff;
        o.body = std::move(c.shared);
        o.bodyOff = c.sharedOff;
        o.deadline = Clock::now() + limits.writeTimeout;
        o.peer = c.peer;
        o.keepAlive = !c.closeAfter;
        o.charged = c.charged;
        o.bodyHeld = c.sharedHeld;
        c.charged = 0; // the writer gives it back
        c.sharedHeld = false;
        c.out.clear();
        c.outOff = c.sharedOff = 0;
        c.shared.reset();
        c.state = State::Handling;
        setInterest(c);
        {
            std::lock_guard<std::mutex> lock(outgoingMutex);
            outgoing.push_back(std::move(o));
        }
        wake(writerWakeFd);
    }

    // ---- workers ----------------------------------------------------------

    void work(bool bulk) {
        std::deque<Job>& queue = bulk ? bulkJobs : jobs;
        std::condition_variable& ready = bulk ? bulkReady : jobReady;
        for (;;) {
            Job job;
            std::string address;
            {
                std::unique_lock<std::mutex> lock(jobMutex);
                ready.wait(lock, [&] { return workersStop || !queue.empty(); });
                if (queue.empty()) return;
                auto next = queue.begin();
                if (bulk) {
                    // The address with the fewest large requests running goes
                    // first: bodies that never arrive from a few addresses
                    // cannot hold every bulk worker while others wait.
                    size_t fewest = std::numeric_limits<size_t>::max();
                    for (auto it = queue.begin(); it != queue.end() && fewest > 0; ++it) {
                        auto running = bulkByAddress.find(addressOf(it->peer));
                        const size_t n = running == bulkByAddress.end() ? 0 : running->second;
                        if (n < fewest) {
                            fewest = n;
                            next = it;
                        }
                    }
                    address = addressOf(next->peer);
                    ++bulkByAddress[address];
                }
                job = std::move(*next);
                queue.erase(next);
            }
            struct Running {
                Impl& d;
                bool counted;
                const std::string& address;
                ~Running() {
                    if (!counted) return;
                    std::lock_guard<std::mutex> lock(d.jobMutex);
                    auto it = d.bulkByAddress.find(address);
                    if (it != d.bulkByAddress.end() && --it->second == 0) d.bulkByAddress.erase(it);
                }
            } running{*this, bulk, address};
            int pending = kBodyPending, reading = kBodyReading;
            const BodyRead body = !job.reader                                                     ? BodyRead::Whole
                                  : job.bodyPhase->compare_exchange_strong(pending, kBodyReading) ? readBody(job)
                                                                                                  : BodyRead::Failed;
            if (body == BodyRead::Paused && job.bodyPhase->compare_exchange_strong(reading, kBodyPending)) {
                // The loop waits for the body's next bytes; the worker is free.
                const uint64_t id = job.id;
                Done d{id, std::string(), nullptr, false, false};
                d.paused = std::make_unique<Job>(std::move(job));
                post(std::move(d));
                continue;
            }
            reading = kBodyReading;
            if (body != BodyRead::Whole ||
                (job.reader && !job.bodyPhase->compare_exchange_strong(reading, kBodyRead))) {
                // The body did not come whole in time (or the server stops,
                // or the loop took it back): the connection is closed
                // without a reply.
                post(Done{job.id, std::string(), nullptr, false, true});
                continue;
            }
            HttpReply reply;
            try {
                reply = handler(job.request);
            } catch (const std::exception& e) {
                say(std::string("request failed: ") + e.what());
                reply = HttpReply::text(500, "Internal Server Error", "");
            }
            // A stopping server closes after this reply, and says so.
            job.keepAlive = job.keepAlive && !stopRequested;
            Done d{job.id, std::string(), nullptr, job.keepAlive, reply.dropConnection};
            if (!d.drop) {
                std::string& out = d.bytes;
                const size_t length = reply.sharedBody ? reply.sharedBody->size() : reply.body.size();
                out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
                for (const auto& h : reply.headers) out += h.first + ": " + h.second + "\r\n";
                out += "Content-Length: " + std::to_string(length) + "\r\n";
                if (!job.keepAlive) out += "Connection: close\r\n";
                out += "\r\n";
                if (job.request.method != "HEAD") {
                    if (reply.sharedBody)
                        d.shared = std::move(reply.sharedBody);
                    else
                        out += reply.body;
                }
            }
            // The request's bytes go before the reply is queued.
            job.request = RecordedRequest();
            if (job.direct && !d.drop && !d.shared && d.bytes.size() <= kUnbudgeted && !stopRequested) {
                size_t sent = 0;
                while (sent < d.bytes.size()) {
                    const ssize_t n =
                        ::send(job.fd, d.bytes.data() + sent, d.bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) break; // the loop sends the rest, or finds the error
                    sent += static_cast<size_t>(n);
                }
                if (sent == d.bytes.size()) {
                    d.bytes.clear();
                    d.written = true;
                } else {
                    d.bytes.erase(0, sent);
                }
            }
            {
                std::lock_guard<std::mutex> lock(doneMutex);
                done.push_back(std::move(d));
            }
            wake();
        }
    }

    bool bulkWaiting() {
        std::lock_guard<std::mutex> lock(jobMutex);
        return !bulkJobs.empty();
    }

    // Reads the rest of a job's body from its socket, within its deadline:
    // Failed when the peer ends, the time is up or the server stops; Paused
    // when the peer sends nothing for a while (at once when other large
    // requests wait), or has had its slice and others wait (the loop hands
    // it back with its next bytes).
    enum class BodyRead { Whole, Paused, Failed };
    BodyRead readBody(Job& job) {
        char chunk[65536];
        RequestReader& reader = *job.reader;
        const auto start = Clock::now();
        auto lastBytes = start;
        while (reader.bodyBytesWanted() > 0) {
            if (stopRequested || job.bodyPhase->load() == kBodyTakenBack) return BodyRead::Failed;
            const auto now = Clock::now();
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(job.deadline - now);
            if (left.count() <= 0) {
                say("a request from " + job.peer + " did not arrive whole in time; closed");
                // Best effort: the peer may not read it.
                const std::string late = statusBlock(408, "Request Timeout", "", true);
                ssize_t n = ::send(job.fd, late.data(), late.size(), MSG_NOSIGNAL);
                (void)n;
                return BodyRead::Failed;
            }
            const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastBytes);
            if (quiet >= kBodyPause || (now - start >= kBodySlice && bulkWaiting())) return BodyRead::Paused;
            pollfd p{job.fd, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0) {
                // Nothing yet: while other large requests wait, they go first.
                if (bulkWaiting()) return BodyRead::Paused;
                const long long wait = std::max<long long>(1, std::min(left.count(), (kBodyPause - quiet).count()));
                if (::poll(&p, 1, static_cast<int>(wait)) <= 0) continue;
            }
            const ssize_t n = ::recv(job.fd, chunk, std::min(sizeof(chunk), reader.bodyBytesWanted()), 0);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            if (n <= 0) {
                say("a connection from " + job.peer + " ended in the middle of a request");
                return BodyRead::Failed;
            }
            reader.takeBody(chunk, static_cast<size_t>(n));
            lastBytes = Clock::now();
        }
        size_t consumed = 0;
        if (reader.read(std::string(), consumed) != RequestReader::Result::Done) return BodyRead::Failed;
        job.keepAlive = reader.keepAlive() && !stopRequested;
        job.request = std::move(reader.request());
        job.reader.reset();
        return BodyRead::Whole;
    }

    // ---- connections --------------------------------------------------------

    void setInterest(Conn& c) {
        uint32_t want = 0;
        switch (c.state) {
        case State::Handshake:
            want = c.sslWantsWrite ? uint32_t(EPOLLOUT) : uint32_t(EPOLLIN);
            break;
        case State::Reading:
            want = EPOLLIN | (c.outOff < c.out.size() ? uint32_t(EPOLLOUT) : 0u);
            break;
        case State::Writing:
            want = EPOLLOUT | (c.sslWantsRead ? uint32_t(EPOLLIN) : 0u);
            break;
        case State::Lingering:
        case State::Awaiting:
            want = EPOLLIN;
            break;
        case State::Handling:
            // Off the poll while the handler runs: a peer that hangs up
            // meanwhile must not wake the loop again and again.
            if (c.registered) {
                ::epoll_ctl(epollFd, EPOLL_CTL_DEL, c.fd, nullptr);
                c.registered = false;
            }
            return;
        }
        if (c.registered && want == c.events) return;
        epoll_event ev{};
        ev.events = want;
        ev.data.u64 = c.id;
        ::epoll_ctl(epollFd, c.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, &ev);
        c.registered = true;
        c.events = want;
    }

    void close(Conn& c) {
        if (c.registered) ::epoll_ctl(epollFd, EPOLL_CTL_DEL, c.fd, nullptr);
        if (c.ssl) {
            if (c.state != State::Handshake) SSL_shutdown(c.ssl);
            SSL_free(c.ssl);
        }
        --open; // before the peer can see the end
        if (c.evicted) --evicting;
        charge(c, 0);
        dropShared(c);
        auto peer = perPeer.find(addressOf(c.peer));
        if (peer != perPeer.end() && --peer->second == 0) perPeer.erase(peer);
        if (c.fd >= 0) ::close(c.fd);
        conns.erase(c.id); // c is gone after this
    }

    void dropShared(Conn& c) {
        if (c.sharedHeld) releaseBody(c.shared.get());
        c.sharedHeld = false;
        c.shared.reset();
        c.sharedOff = 0;
    }

    // Answers a request that cannot be served and closes after the answer.
    void refuse(Conn& c, int status, const std::string& reason, const std::string& why) {
        say("refused a request from " + c.peer + ": " + std::to_string(status) + " " + reason + " (" + why + ")");
        c.out = statusBlock(status, reason, reason + "\n", true);
        c.outOff = 0;
        c.closeAfter = true;
        c.refused = true;
        c.state = State::Writing;
        c.since = Clock::now();
        write(c);
    }

    // Reads what there is (a TLS connection all its records: bytes held in
    // the TLS layer would not wake the poll again).
    void read(Conn& c) {
        char chunk[65536];
        size_t total = 0;
        bool eof = false;
        while (c.ssl || total < kReadPerEvent) {
            long n;
            if (c.ssl) {
                c.sslWantsRead = c.sslWantsWrite = false;
                n = SSL_read(c.ssl, chunk, sizeof(chunk));
                if (n <= 0) {
                    int err = SSL_get_error(c.ssl, static_cast<int>(n));
                    ERR_clear_error();
                    if (err == SSL_ERROR_WANT_READ) break;
                    if (err == SSL_ERROR_WANT_WRITE) {
                        c.sslWantsWrite = true;
                        break;
                    }
                    eof = true;
                    break;
                }
            } else {
                n = ::recv(c.fd, chunk, sizeof(chunk), 0);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    eof = true;
                    break;
                }
            }
            total += static_cast<size_t>(n);
            // Body bytes go straight to the body, not through the buffer.
            size_t direct = c.in.empty() ? std::min(c.reader.bodyBytesWanted(), static_cast<size_t>(n)) : 0;
            if (direct) c.reader.takeBody(chunk, direct);
            c.in.append(chunk + direct, static_cast<size_t>(n) - direct);
        }
        process(c, eof);
    }

    // Reads requests from the bytes received so far.
    void process(Conn& c, bool eof) {
        const bool wasStarted = c.reader.started();
        size_t consumed = 0;
        RequestReader::Result r = c.reader.read(c.in, consumed);
        c.in.erase(0, consumed);
        c.reader.dropped(consumed);
        if (!wasStarted && c.reader.started()) c.since = Clock::now();
        // A large body is taken only while the memory budget has room for it.
        if (r != RequestReader::Result::Refused) {
            const size_t body = c.reader.bodyBytesExpected();
            if (body > kUnbudgeted && body > c.charged) {
                // Replies count too: a body only replies hold (a stored
                // text replaced while a slow peer downloads it) is memory
                // of its own until that peer takes it or times out.
                if (held.load() - c.charged + body + bodiesOnlyRepliesHold() > limits.memoryBudget &&
                    !makeBudgetRoom(c, body)) {
                    ++refusedByBudget;
                    refuse(c, 503, "Service Unavailable",
                           "a body of " + std::to_string(body) + " bytes passes the memory budget now");
                    return;
                }
                charge(c, body);
            }
        }
        switch (r) {
        case RequestReader::Result::Refused:
            refuse(c, c.reader.status(), c.reader.reason(), c.reader.why());
            return;
        case RequestReader::Result::NeedMore:
            if (eof) {
                if (c.reader.started()) say("a connection from " + c.peer + " ended in the middle of a request");
                close(c);
                return;
            }
            if (c.reader.wantsContinue()) {
                c.reader.continueSent();
                c.out += "HTTP/1.1 100 Continue\r\n\r\n";
                write(c);
                return;
            }
            if (!c.ssl && c.charged > 0 && c.reader.bodyBytesWanted() > 0 && c.in.empty() && c.outOff >= c.out.size() &&
                !draining) {
                // A large body admitted by the budget: a bulk worker reads
                // the rest, so that this loop is free for small requests.
                Job job(c.id, RecordedRequest(), false);
                job.reader = std::make_unique<RequestReader>(std::move(c.reader));
                job.fd = c.fd;
                job.deadline = c.since + limits.readTimeout;
                job.peer = c.peer;
                job.bodyPhase = std::make_shared<std::atomic<int>>(kBodyPending);
                c.bodyPhase = job.bodyPhase;
                c.reader = RequestReader(limits.request);
                c.state = State::Handling;
                setInterest(c);
                {
                    std::lock_guard<std::mutex> lock(jobMutex);
                    bulkJobs.push_back(std::move(job));
                }
                bulkReady.notify_one();
                return;
            }
            setInterest(c);
            return;
        case RequestReader::Result::Done: {
            const bool keepAlive = c.reader.keepAlive() && !eof && !draining;
            Job job(c.id, std::move(c.reader.request()), keepAlive);
            job.fd = c.fd;
            job.peer = c.peer;
            // (Not with a charge: the budget must have room again before
            // the peer sees the reply.)
            job.direct = !c.ssl && c.outOff >= c.out.size() && c.charged == 0;
            c.reader.reset();
            c.state = State::Handling;
            setInterest(c);
            const bool bulk = job.request.body.size() > kUnbudgeted;
            {
                std::lock_guard<std::mutex> lock(jobMutex);
                (bulk ? bulkJobs : jobs).push_back(std::move(job));
            }
            (bulk ? bulkReady : jobReady).notify_one();
            return;
        }
        }
    }

    void write(Conn& c) {
        for (size_t sent = 0;;) {
            // The head and small bodies first, then a shared body.
            const bool head = c.outOff < c.out.size();
            if (!head && !(c.shared && c.sharedOff < c.shared->size())) break;
            if (sent >= kWritePerEvent) {
                // The rest on a later turn (the socket is still writable).
                setInterest(c);
                return;
            }
            const char* data = head ? c.out.data() + c.outOff : c.shared->data() + c.sharedOff;
            const size_t left = head ? c.out.size() - c.outOff : c.shared->size() - c.sharedOff;
            long n;
            if (c.ssl) {
                c.sslWantsRead = c.sslWantsWrite = false;
                n = SSL_write(c.ssl, data, static_cast<int>(std::min<size_t>(left, 1 << 20)));
                if (n <= 0) {
                    int err = SSL_get_error(c.ssl, static_cast<int>(n));
                    ERR_clear_error();
                    if (err == SSL_ERROR_WANT_WRITE || err == SSL_ERROR_WANT_READ) {
                        c.sslWantsRead = err == SSL_ERROR_WANT_READ;
                        setInterest(c);
                        return;
                    }
                    close(c);
                    return;
                }
            } else {
                n = ::send(c.fd, data, left, MSG_NOSIGNAL);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    setInterest(c);
                    return;
                }
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    close(c);
                    return;
                }
            }
            (head ? c.outOff : c.sharedOff) += static_cast<size_t>(n);
            sent += static_cast<size_t>(n);
        }
        written(c);
    }

    // A reply is all sent: the connection closes or waits for its next request.
    void written(Conn& c) {
        c.out.clear();
        c.outOff = 0;
        dropShared(c);
        charge(c, 0);
        if (c.state != State::Writing) {
            setInterest(c);
            return;
        }
        if (c.refused && !c.ssl && !draining) {
            linger(c);
            return;
        }
        if (c.closeAfter || draining) {
            close(c);
            return;
        }
        // Kept alive: the next request may already be here.
        c.state = State::Reading;
        c.since = Clock::now();
        if (!c.in.empty()) {
            process(c, false);
            return;
        }
        setInterest(c);
    }

    // The peer of a refused request may still be sending it (a large body):
    // closing now, with its bytes unread, would answer them with a reset that
    // can reach the peer before it has read the reply. The reply is followed
    // by the end of this side, and what comes is dropped until the peer ends
    // too, within the linger time and bytes.
    void linger(Conn& c) {
        ::shutdown(c.fd, SHUT_WR);
        c.state = State::Lingering;
        c.since = Clock::now();
        c.discarded = 0;
        std::string().swap(c.in);
        c.reader = RequestReader(limits.request); // a body begun is let go
        setInterest(c);
        discard(c);
    }

    void discard(Conn& c) {
        char chunk[65536];
        for (size_t total = 0; total < kReadPerEvent;) {
            const ssize_t n = ::recv(c.fd, chunk, sizeof(chunk), 0);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || (c.discarded += static_cast<size_t>(n)) >= limits.lingerBytes) {
                // The peer has ended (or sent more than is spared for it).
                close(c);
                return;
            }
            total += static_cast<size_t>(n);
        }
        // The rest on a later turn: the others have theirs first.
    }

    void handshake(Conn& c) {
        c.sslWantsRead = c.sslWantsWrite = false;
        int r = SSL_accept(c.ssl);
        if (r == 1) {
            c.state = State::Reading;
            c.since = Clock::now();
            read(c);
            return;
        }
        int err = SSL_get_error(c.ssl, r);
        ERR_clear_error();
        if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
            c.sslWantsWrite = err == SSL_ERROR_WANT_WRITE;
            setInterest(c);
            return;
        }
        say("a TLS handshake from " + c.peer + " failed");
        close(c);
    }

    void onEvent(Conn& c, uint32_t events) {
        switch (c.state) {
        case State::Handshake:
            handshake(c);
            break;
        case State::Reading:
            if (c.outOff < c.out.size() && (events & EPOLLOUT)) {
                const uint64_t id = c.id;
                write(c);
                if (!conns.count(id)) return;
            }
            if (events & (EPOLLIN | EPOLLHUP | EPOLLERR)) read(c);
            break;
        case State::Writing:
            write(c);
            break;
        case State::Lingering:
            discard(c);
            break;
        case State::Awaiting:
            resume(c);
            break;
        case State::Handling:
            break;
        }
    }

    // A paused large body has bytes again (or its peer has ended): back to
    // the bulk workers, behind the large requests already waiting.
    void resume(Conn& c) {
        c.state = State::Handling;
        setInterest(c);
        {
            std::lock_guard<std::mutex> lock(jobMutex);
            bulkJobs.push_back(std::move(*c.awaiting));
        }
        c.awaiting.reset();
        bulkReady.notify_one();
    }

    // Refused before it is taken: what the peer sent already is read first
    // (bytes left unread would turn the close into a reset that can reach it
    // before the reply).
    static void refuseAtAccept(int fd) {
        const std::string busy = statusBlock(503, "Service Unavailable", "", true);
        ssize_t n = ::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        char chunk[16384];
        for (int i = 0; i < 4 && (n = ::recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT)) > 0; ++i) {}
        ::close(fd);
    }

    // A connection that holds a slot and does nothing with it: idle, its
    // request still arriving, or lingering after a refusal.
    static bool onlyWaits(const Conn& c) {
        switch (c.state) {
        case State::Handshake:
        case State::Lingering:
            return true;
        case State::Reading:
            return c.outOff >= c.out.size() && c.charged == 0;
        default:
            return false;
        }
    }

    // A connection that may be closed for another address: one the loop
    // holds that is not sending a reply, or one whose large body a bulk
    // worker has not read whole yet (its request has not run).
    static bool takeable(const Conn& c) {
        if (c.evicted) return false;
        if (c.state == State::Handling)
            return c.bodyPhase && (c.bodyPhase->load() == kBodyPending || c.bodyPhase->load() == kBodyReading);
        return c.state == State::Handshake || c.state == State::Lingering || c.state == State::Awaiting ||
               (c.state == State::Reading && c.outOff >= c.out.size());
    }

    // Closes a connection for another address. One whose body a worker is
    // to read is taken back from it: its charge is let go at once, its slot
    // once the worker has let it go.
    // False when the worker has read the body whole meanwhile.
    bool evict(Conn& c) {
        if (c.state != State::Handling) {
            close(c);
            return true;
        }
        int pending = kBodyPending, reading = kBodyReading;
        if (!c.bodyPhase->compare_exchange_strong(pending, kBodyTakenBack) &&
            !c.bodyPhase->compare_exchange_strong(reading, kBodyTakenBack))
            return false;
        ::shutdown(c.fd, SHUT_RDWR); // ends the worker's wait for the body
        charge(c, 0);
        c.evicted = true;
        ++evicting;
        return true;
    }

    // Open connections by address, those being closed apart.
    std::unordered_map<std::string, size_t> liveByAddress() const {
        std::unordered_map<std::string, size_t> count;
        for (const auto& entry : conns)
            if (!entry.second->evicted) ++count[addressOf(entry.second->peer)];
        return count;
    }

    // Every slot is taken and a new connection comes from `newcomer`: when
    // another address holds more connections than the newcomer's would with
    // it, that address gives one up whatever its connections do (one that
    // only waits first, the longest waiting; then one whose large body is
    // still arriving), so that two or ten addresses cannot keep a third out.
    bool makeFairRoom(const std::string& newcomer) {
        const auto count = liveByAddress();
        auto mine = count.find(newcomer);
        const size_t have = mine == count.end() ? 0 : mine->second;
        const std::string* most = nullptr;
        size_t mostCount = 0;
        for (const auto& entry : count)
            if (entry.first != newcomer && entry.second > mostCount) {
                most = &entry.first;
                mostCount = entry.second;
            }
        if (!most || mostCount <= have + 1) return false;
        Conn* victim = nullptr;
        for (auto& entry : conns) {
            Conn& c = *entry.second;
            if (!takeable(c) || addressOf(c.peer) != *most) continue;
            const bool waits = onlyWaits(c), victimWaits = victim && onlyWaits(*victim);
            if (!victim || (waits && !victimWaits) || (waits == victimWaits && c.since < victim->since)) victim = &c;
        }
        if (!victim || !evict(*victim)) return false;
        ++madeFairRoom;
        return true;
    }

    // A body of `body` bytes from `c` passes the memory budget: when its
    // address holds no more than an even share of the budget among the
    // addresses holding some of it (this one counted), the addresses above
    // their shares give up bodies still arriving, the largest first, until
    // there is room. False when there is none to be had.
    bool makeBudgetRoom(Conn& c, size_t body) {
        const std::string mine = addressOf(c.peer);
        std::unordered_map<std::string, size_t> charged;
        charged[mine] += 0;
        for (const auto& entry : conns)
            if (entry.second->charged > 0 && entry.second.get() != &c)
                charged[addressOf(entry.second->peer)] += entry.second->charged;
        const size_t share = limits.memoryBudget / charged.size();
        if (charged[mine] + body > share) return false;
        for (;;) {
            if (held.load() - c.charged + body + bodiesOnlyRepliesHold() <= limits.memoryBudget) return true;
            Conn* victim = nullptr;
            for (auto& entry : conns) {
                Conn& other = *entry.second;
                if (&other == &c || other.charged == 0 || !takeable(other)) continue;
                const std::string address = addressOf(other.peer);
                if (charged[address] <= share) continue;
                // A body a worker reads holds the worker too: it goes first.
                const bool busy = other.bodyPhase && other.bodyPhase->load() == kBodyReading;
                const bool victimBusy = victim && victim->bodyPhase && victim->bodyPhase->load() == kBodyReading;
                if (!victim || (busy && !victimBusy) || (busy == victimBusy && other.charged > victim->charged))
                    victim = &other;
            }
            if (!victim) return false;
            charged[addressOf(victim->peer)] -= victim->charged;
            if (evict(*victim)) ++madeBudgetRoom;
        }
    }

    // Every slot is taken (or every slot of one address, when `of` names
    // it): the connection that has waited longest of the address holding the
    // most gives its place up, once it has waited fullWaitLimit. False when
    // no connection only waits that long.
    bool makeRoom(const std::string* of = nullptr) {
        const auto now = Clock::now();
        Conn* victim = nullptr;
        size_t victimShare = 0;
        for (auto& entry : conns) {
            Conn& c = *entry.second;
            if (!onlyWaits(c) || now - c.since < limits.fullWaitLimit) continue;
            if (of && addressOf(c.peer) != *of) continue;
            auto peer = perPeer.find(addressOf(c.peer));
            const size_t share = peer == perPeer.end() ? 0 : peer->second;
            if (!victim || share > victimShare || (share == victimShare && c.since < victim->since)) {
                victim = &c;
                victimShare = share;
            }
        }
        if (!victim) return false;
        ++madeRoom;
        close(*victim);
        return true;
    }

    void accept() {
        for (;;) {
            sockaddr_in addr{};
            socklen_t len = sizeof(addr);
            int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // Out of descriptors or memory: the waiting connection
                    // stays queued, and polling again at once would spin.
                    say(std::string("accept failed (") + std::strerror(errno) + "); pausing new connections");
                    acceptPaused = true;
                    acceptResume = Clock::now() + std::chrono::milliseconds(100);
                    epoll_event ev{};
                    ev.data.u64 = kListenId;
                    ::epoll_ctl(epollFd, EPOLL_CTL_MOD, listenFd, &ev);
                }
                return;
            }
            char ip[INET_ADDRSTRLEN] = "?";
            ::inet_ntop(AF_INET, &addr.sin_addr, ip, sizeof(ip));
            std::string peer = std::string(ip) + ":" + std::to_string(ntohs(addr.sin_port));
            const std::string address = ip;
            auto known = perPeer.find(address);
            const size_t fromPeer = known == perPeer.end() ? 0 : known->second;
            // One address may not hold every slot: beyond its share, a new
            // connection takes the place of one of its own that only waits.
            const bool overShare = fromPeer >= peerLimit() && !makeRoom(&address);
            if (overShare && open.load() - evicting < limits.maxConnections) {
                refuseAtAccept(fd);
                ++refusedByPeer;
                continue;
            }
            if (overShare ||
                (open.load() - evicting >= limits.maxConnections && !makeFairRoom(address) && !makeRoom())) {
                refuseAtAccept(fd);
                ++refusedSinceLog;
                auto now = Clock::now();
                if (now - lastRefusalLog >= std::chrono::seconds(1)) {
                    say("refused " + std::to_string(refusedSinceLog) +
                        " connection(s): " + std::to_string(limits.maxConnections) + " open already");
                    refusedSinceLog = 0;
                    lastRefusalLog = now;
                }
                continue;
            }
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            auto conn = std::make_unique<Conn>();
            Conn& c = *conn;
            c.id = nextId++;
            c.fd = fd;
            c.peer = peer;
            c.reader = RequestReader(limits.request);
            c.since = Clock::now();
            ++open;
            ++perPeer[address];
            conns.emplace(c.id, std::move(conn));
            if (ssl) {
                c.ssl = SSL_new(ssl);
                SSL_set_fd(c.ssl, fd);
                SSL_set_mode(c.ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
                c.state = State::Handshake;
            }
            setInterest(c);
        }
    }

    void takeCompletions() {
        std::vector<Done> ready;
        {
            std::lock_guard<std::mutex> lock(doneMutex);
            ready.swap(done);
        }
        for (auto& d : ready) {
            auto it = conns.find(d.id);
            if (it == conns.end()) continue;
            Conn& c = *it->second;
            if (d.paused) {
                if (c.evicted) {
                    close(c); // taken back meanwhile
                    continue;
                }
                c.awaiting = std::move(d.paused);
                c.state = State::Awaiting;
                setInterest(c);
                continue;
            }
            c.bodyPhase.reset();
            if (d.drop) {
                close(c);
                continue;
            }
            if (d.written) {
                charge(c, 0);
                c.closeAfter = !d.keepAlive;
                c.state = State::Writing;
                written(c);
                continue;
            }
            c.out = std::move(d.bytes);
            c.outOff = 0;
            dropShared(c);
            c.shared = std::move(d.shared);
            c.sharedOff = 0;
            if (c.shared) {
                holdBody(c.shared);
                c.sharedHeld = true;
            }
            // The request's body is gone; its reply is held until taken.
            charge(c, c.out.size() > kUnbudgeted ? c.out.size() : 0);
            c.closeAfter = !d.keepAlive;
            c.state = State::Writing;
            c.since = Clock::now();
            if (!c.ssl && c.out.size() + (c.shared ? c.shared->size() : 0) > kUnbudgeted) {
                handOver(c);
                continue;
            }
            write(c);
        }
    }

    void sweepTimeouts() {
        const auto now = Clock::now();
        // Near the limit, connections that only wait make room sooner.
        const auto idle = open.load() * 4 >= limits.maxConnections * 3
                              ? std::min(limits.idleTimeout, limits.busyIdleTimeout)
                              : limits.idleTimeout;
        if (refusedByBudget || refusedByPeer) {
            say("refused " + std::to_string(refusedByBudget) + " bod(ies) over the memory budget and " +
                std::to_string(refusedByPeer) + " connection(s) over one address's share");
            refusedByBudget = refusedByPeer = 0;
        }
        if (madeRoom) {
            say("closed " + std::to_string(madeRoom) +
                " waiting connection(s) to make room for new ones: every slot was in use");
            madeRoom = 0;
        }
        if (madeFairRoom || madeBudgetRoom) {
            say("closed " + std::to_string(madeFairRoom) + " connection(s) and " + std::to_string(madeBudgetRoom) +
                " bod(ies) still arriving of the addresses holding the most, for other addresses");
            madeFairRoom = madeBudgetRoom = 0;
        }
        std::vector<uint64_t> expired;
        for (auto& entry : conns) {
            Conn& c = *entry.second;
            bool late = false;
            switch (c.state) {
            case State::Handshake:
                late = now - c.since >= limits.readTimeout;
                break;
            case State::Reading:
                late = now - c.since >= (c.reader.started() ? limits.readTimeout : idle);
                break;
            case State::Writing:
                late = now - c.since >= limits.writeTimeout;
                break;
            case State::Lingering:
                late = now - c.since >= limits.lingerTime;
                break;
            case State::Awaiting:
                late = now >= c.awaiting->deadline;
                break;
            case State::Handling:
                break;
            }
            if (late) expired.push_back(c.id);
        }
        for (uint64_t id : expired) {
            Conn& c = *conns.at(id);
            if ((c.state == State::Reading && c.reader.started()) || c.state == State::Awaiting) {
                say("a request from " + c.peer + " did not arrive whole in time; closed");
                // Best effort: the peer may not read it.
                const std::string late = statusBlock(408, "Request Timeout", "", true);
                if (!c.ssl) {
                    ssize_t n = ::send(c.fd, late.data(), late.size(), MSG_NOSIGNAL);
                    (void)n;
                }
            } else if (c.state == State::Writing) {
                say("a reply to " + c.peer + " was not taken in time; closed");
            } else if (c.state == State::Handshake) {
                say("a TLS handshake from " + c.peer + " did not end in time; closed");
            }
            close(c);
        }
    }

    // A connection in the middle of a large body or reply.
    static bool moving(const Conn& c) {
        if (c.state == State::Lingering) return true;
        if (c.state == State::Reading) return c.reader.bodyBytesWanted() > 0 && c.charged > 0;
        if (c.state == State::Writing)
            return c.out.size() - c.outOff + (c.shared ? c.shared->size() - c.sharedOff : 0) > kUnbudgeted;
        return false;
    }

    void loop() {
        epoll_event events[256];
        std::vector<epoll_event> bulk;
        auto lastSweep = Clock::now();
        Clock::time_point drainUntil;
        for (;;) {
            int n = ::epoll_wait(epollFd, events, 256, 50);
            // Small requests and replies first, and the finished ones' replies:
            // then a slice of each large transfer.
            bulk.clear();
            for (int i = 0; i < n; ++i) {
                uint64_t id = events[i].data.u64;
                if (id == kListenId) {
                    if (!draining) accept();
                } else if (id == kWakeId) {
                    uint64_t count;
                    ssize_t r = ::read(wakeFd, &count, sizeof(count));
                    (void)r;
                } else {
                    auto it = conns.find(id);
                    if (it == conns.end()) continue;
                    if (moving(*it->second))
                        bulk.push_back(events[i]);
                    else
                        onEvent(*it->second, events[i].events);
                }
            }
            takeCompletions();
            for (const auto& e : bulk) {
                auto it = conns.find(e.data.u64);
                if (it != conns.end()) onEvent(*it->second, e.events);
            }
            const auto now = Clock::now();
            if (stopRequested && !draining) {
                // Stop taking connections and requests; what was read already
                // is answered within the drain time.
                draining = true;
                drainUntil = now + limits.drainTime;
                ::epoll_ctl(epollFd, EPOLL_CTL_DEL, listenFd, nullptr);
                ::close(listenFd);
                listenFd = -1;
                std::vector<uint64_t> idle;
                for (auto& entry : conns)
                    if (entry.second->state == State::Reading || entry.second->state == State::Handshake ||
                        entry.second->state == State::Lingering || entry.second->state == State::Awaiting)
                        idle.push_back(entry.first);
                for (uint64_t id : idle) close(*conns.at(id));
            }
            if (acceptPaused && !draining && now >= acceptResume) {
                acceptPaused = false;
                epoll_event ev{};
                ev.events = EPOLLIN;
                ev.data.u64 = kListenId;
                ::epoll_ctl(epollFd, EPOLL_CTL_MOD, listenFd, &ev);
            }
            if (now - lastSweep >= std::chrono::milliseconds(50)) {
                sweepTimeouts();
                lastSweep = now;
            }
            if (draining && (conns.empty() || now >= drainUntil)) break;
        }
        {
            // Requests not started by now are dropped with their connections.
            std::lock_guard<std::mutex> lock(jobMutex);
            jobs.clear();
            bulkJobs.clear();
        }
        // The writer lets go of its sockets before they are closed.
        writerStop = true;
        wake(writerWakeFd);
        if (writerThread.joinable()) writerThread.join();
        while (!conns.empty()) {
            Conn& c = *conns.begin()->second;
            if (c.state == State::Handling) {
                // A worker may hold it still: closed once the workers end.
                ::shutdown(c.fd, SHUT_RDWR);
                heldByWorkers.push_back(c.fd);
                c.fd = -1;
            }
            close(c);
        }
    }
};

EventServer::EventServer(Handler handler, ServiceLimits limits, Log log) : _impl(std::make_unique<Impl>()) {
    _impl->handler = std::move(handler);
    _impl->limits = limits;
    _impl->log = std::move(log);
}

EventServer::~EventServer() {
    stop();
    if (_impl->ssl) SSL_CTX_free(_impl->ssl);
}

bool EventServer::enableTls(const std::string& certPem, const std::string& keyPem) {
    SSL_CTX* ctx = makeServerTlsContext(certPem, keyPem);
    if (!ctx) return false;
    if (_impl->ssl) SSL_CTX_free(_impl->ssl);
    _impl->ssl = ctx;
    return true;
}

bool EventServer::start(const std::string& address, uint16_t port) {
    Impl& d = *_impl;
    if (d.running) return true;
    // Writes through OpenSSL do not pass MSG_NOSIGNAL: a peer that hangs up
    // must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    // Clients in the same process (tests) must reach this loopback server
    // directly, whatever proxy the machine's environment names. Set once:
    // other threads may read the environment later on.
    static std::once_flag once;
    std::call_once(once, [] {
        ::setenv("no_proxy", "127.0.0.1,127.0.0.2,localhost", 1);
        ::setenv("NO_PROXY", "127.0.0.1,127.0.0.2,localhost", 1);
    });
    d.address = address;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) return false;
    d.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (d.listenFd < 0) return false;
    int one = 1;
    ::setsockopt(d.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    if (::bind(d.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(d.listenFd, 512) != 0) {
        ::close(d.listenFd);
        d.listenFd = -1;
        return false;
    }
    socklen_t len = sizeof(addr);
    ::getsockname(d.listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    d.port = ntohs(addr.sin_port);
    d.epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    d.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    d.writerEpollFd = ::epoll_create1(EPOLL_CLOEXEC);
    d.writerWakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (d.epollFd < 0 || d.wakeFd < 0 || d.writerEpollFd < 0 || d.writerWakeFd < 0) {
        stop();
        return false;
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kListenId;
    ::epoll_ctl(d.epollFd, EPOLL_CTL_ADD, d.listenFd, &ev);
    ev.data.u64 = kWakeId;
    ::epoll_ctl(d.epollFd, EPOLL_CTL_ADD, d.wakeFd, &ev);
    ::epoll_ctl(d.writerEpollFd, EPOLL_CTL_ADD, d.writerWakeFd, &ev);
    d.stopRequested = false;
    d.draining = false;
    d.workersStop = false;
    d.writerStop = false;
    d.outgoing.clear();
    d.running = true;
    for (unsigned i = 0; i < std::max(1u, d.limits.workers); ++i) d.workers.emplace_back([&d] { d.work(false); });
    for (unsigned i = 0; i < std::max(1u, d.limits.bulkWorkers); ++i)
        d.workers.emplace_back([&d] {
            // A thread's own nice value (Linux keeps one per thread); a
            // failure leaves it where it was, which only costs the others.
            if (d.limits.bulkNice > 0) {
                const auto self = static_cast<id_t>(::gettid());
                (void)::setpriority(PRIO_PROCESS, self, ::getpriority(PRIO_PROCESS, self) + d.limits.bulkNice);
            }
            d.work(true);
        });
    d.writerThread = std::thread([&d] {
        ::pthread_setname_np(::pthread_self(), "http-writer");
        d.writeLarge();
    });
    d.loopThread = std::thread([&d] {
        ::pthread_setname_np(::pthread_self(), "http-loop");
        d.loop();
    });
    return true;
}

void EventServer::stop() {
    Impl& d = *_impl;
    if (d.loopThread.joinable()) {
        d.stopRequested = true;
        d.wake();
        d.loopThread.join();
    }
    {
        std::lock_guard<std::mutex> lock(d.jobMutex);
        d.workersStop = true;
        d.jobs.clear();
        d.bulkJobs.clear();
    }
    d.jobReady.notify_all();
    d.bulkReady.notify_all();
    for (auto& t : d.workers) t.join();
    d.workers.clear();
    for (int fd : d.heldByWorkers) ::close(fd);
    d.heldByWorkers.clear();
    {
        std::lock_guard<std::mutex> lock(d.doneMutex);
        d.done.clear();
    }
    if (d.listenFd >= 0) ::close(d.listenFd);
    if (d.epollFd >= 0) ::close(d.epollFd);
    if (d.writerThread.joinable()) {
        // Started, but the loop never ran (a failed start).
        d.writerStop = true;
        d.writerThread.join();
    }
    if (d.wakeFd >= 0) ::close(d.wakeFd);
    if (d.writerEpollFd >= 0) ::close(d.writerEpollFd);
    if (d.writerWakeFd >= 0) ::close(d.writerWakeFd);
    d.listenFd = d.epollFd = d.wakeFd = d.writerEpollFd = d.writerWakeFd = -1;
    d.running = false;
}

uint16_t EventServer::port() const {
    return _impl->port;
}

std::string EventServer::url(const std::string& path) const {
    return std::string(_impl->ssl ? "https" : "http") + "://" + _impl->address + ":" + std::to_string(_impl->port) +
           path;
}

size_t EventServer::openConnections() const {
    return _impl->open.load();
}

} // namespace localhttp
