/*
 * Moves each request from the main thread to a worker and back. send() wraps it in a response and
 * appends that to a lane; laneThread() takes the lane's front entry, and processResponse() runs a
 * blocking HttpConnection and copies the outcome into the response. The response then goes to
 * _responseQueue, and a call to dispatchResponseCallbacks() is posted to the scheduler. Settings
 * are copied under their own mutex when a request starts processing, so a change also reaches
 * requests still queued. No method takes a second of the client's mutexes while it holds one.
 */
#include "engine/network/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FileUtilsLinux.h"
#include "engine/network/HttpConnection.h"
#include "engine/network/HttpCookie.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

#include <cctype>
#include <cstring>
#include <new>
#include <thread>

namespace gx {
namespace network {

namespace {

// Null until the first getInstance(), and cleared again by decreaseThreadCount() before it deletes
// the client.
HttpClient* s_httpClient = nullptr;

const char* methodText(HttpRequest::Type type) {
    switch (type) {
    case HttpRequest::Type::GET:
        return "GET";
    case HttpRequest::Type::POST:
        return "POST";
    case HttpRequest::Type::PUT:
        return "PUT";
    case HttpRequest::Type::DELETE:
        return "DELETE";
    default:
        // HttpConnection treats an empty method as GET.
        return "";
    }
}

std::string lowered(std::string text) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

HttpClient* HttpClient::getInstance() {
    if (!s_httpClient) s_httpClient = new (std::nothrow) HttpClient();
    return s_httpClient;
}

HttpClient::HttpClient() {
    _scheduler = Scheduler::getMainThreadScheduler();
    // The client's own share of the count. With it, lanes that end bring the count back to 1
    // rather than 0, so an idle client is not deleted.
    increaseThreadCount();
}

HttpClient::~HttpClient() {
    std::string cookieFile;
    {
        std::lock_guard<std::mutex> lock(_cookieFileMutex);
        cookieFile = _cookieFilename;
    }
    std::lock_guard<std::mutex> lock(_cookieMutex);
    if (!cookieFile.empty() && _cookie) (void)_cookie->writeFile(); // nobody is left to tell
    _cookie.reset();
}

// Only sets the flag; threads are started by send(), one for each lane that becomes active.
bool HttpClient::lazyInitThread() {
    _isInited = true;
    return true;
}

std::string HttpClient::laneOf(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return lowered(url);
    // The authority ends at the first of these characters, so an '@' or ':' further on in the path
    // or query is not mistaken for part of it.
    const size_t end = url.find_first_of("/?#", scheme + 3);
    std::string authority = url.substr(scheme + 3, end == std::string::npos ? std::string::npos : end - scheme - 3);
    // User information does not choose the server.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);
    return lowered(url.substr(0, scheme)) + "://" + lowered(authority);
}

void HttpClient::send(HttpRequest* request) {
    if (!lazyInitThread()) return;
    if (!request) return;
    // Both references are taken here, on the main thread: the client's own
    // (dropped after the callback) and the response's. The worker never
    // changes a reference count.
    request->retain();
    HttpResponse* response = new (std::nothrow) HttpResponse(request);
    if (!response) {
        request->release();
        return;
    }
    ++_outstanding;
    const std::string lane = laneOf(request->getUrl());
    bool startLane = false;
    {
        // The lookup and the append share one lock with the worker's test for an empty lane. A
        // request therefore either reaches a thread that will still see it or finds the lane gone
        // and starts a new one.
        std::lock_guard<std::mutex> lock(_requestQueueMutex);
        // Looked up before operator[] is used, because that creates the missing lane.
        auto found = _lanes.find(lane);
        startLane = found == _lanes.end();
        _lanes[lane].push_back(response);
    }
    if (startLane) {
        // The lane's thread holds the client alive until it ends.
        increaseThreadCount();
        std::thread(&HttpClient::laneThread, this, lane).detach();
    }
}

void HttpClient::laneThread(std::string lane) {
    for (;;) {
        HttpResponse* response = nullptr;
        {
            std::lock_guard<std::mutex> lock(_requestQueueMutex);
            auto found = _lanes.find(lane);
            // The entry exists here, since only the lane's own thread erases it. Test and erase
            // stay under the same lock so that send() cannot append in between.
            if (found->second.empty()) {
                _lanes.erase(found);
                break;
            }
            response = found->second.front();
        }
        // Runs without a lock, as it blocks for the whole exchange; send() can go on filling this
        // and other lanes meanwhile.
        processResponse(response);
        {
            std::lock_guard<std::mutex> lock(_requestQueueMutex);
            _lanes[lane].pop_front();
        }
        {
            std::lock_guard<std::mutex> lock(_responseQueueMutex);
            // Queued before the dispatch is posted; the other way round the dispatch could find
            // the queue empty and return, leaving this response behind.
            _responseQueue.push_back(response);
        }
        {
            std::lock_guard<std::mutex> lock(_schedulerMutex);
            if (_scheduler) _scheduler->performFunctionInEngineThread([this] { dispatchResponseCallbacks(); });
        }
    }
    // Whatever is still queued is left to the main thread's releases; the
    // worker itself never drops a reference.
    decreaseThreadCount();
}

void HttpClient::processResponse(HttpResponse* response) {
    HttpRequest* request = response->getHttpRequest();
    HttpRequest::Type type = request->getRequestType();

    HttpConnection connection;
    connection.setSrcURL(request->getUrl());
    connection.setMethod(methodText(type));
    connection.setTimeoutInterval(getTimeoutForConnect());
    // A positive limit on the request wins; 0 or less falls back to the client's value.
    connection.setTotalTimeout(request->getTotalTimeout() > 0 ? request->getTotalTimeout() : getTimeoutForTotal());
    connection.setMaxResponseSize(request->getMaxResponseSize() > 0 ? request->getMaxResponseSize()
                                                                    : kDefaultMaxResponseSize);
    if (request->getAddressRule()) connection.setAddressRule(request->getAddressRule());

    std::vector<std::string> headers = request->getHeaders();
    // Splits at the first colon only, so "X-Ref: a:b" becomes "X-Ref" and " a:b". A refused line
    // is logged and the request goes on without it.
    for (const auto& line : headers) {
        size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0 ||
            !connection.setHeaderField(line.substr(0, colon), line.substr(colon + 1)))
            gx::log("HttpClient: header line refused: %s", line.c_str());
    }
    // Request data is sent for POST and PUT only; data set on a GET or DELETE is ignored.
    if (type == HttpRequest::Type::POST || type == HttpRequest::Type::PUT) {
        if (type == HttpRequest::Type::PUT)
            connection.setHeaderField("Content-Type", "application/x-www-form-urlencoded");
        const std::vector<char>& body = request->getRequestDataVector();
        if (!body.empty()) connection.setBody(body.data(), body.size());
    }

