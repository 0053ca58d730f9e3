#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace gx {

class Data;

namespace ui {

/**
 * A web view widget. The game carries no browser engine: every load is answered, on the next
 * scheduler update, with didFailLoading and the URL that was asked for, after one log line per
 * process saying that web pages are not available. The rules that do not need a browser, the
 * script-scheme rule for navigations and the base-URL rule for HTML, are built and usable.
 */
class WebView : public Widget {
public:
    using WebViewCallback = std::function<void(WebView*, const std::string&)>;
    using WebViewShouldStart = std::function<bool(WebView*, const std::string&)>;

    [[nodiscard]] static WebView* create();
    ~WebView() override;

    void setJavascriptInterfaceScheme(const std::string& scheme) { _jsScheme = scheme; }
    const std::string& getJavascriptInterfaceScheme() const { return _jsScheme; }
    void loadData(const Data& data, const std::string& mimeType, const std::string& encoding,
                  const std::string& baseURL);
    void loadHTMLString(const std::string& html, const std::string& baseURL = "");
    void loadURL(const std::string& url);
    void loadFile(const std::string& fileName);
    void stopLoading() {}
    void reload() {}
    bool canGoBack() const { return false; }
    bool canGoForward() const { return false; }
    void goBack() {}
    void goForward() {}
    void evaluateJS(const std::string& /*js*/) {}
    void setScalesPageToFit(bool /*fit*/) {}

    void setOnShouldStartLoading(const WebViewShouldStart& callback) { _onShouldStartLoading = callback; }
    void setOnDidFinishLoading(const WebViewCallback& callback) { _onDidFinishLoading = callback; }
    void setOnDidFailLoading(const WebViewCallback& callback) { _onDidFailLoading = callback; }
    void setOnJSCallback(const WebViewCallback& callback) { _onJSCallback = callback; }

    /**
     * The decision for a navigation to url: a URL of the script scheme goes to the script callback
     * and is refused; otherwise the should-start callback decides; without one it proceeds.
     */
    bool shouldStartNavigation(const std::string& url);

    /** The scheme of a URL: the text before the first ':' when it is a valid scheme, else "". */
    static std::string schemeOf(const std::string& url);
    /**
     * The base URL handed to a page: a text that is empty or does not start with "/" is taken
     * relative to resourcePath; every space becomes "%20"; the result ends with "/".
     */
    static std::string getFixedBaseUrl(const std::string& baseURL, const std::string& resourcePath);
    /** The same with the resource folder of this program (an absolute path). */
    static std::string getFixedBaseUrl(const std::string& baseURL);

    std::string getDescription() const override { return "WebView"; }

protected:
    WebView();

    void failLater(const std::string& url);

    std::string _jsScheme;
    WebViewShouldStart _onShouldStartLoading;
    WebViewCallback _onDidFinishLoading;
    WebViewCallback _onDidFailLoading;
    WebViewCallback _onJSCallback;
};

} // namespace ui
} // namespace gx
