/*
 * Keeps a cookie store that learns cookies from Set-Cookie values, picks those that belong to a
 * URL, and saves and loads them as lines of seven tab-separated fields. Parsed headers and lines
 * read from the file both end in updateOrAddCookie, which keeps one cookie per name, domain and
 * path. On the way out, getMatchCookies filters and sorts, and the header builder joins what it
 * returns. Times are seconds since 1970, kept in the cookie as decimal text, where 0 means no
 * expiry. The overloads without a time pass the present one.
 */
#include "engine/network/HttpCookie.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace gx {
namespace network {

namespace {

// The cast matters: std::tolower is undefined for negative values, which a plain char above 0x7F
// may be.
std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Strips only spaces and tabs, at both ends; text made of nothing else becomes empty.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

int64_t currentTime() {
    return static_cast<int64_t>(std::time(nullptr));
}

// Scheme and host are held in lower case, so callers compare them directly; the path keeps its
// case and is at least "/".
struct UrlParts {
    std::string scheme;
    std::string host;
    std::string path;
};

bool splitUrl(const std::string& url, UrlParts& parts) {
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    char* path = nullptr;
    // Each step runs only if the last one succeeded, so a pointer not filled in stays null, which
    // curl_free accepts in the shared clean-up below.
    ok = ok && curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
    ok = ok && curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    if (ok) {
        parts.scheme = lower(scheme);
        parts.host = lower(host);
        if (curl_url_get(u, CURLUPART_PATH, &path, 0) == CURLUE_OK && path && *path)
            parts.path = path;
        else
            parts.path = "/";
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(path);
    curl_url_cleanup(u);
    return ok;
}

// libcurl gives an IPv6 host in brackets, which inet_pton would refuse, hence the test for '['.
// The buffer holds the 16 bytes of an IPv6 address; its content is not used.
bool isIpAddress(const std::string& host) {
    if (!host.empty() && host[0] == '[') return true;
    unsigned char buf[16];
    return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

// The directory of the request path: the path a cookie gets when its reply
// names none.
std::string defaultPath(const std::string& uriPath) {
    if (uriPath.empty() || uriPath[0] != '/') return "/";
    size_t last = uriPath.rfind('/');
    if (last == 0) return "/";
    // Drops the last slash and what follows it: "/a/b/c" gives "/a/b", while "/a" was already
    // answered with "/".
    return uriPath.substr(0, last);
}

// The key under which cookies replace or delete one another. Names and paths are compared with
// case, domains without. The tailmatch flag is not part of it, so a host-only cookie and a domain
// cookie for the same domain displace each other.
bool sameIdentity(const CookieInfo& a, const CookieInfo& b) {
    return a.name == b.name && lower(a.domain) == lower(b.domain) && a.path == b.path;
}

// The characters that separate the tokens of a cookie date. The colon (0x3A) is left out between
// two ranges, so that "10:18:14" stays one token.
bool isDelimiter(unsigned char c) {
    return c == 0x09 || (c >= 0x20 && c <= 0x2F) || (c >= 0x3B && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

// Reads 1 to maxDigits digits at p; fails on more digits.
bool readDigits(const std::string& t, size_t& p, int minDigits, int maxDigits, int& out) {
    // On failure p may already have moved, which is why callers set it back to 0 before trying the
    // token as something else.
    size_t start = p;
    out = 0;
    while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p])) &&
           p - start < static_cast<size_t>(maxDigits)) {
        out = out * 10 + (t[p] - '0');
        ++p;
    }
    int n = static_cast<int>(p - start);
    if (n < minDigits) return false;
    // A further digit means the number is too long: "2021" read with at most 2 digits fails, so a
    // year is not taken for a day.
    return !(p < t.size() && std::isdigit(static_cast<unsigned char>(t[p])));
}

} // namespace

// Text that does not begin with a number gives 0 as well, and so counts as having no expiry.
int64_t CookieInfo::expiryTime() const {
    return expires.empty() ? 0 : std::strtoll(expires.c_str(), nullptr, 10);
}

// The expiry second itself already counts as expired; an expiry of 0 does not expire.
bool CookieInfo::isExpired(int64_t now) const {
    int64_t t = expiryTime();
    return t != 0 && t <= now;
}

bool HttpCookie::domainMatch(const std::string& hostIn, const std::string& domainIn) {
    std::string host = lower(hostIn);
    std::string domain = lower(domainIn);
    if (!domain.empty() && domain[0] == '.') domain.erase(0, 1);
    if (host.empty() || domain.empty()) return false;
    if (host == domain) return true;
    // A sub-domain: the host ends with "." + domain, and is a name, not an
    // address (10.1.2.3 does not belong to 2.3).
    return host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.' && !isIpAddress(host);
}

bool HttpCookie::pathMatch(const std::string& requestPath, const std::string& cookiePathIn) {
    std::string cookiePath = cookiePathIn.empty() ? std::string("/") : cookiePathIn;
    std::string path = requestPath.empty() ? std::string("/") : requestPath;
    if (path == cookiePath) return true;
    // A prefix counts only if it ends at a segment border: "/docs" covers "/docs/a" but not
    // "/docsx", and "/docs/" covers "/docs/a" through its own final slash.
    if (path.size() > cookiePath.size() && path.compare(0, cookiePath.size(), cookiePath) == 0)
        return cookiePath.back() == '/' || path[cookiePath.size()] == '/';
    return false;
}

// Splits the text into tokens and gives each to the first part still unfilled that it fits, in the
// order time, day, month, year; other tokens are ignored. In "Wed, 09 Jun 2021 10:18:14 GMT", "09"
// is the day, "Jun" the month and "2021", too long for a day, the year. The output is written only
// on success.
bool HttpCookie::parseCookieDate(const std::string& text, int64_t& seconds) {
    bool foundTime = false, foundDay = false, foundMonth = false, foundYear = false;
    int hour = 0, minute = 0, second = 0, day = 0, month = 0, year = 0;
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isDelimiter(static_cast<unsigned char>(text[i]))) ++i;
        size_t start = i;
        while (i < text.size() && !isDelimiter(static_cast<unsigned char>(text[i]))) ++i;
        if (start == i) continue;
        std::string token = text.substr(start, i - start);
        size_t p = 0;
        int h, m, s, v;
        if (!foundTime) {
            p = 0;
            if (readDigits(token, p, 1, 2, h) && p < token.size() && token[p] == ':' &&
                readDigits(token, ++p, 1, 2, m) && p < token.size() && token[p] == ':' &&
                readDigits(token, ++p, 1, 2, s)) {
                foundTime = true;
                hour = h, minute = m, second = s;
                continue;
            }
        }
        // The day is tried before the year, so in "09-Jun-21" the 9 becomes the day and the 21 is
        // left for the year.
        if (!foundDay) {
            p = 0;
            if (readDigits(token, p, 1, 2, v)) {
                foundDay = true;
                day = v;
                continue;
            }
        }
        if (!foundMonth && token.size() >= 3) {
            // Three letters decide the month, so "June" is accepted like "Jun".
            std::string prefix = lower(token.substr(0, 3));
            for (int k = 0; k < 12; ++k) {
                if (prefix == months[k]) {
                    foundMonth = true;
                    month = k + 1;
                    break;
                }
            }
            if (foundMonth) continue;
        }
        if (!foundYear) {
            p = 0;
            if (readDigits(token, p, 2, 4, v)) {
                foundYear = true;
                year = v;
                continue;
            }
        }
    }
    // Two-digit years fall into 1970 to 2069: 94 becomes 1994 and 21 becomes 2021.
    if (foundYear && year >= 70 && year <= 99) year += 1900;
    if (foundYear && year >= 0 && year <= 69) year += 2000;
    if (!foundTime || !foundDay || !foundMonth || !foundYear) return false;
    if (day < 1 || day > 31 || year < 1601 || hour > 23 || minute > 59 || second > 59) return false;
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC; mktime would shift the result by the local time zone.
    seconds = static_cast<int64_t>(timegm(&tm));
    return true;
}