    std::string cookieFile;
    {
        std::lock_guard<std::mutex> lock(_cookieFileMutex);
        cookieFile = _cookieFilename;
    }
    if (!cookieFile.empty()) {
        // Both handlers run on this worker inside startRequest(), once per redirect hop where
        // needed. Other lanes and enableCookies() use the same store, hence the lock in each and
        // the renewed test of _cookie, which may have been reset since the name was copied.
        connection.setCookieHandlers(
            [this](const std::string& url) {
                std::lock_guard<std::mutex> lock(_cookieMutex);
                return _cookie ? _cookie->cookieHeaderForURL(url) : std::string();
            },
            [this](const std::string& url, const std::vector<std::string>& setCookies) {
                std::lock_guard<std::mutex> lock(_cookieMutex);
                if (!_cookie) return;
                for (const auto& line : setCookies) _cookie->setCookieFromHeader(line, url);
                // The client lives until the process ends, so the file is
                // kept up to date with every reply that sets cookies.
                // A file that cannot be written leaves the cookies in memory for this run.
                (void)_cookie->writeFile();
            });
    }

    std::string pin;
    {
        std::lock_guard<std::mutex> lock(_sslCaFileMutex);
        pin = _sslCaFilename;
    }
    if (!pin.empty()) {
        size_t dot = pin.rfind('.');
        size_t slash = pin.rfind('/');
        // Drops the extension because HttpConnection appends ".der" itself. Only a dot after the
        // last slash counts: "certs/server.der" becomes "certs/server", while "/data/v1.2/pin"
        // stays whole.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) pin.erase(dot);
        // A bare name is a certificate shipped with the resources.
        if (pin.empty() || pin[0] != '/') pin = FileUtilsLinux::getResourceRoot() + pin;
        connection.setSslFile(pin);
    }

    connection.startRequest();

    // Only a failed exchange ends here, with code -1 and the reason cut to 255 characters. A reply
    // such as 404 is no connection error: it goes on below and is marked as succeeded, so callers
    // must look at the code as well.
    if (connection.hasConnError()) {
        response->setResponseCode(-1);
        response->setSucceed(false);
        response->setErrorBuffer(connection.getConnErrorDescription().substr(0, 255).c_str());
        return;
    }

