#include "engine/network/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FileUtilsLinux.h"
#include "engine/network/HttpConnection.h"
#include "engine/network/HttpCookie.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

#include <cstring>
#include <new>
#include <thread>

namespace gx {
namespace network {

namespace {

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
        return "";
    }
}

void copyMessage(char* buffer, const std::string& text) {
    std::strncpy(buffer, text.c_str(), 255);
    buffer[255] = '\0';
}

} // namespace

HttpClient* HttpClient::getInstance() {
    if (!s_httpClient) s_httpClient = new (std::nothrow) HttpClient();
    return s_httpClient;
}

HttpClient::HttpClient() {
    std::memset(_responseMessage, 0, sizeof(_responseMessage));
    _requestSentinel = RefPtr<HttpRequest>::adopt(new HttpRequest());
    _scheduler = Scheduler::getMainThreadScheduler();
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

bool HttpClient::lazyInitThread() {
    if (_isInited) return true;
    std::thread(&HttpClient::networkThread, this).detach();
    _isInited = true;
    return true;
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
    {
        std::lock_guard<std::mutex> lock(_requestQueueMutex);
        _requestQueue.push_back(response);
    }
    _sleepCondition.notify_one();
}

void HttpClient::networkThread() {
    increaseThreadCount();
    for (;;) {
        HttpResponse* response = nullptr;
        {
            std::unique_lock<std::mutex> lock(_requestQueueMutex);
            _sleepCondition.wait(lock, [this] { return !_requestQueue.empty(); });
            response = _requestQueue.front();
            _requestQueue.pop_front();
        }
        if (response->getHttpRequest() == _requestSentinel) {
            // The sentinel's response was made and is released by whoever queued it.
            break;
        }
        processResponse(response, _responseMessage);
        {
            std::lock_guard<std::mutex> lock(_responseQueueMutex);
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

void HttpClient::processResponse(HttpResponse* response, char* responseMessage) {
    HttpRequest* request = response->getHttpRequest();
    HttpRequest::Type type = request->getRequestType();

    HttpConnection connection;
    connection.setSrcURL(request->getUrl());
    connection.setMethod(methodText(type));
    connection.setTimeoutInterval(getTimeoutForConnect());

    std::vector<std::string> headers = request->getHeaders();
    for (const auto& line : headers) {
        size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0 ||
            !connection.setHeaderField(line.substr(0, colon), line.substr(colon + 1)))
            gx::log("HttpClient: header line refused: %s", line.c_str());
    }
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
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) pin.erase(dot);
        // A bare name is a certificate shipped with the resources.
        if (pin.empty() || pin[0] != '/') pin = FileUtilsLinux::getResourceRoot() + pin;
        connection.setSslFile(pin);
    }

    connection.startRequest();

    if (connection.hasConnError()) {
        copyMessage(responseMessage, connection.getConnErrorDescription());
        response->setResponseCode(-1);
        response->setSucceed(false);
        response->setErrorBuffer(responseMessage);
        return;
    }
    if (connection.hasResponseError()) copyMessage(responseMessage, connection.getResponseErrorDescription());

    std::string headerText =
        "HTTP/1.1 " + std::to_string(connection.getResponseCode()) + " " + connection.getStatusString() + "\n";
    for (const auto& field : connection.getResponseHeader()) headerText += field.first + ": " + field.second + "\n";
    headerText.pop_back();
    std::vector<char> headerBytes(headerText.begin(), headerText.end());
    response->setResponseHeader(&headerBytes);
    response->setResponseData(&connection.getResponseData());
    response->setResponseCode(connection.getResponseCode());
    response->setSucceed(true);
}

void HttpClient::dispatchResponseCallbacks() {
    HttpResponse* response = nullptr;
    {
        std::lock_guard<std::mutex> lock(_responseQueueMutex);
        if (_responseQueue.empty()) return;
        response = _responseQueue.front();
        _responseQueue.pop_front();
    }
    HttpRequest* request = response->getHttpRequest();
    if (request->getCallback()) {
        request->getCallback()(this, response);
    } else if (request->getTarget() && request->getSelector()) {
        (request->getTarget()->*request->getSelector())(this, response);
    }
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

void HttpClient::enableCookies(const char* cookieFile) {
    std::string path = cookieFile ? cookieFile : "";
    if (!path.empty() && path[0] != '/') {
        FileUtils* files = FileUtils::getInstance();
        if (files) path = files->getWritablePath() + path;
    }
    {
        std::lock_guard<std::mutex> lock(_cookieMutex);
        if (path.empty()) {
            _cookie.reset();
        } else {
            _cookie.reset(new HttpCookie());
            _cookie->setCookieFileName(path);
            _cookie->readFile();
        }
    }
    std::lock_guard<std::mutex> lock(_cookieFileMutex);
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
    return _outstanding;
}

} // namespace network
} // namespace gx