// The pointers refer to elements of the store itself, so use them before cookies are next added or
// erased. A URL that can not be split gives an empty list.
std::vector<const CookieInfo*> HttpCookie::getMatchCookies(const std::string& url, int64_t now) const {
    std::vector<const CookieInfo*> result;
    UrlParts parts;
    if (!splitUrl(url, parts)) return result;
    for (const auto& c : _cookies) {
        if (c.isExpired(now)) continue;
        if (c.secure && parts.scheme != "https") continue;
        // With tailmatch the cookie also covers sub-domains; without it the host must be equal to
        // the cookie's domain.
        bool domainOk =
            c.tailmatch ? domainMatch(parts.host, c.domain) : (!c.domain.empty() && parts.host == lower(c.domain));
        if (!domainOk || !pathMatch(parts.path, c.path)) continue;
        result.push_back(&c);
    }
    // Longer paths go first, so a cookie for "/docs" precedes one for "/"; the stable sort keeps
    // store order among paths of equal length.
    std::stable_sort(result.begin(), result.end(),
                     [](const CookieInfo* a, const CookieInfo* b) { return a->path.size() > b->path.size(); });
    return result;
}

const CookieInfo* HttpCookie::getMatchCookie(const std::string& url, int64_t now) const {
    UrlParts parts;
    if (!splitUrl(url, parts)) return nullptr;
    auto all = getMatchCookies(url, now);
    // The first in store order among those that belong to the URL.
    const CookieInfo* first = nullptr;
    // The list is sorted by path length, so the element with the lowest address is sought to get
    // back to store order.
    for (const auto* c : all)
        if (!first || c < first) first = c;
    return first;
}