    std::string headerText =
        "HTTP/1.1 " + std::to_string(connection.getResponseCode()) + " " + connection.getStatusString() + "\n";
    for (const auto& field : connection.getResponseHeader()) headerText += field.first + ": " + field.second + "\n";
    // Removes the last line's newline. The text is never empty, since the status line is always
    // there.
    headerText.pop_back();
    std::vector<char> headerBytes(headerText.begin(), headerText.end());
    response->setResponseHeader(&headerBytes);
    response->setResponseData(&connection.getResponseData());
    response->setResponseCode(connection.getResponseCode());
    response->setSucceed(true);
    // Runs on the worker thread, before the response is queued for the main thread's callback.
    if (request->getResponseProcessor()) request->getResponseProcessor()(response);
}

// Handles one response per call, matching the one call each finished request posts. With several
// lanes it may be another lane's response, which does no harm as the counts still balance.
void HttpClient::dispatchResponseCallbacks() {
    HttpResponse* response = nullptr;
    {
        std::lock_guard<std::mutex> lock(_responseQueueMutex);
        if (_responseQueue.empty()) return;
        response = _responseQueue.front();
        _responseQueue.pop_front();
    }
    // Fetched before the releases below, because the response may be gone once its reference is
    // dropped.
    HttpRequest* request = response->getHttpRequest();
    if (request->getCallback()) {
        request->getCallback()(this, response);
    } else if (request->getTarget() && request->getSelector()) {
        (request->getTarget()->*request->getSelector())(this, response);
    }
    // Counted down after the callback, so the callback still sees its own request as pending.
    --_outstanding;
    response->release();
    request->release();
}

void HttpClient::increaseThreadCount() {
    std::lock_guard<std::mutex> lock(_threadCountMutex);
    ++_threadCount;
}

void HttpClient::decreaseThreadCount() {
    bool last;
    {
        std::lock_guard<std::mutex> lock(_threadCountMutex);
        last = --_threadCount == 0;
    }
    // The lock is already released here: the mutex is a member and must not be held while the
    // object is deleted.
    if (last) {
        if (s_httpClient == this) s_httpClient = nullptr;
        delete this;
    }
}

void HttpClient::setTimeoutForConnect(int value) {
    std::lock_guard<std::mutex> lock(_timeoutForConnectMutex);
    _timeoutForConnect = value;
}

int HttpClient::getTimeoutForConnect() {
    std::lock_guard<std::mutex> lock(_timeoutForConnectMutex);
    return _timeoutForConnect;
}

void HttpClient::setTimeoutForRead(int value) {
    std::lock_guard<std::mutex> lock(_timeoutForReadMutex);
    _timeoutForRead = value;
}

int HttpClient::getTimeoutForRead() {
    std::lock_guard<std::mutex> lock(_timeoutForReadMutex);
    return _timeoutForRead;
}

void HttpClient::setTimeoutForTotal(int value) {
    std::lock_guard<std::mutex> lock(_timeoutForTotalMutex);
    _timeoutForTotal = value;
}

int HttpClient::getTimeoutForTotal() {
    std::lock_guard<std::mutex> lock(_timeoutForTotalMutex);
    return _timeoutForTotal;
}

void HttpClient::enableCookies(const char* cookieFile) {
    std::string path = cookieFile ? cookieFile : "";
    if (!path.empty() && path[0] != '/') {
        FileUtils* files = FileUtils::getInstance();
        if (files) path = files->getWritablePath() + path;
    }
    {
        std::lock_guard<std::mutex> lock(_cookieMutex);
        // A null or empty name drops the store, and the handlers of a request already running then
        // find it null and do nothing.
        if (path.empty()) {
            _cookie.reset();
        } else {
            _cookie.reset(new HttpCookie());
            _cookie->setCookieFileName(path);
            _cookie->readFile();
        }
    }
    std::lock_guard<std::mutex> lock(_cookieFileMutex);
    // Published last: when cookies are first switched on, a worker that sees the name also finds
    // the store loaded.
    _cookieFilename = path;
}

const std::string& HttpClient::getCookieFilename() {
    std::lock_guard<std::mutex> lock(_cookieFileMutex);
    return _cookieFilename;
}

void HttpClient::setSSLVerification(const std::string& caFile) {
    std::lock_guard<std::mutex> lock(_sslCaFileMutex);
    _sslCaFilename = caFile;
}

const std::string& HttpClient::getSSLVerification() {
    std::lock_guard<std::mutex> lock(_sslCaFileMutex);
    return _sslCaFilename;
}

size_t HttpClient::getPendingResponseCount() const {
    // Needs no lock, because only send() and dispatchResponseCallbacks() change the count, both on
    // the main thread.
    return _outstanding;
}

} // namespace network
} // namespace gx
