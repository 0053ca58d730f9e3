#pragma once

#include "engine/base/RefPtr.h"
// Runs HTTP requests on worker threads, one lane per server (scheme, host and
// port): requests to one server go one at a time, in the order they were
// sent; a server that is slow to answer holds up only its own lane. Every
// response goes back to the main thread (through the director's scheduler),
// where the request's callback is called.
//
// Reference counts of requests and responses are only ever changed on the
// main thread: send() takes the client's reference on the request and makes
// the response there, the worker only fills the response in, and the main
// thread releases both after the callback. The engine's reference count is
// a plain counter, so no object's count is ever touched by two threads.

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace gx {

class Scheduler;

namespace network {

class HttpCookie;
class HttpRequest;
class HttpResponse;

class HttpClient {
public:
    // The client, made on the first call; it lives until the process ends.
    static HttpClient* getInstance();

    // Queues the request in its server's lane (main thread), starting the
    // lane's worker when the lane was idle. A null request does nothing. The
    // callback never runs inside send: it runs at the end of a later
    // scheduler tick.
    void send(HttpRequest* request);

    // Body bytes a request keeps when it sets no limit of its own.
    static constexpr size_t kDefaultMaxResponseSize = 4u * 1024u * 1024u;
    static constexpr int kDefaultTimeoutForTotal = 30;

    // Seconds allowed for connecting and between two arrivals of data.
    void setTimeoutForConnect(int value);
    int getTimeoutForConnect();
    // Stored and returned only.
    void setTimeoutForRead(int value);
    int getTimeoutForRead();
    // Seconds a whole exchange may take when its request sets no limit of
    // its own; 0 or less: none.
    void setTimeoutForTotal(int value);
    int getTimeoutForTotal();

    // The lane a URL's request goes to: "scheme://host:port" in lower case
    // (the port as written, empty when none).
    static std::string laneOf(const std::string& url);

    // Switches the cookie store on: cookies of replies are kept, sent back
    // where they belong and saved to the file (a relative name is taken
    // inside the writable folder); cookies already in the file are loaded.
    // An empty name switches the store off again.
    void enableCookies(const char* cookieFile);
    const std::string& getCookieFilename();
    HttpCookie* getCookie() const { return _cookie.get(); }

    // Pins servers to this DER certificate file (the name is given with its
    // extension, ".der"; a name that is not absolute lies in the resource
    // root): it becomes the only trust anchor and the server must present its
    // public key. Certificates are verified (chain and host name) in any case.
    void setSSLVerification(const std::string& caFile);
    const std::string& getSSLVerification();

    // Requests sent whose callback has not run yet (main thread).
    size_t getPendingResponseCount() const;

private:
    HttpClient();
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    bool lazyInitThread();
    void laneThread(std::string lane);
    void processResponse(HttpResponse* response);
    void dispatchResponseCallbacks();
    void increaseThreadCount();
    void decreaseThreadCount();

    bool _isInited = false;
    size_t _outstanding = 0; // main thread only

    int _timeoutForConnect = 30;
    std::mutex _timeoutForConnectMutex;
    int _timeoutForRead = 60;
    std::mutex _timeoutForReadMutex;
    int _timeoutForTotal = kDefaultTimeoutForTotal;
    std::mutex _timeoutForTotalMutex;

    int _threadCount = 0;
    std::mutex _threadCountMutex;

    Scheduler* _scheduler = nullptr;
    std::mutex _schedulerMutex;

    // Queued work: the responses made by send(), each holding its request,
    // by lane. A lane is in the map while its thread runs; the thread ends
    // (and leaves the map) once its queue is empty.
    std::map<std::string, std::deque<HttpResponse*>> _lanes;
    std::mutex _requestQueueMutex;
    std::deque<HttpResponse*> _responseQueue;
    std::mutex _responseQueueMutex;

    std::string _cookieFilename;
    std::mutex _cookieFileMutex;
    std::string _sslCaFilename;
    std::mutex _sslCaFileMutex;

    std::unique_ptr<HttpCookie> _cookie;
    std::mutex _cookieMutex; // the store itself: used by both threads
};

} // namespace network
} // namespace gx