const CookieInfo* HttpCookie::getMatchCookie(const std::string& url) const {
    return getMatchCookie(url, currentTime());
}

// Gives "a=1; b=2" in the order of getMatchCookies, or an empty string when nothing matches.
std::string HttpCookie::cookieHeaderForURL(const std::string& url, int64_t now) const {
    std::string header;
    for (const auto* c : getMatchCookies(url, now)) {
        if (!header.empty()) header += "; ";
        header += c->name + "=" + c->value;
    }
    return header;
}

std::string HttpCookie::cookieHeaderForURL(const std::string& url) const {
    return cookieHeaderForURL(url, currentTime());
}

// A replaced cookie keeps its place in the store, and with it its rank among cookies of equal path
// length.
void HttpCookie::updateOrAddCookie(const CookieInfo& cookie) {
    for (auto& c : _cookies) {
        if (sameIdentity(c, cookie)) {
            c = cookie;
            return;
        }
    }
    _cookies.push_back(cookie);
}

// Cookies without an expiry stay. Matching skips expired cookies by itself, so this only shrinks
// the store.
void HttpCookie::removeExpired(int64_t now) {
    _cookies.erase(
        std::remove_if(_cookies.begin(), _cookies.end(), [now](const CookieInfo& c) { return c.isExpired(now); }),
        _cookies.end());
}

bool HttpCookie::setCookieFromHeader(const std::string& setCookie, const std::string& url) {
    return setCookieFromHeader(setCookie, url, currentTime());
}

