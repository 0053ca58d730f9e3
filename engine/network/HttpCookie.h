#pragma once
// The HTTP client's cookie store: cookies taken from Set-Cookie replies,
// offered back to the URLs they belong to (domain, path, secure flag and
// expiry), and kept in a cookie file of the tab-separated Netscape format.
//
// The store has no lock: its owner serialises the calls.

#include <cstdint>
#include <string>
#include <vector>

namespace gx {
namespace network {

struct CookieInfo {
    std::string domain;     // lower case, no leading dot
    bool tailmatch = false; // also sent to sub-domains of `domain`
    std::string path;
    bool secure = false; // sent over https only
    std::string name;
    std::string value;
    std::string expires; // decimal seconds since 1970; "0" or "" = no expiry

    // The expiry in seconds since 1970, or 0 for a cookie without one.
    int64_t expiryTime() const;
    bool isExpired(int64_t now) const;
};

class HttpCookie {
public:
    HttpCookie() = default;
    ~HttpCookie() = default;

    void setCookieFileName(const std::string& fileName) { _cookieFileName = fileName; }
    const std::string& getCookieFileName() const { return _cookieFileName; }

    // The first cookie, in store order, that belongs to the URL now; null for none.
    const CookieInfo* getMatchCookie(const std::string& url) const;
    const CookieInfo* getMatchCookie(const std::string& url, int64_t now) const;
    // Every cookie that belongs to the URL, longer paths first, then in store order.
    std::vector<const CookieInfo*> getMatchCookies(const std::string& url, int64_t now) const;
    // The Cookie header value for the URL ("a=1; b=2"), "" when none belongs to it.
    std::string cookieHeaderForURL(const std::string& url) const;
    std::string cookieHeaderForURL(const std::string& url, int64_t now) const;

    // Replaces the stored cookie of the same name, domain and path (keeping
    // its place in the store) or appends a copy.
    void updateOrAddCookie(const CookieInfo& cookie);
    // Parses one Set-Cookie value received from `url` and stores, replaces or
    // (when it has already expired) removes the cookie. False when the header
    // was refused (malformed, or a domain that the URL's host does not belong to).
    bool setCookieFromHeader(const std::string& setCookie, const std::string& url);
    bool setCookieFromHeader(const std::string& setCookie, const std::string& url, int64_t now);
    void removeExpired(int64_t now);

    const std::vector<CookieInfo>& getCookies() const { return _cookies; }
    void clear() { _cookies.clear(); }

    // Writes the whole store to the cookie file (replacing it); false when the
    // file can not be written. Tabs, line breaks and "%" inside a field are
    // written as %09, %0A, %0D and %25 so that every cookie stays one line.
    [[nodiscard]] bool writeFile() const;
    // Adds the unexpired cookies of the cookie file to the store; false when
    // the file can not be read.
    bool readFile();

    // Cookie rules: domain-match of a host against a cookie domain, path-match
    // of a request path against a cookie path, and the cookie date format.
    static bool domainMatch(const std::string& host, const std::string& domain);
    static bool pathMatch(const std::string& requestPath, const std::string& cookiePath);
    static bool parseCookieDate(const std::string& text, int64_t& seconds);
    static std::string escapeField(const std::string& text);
    static std::string unescapeField(const std::string& text);

private:
    std::string _cookieFileName;
    std::vector<CookieInfo> _cookies;
};

} // namespace network
} // namespace gx
