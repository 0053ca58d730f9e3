/*
 * Turns the load requests that are not refused into delayed failure reports. loadURL and loadFile
 * first ask shouldStartNavigation, which can hand the URL to the script callback or let the
 * should-start callback refuse it; loadData and loadHTMLString skip that question and report the
 * completed base URL. Whatever remains passes through failLater, which queues the callback on the
 * scheduler. The URL helpers are static and read no widget state.
 */
#include "engine/ui/WebView.h"

#include <cctype>
#include <new>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/files/FileUtilsLinux.h"
#include "engine/files/Data.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"

namespace gx {
namespace ui {

namespace {
bool s_noticeGiven = false;
}

WebView::WebView() = default;
WebView::~WebView() = default;

WebView* WebView::create() {
    WebView* view = new (std::nothrow) WebView();
    return autoreleasedOrNull(view, view && view->init());
}

std::string WebView::schemeOf(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    // The cast matters: isalpha and isalnum have undefined behaviour for a negative char, which a
    // byte outside ASCII can be.
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return "";
    for (size_t i = 1; i < colon; ++i) {
        const char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
    }
    return url.substr(0, colon);
}

bool WebView::shouldStartNavigation(const std::string& url) {
    const std::string scheme = schemeOf(url);
    // An unset script scheme has to be ruled out first, because schemeOf also gives "" for a URL
    // without a valid scheme and the two would compare equal.
    if (!_jsScheme.empty() && scheme == _jsScheme) {
        if (_onJSCallback) _onJSCallback(this, url);
        return false;
    }
    if (_onShouldStartLoading && !url.empty()) return _onShouldStartLoading(this, url);
    return true;
}

std::string WebView::getFixedBaseUrl(const std::string& baseURL, const std::string& resourcePath) {
    std::string result;
    if (baseURL.empty() || baseURL[0] != '/') {
        // Trailing slashes are dropped so that the join adds exactly one: "/res//" and "web" give
        // "/res/web", which ends up as "/res/web/".
        std::string root = resourcePath;
        while (!root.empty() && root.back() == '/') root.pop_back();
        result = root + "/" + baseURL;
    } else {
        result = baseURL;
    }
    std::string escaped;
    for (char c : result) {
        if (c == ' ')
            escaped += "%20";
        else
            escaped += c;
    }
    if (escaped.empty() || escaped.back() != '/') escaped += "/";
    return escaped;
}

std::string WebView::getFixedBaseUrl(const std::string& baseURL) {
    // The program's resource folder, always an absolute path (search paths may be relative to it).
    return getFixedBaseUrl(baseURL, FileUtilsLinux::getResourceRoot());
}

void WebView::failLater(const std::string& url) {
    if (!s_noticeGiven) {
        s_noticeGiven = true;
        logAt(LogLevel::Warning, "WebView: web pages are not available on this platform");
    }
    // Answered like a real load: later, from the frame loop, never inside the load call.
    retain();
    // The reference taken above keeps the widget alive until this function runs. The release comes
    // last because it may destroy the widget.
    Director::getInstance()->getScheduler()->performFunctionInEngineThread([this, url]() {
        if (_onDidFailLoading) _onDidFailLoading(this, url);
        release();
    });
}

void WebView::loadData(const Data& /*data*/, const std::string& /*mimeType*/, const std::string& /*encoding*/,
                       const std::string& baseURL) {
    failLater(getFixedBaseUrl(baseURL));
}

void WebView::loadHTMLString(const std::string& /*html*/, const std::string& baseURL) {
    failLater(getFixedBaseUrl(baseURL));
}

void WebView::loadURL(const std::string& url) {
    if (!shouldStartNavigation(url)) return;
    failLater(url);
}

void WebView::loadFile(const std::string& fileName) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
    // A file that is not found keeps the given name, so the failure callback still receives a URL
    // that names it.
    if (path.empty()) path = fileName;
    const std::string url = "file://" + path;
    if (!shouldStartNavigation(url)) return;
    failLater(url);
}

} // namespace ui
} // namespace gx