// Returns false when the header is refused, with the store unchanged. True means it was applied,
// which includes a header that deletes a cookie or one already expired, where nothing is stored.
bool HttpCookie::setCookieFromHeader(const std::string& header, const std::string& url, int64_t now) {
    UrlParts parts;
    if (!splitUrl(url, parts) || parts.host.empty()) return false;
    // Control characters (other than tab) make the whole header invalid.
    for (unsigned char c : header)
        if ((c < 0x20 && c != '\t') || c == 0x7F) return false;

    size_t semi = header.find(';');
    std::string pair = header.substr(0, semi);
    // Only the first '=' divides the pair, so "a=b=c" has the name "a" and the value "b=c".
    size_t eq = pair.find('=');
    if (eq == std::string::npos) return false;
    CookieInfo cookie;
    cookie.name = trim(pair.substr(0, eq));
    cookie.value = trim(pair.substr(eq + 1));
    if (cookie.name.empty()) return false;

    bool haveMaxAge = false, haveExpires = false;
    int64_t maxAgeExpiry = 0, expiresAt = 0;
    std::string domainAttr;
    bool haveDomain = false, havePath = false;
    while (semi != std::string::npos) {
        size_t next = header.find(';', semi + 1);
        std::string av = header.substr(semi + 1, next == std::string::npos ? std::string::npos : next - semi - 1);
        // Moved on before the attribute is examined, so that each continue below goes to the next
        // attribute instead of repeating this one.
        semi = next;
        size_t e = av.find('=');
        // Without an '=' the whole text is the key, which is how a bare "Secure" is recognised.
        std::string key = lower(trim(av.substr(0, e)));
        std::string val = e == std::string::npos ? std::string() : trim(av.substr(e + 1));
        if (key == "expires") {
            int64_t t;
            // An unreadable date is ignored, leaving an earlier Expires in force.
            if (parseCookieDate(val, t)) {
                haveExpires = true;
                expiresAt = t;
            }
        } else if (key == "max-age") {
            if (val.empty()) continue;
            size_t k = val[0] == '-' ? 1 : 0;
            // Only digits after an optional minus are accepted; "60s" or a lone "-" leaves the
            // attribute without effect. With now at 1000, "60" gives an expiry of 1060.
            if (k == val.size() || !std::all_of(val.begin() + static_cast<long>(k), val.end(),
                                                [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
                continue;
            long long delta = std::strtoll(val.c_str(), nullptr, 10);
            haveMaxAge = true;
            // 1: the earliest representable moment; a delta past the 64-bit
            // limit saturates rather than wrapping into the past.
            maxAgeExpiry = delta <= 0 ? 1 : (now >= 0 && delta > INT64_MAX - now ? INT64_MAX : now + delta);
        } else if (key == "domain") {
            if (val.empty()) continue;
            if (val[0] == '.') val.erase(0, 1);
            // A value of just "." ends up empty here, and the cookie is then treated as having no
            // Domain.
            domainAttr = lower(val);
            haveDomain = !domainAttr.empty();
        } else if (key == "path") {
            if (val.empty() || val[0] != '/') continue;
            cookie.path = val;
            havePath = true;
        } else if (key == "secure") {
            cookie.secure = true;
        }
    }

    if (haveDomain) {
        // A reply may only set cookies for its own host or a domain the host
        // belongs to.
        if (!domainMatch(parts.host, domainAttr)) return false;
        cookie.domain = domainAttr;
        cookie.tailmatch = true;
    } else {
        // Without a Domain the cookie goes back to exactly this host, not to its sub-domains.
        cookie.domain = parts.host;
        cookie.tailmatch = false;
    }
    if (!havePath) cookie.path = defaultPath(parts.path);
    // A plain-http reply can not set a secure cookie.
    if (cookie.secure && parts.scheme != "https") return false;

    // Max-Age wins over Expires whatever their order in the header; with neither, 0 marks a cookie
    // without expiry.
    int64_t expiry = haveMaxAge ? maxAgeExpiry : haveExpires ? expiresAt : 0;
    // Dates before 1970 are negative and become 1, the same mark that a Max-Age of 0 or less gets.
    if (expiry != 0 && expiry <= 0) expiry = 1;
    cookie.expires = std::to_string(expiry);
    if (cookie.isExpired(now)) {
        // An expiry in the past is how a server deletes a cookie.
        _cookies.erase(std::remove_if(_cookies.begin(), _cookies.end(),
                                      [&](const CookieInfo& c) { return sameIdentity(c, cookie); }),
                       _cookies.end());
        return true;
    }
    updateOrAddCookie(cookie);
    return true;
}

// Keeps tabs and line breaks, which structure the cookie file, out of the fields: a tab becomes
// "%09". The percent sign is escaped too ("%25"), so that unescapeField can restore the text
// exactly.
std::string HttpCookie::escapeField(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string HttpCookie::unescapeField(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie within the text; a '%' without two hex digits after it, as in "5%"
        // or "%zz", is kept as it is.
        if (text[i] == '%' && i + 2 < text.size() + 0 && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool HttpCookie::writeFile() const {
    if (_cookieFileName.empty()) return false;
    // Written beside the file and renamed over it, so that a failed write
    // never leaves half a cookie file behind.
    std::string temp = _cookieFileName + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    std::string text = "# Netscape HTTP Cookie File\n"
                       "# https://curl.se/docs/http-cookies.html\n"
                       "# This file was generated by the gx engine! Edit at your own risk.\n"
                       "# This is a test of the gx engine's cookie writing.\n"
                       "\n";
    // Cookies are written whether expired or not; readFile drops the expired ones. The field order
    // here must agree with the indexes used there.
    for (const auto& c : _cookies) {
        text += escapeField(c.domain) + "\t" + (c.tailmatch ? "TRUE" : "FALSE") + "\t" + escapeField(c.path) + "\t" +
                (c.secure ? "TRUE" : "FALSE") + "\t" + escapeField(c.expires.empty() ? "0" : c.expires) + "\t" +
                escapeField(c.name) + "\t" + escapeField(c.value) + "\n";
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose flushes what is still buffered, so its failure counts as a failed write. It runs even
    // when ok is already false, so the file is closed either way.
    ok = (std::fclose(f) == 0) && ok;
    if (ok) ok = std::rename(temp.c_str(), _cookieFileName.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

// Merges the file into the store without clearing it first; a line with the identity of a cookie
// already held replaces that one. False means no file name is set or the file can not be opened;
// lines that do not fit are skipped.
bool HttpCookie::readFile() {
    if (_cookieFileName.empty()) return false;
    FILE* f = std::fopen(_cookieFileName.c_str(), "rb");
    if (!f) return false;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, n);
    std::fclose(f);

    int64_t now = currentTime();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a line break is still read; pos then passes the end and stops the
        // loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        static const char httpOnly[] = "#HttpOnly_";
        // Tested before the comment check, since this prefix also begins with '#' and such cookies
        // would otherwise be skipped as comments.
        if (line.compare(0, sizeof(httpOnly) - 1, httpOnly) == 0)
            line.erase(0, sizeof(httpOnly) - 1);
        else if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            size_t tab = line.find('\t', start);
            // Split first and unescaped afterwards, so that a "%09" inside a value does not turn
            // into a field border. Empty fields are kept, so a cookie with an empty value still
            // has seven.
            fields.push_back(
                unescapeField(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (fields.size() != 7) continue;
        CookieInfo c;
        c.domain = lower(fields[0]);
        // The leading dot is dropped because getMatchCookies compares a host-only cookie's domain
        // as it stands; whether sub-domains match rests on the second field alone.
        if (!c.domain.empty() && c.domain[0] == '.') c.domain.erase(0, 1);
        c.tailmatch = fields[1] == "TRUE";
        c.path = fields[2];
        c.secure = fields[3] == "TRUE";
        c.expires = fields[4];
        c.name = fields[5];
        c.value = fields[6];
        if (c.domain.empty() || c.name.empty() || c.isExpired(now)) continue;
        updateOrAddCookie(c);
    }
    return true;
}

} // namespace network
} // namespace gx
