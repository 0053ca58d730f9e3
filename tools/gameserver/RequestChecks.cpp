#include "tools/gameserver/RequestChecks.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace gameserver {

using localhttp::HttpReply;

[[noreturn]] void fail(int code) {
    throw ApiError{code};
}

std::string hexText(const unsigned char* data, size_t size, bool upper) {
    static const char* lower = "0123456789abcdef";
    static const char* upperDigits = "0123456789ABCDEF";
    const char* digits = upper ? upperDigits : lower;
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

std::string randomHex(size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    if (RAND_bytes(buf.data(), static_cast<int>(bytes)) != 1) throw std::runtime_error("no random bytes");
    return hexText(buf.data(), bytes);
}

bool equalSecret(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// "%Y%m%d" to a day number; false when the text is not such a date.
bool dayNumber(const std::string& text, long long& out) {
    if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(4, 2)), d = std::stoi(text.substr(6, 2));
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    out = daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    return true;
}

// Server time (seconds since the epoch) as China time text.
std::string chinaTime(long long t, const char* format) {
    time_t shifted = static_cast<time_t>(t + kChinaOffset);
    tm parts{};
    gmtime_r(&shifted, &parts);
    char buf[64];
    std::strftime(buf, sizeof(buf), format, &parts);
    return buf;
}

long long chinaDay(long long t) {
    long long s = t + kChinaOffset;
    return (s >= 0 ? s : s - 86399) / 86400;
}

std::string dumpJson(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

HttpReply jsonReply(int status, const std::string& reason, const json& body) {
    HttpReply r;
    r.status = status;
    r.reason = reason;
    r.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
    r.body = dumpJson(body);
    return r;
}

json errorObject(int code) {
    return json{{"error", {{"code", std::to_string(code)}}}};
}

// Members of a request body, checked for their JSON type.
const std::string& textMember(const json& body, const char* key, size_t maxLength) {
    auto it = body.find(key);
    if (it == body.end() || !it->is_string()) fail(kBadRequest);
    const std::string& s = it->get_ref<const std::string&>();
    if (maxLength && s.size() > maxLength) fail(kBadRequest);
    return s;
}

long long amountMember(const json& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || !it->is_number_integer()) fail(kBadRequest);
    long long n = it->get<long long>();
    if (n < 0 || n > kMaxAmount) fail(kBadRequest);
    return n;
}

long long addClamped(long long a, long long b) {
    return std::min(kMaxAmount, a + b);
}

bool isUpperHexDigest(const std::string& s) {
    return s.size() == 32 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// Where the JSON string opening at `open` (a quote) ends: the index after its
// closing quote, or npos. Long strings are passed over with memchr; the next
// quote is looked for again only once an escape has gone past it, so that a
// text of many escapes costs one pass.
size_t stringEnd(const std::string& text, size_t open) {
    const char* data = text.data();
    const size_t size = text.size();
    size_t i = open + 1;
    const char* quote = nullptr;
    while (i < size) {
        if (!quote || quote < data + i) {
            quote = static_cast<const char*>(std::memchr(data + i, '"', size - i));
            if (!quote) return std::string::npos;
        }
        const char* escape =
            static_cast<const char*>(std::memchr(data + i, '\\', static_cast<size_t>(quote - data) - i));
        if (!escape) return static_cast<size_t>(quote - data) + 1;
        i = static_cast<size_t>(escape - data) + 2;
    }
    return std::string::npos;
}

// True when no array or object in the text is nested deeper than the limit.
// Looked at before parsing: a parser that builds the objects first would
// recurse once per level.
bool nestingWithin(const std::string& text, int limit) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            const size_t end = stringEnd(text, i);
            if (end == std::string::npos) return true; // not JSON: the parser refuses it
            i = end - 1;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Finds the string value of a member of the top-level object, as its JSON
// text with the quotes ([begin, end) of the text). False when there is no
// such member, it is there more than once, it is no string, or a key at the
// top level holds an escape (a key that might spell the same name); the
// text is not checked otherwise: the caller parses the rest.
bool topLevelString(const std::string& text, const std::string& key, size_t& begin, size_t& end) {
    auto space = [&](size_t i) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
        return i;
    };
    size_t i = space(0);
    if (i >= text.size() || text[i] != '{') return false;
    bool found = false;
    for (i = space(i + 1); i < text.size() && text[i] != '}'; i = space(i)) {
        if (text[i] == ',') i = space(i + 1);
        if (i >= text.size() || text[i] != '"') return false;
        const size_t keyEnd = stringEnd(text, i);
        if (keyEnd == std::string::npos || std::memchr(text.data() + i, '\\', keyEnd - i)) return false;
        const bool wanted = text.compare(i + 1, keyEnd - i - 2, key) == 0;
        i = space(keyEnd);
        if (i >= text.size() || text[i] != ':') return false;
        i = space(i + 1);
        if (i >= text.size()) return false;
        if (text[i] == '"') {
            const size_t valueEnd = stringEnd(text, i);
            if (valueEnd == std::string::npos) return false;
            if (wanted) {
                if (found) return false;
                found = true;
                begin = i;
                end = valueEnd;
            }
            i = valueEnd;
            continue;
        }
        if (wanted) return false;
        // Another value: passed over to the comma or brace that ends it.
        int depth = 0;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') {
                const size_t e = stringEnd(text, i);
                if (e == std::string::npos) return false;
                i = e - 1;
            } else if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (depth == 0) break;
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
    }
    return found;
}

// True when a JSON string's text (with its quotes) holds printable ASCII
// only, no escapes: it is then its own canonical form, as the server would
// write it.
bool plainAsciiString(const std::string& text, size_t begin, size_t end) {
    unsigned bad = 0;
    for (size_t i = begin + 1; i + 1 < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        bad |= static_cast<unsigned>(c < 0x20 || c >= 0x80 || c == '\\');
    }
    return !bad;
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF) without control characters.
bool isCleanUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f) return false;
            ++i;
            continue;
        }
        size_t n;
        unsigned cp;
        if (c >= 0xc2 && c <= 0xdf) {
            n = 1;
            cp = c & 0x1f;
        } else if (c >= 0xe0 && c <= 0xef) {
            n = 2;
            cp = c & 0x0f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        i += n + 1;
    }
    return true;
}

// Checks every member the server relies on, so that a state edited by hand

// Splits "a=1&b=2" without decoding: the game does not escape these values.
bool parseForm(const std::string& body, std::map<std::string, std::string>& out) {
    size_t pos = 0;
    while (pos <= body.size()) {
        size_t end = body.find('&', pos);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(pos, end - pos);
        size_t eq = pair.find('=');
        if (eq == std::string::npos) return false;
        if (!out.emplace(pair.substr(0, eq), pair.substr(eq + 1)).second) return false;
        pos = end + 1;
    }
    return true;
}

// A stored profile is kept as the body of its download reply,
// {"profile":"..."}: sent as it is, and its JSON text written to the log and

} // namespace gameserver
