#include "tools/gameserver/GameServer.h"

#include "game/data/save/ProfileLimits.h"
#include "tools/gameserver/ErrorCodes.h"
#include "tools/gameserver/Rules.h"
#include "tools/localhttp/EventServer.h"
#include "tools/localhttp/LocalHttpServer.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <thread>
#include <unordered_map>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

namespace gameserver {

const char* const kDefaultLeaderboardSalt = "q8Vt2LmZr6XwN4kJc7HpB3sYf9GdE5aU";
const char* const kAdLimitsPath = "/quillmoor/ad_limits_ios.txt";

using json = nlohmann::json;
using localhttp::HttpReply;
using localhttp::RecordedRequest;

namespace {

constexpr const char* kGameId = "0001";
constexpr long long kChinaOffset = 8 * 3600; // the server clock runs at UTC+8
constexpr size_t kSessionsPerUser = 8;       // older sessions of a user end
// A profile upload is the largest body: the longest packed profile the game
// takes back and room for the members around it.
constexpr size_t kMaxBody = qm::kMaxProfileReplyBytes;
using qm::kMaxPackedProfileBytes;
constexpr size_t kMaxIdLength = 128;
constexpr int kMaxNesting = 32; // deeper request bodies are refused before parsing
constexpr long long kMaxAmount = std::numeric_limits<int32_t>::max();
// At a stop, a state up to this size is rewritten whole;
// a larger one is left to its log, so that a stop takes well under two seconds.
constexpr size_t kFinalSnapshotBytes = 8u << 20;
// A profile up to this size (its JSON text) goes in its log line; a larger
// one to a file of its own, so that it never lengthens the flush other
// players' lines wait for. A file costs two flushes of its own: a small
// profile costs less in the line.
constexpr size_t kFiledProfileBytes = 64u << 10;

struct ApiError {
    int code;
};

[[noreturn]] void fail(int code) {
    throw ApiError{code};
}

std::string hexText(const unsigned char* data, size_t size, bool upper = false) {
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
const std::string& textMember(const json& body, const char* key, size_t maxLength = kMaxIdLength) {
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

// Writes all of the bytes to fd; false on any failure.
bool writeAll(int fd, const char* data, size_t size) {
    size_t off = 0;
    while (off < size) {
        ssize_t n = ::write(fd, data + off, size - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const std::string& text) {
    return writeAll(fd, text.data(), text.size());
}

// Writes a state file straight to the disk (O_DIRECT), a megabyte at a time,
// into space allocated ahead of it: no page of it waits dirty in the cache.
// With ordered data (ext4's default) a journal commit first writes out the
// dirty data of files whose blocks it allocates, and the log's flush is such
// a commit: a snapshot written through the cache would make every flush of
// the log meanwhile, and the snapshot's own at its end, wait for its
// megabytes. Plain writes where the file system takes no direct ones.
class StateFileWriter {
public:
    static constexpr size_t kBlock = 1u << 20;
    static constexpr size_t kAlign = 4096;
    static constexpr off_t kAllocateStep = 32 << 20;

    explicit StateFileWriter(int fd) : _fd(fd) {
        const int flags = ::fcntl(fd, F_GETFL);
        _buffer = static_cast<char*>(std::aligned_alloc(kAlign, kBlock));
        _direct = _buffer && flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_DIRECT) == 0;
    }
    ~StateFileWriter() { std::free(_buffer); }
    StateFileWriter(const StateFileWriter&) = delete;
    StateFileWriter& operator=(const StateFileWriter&) = delete;

    bool write(const char* data, size_t n) {
        _size += n;
        if (!_direct) return writeAll(_fd, data, n);
        while (n > 0) {
            const size_t part = std::min(n, kBlock - _used);
            std::memcpy(_buffer + _used, data, part);
            _used += part;
            data += part;
            n -= part;
            if (_used == kBlock && !flushBuffer()) return false;
        }
        return true;
    }

    // Writes what is left, cuts the file to the bytes written and flushes it.
    bool finish() {
        if (_direct && _used > 0) {
            const size_t padded = (_used + kAlign - 1) / kAlign * kAlign;
            std::memset(_buffer + _used, 0, padded - _used);
            _used = padded;
            if (!flushBuffer()) return false;
        }
        if (::ftruncate(_fd, static_cast<off_t>(_size)) != 0) return false;
        return ::fsync(_fd) == 0;
    }

private:
    bool flushBuffer() {
        if (_offset + static_cast<off_t>(_used) > _allocated) {
            // Allocated ahead (unwritten extents), so that each write fills
            // blocks the file has already; without it, the writes extend it.
            if (::fallocate(_fd, 0, _allocated, kAllocateStep) == 0) _allocated += kAllocateStep;
        }
        size_t done = 0;
        while (done < _used) {
            const ssize_t n = ::pwrite(_fd, _buffer + done, _used - done, _offset + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EINVAL && _direct) {
                // Direct writes refused here: plain ones from now on.
                const int flags = ::fcntl(_fd, F_GETFL);
                if (flags < 0 || ::fcntl(_fd, F_SETFL, flags & ~O_DIRECT) != 0) return false;
                _direct = false;
                continue;
            }
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        _offset += static_cast<off_t>(done);
        _used = 0;
        if (!_direct && ::lseek(_fd, _offset, SEEK_SET) < 0) return false;
        return true;
    }

    int _fd;
    bool _direct = false;
    char* _buffer = nullptr;
    size_t _used = 0;
    off_t _offset = 0;
    off_t _allocated = 0;
    size_t _size = 0;
};

} // namespace

// Kept in the server's state (a field of its own types), so outside the
// anonymous namespace.
namespace held {

// Text made of small pieces of its own and large ones shared with the state
// (profiles), so that a log line or a snapshot never copies a profile.
struct Text {
    std::vector<std::pair<std::shared_ptr<const std::string>, std::string_view>> parts;
    std::string open; // small text not yet in parts

    Text& operator+=(const std::string& s) {
        open += s;
        return *this;
    }
    void share(const std::shared_ptr<const std::string>& owner, std::string_view view) {
        close();
        parts.emplace_back(owner, view);
    }
    void close() {
        if (open.empty()) return;
        auto own = std::make_shared<const std::string>(std::move(open));
        open.clear();
        parts.emplace_back(own, std::string_view(*own));
    }
    size_t size() const {
        size_t n = open.size();
        for (const auto& p : parts) n += p.second.size();
        return n;
    }
};

} // namespace held

namespace {

using held::Text;

// Writes the pieces of several texts, small ones gathered into one write.
bool writeTexts(int fd, const std::vector<const Text*>& texts) {
    std::string gathered;
    auto flush = [&] {
        bool ok = writeAll(fd, gathered);
        gathered.clear();
        return ok;
    };
    for (const Text* t : texts) {
        for (const auto& p : t->parts) {
            if (p.second.size() < (64u << 10)) {
                gathered.append(p.second.data(), p.second.size());
                if (gathered.size() >= (1u << 20) && !flush()) return false;
                continue;
            }
            if (!flush() || !writeAll(fd, p.second.data(), p.second.size())) return false;
        }
        gathered += t->open;
    }
    return flush();
}

void syncFolderOf(const std::string& path) {
    std::string dir = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
    int dfd = ::open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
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
// is refused at the start rather than answered with members of the wrong type.
bool checkState(const json& state, std::string& where) {
    auto text = [](const json& o, const char* k) { return o.contains(k) && o[k].is_string(); };
    auto number = [](const json& o, const char* k) { return o.contains(k) && o[k].is_number_integer(); };
    auto texts = [](const json& o, const char* k) {
        return o.contains(k) && o[k].is_array() &&
               std::all_of(o[k].begin(), o[k].end(), [](const json& v) { return v.is_string(); });
    };
    if (!state.is_object() || !state.contains("users") || !state["users"].is_object() || !state.contains("sessions") ||
        !state["sessions"].is_object() || !state.contains("leaderboard") || !state["leaderboard"].is_object()) {
        where = "users, sessions or leaderboard";
        return false;
    }
    for (auto u = state["users"].begin(); u != state["users"].end(); ++u) {
        where = "user " + u.key();
        const json& user = u.value();
        if (!user.is_object() || !text(user, "accessToken") || !text(user, "deviceId") || !text(user, "bindId") ||
            !text(user, "bindPassword") || !text(user, "profileUdid") || !text(user, "lastUlTs") ||
            !texts(user, "sessions") || !user.contains("profile") ||
            !(user["profile"].is_string() || user["profile"].is_null()) || !user.contains("account") ||
            (user.contains("lastSeen") && !user["lastSeen"].is_number_integer()))
            return false;
        const json& a = user["account"];
        if (a.is_null()) continue;
        where += " account";
        if (!a.is_object() || !number(a, "jewel_nums") || !number(a, "perfect_nums") || !number(a, "cum_consume") ||
            !number(a, "cum_charge") || !text(a, "invalid_flg") || !text(a, "invalid_res") ||
            !texts(a, "designation_ids") || !texts(a, "bosses") || !a.contains("events") || !a["events"].is_array() ||
            !a.contains("card") || !a.contains("pieces") || !a["pieces"].is_object() || !a.contains("orders") ||
            !a["orders"].is_object())
            return false;
        for (const auto& e : a["events"])
            if (!e.is_object() || !text(e, "event_id") || !text(e, "finish_ts")) return false;
        const json& card = a["card"];
        if (!card.is_null() &&
            (!card.is_object() || !text(card, "buy_dt") || !text(card, "buy_ts") || !text(card, "last_accept_dt")))
            return false;
        for (const auto& p : a["pieces"])
            if (!p.is_number_integer()) return false;
        for (const auto& o : a["orders"])
            if (!o.is_object() || !text(o, "kind") || !text(o, "item") || !number(o, "amount") || !text(o, "ts"))
                return false;
    }
    for (auto t = state["sessions"].begin(); t != state["sessions"].end(); ++t) {
        where = "session";
        if (!t.value().is_string() || !state["users"].contains(t.value().get<std::string>())) return false;
    }
    for (auto p = state["leaderboard"].begin(); p != state["leaderboard"].end(); ++p) {
        where = "leaderboard entry " + p.key();
        if (!p.value().is_number_integer()) return false;
    }
    return true;
}

json emptyState() {
    return json{
        {"format", 1}, {"users", json::object()}, {"sessions", json::object()}, {"leaderboard", json::object()}};
}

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
// the snapshot without a copy.
constexpr size_t kProfileHead = 11; // {"profile":

std::shared_ptr<const std::string> profileReply(const std::string& literal) {
    std::string text;
    text.reserve(kProfileHead + literal.size() + 1);
    text += "{\"profile\":";
    text += literal;
    text += "}";
    return std::make_shared<const std::string>(std::move(text));
}

std::string_view profileLiteral(const std::string& reply) {
    return std::string_view(reply).substr(kProfileHead, reply.size() - kProfileHead - 1);
}

// The bytes of the profile itself (its JSON text without the quotes).
long long profileBytesOf(const std::shared_ptr<const std::string>& reply) {
    return reply ? static_cast<long long>(reply->size() - kProfileHead - 3) : 0;
}

} // namespace

namespace held {

// Best scores by player, and the same scores in order: a rank costs a
// logarithm of the entries, not a pass over them. The scores are kept in
// buckets shared with a snapshot being written (copy on write): a snapshot
// takes the buckets as they are, and a change copies only its bucket.
class Board {
public:
    static constexpr size_t kBuckets = 256;
    using Bucket = std::map<std::string, long long>;
    using View = std::vector<std::shared_ptr<const Bucket>>;

    Board() { clear(); }
    size_t size() const { return _size; }
    // The bytes the entries take in the state file, about (name and score).
    long long bytes() const { return _bytes; }
    static long long entryBytes(const std::string& player) { return static_cast<long long>(player.size()) + 16; }
    const long long* find(const std::string& player) const {
        const Bucket& b = *_buckets[index(player)];
        auto it = b.find(player);
        return it == b.end() ? nullptr : &it->second;
    }
    void set(const std::string& player, long long score) {
        Bucket& b = edit(player);
        auto it = b.find(player);
        if (it != b.end()) {
            _order.erase({it->second, player});
            it->second = score;
        } else {
            b.emplace(player, score);
            ++_size;
            _bytes += entryBytes(player);
        }
        _order.insert({score, player});
    }
    void erase(const std::string& player) {
        if (!find(player)) return;
        Bucket& b = edit(player);
        auto it = b.find(player);
        _order.erase({it->second, player});
        b.erase(it);
        --_size;
        _bytes -= entryBytes(player);
    }
    void clear() {
        for (auto& b : _buckets) b = std::make_shared<Bucket>();
        _order.clear();
        _size = 0;
        _bytes = 0;
    }
    // The entries as they are now; later changes leave them as they are.
    View share() const { return View(_buckets.begin(), _buckets.end()); }
    // Entries with a score above this one.
    long long higherThan(long long score) const {
        return static_cast<long long>(_order.size() - _order.order_of_key({score + 1, std::string()}));
    }

private:
    static size_t index(const std::string& player) { return std::hash<std::string>{}(player) % kBuckets; }
    Bucket& edit(const std::string& player) {
        auto& b = _buckets[index(player)];
        if (b.use_count() > 1) b = std::make_shared<Bucket>(*b);
        return *b;
    }

    std::array<std::shared_ptr<Bucket>, kBuckets> _buckets;
    size_t _size = 0;
    long long _bytes = 0;
    __gnu_pbds::tree<std::pair<long long, std::string>, __gnu_pbds::null_type, std::less<>, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        _order;
};

// A user's record, shared with a snapshot being written.
using Record = std::shared_ptr<json>;

} // namespace held

using held::Board;
using held::Record;

std::string leaderboardDigest(const std::string& player, const std::string& score, const std::string& nonce,
                              const std::string& salt) {
    std::string input = player + "&" + score + "&" + nonce + "&" + salt;
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(input.data(), input.size(), md, &len, EVP_sha256(), nullptr);
    return hexText(md, len);
}

struct GameServer::Impl {
    ServerOptions options;
    Rules rules;
    std::atomic<long long> offset{0};
    std::unique_ptr<localhttp::EventServer> http;
    bool running = false;
    // The state is read: until then every request is answered "starting".
    std::atomic<bool> ready{false};

    std::mutex mutex; // guards everything below
    // The state. A user's record is kept without its profile, which can be
    // large and is shared with the replies that carry it. Records are shared
    // with a snapshot being written: a request copies a record before it
    // changes it while a snapshot holds it too (see editUser).
    std::map<std::string, Record> users;
    std::unordered_map<std::string, std::shared_ptr<const std::string>> profiles; // see profileReply
    long long profileBytes = 0;                                                   // of all stored profiles
    std::unordered_map<std::string, std::string> sessions;                        // token -> user id
    std::unordered_map<std::string, std::string> byAccessToken, byBindId;
    Board board; // player -> best score
    long long lastSweep = std::numeric_limits<long long>::min();
    bool dirty = false;
    // The bytes each record takes in the state file (its orders apart, so
    // that an order costs the same however many an account holds), and
    // all of them: with the profiles and the leaderboard, the state's total.
    struct Size {
        long long base = 0;
        long long orders = 0;
    };
    std::unordered_map<std::string, Size> sizes;
    long long recordBytes = 0;

    // What a change replaced, so that it can be taken back when it cannot be
    // written to disk (or the request fails half-way).
    struct UserUndo {
        std::string id;
        bool existed = false;
        // The record as it was, without its account's orders when
        // `withoutOrders`: they stay in place (a charge only adds to them,
        // and `addedOrders` says which), so that a change costs the same
        // however many orders an account holds.
        json record;
        bool withoutOrders = false;
        std::vector<std::string> addedOrders;
        bool profileTouched = false;
        std::shared_ptr<const std::string> profile;
    };
    struct BoardUndo {
        std::string player;
        bool existed = false;
        long long score = 0;
    };
    // A change waits in `pending` for the log writer; its request is answered
    // once `done` says it is on disk (or failed).
    struct Commit {
        bool done = false;
        bool ok = false;
    };
    struct Change {
        unsigned long long seq = 0;
        Text text; // one line of the log
        std::shared_ptr<Commit> commit;
        std::vector<UserUndo> users;
        std::vector<BoardUndo> board;
        std::string profileFile; // the file of the profile it stores, written before it
        size_t profileFileBytes = 0;
    };
    std::deque<Change> pending;
    // The last change of each user record and leaderboard entry that is not
    // on disk yet. A request that finds its record as such a change left it
    // (a re-sent order, a score no higher than the one waiting) is answered
    // only once that change is on disk: its answer tells of it too.
    std::unordered_map<std::string, std::shared_ptr<Commit>> userCommit, boardCommit;
    std::condition_variable committed;   // a commit is done
    std::condition_variable changeReady; // the log writer has work
    std::thread logWriter;
    bool logWriterStop = false;
    int logFd = -1;
    unsigned long long seq = 0;        // of the last change made
    unsigned long long durableSeq = 0; // every change up to here is on disk
    size_t logSize = 0;
    size_t snapshotSize = 0;
    bool logBroken = false; // a failed append may have left part of a line
    // Snapshots, written by a thread of their own while requests go on.
    std::thread snapshotter;
    bool snapshotWanted = false;  // the log writer takes a view for one with its next batch
    bool snapshotRunning = false; // one is being written
    bool prevLog = false;         // "<state>.log.prev" holds lines the state file may not hold yet
    std::atomic<bool> snapshotAbandon{false};
    // Profile files named by lines of the log, with the change that wrote
    // each: a snapshot holding that change holds the profile itself.
    // Their bytes count with the log's towards the next snapshot, so that
    // they never pile up.
    struct ProfileFile {
        unsigned long long seq;
        std::string name;
        size_t bytes;
    };
    std::deque<ProfileFile> profileFiles;
    size_t profileFileBytes = 0;

    // One game request being handled.
    struct Call {
        explicit Call(const json& b) : body(b) {}
        const json& body;
        std::string token;
        std::string userId;
        json* user = nullptr;
        json* account = nullptr;
        std::vector<UserUndo> undo;                // users this request may change, as they were
        std::shared_ptr<const std::string> upload; // an uploaded profile, made ready outside the lock
        std::string uploadFile;                    // ... and written to a file of its own
        bool uploadTooLarge = false;
        std::shared_ptr<const std::string> replyBody; // a reply made already (a profile download)
        // The request adds to the state (a user, an account, an order, a
        // profile): it must leave the state within its total.
        bool adds = false;
    };
    using Handler = json (Impl::*)(Call&);
    struct Route {
        const char* path;
        bool needsSession;
        bool needsAccount;
        bool writes;
        Handler handler;
    };
    static const Route kRoutes[];

    // The HTTP threads use everything below: they end before it goes.
    ~Impl() {
        if (http) http->stop();
        stopLogWriter();
        if (snapshotter.joinable()) snapshotter.join(); // one left by a stop for the exit
    }

    long long now() const { return static_cast<long long>(std::time(nullptr)) + offset.load(); }
    std::string nowText() const { return chinaTime(now(), "%Y%m%d%H%M%S"); }
    std::string todayText() const { return chinaTime(now(), "%Y%m%d"); }

    void log(const std::string& line) const {
        if (options.log) options.log(line);
    }

    // ---- state ----------------------------------------------------------
    //
    // On disk: a snapshot (the state file, replaced atomically) and beside it
    // a log ("<state>.log") with one line per change, appended and flushed
    // in batches by one writer thread. A request that changes something is
    // answered only after its line is on disk. Each line names its sequence
    // number; the snapshot names the last one it holds, so lines it holds
    // already are skipped when the log is read again.
    //
    // When the log outgrows the snapshot (and after a start that read a
    // log), the log writer takes a view of the state with a batch, sets the
    // log aside as "<state>.log.prev" once the batch is on disk (its lines
    // are exactly those the view holds) and goes on in a new log; a thread of
    // its own writes the view as the new state file, then drops the log set
    // aside. A start reads the state file, the log set aside and the log, in
    // that order. A stop abandons a snapshot under way: the old state file
    // and the logs hold everything.
    //
    // A stored profile over kFiledProfileBytes is named by its log line: a
    // file of its own in "<state>.profiles", written and flushed by its
    // upload before the line, so that a large profile never lengthens the
    // flush of other players' lines. A smaller one is in the line itself,
    // as every profile was in the lines of older servers. The state file
    // holds profiles themselves; a file goes once a snapshot holds its change.

    std::string logPath() const { return options.stateFile + ".log"; }
    std::string prevLogPath() const { return options.stateFile + ".log.prev"; }
    std::string profileDir() const { return options.stateFile + ".profiles"; }

    // The state as it was at one change: the records, profiles and
    // leaderboard buckets shared with the live state, taken under the mutex
    // at the cost of the pointers and written out without it.
    struct View {
        unsigned long long seq = 0;
        std::map<std::string, Record> users;
        std::unordered_map<std::string, std::shared_ptr<const std::string>> profiles;
        Board::View board;
    };

    std::unique_ptr<View> takeView() const {
        auto view = std::make_unique<View>();
        view->seq = seq;
        view->users = users;
        view->profiles = profiles;
        view->board = board.share();
        return view;
    }

    // Before a request changes the record of its session's user: when a
    // snapshot under way holds the record too, the request's own copy is
    // made without the mutex (an account may hold a hundred thousand orders,
    // and copying them would hold every other request), then put in place
    // unless another request changed the record meanwhile. A record held is
    // never changed in place (see editUser), so it is copied as it stands.
    void ownRecordOf(const json& body) {
        auto token = body.find("sessionToken");
        if (token == body.end() || !token->is_string()) return;
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::string id;
            Record held;
            {
                std::lock_guard<std::mutex> lock(mutex);
                auto session = sessions.find(token->get_ref<const std::string&>());
                if (session == sessions.end()) return;
                auto user = users.find(session->second);
                if (user == users.end() || user->second.use_count() == 1) return;
                id = session->second;
                held = user->second;
            }
            auto copy = std::make_shared<json>(*held);
            std::lock_guard<std::mutex> lock(mutex);
            auto user = users.find(id);
            if (user == users.end()) return;
            if (user->second == held) {
                user->second = std::move(copy);
                break;
            }
        }
    }

    // The user's record, this request's own to change: a snapshot under way
    // keeps the one it holds.
    json& editUser(const std::string& id) {
        Record& r = users.at(id);
        if (r.use_count() > 1) r = std::make_shared<json>(*r);
        return *r;
    }

    // Writes the view as the state file's JSON, in pieces; false on a
    // failure or once `abandon` is set.
    bool streamState(StateFileWriter& out, const View& v, const std::atomic<bool>* abandon, size_t& written) const {
        std::string chunk;
        written = 0;
        auto put = [&](const char* data, size_t n) {
            written += n;
            if (n >= (64u << 10)) {
                const bool ok = out.write(chunk.data(), chunk.size()) && out.write(data, n);
                chunk.clear();
                return ok;
            }
            chunk.append(data, n);
            if (chunk.size() < (1u << 20)) return true;
            const bool ok = out.write(chunk.data(), chunk.size());
            chunk.clear();
            return ok;
        };
        auto text = [&](const std::string& t) { return put(t.data(), t.size()); };
        bool ok = text("{\"format\":1,\"seq\":" + std::to_string(v.seq) + ",\"users\":{");
        bool first = true;
        for (const auto& u : v.users) {
            if (!ok || (abandon && abandon->load())) return false;
            // The record with its "profile" member.
            std::string record = dumpJson(*u.second);
            record.pop_back();
            ok = text(std::string(first ? "" : ",") + dumpJson(json(u.first)) + ":" + record +
                      (u.second->empty() ? "" : ",") + "\"profile\":");
            first = false;
            auto p = v.profiles.find(u.first);
            if (p != v.profiles.end() && p->second) {
                const std::string_view literal = profileLiteral(*p->second);
                ok = ok && put(literal.data(), literal.size());
            } else {
                ok = ok && text("null");
            }
            ok = ok && text("}");
            if (options.snapshotPiece) options.snapshotPiece();
        }
        // The sessions follow the users' lists.
        ok = ok && text("},\"sessions\":{");
        first = true;
        for (const auto& u : v.users) {
            auto list = u.second->find("sessions");
            if (list == u.second->end() || !list->is_array()) continue;
            const std::string owner = dumpJson(json(u.first));
            for (const auto& t : *list) {
                if (!t.is_string()) continue;
                ok = ok && text(std::string(first ? "" : ",") + dumpJson(t) + ":" + owner);
                first = false;
            }
        }
        ok = ok && text("},\"leaderboard\":{");
        first = true;
        for (const auto& bucket : v.board)
            for (const auto& e : *bucket) {
                ok = ok &&
                     text(std::string(first ? "" : ",") + dumpJson(json(e.first)) + ":" + std::to_string(e.second));
                first = false;
            }
        ok = ok && text("}}");
        return ok && !(abandon && abandon->load()) && out.write(chunk.data(), chunk.size());
    }

    // Writes the view beside the state file, flushes it to disk and renames
    // it over the file, so that a crash leaves either the old or the new
    // state. The temporary gets a fresh name, is created exclusively (never
    // an existing file, never through a link someone left there) and is
    // readable by its owner only, as the state then is. Nothing changes
    // when `abandon` is set meanwhile (the error is then empty).
    bool writeSnapshotFile(const View& v, const std::atomic<bool>* abandon, size_t& size, std::string& error) const {
        const std::string& path = options.stateFile;
        std::string temp = path + ".tmp.XXXXXX";
        int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) {
            error = std::string("cannot write beside ") + path + ": " + std::strerror(errno);
            return false;
        }
        bool ok = ::fchmod(fd, 0600) == 0;
        if (ok) {
            StateFileWriter out(fd);
            ok = streamState(out, v, abandon, size) && out.finish();
        }
        ok = ::close(fd) == 0 && ok;
        const bool abandoned = abandon && abandon->load();
        if (!ok || abandoned || ::rename(temp.c_str(), path.c_str()) != 0) {
            error = abandoned ? std::string() : std::string("cannot replace ") + path + ": " + std::strerror(errno);
            ::unlink(temp.c_str());
            return false;
        }
        syncFolderOf(path);
        return true;
    }

    // Profile files of changes up to `upTo`, which a state file holds now;
    // removed by the caller without the mutex.
    std::vector<std::string> foldedProfileFiles(unsigned long long upTo) {
        std::vector<std::string> gone;
        while (!profileFiles.empty() && profileFiles.front().seq <= upTo) {
            profileFileBytes -= profileFiles.front().bytes;
            gone.push_back(std::move(profileFiles.front().name));
            profileFiles.pop_front();
        }
        return gone;
    }

    void removeProfileFiles(const std::vector<std::string>& names) const {
        for (const auto& name : names) ::unlink((profileDir() + "/" + name).c_str());
    }

    // Applies one log line to the state read so far (users with profiles).
    static bool applyLogLine(json& state, const json& line, std::string& where) {
        if (line.contains("u")) {
            if (!line["u"].is_object()) return false;
            for (auto it = line["u"].begin(); it != line["u"].end(); ++it) {
                json& users = state["users"];
                if (it.value().is_null()) {
                    users.erase(it.key());
                    continue;
                }
                json record = it.value();
                if (!record.is_object()) return false;
                record["profile"] = users.contains(it.key()) ? users[it.key()].value("profile", json()) : json();
                users[it.key()] = std::move(record);
            }
        }
        if (line.contains("d")) {
            // Members of a record that changed: "s" of the record, "a" of its
            // account, "o" orders added to the account.
            if (!line["d"].is_object()) return false;
            for (auto it = line["d"].begin(); it != line["d"].end(); ++it) {
                json& users = state["users"];
                const json& delta = it.value();
                if (!users.contains(it.key()) || !delta.is_object()) return false;
                json& record = users[it.key()];
                for (const char* part : {"s", "a", "o"})
                    if (delta.contains(part) && !delta[part].is_object()) return false;
                if (delta.contains("s"))
                    for (auto m = delta["s"].begin(); m != delta["s"].end(); ++m) record[m.key()] = m.value();
                if ((delta.contains("a") || delta.contains("o")) &&
                    (!record["account"].is_object() || !record["account"]["orders"].is_object()))
                    return false;
                if (delta.contains("a"))
                    for (auto m = delta["a"].begin(); m != delta["a"].end(); ++m)
                        record["account"][m.key()] = m.value();
                if (delta.contains("o"))
                    for (auto m = delta["o"].begin(); m != delta["o"].end(); ++m)
                        record["account"]["orders"][m.key()] = m.value();
            }
        }
        if (line.contains("p")) {
            if (!line["p"].is_object()) return false;
            for (auto it = line["p"].begin(); it != line["p"].end(); ++it)
                if (state["users"].contains(it.key())) state["users"][it.key()]["profile"] = it.value();
        }
        if (line.contains("l")) {
            if (!line["l"].is_object()) return false;
            for (auto it = line["l"].begin(); it != line["l"].end(); ++it) state["leaderboard"][it.key()] = it.value();
        }
        where.clear();
        return true;
    }

    // Temporaries of snapshots a killed server never finished: files of
    // its own making ("<state>.tmp.XXXXXX"), never followed through a link.
    void removeStaleTemporaries() const {
        const std::string& path = options.stateFile;
        const size_t slash = path.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp.";
        DIR* folder = ::opendir(dir.empty() ? "/" : dir.c_str());
        if (!folder) return;
        while (dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
            const std::string full = (slash == std::string::npos ? "" : dir) + name;
            struct stat st {};
            if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
                ::unlink(full.c_str());
        }
        ::closedir(folder);
    }

    // The profile folder beside the state: made when missing, never
    // through a link, readable by its owner only.
    bool prepareProfileDir(std::string& error) const {
        const std::string dir = profileDir();
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot make the profile folder " + dir + ": " + std::strerror(errno);
            return false;
        }
        struct stat st {};
        if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
            ::chmod(dir.c_str(), 0700) != 0) {
            error = "the profile folder " + dir + " is not a folder of this user";
            return false;
        }
        return true;
    }

    static bool profileFileName(const std::string& name) {
        return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        });
    }

    // Writes an uploaded profile to a file of its own and flushes it (and
    // its name) to disk, so that its log line only names it. The file's
    // name, or "" when it cannot be written.
    std::string writeProfileFile(const std::string& reply) const {
        const std::string name = randomHex(12);
        const std::string path = profileDir() + "/" + name;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return std::string();
        const std::string_view literal = profileLiteral(reply);
        bool ok = writeAll(fd, literal.data(), literal.size()) && ::fdatasync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            ::unlink(path.c_str());
            return std::string();
        }
        syncFolderOf(path);
        return name;
    }

    // Profiles the log names by file are read from their files (only those
    // the state holds in the end); other files in the folder are left from
    // uploads never logged, or folded into the state file already.
    bool readProfileFiles(json& loaded, std::string& error) {
        std::set<std::string> kept;
        for (auto u = loaded["users"].begin(); u != loaded["users"].end(); ++u) {
            if (!u.value().is_object() || !u.value().contains("profile") || !u.value()["profile"].is_object()) continue;
            json& profile = u.value()["profile"];
            const std::string name = profile.value("file", std::string());
            std::string text;
            json literal;
            if (profileFileName(name) && readFile(profileDir() + "/" + name, text))
                literal = json::parse(text, nullptr, false);
            if (!literal.is_string()) {
                error = "the state log names a profile file that cannot be read (user " + u.key() + ")";
                return false;
            }
            profile = std::move(literal);
            kept.insert(name);
        }
        if (DIR* folder = ::opendir(profileDir().c_str())) {
            while (dirent* entry = ::readdir(folder)) {
                const std::string name = entry->d_name;
                if (profileFileName(name) && !kept.count(name)) ::unlink((profileDir() + "/" + name).c_str());
            }
            ::closedir(folder);
        }
        for (const auto& name : kept) {
            struct stat st {};
            const size_t bytes =
                ::stat((profileDir() + "/" + name).c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
            profileFiles.push_back({seq, name, bytes});
            profileFileBytes += bytes;
        }
        return true;
    }

    bool loadState(std::string& error) {
        if (!options.stateFile.empty()) removeStaleTemporaries();
        users.clear();
        profiles.clear();
        profileBytes = 0;
        sessions.clear();
        byAccessToken.clear();
        byBindId.clear();
        board.clear();
        sizes.clear();
        recordBytes = 0;
        profileFiles.clear();
        profileFileBytes = 0;
        prevLog = snapshotWanted = false;
        seq = durableSeq = 0;
        if (options.stateFile.empty()) return true;
        if (!prepareProfileDir(error)) return false;
        json loaded = emptyState();
        std::string text;
        bool haveSnapshot = readFile(options.stateFile, text);
        if (!haveSnapshot && ::access(options.stateFile.c_str(), F_OK) == 0) {
            error = "cannot read the state file " + options.stateFile;
            return false;
        }
        std::string where;
        if (haveSnapshot) {
            loaded = json::parse(text, nullptr, false);
            if (loaded.is_discarded() || !checkState(loaded, where) ||
                (loaded.contains("seq") && !loaded["seq"].is_number_unsigned())) {
                // Never start over a state that cannot be read: it would be
                // lost with the next change.
                error = "the state file " + options.stateFile + " is not a game server state" +
                        (where.empty() ? std::string() : " (" + where + ")");
                return false;
            }
            seq = loaded.value("seq", 0ULL);
        }
        const size_t stateFileSize = text.size();
        std::string().swap(text);
        size_t applied = 0;
        bool haveLog = false;
        const std::vector<std::string> logs = {prevLogPath(), logPath()};
        for (const std::string& path : logs) {
            std::string logText;
            if (!readFile(path, logText)) continue;
            haveLog = true;
            if (path == prevLogPath()) prevLog = true;
            size_t pos = 0, lineNo = 0;
            while (pos < logText.size()) {
                size_t end = logText.find('\n', pos);
                ++lineNo;
                if (end == std::string::npos) break; // a line the writer never finished: never acknowledged
                json line = json::parse(logText.substr(pos, end - pos), nullptr, false);
                pos = end + 1;
                const bool valid =
                    !line.is_discarded() && line.is_object() && line.contains("n") && line["n"].is_number_unsigned();
                const bool fresh = valid && line["n"].get<unsigned long long>() > seq;
                if (!valid || !applyLogLine(loaded, fresh ? line : json::object(), where)) {
                    error = "the state log " + path + " is damaged at line " + std::to_string(lineNo);
                    return false;
                }
                seq = std::max(seq, line["n"].get<unsigned long long>());
                if (fresh) ++applied;
            }
        }
        if (haveLog) {
            // The sessions follow the users' lists after a replay.
            json fresh = json::object();
            for (auto u = loaded["users"].begin(); u != loaded["users"].end(); ++u)
                if (u.value().is_object() && u.value().contains("sessions") && u.value()["sessions"].is_array())
                    for (const auto& t : u.value()["sessions"])
                        if (t.is_string()) fresh[t.get<std::string>()] = u.key();
            loaded["sessions"] = fresh;
            if (!readProfileFiles(loaded, error)) return false;
            if (!checkState(loaded, where)) {
                error = "the state log " + logPath() + " leaves no game server state (" + where + ")";
                return false;
            }
        } else if (!readProfileFiles(loaded, error)) {
            return false;
        }
        durableSeq = seq;
        const long long seen = now();
        for (auto u = loaded["users"].begin(); u != loaded["users"].end(); ++u) {
            json record = std::move(u.value());
            if (record["profile"].is_string()) setProfile(u.key(), profileReply(dumpJson(record["profile"])));
            record.erase("profile");
            // Users of a state from before the server counted their visits
            // start counting now.
            if (!record.contains("lastSeen")) record["lastSeen"] = seen;
            Record& held = users[u.key()];
            held = std::make_shared<json>(std::move(record));
            reindex(u.key(), nullptr, held.get());
            measure(u.key(), true, {});
        }
        for (auto t = loaded["sessions"].begin(); t != loaded["sessions"].end(); ++t)
            sessions[t.key()] = t.value().get<std::string>();
        for (auto p = loaded["leaderboard"].begin(); p != loaded["leaderboard"].end(); ++p)
            board.set(p.key(), p.value().get<long long>());
        snapshotSize = stateFileSize;
        if (!openLog(error)) return false;
        // A new state gets its (empty) state file at once. A log read is
        // folded into a new state file after the server listens, by the
        // log writer's first snapshot.
        if (!haveSnapshot && !haveLog) return snapshotNow(error);
        if (applied > 0 || prevLog || !loaded.contains("seq")) snapshotWanted = true;
        return true;
    }

    bool openLog(std::string& error) {
        if (logFd >= 0) ::close(logFd);
        // Never through a link left in its place, and readable by the owner only.
        logFd = ::open(logPath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (logFd < 0 || ::fchmod(logFd, 0600) != 0) {
            error = "cannot open the state log " + logPath() + ": " + std::strerror(errno);
            return false;
        }
        struct stat st {};
        logSize = ::fstat(logFd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
        logBroken = false;
        return true;
    }

    // Writes the whole state now and empties the logs: at a start on no
    // state, and at a stop (no request or log writer runs then).
    bool snapshotNow(std::string& error) {
        const std::unique_ptr<View> view = takeView();
        size_t size = 0;
        if (!writeSnapshotFile(*view, nullptr, size, error)) return false;
        snapshotSize = size;
        if (::ftruncate(logFd, 0) == 0) {
            ::fsync(logFd);
            logSize = 0;
            logBroken = false;
        }
        if (prevLog) {
            ::unlink(prevLogPath().c_str());
            syncFolderOf(prevLogPath());
            prevLog = false;
        }
        removeProfileFiles(foldedProfileFiles(view->seq));
        return true;
    }

    // Sets the log aside as "<state>.log.prev" (its lines all held by the
    // view just taken) and opens a new one; false, with the log kept, when a
    // log set aside is still there (a snapshot that failed: the next one
    // holds its lines too) or the files cannot be renamed. Run by the log
    // writer between batches, without the mutex.
    bool setLogAside() {
        if (::rename(logPath().c_str(), prevLogPath().c_str()) != 0) return false;
        int fd = ::open(logPath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            ::rename(prevLogPath().c_str(), logPath().c_str());
            return false;
        }
        // The new log's name is on disk before any line goes to it.
        syncFolderOf(logPath());
        ::close(logFd);
        logFd = fd;
        return true;
    }

    // Stores, replaces or (null) removes a user's profile.
    void setProfile(const std::string& id, std::shared_ptr<const std::string> profile) {
        auto it = profiles.find(id);
        if (it != profiles.end()) {
            profileBytes -= profileBytesOf(it->second);
            profiles.erase(it);
        }
        if (!profile) return;
        profileBytes += profileBytesOf(profile);
        profiles[id] = std::move(profile);
    }

    // ---- the state's size ---------------------------------------------------

    long long stateBytes() const { return recordBytes + profileBytes + board.bytes(); }

    static long long orderBytes(const std::string& id, const json& order) {
        return static_cast<long long>(dumpJson(json(id)).size() + dumpJson(order).size() + 2);
    }

    // Measures a user's record as the state file holds it (the profile
    // apart): all of it when `all`, else the record without its orders and
    // the orders `added` to those measured before.
    void measure(const std::string& id, bool all, const std::vector<std::string>& added) {
        auto known = sizes.find(id);
        const Size before = known != sizes.end() ? known->second : Size{};
        auto it = users.find(id);
        if (it == users.end()) {
            recordBytes -= before.base + before.orders;
            if (known != sizes.end()) sizes.erase(known);
            return;
        }
        const json& record = *it->second;
        json outline = json::object();
        const json* orders = nullptr;
        for (auto m = record.begin(); m != record.end(); ++m) {
            if (m.key() != "account" || !m->is_object()) {
                outline[m.key()] = *m;
                continue;
            }
            json& account = outline["account"] = json::object();
            for (auto a = m->begin(); a != m->end(); ++a)
                if (a.key() == "orders")
                    orders = &*a;
                else
                    account[a.key()] = *a;
        }
        Size now;
        // The record under its id, with "orders" and "profile", and each of
        // its sessions a second time in the file's map of sessions.
        const long long key = static_cast<long long>(dumpJson(json(id)).size());
        now.base = static_cast<long long>(dumpJson(outline).size()) + key + 32;
        auto list = record.find("sessions");
        if (list != record.end() && list->is_array())
            for (const auto& t : *list)
                if (t.is_string()) now.base += static_cast<long long>(dumpJson(t).size()) + key + 2;
        if (all || !orders) {
            if (orders && orders->is_object())
                for (auto o = orders->begin(); o != orders->end(); ++o) now.orders += orderBytes(o.key(), *o);
        } else {
            now.orders = before.orders;
            for (const auto& o : added)
                if (orders->contains(o)) now.orders += orderBytes(o, (*orders)[o]);
        }
        recordBytes += now.base + now.orders - before.base - before.orders;
        sizes[id] = now;
    }

    // Keys of a user's record that the lookups use.
    void reindex(const std::string& id, const json* before, const json* after) {
        auto drop = [&](std::unordered_map<std::string, std::string>& index, const json& record, const char* key) {
            auto v = record.find(key);
            if (v == record.end() || !v->is_string()) return;
            auto it = index.find(v->get<std::string>());
            if (it != index.end() && it->second == id) index.erase(it);
        };
        auto add = [&](std::unordered_map<std::string, std::string>& index, const json& record, const char* key) {
            auto v = record.find(key);
            if (v != record.end() && v->is_string() && !v->get_ref<const std::string&>().empty())
                index[v->get<std::string>()] = id;
        };
        if (before) {
            drop(byAccessToken, *before, "accessToken");
            drop(byBindId, *before, "bindId");
            if (before->contains("sessions"))
                for (const auto& t : (*before)["sessions"]) {
                    auto it = sessions.find(t.get<std::string>());
                    if (it != sessions.end() && it->second == id) sessions.erase(it);
                }
        }
        if (after) {
            add(byAccessToken, *after, "accessToken");
            add(byBindId, *after, "bindId");
            if (after->contains("sessions"))
                for (const auto& t : (*after)["sessions"]) sessions[t.get<std::string>()] = id;
        }
    }

    // Notes the user as it is before this request changes it, and makes the
    // record the request's own to change.
    void touch(Call& call, const std::string& id) {
        for (const auto& u : call.undo)
            if (u.id == id) return;
        UserUndo u;
        u.id = id;
        u.existed = users.count(id) > 0;
        if (u.existed) {
            json& live = editUser(id);
            auto account = live.find("account");
            if (account != live.end() && account->is_object() && account->contains("orders")) {
                json orders = std::move((*account)["orders"]);
                u.record = live;
                (*account)["orders"] = std::move(orders);
                u.withoutOrders = true;
            } else {
                u.record = live;
            }
        }
        call.undo.push_back(std::move(u));
    }

    void touchProfile(Call& call, const std::string& id) {
        touch(call, id);
        for (auto& u : call.undo)
            if (u.id == id && !u.profileTouched) {
                u.profileTouched = true;
                auto p = profiles.find(id);
                if (p != profiles.end()) u.profile = p->second;
            }
    }

    void undoUsers(std::vector<UserUndo>& list) {
        for (auto u = list.rbegin(); u != list.rend(); ++u) {
            auto it = users.find(u->id);
            reindex(u->id, it != users.end() ? it->second.get() : nullptr, u->existed ? &u->record : nullptr);
            if (u->existed) {
                json restored = u->record;
                if (u->withoutOrders) {
                    json orders = json::object();
                    if (it != users.end()) {
                        json& live = editUser(u->id);
                        if (live["account"].is_object() && live["account"]["orders"].is_object())
                            orders = std::move(live["account"]["orders"]);
                    }
                    for (const auto& id : u->addedOrders) orders.erase(id);
                    restored["account"]["orders"] = std::move(orders);
                }
                users[u->id] = std::make_shared<json>(std::move(restored));
            } else if (it != users.end()) {
                users.erase(it);
            }
            if (u->profileTouched) setProfile(u->id, u->profile);
        }
    }

    // Takes back a change that could not be written, and measures its
    // records again.
    void undo(Change& change) {
        undoUsers(change.users);
        for (const auto& u : change.users) measure(u.id, true, {});
        for (auto b = change.board.rbegin(); b != change.board.rend(); ++b) {
            if (b->existed)
                board.set(b->player, b->score);
            else
                board.erase(b->player);
        }
    }

    // Queues a change for the log (the mutex is held). Null when the state
    // lives in memory only.
    // What the users were is taken from `users` only when the change is
    // logged: else it goes with the request, after the mutex is let go.
    std::shared_ptr<Commit> record(Text members, std::vector<UserUndo>& users, std::vector<BoardUndo> board = {},
                                   std::string profileFile = std::string(), size_t fileBytes = 0) {
        ++seq;
        if (options.stateFile.empty()) return nullptr;
        Change change;
        change.seq = seq;
        change.text += "{\"n\":" + std::to_string(seq);
        for (auto& p : members.parts) change.text.share(p.first, p.second);
        change.text += members.open + "}\n";
        change.text.close();
        change.commit = std::make_shared<Commit>();
        change.users = std::move(users);
        change.board = std::move(board);
        change.profileFile = std::move(profileFile);
        change.profileFileBytes = fileBytes;
        auto commit = change.commit;
        for (const auto& u : change.users) userCommit[u.id] = commit;
        for (const auto& b : change.board) boardCommit[b.player] = commit;
        pending.push_back(std::move(change));
        changeReady.notify_one();
        return commit;
    }

    static void addProfile(Text& text, const std::shared_ptr<const std::string>& profile) {
        if (profile)
            text.share(profile, profileLiteral(*profile));
        else
            text += "null";
    }

    // The log line's members for the users a request changed; a profile
    // stored in a file is named by it.
    Text userMembers(const std::vector<UserUndo>& list, const std::string& userId, const std::string& file) const {
        std::string u, d;
        for (const auto& entry : list) {
            auto it = users.find(entry.id);
            const std::string key = dumpJson(json(entry.id));
            json delta;
            if (it != users.end() && entry.existed && entry.withoutOrders && changedMembers(entry, *it->second, delta))
                d += (d.empty() ? "" : ",") + key + ":" + dumpJson(delta);
            else
                u += (u.empty() ? "" : ",") + key + ":" + (it != users.end() ? dumpJson(*it->second) : "null");
        }
        Text out;
        out += ",\"u\":{" + u + "}";
        if (!d.empty()) out += ",\"d\":{" + d + "}";
        bool first = true;
        for (const auto& entry : list) {
            if (!entry.profileTouched) continue;
            out += std::string(first ? ",\"p\":{" : ",") + dumpJson(json(entry.id)) + ":";
            first = false;
            auto prof = profiles.find(entry.id);
            if (prof != profiles.end() && prof->second && entry.id == userId && !file.empty())
                out += dumpJson(json{{"file", file}});
            else
                addProfile(out, prof != profiles.end() ? prof->second : nullptr);
        }
        if (!first) out += "}";
        return out;
    }

    // The change is on disk (or failed): later requests need not wait for it.
    void settle(const Change& change) {
        for (const auto& u : change.users) {
            auto it = userCommit.find(u.id);
            if (it != userCommit.end() && it->second == change.commit) userCommit.erase(it);
        }
        for (const auto& b : change.board) {
            auto it = boardCommit.find(b.player);
            if (it != boardCommit.end() && it->second == change.commit) boardCommit.erase(it);
        }
    }

    // The change of the record not on disk yet, if any.
    static std::shared_ptr<Commit> unsettled(const std::unordered_map<std::string, std::shared_ptr<Commit>>& map,
                                             const std::string& key) {
        auto it = map.find(key);
        return it == map.end() ? nullptr : it->second;
    }

    // The members of a record a change set, as a log line's "d" entry; false
    // when the change is no such set (a member gone: the whole record then).
    static bool changedMembers(const UserUndo& before, const json& after, json& delta) {
        const json& old = before.record;
        json s = json::object(), a = json::object(), o = json::object();
        for (auto m = old.begin(); m != old.end(); ++m)
            if (!after.contains(m.key())) return false;
        for (auto m = after.begin(); m != after.end(); ++m) {
            auto was = old.find(m.key());
            if (m.key() == "account" && was != old.end() && was->is_object() && m->is_object()) {
                for (auto k = was->begin(); k != was->end(); ++k)
                    if (!m->contains(k.key())) return false;
                for (auto k = m->begin(); k != m->end(); ++k) {
                    if (k.key() == "orders") continue;
                    auto w = was->find(k.key());
                    if (w == was->end() || *w != *k) a[k.key()] = *k;
                }
                for (const auto& id : before.addedOrders) o[id] = (*m)["orders"].at(id);
                continue;
            }
            if (was == old.end() || *was != *m) s[m.key()] = *m;
        }
        delta = json::object();
        if (!s.empty()) delta["s"] = std::move(s);
        if (!a.empty()) delta["a"] = std::move(a);
        if (!o.empty()) delta["o"] = std::move(o);
        return true;
    }

    // Whether a reply tells of the user's record (the clock, the gifts and
    // the notice do not, and never wait for the record's flush).
    static bool tellsOfTheRecord(const Route& route) {
        return route.handler != &Impl::doSysTime && route.handler != &Impl::doGiftList &&
               route.handler != &Impl::doNotice;
    }

    // Waits until the change is on disk; false when it could not be written.
    bool waitFor(const std::shared_ptr<Commit>& commit) {
        if (!commit) return true;
        std::unique_lock<std::mutex> lock(mutex);
        committed.wait(lock, [&] { return commit->done; });
        return commit->ok;
    }

    // The log writer: takes every change queued meanwhile, appends them with
    // one write and one flush, then answers them all (group commit). When a
    // snapshot is wanted, it takes the view with a batch and, once the batch
    // is on disk, sets the log aside and starts the snapshot's thread.
    void writeLog() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changeReady.wait(lock,
                             [&] { return logWriterStop || !pending.empty() || (snapshotWanted && !snapshotRunning); });
            if (pending.empty() && logWriterStop) return;
            std::deque<Change> batch;
            batch.swap(pending);
            // Every change made so far is on disk or in this batch: the view
            // holds exactly the log as it stands after the batch.
            std::unique_ptr<View> view;
            if (snapshotWanted && !snapshotRunning && !logWriterStop) {
                view = takeView();
                snapshotWanted = false;
            }
            const size_t goodSize = logSize;
            const bool repair = logBroken;
            lock.unlock();
            bool ok = true;
            int why = 0;
            size_t written = 0;
            if (!batch.empty()) {
                std::vector<const Text*> texts;
                for (const auto& c : batch) {
                    texts.push_back(&c.text);
                    written += c.text.size();
                }
                // A failed append may have left part of a line: cut it off first.
                ok = (!repair || ::ftruncate(logFd, static_cast<off_t>(goodSize)) == 0) && writeTexts(logFd, texts) &&
                     ::fdatasync(logFd) == 0;
                why = errno;
            }
            lock.lock();
            std::deque<Change> later; // changes made on top of a failed batch
            std::vector<std::string> unlogged;
            if (ok) {
                logBroken = false;
                logSize = goodSize + written;
                if (!batch.empty()) durableSeq = batch.back().seq;
                for (auto& c : batch) {
                    c.commit->ok = c.commit->done = true;
                    settle(c);
                    if (c.profileFile.empty()) continue;
                    profileFiles.push_back({c.seq, std::move(c.profileFile), c.profileFileBytes});
                    profileFileBytes += c.profileFileBytes;
                }
            } else {
                // Nothing of it counts: take back these changes and the ones
                // made on top of them since, newest first, and fail them all.
                log(std::string("cannot write the state log ") + logPath() + ": " + std::strerror(why));
                logBroken = true;
                if (view) {
                    view.reset(); // it holds these changes: a later batch brings another
                    snapshotWanted = true;
                }
                later.swap(pending);
                for (auto c = later.rbegin(); c != later.rend(); ++c) undo(*c);
                for (auto c = batch.rbegin(); c != batch.rend(); ++c) undo(*c);
                for (auto* list : {&later, &batch})
                    for (auto& c : *list) {
                        c.commit->done = true;
                        settle(c);
                        if (!c.profileFile.empty()) unlogged.push_back(std::move(c.profileFile));
                    }
            }
            committed.notify_all();
            const bool setAside = view && !prevLog;
            // The lines and what the changes replaced (a profile may be
            // megabytes) are freed without the mutex.
            lock.unlock();
            batch.clear();
            later.clear();
            removeProfileFiles(unlogged);
            const bool asideNow = setAside && setLogAside();
            lock.lock();
            if (asideNow) {
                prevLog = true;
                logSize = 0;
            }
            if (view) {
                startSnapshot(std::move(view));
            } else if (ok && !snapshotRunning && logSize + profileFileBytes > snapshotAfter()) {
                // The log outgrew the state file: the next batch brings a view.
                snapshotWanted = true;
            }
        }
    }

    // The log size past which the state file is written again.
    size_t snapshotAfter() const {
        return options.snapshotLogBytes ? options.snapshotLogBytes : std::max<size_t>(8u << 20, 2 * snapshotSize);
    }

    // Starts the snapshot's thread on the view (the mutex is held).
    void startSnapshot(std::unique_ptr<View> view) {
        if (snapshotter.joinable()) snapshotter.join(); // the last one ended already
        snapshotRunning = true;
        snapshotAbandon = false;
        snapshotter = std::thread([this, shared = std::shared_ptr<View>(std::move(view))]() mutable {
            writeSnapshotInBackground(std::move(shared));
        });
    }

    void writeSnapshotInBackground(std::shared_ptr<View> view) {
        std::string error;
        size_t size = 0;
        const bool ok = writeSnapshotFile(*view, &snapshotAbandon, size, error);
        const unsigned long long folded = view->seq;
        view.reset(); // the records it shared are the live state's own again
        std::unique_lock<std::mutex> lock(mutex);
        if (!ok && !error.empty()) log(error);
        const bool dropPrev = ok && prevLog;
        std::vector<std::string> gone;
        if (ok) {
            snapshotSize = size;
            gone = foldedProfileFiles(folded);
        }
        lock.unlock();
        if (dropPrev) {
            ::unlink(prevLogPath().c_str());
            syncFolderOf(prevLogPath());
        }
        removeProfileFiles(gone);
        lock.lock();
        if (dropPrev) prevLog = false;
        snapshotRunning = false;
        changeReady.notify_all();
    }

    void startLogWriter() {
        if (options.stateFile.empty()) return;
        logWriterStop = false;
        logWriter = std::thread([this] { writeLog(); });
    }

    // Writes what is queued and abandons a snapshot under way (the logs
    // hold all it would have), then writes a small state whole. For a
    // process about to end (`forExit`), a snapshot still under way is not
    // waited for: it may be in the middle of flushing hundreds of megabytes.
    void stopLogWriter(bool forExit = false) {
        if (!logWriter.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            logWriterStop = true;
        }
        changeReady.notify_all();
        logWriter.join();
        snapshotAbandon = true;
        bool snapshotLeft = false;
        if (forExit) {
            std::lock_guard<std::mutex> lock(mutex);
            snapshotLeft = snapshotRunning;
        }
        if (snapshotter.joinable() && !snapshotLeft) snapshotter.join();
        std::lock_guard<std::mutex> lock(mutex);
        // Every change is in the log now. A small state is written whole so
        // that the next start reads no log; a large one is left to the log,
        // so that stopping takes no longer whatever the state's size.
        if (!snapshotLeft && stateBytes() <= static_cast<long long>(kFinalSnapshotBytes)) {
            std::string error;
            if (!snapshotNow(error)) log(error);
        } else if (logSize > 0 || prevLog) {
            log("stopped with the last changes in the state log; the next start folds them into the state file");
        }
        if (logFd >= 0) ::close(logFd);
        logFd = -1;
    }

    // ---- accounts ---------------------------------------------------------

    // A new session of the user. A session adds to the state (in the
    // user's list and in the file's map of sessions): with no room for one,
    // the user's oldest session ends for it, so that a known user still
    // comes back without the state growing.
    std::string newSession(Call& call, const std::string& userId) {
        touch(call, userId);
        std::string token = randomHex(32);
        json& user = *users.at(userId);
        json& list = user["sessions"];
        if (!list.is_array()) list = json::array();
        const long long added =
            2 * (static_cast<long long>(token.size()) + 3) + static_cast<long long>(dumpJson(json(userId)).size()) + 2;
        if (!list.empty() && stateBytes() + added > rules.limits.stateBytes) list.erase(list.begin());
        list.push_back(token);
        while (list.size() > kSessionsPerUser) list.erase(list.begin());
        call.adds = true;
        dirty = true;
        return token;
    }

    std::string findUser(const std::unordered_map<std::string, std::string>& index, const std::string& value) const {
        if (value.empty()) return std::string();
        auto it = index.find(value);
        return it == index.end() ? std::string() : it->second;
    }

    // Users who never bound an address and have not come back for the time
    // the rules give leave, with what they had.
    void expireUsers(Call& call) {
        const long long t = now();
        if ((rules.expireUnboundDays <= 0 && rules.expireBoundDays <= 0) ||
            (lastSweep != std::numeric_limits<long long>::min() && t - lastSweep < 3600))
            return;
        lastSweep = t;
        auto before = [&](int days) {
            return days > 0 ? t - static_cast<long long>(days) * 86400 : std::numeric_limits<long long>::min();
        };
        const long long unbound = before(rules.expireUnboundDays), bound = before(rules.expireBoundDays);
        std::vector<std::string> gone;
        for (const auto& u : users)
            if (u.first != call.userId &&
                u.second->value("lastSeen", t) < (u.second->value("bindId", "").empty() ? unbound : bound))
                gone.push_back(u.first);
        for (const auto& id : gone) {
            touchProfile(call, id);
            // Taken back whole if need be: the orders go with the record.
            for (auto& u : call.undo)
                if (u.id == id && u.withoutOrders) {
                    u.record["account"]["orders"] = std::move((*users.at(id))["account"]["orders"]);
                    u.withoutOrders = false;
                }
            users.erase(id);
            setProfile(id, nullptr);
        }
        if (!gone.empty()) {
            dirty = true;
            log("expired " + std::to_string(gone.size()) + " user(s) not seen for the days the rules give");
        }
    }

    static json emptyPieces() {
        json pieces = json::object();
        for (const auto& id : pieceIds()) pieces[id] = 0;
        return pieces;
    }

    // The card as the game reads it: "10" running, "20" expired, "00" none.
    // These take the record by non-const reference on purpose: a member
    // missing from a hand-edited state then reads as null and fails the
    // request instead of reading past the object.
    json cardObject(json& account) const {
        json& card = account["card"];
        if (!card.is_object()) return json{{"status", "00"}, {"buy_dt", ""}, {"buy_ts", ""}, {"last_accept_dt", ""}};
        return json{{"status", cardActive(account) ? "10" : "20"},
                    {"buy_dt", card["buy_dt"]},
                    {"buy_ts", card["buy_ts"]},
                    {"last_accept_dt", card["last_accept_dt"]}};
    }

    bool cardActive(json& account) const {
        json& card = account["card"];
        long long bought;
        if (!card.is_object() || !dayNumber(card["buy_dt"].get<std::string>(), bought)) return false;
        return chinaDay(now()) - bought < rules.monthlyCardDays;
    }

    json accountRecord(json& account) const {
        json events = json::array();
        for (auto& e : account["events"])
            events.push_back({{"event_id", e["event_id"]}, {"finish_ts", e["finish_ts"]}});
        return json{{"jewel_nums", account["jewel_nums"]},
                    {"perfect_nums", account["perfect_nums"]},
                    {"cum_consume", account["cum_consume"]},
                    {"cum_charge", account["cum_charge"]},
                    {"invalid_flg", account["invalid_flg"]},
                    {"invalid_res", account["invalid_res"]},
                    {"hasSync", true},
                    {"designation_ids", account["designation_ids"]},
                    {"eventFinishedForClientList", events},
                    {"monthly_card", cardObject(account)},
                    {"pieceInfoForClient", account["pieces"]}};
    }

    static bool eventFinished(json& account, const std::string& id) {
        for (auto& e : account["events"])
            if (e["event_id"] == id) return true;
        return false;
    }

    json jewels(json& account) const { return json{{"jewel_nums", account["jewel_nums"]}}; }

    void addJewels(json& account, long long n) {
        account["jewel_nums"] = addClamped(account["jewel_nums"].get<long long>(), n);
    }

    void addPieces(json& account, const std::map<std::string, long long>& pieces) {
        for (const auto& p : pieces)
            account["pieces"][p.first] = addClamped(account["pieces"].value(p.first, 0LL), p.second);
    }

    // ---- requests ---------------------------------------------------------

    json doNewSession(Call& call) {
        const json& body = call.body;
        auto access = body.find("accessToken");
        std::string accessToken;
        if (access != body.end() && !access->is_null()) {
            if (!access->is_string() || access->get_ref<const std::string&>().size() > kMaxIdLength) fail(kBadRequest);
            accessToken = access->get<std::string>();
        }
        auto userData = body.find("userData");
        if (userData != body.end() && !userData->is_null() && !userData->is_object()) fail(kBadRequest);
        std::string deviceId;
        if (userData != body.end() && userData->is_object()) {
            auto device = userData->find("deviceId");
            if (device != userData->end() && !device->is_null()) {
                if (!device->is_string() || device->get_ref<const std::string&>().size() > kMaxIdLength)
                    fail(kBadRequest);
                deviceId = device->get<std::string>();
            }
        }
        std::string userId = findUser(byAccessToken, accessToken);
        call.userId = userId;
        expireUsers(call);
        if (userId.empty()) {
            // An unknown access token (a new device, or a wiped server)
            // gets a new anonymous account, while there is room for one.
            if (static_cast<long long>(users.size()) >= rules.limits.users) fail(kTooManyUsers);
            do userId = randomHex(8);
            while (users.count(userId));
            touch(call, userId);
            call.adds = true;
            users[userId] = std::make_shared<json>(json{{"accessToken", randomHex(32)},
                                                        {"deviceId", deviceId},
                                                        {"bindId", ""},
                                                        {"bindPassword", ""},
                                                        {"profileUdid", ""},
                                                        {"lastUlTs", ""},
                                                        {"account", nullptr},
                                                        {"sessions", json::array()}});
        }
        std::string token = newSession(call, userId);
        json& user = *users.at(userId);
        user["lastSeen"] = now();
        return json{{"user", userId}, {"sessionToken", token}, {"accessToken", user["accessToken"]}};
    }

    json doBind(Call& call) {
        const std::string& userId = textMember(call.body, "userId");
        const std::string& bindId = textMember(call.body, "bindId", 254);
        textMember(call.body, "udid");
        const std::string& password = textMember(call.body, "bindPassword");
        // The game sends a digest of the password, never the password: keep
        // it exactly as sent and refuse anything else.
        if (bindId.empty() || !isUpperHexDigest(password)) fail(kBadRequest);
        json& me = *call.user;
        std::string owner = findUser(byBindId, bindId);
        if (!owner.empty()) {
            const json& o = *users.at(owner);
            if (!equalSecret(o.value("bindPassword", std::string()), password)) fail(kWrongDigest);
            if (owner == call.userId)
                return json{{"userId", owner},
                            {"newSession", call.token},
                            {"newAccess", o["accessToken"]},
                            {"lastUploadTs", o["lastUlTs"]}};
            if (userId == owner) {
                // The player confirmed the move to the account that owns the address.
                std::string token = newSession(call, owner);
                const json& moved = *users.at(owner);
                return json{{"userId", owner},
                            {"newSession", token},
                            {"newAccess", moved["accessToken"]},
                            {"lastUploadTs", moved["lastUlTs"]}};
            }
            return json{{"userId", owner}, {"newSession", ""}, {"newAccess", ""}, {"lastUploadTs", o["lastUlTs"]}};
        }
        if (userId != call.userId) fail(kBadRequest);
        me["bindId"] = bindId;
        me["bindPassword"] = password;
        call.adds = true;
        dirty = true;
        return json{{"userId", call.userId},
                    {"newSession", call.token},
                    {"newAccess", me["accessToken"]},
                    {"lastUploadTs", me["lastUlTs"]}};
    }

    json doProfileUpload(Call& call) {
        const std::string& udid = textMember(call.body, "udid");
        if (call.uploadTooLarge) fail(kProfileTooLarge);
        if (!call.upload) fail(kBadRequest); // no profile, not text, or empty
        json& me = *call.user;
        auto old = profiles.find(call.userId);
        const long long replaced = old != profiles.end() ? profileBytesOf(old->second) : 0;
        if (profileBytes - replaced + profileBytesOf(call.upload) > rules.limits.profileBytes) fail(kProfileStoreFull);
        touchProfile(call, call.userId);
        call.adds = true;
        setProfile(call.userId, call.upload);
        me["profileUdid"] = udid;
        me["lastUlTs"] = nowText();
        dirty = true;
        return json{{"lastUlTs", me["lastUlTs"]}};
    }

    json doProfileDownload(Call& call) {
        textMember(call.body, "device_udid");
        auto profile = profiles.find(call.userId);
        if (profile == profiles.end() || !profile->second) fail(kNoProfile);
        call.replyBody = profile->second;
        return json();
    }

    json doProfileLastTs(Call& call) { return json{{"lastUlTs", (*call.user)["lastUlTs"]}}; }

    json doSysTime(Call&) { return json{{"sysTime", nowText()}}; }

    json doAccountNew(Call& call) {
        json& me = *call.user;
        // An existing record is never overwritten by what a device reports.
        if (me["account"].is_object()) return accountRecord(me["account"]);
        const json& body = call.body;
        json account = {{"jewel_nums", amountMember(body, "jewel_nums")},
                        {"perfect_nums", amountMember(body, "perfect_nums")},
                        {"cum_consume", amountMember(body, "cum_consume")},
                        {"cum_charge", amountMember(body, "cum_charge")},
                        {"invalid_flg", ""},
                        {"invalid_res", ""},
                        {"designation_ids", json::array()},
                        {"events", json::array()},
                        {"card", nullptr},
                        {"pieces", emptyPieces()},
                        {"bosses", json::array()},
                        {"orders", json::object()}};
        auto designations = body.find("designation_ids");
        if (designations == body.end() || !designations->is_array()) fail(kBadRequest);
        for (const auto& d : *designations) {
            if (!d.is_string()) fail(kBadRequest);
            const auto& ids = designationIds();
            if (std::find(ids.begin(), ids.end(), d.get<std::string>()) != ids.end() &&
                std::find(account["designation_ids"].begin(), account["designation_ids"].end(), d) ==
                    account["designation_ids"].end())
                account["designation_ids"].push_back(d);
        }
        auto events = body.find("event_ids");
        if (events == body.end() || !events->is_array() || events->size() > 1000) fail(kBadRequest);
        for (const auto& e : *events) {
            if (!e.is_string() || e.get_ref<const std::string&>().size() > kMaxIdLength) fail(kBadRequest);
            if (!e.get_ref<const std::string&>().empty() && !eventFinished(account, e.get<std::string>()))
                account["events"].push_back({{"event_id", e}, {"finish_ts", nowText()}});
        }
        auto card = body.find("monthly_card");
        if (card != body.end()) {
            if (!card->is_object()) fail(kBadRequest);
            for (const char* key : {"status", "buy_dt", "buy_ts", "last_accept_dt"})
                if (card->contains(key) && !(*card)[key].is_string()) fail(kBadRequest);
            long long day;
            if (card->value("status", std::string()) == "10" && dayNumber(card->value("buy_dt", std::string()), day)) {
                std::string accepted = card->value("last_accept_dt", std::string());
                long long acceptedDay;
                if (!dayNumber(accepted, acceptedDay)) accepted.clear();
                account["card"] = {{"buy_dt", (*card)["buy_dt"]},
                                   {"buy_ts", card->value("buy_ts", std::string()).substr(0, kMaxIdLength)},
                                   {"last_accept_dt", accepted}};
            }
        }
        me["account"] = account;
        call.adds = true;
        dirty = true;
        return accountRecord(me["account"]);
    }

    json doAccountInfo(Call& call) { return accountRecord(*call.account); }

    json doAccountPerfect(Call& call) { return json{{"perfect_nums", (*call.account)["perfect_nums"]}}; }

    json doTenAward(Call& call) {
        addJewels(*call.account, rules.tenAwardJewels);
        dirty = true;
        return jewels(*call.account);
    }

    json doTitanHades(Call& call) { return jewels(*call.account); }

    json doMonthlyInfo(Call& call) { return json{{"monthly_card", cardObject(*call.account)}}; }

    json doMonthlyAccept(Call& call) {
        json& account = *call.account;
        if (!cardActive(account)) fail(kNoMonthlyCard);
        std::string today = todayText();
        if (account["card"]["last_accept_dt"] == today) fail(kAlreadyDone);
        addJewels(account, rules.monthlyCardDailyJewels);
        account["card"]["last_accept_dt"] = today;
        dirty = true;
        return jewels(account);
    }

    json doDesignationFinish(Call& call) {
        const std::string& id = textMember(call.body, "designation_id");
        auto rule = rules.designationJewels.find(id);
        if (rule == rules.designationJewels.end()) fail(kUnknownItem);
        json& account = *call.account;
        json& done = account["designation_ids"];
        if (std::find(done.begin(), done.end(), id) != done.end()) fail(kAlreadyDone);
        done.push_back(id);
        addJewels(account, rule->second);
        dirty = true;
        return jewels(account);
    }

    json doBossChallenge(Call& call) {
        const std::string& map = textMember(call.body, "map");
        auto rule = rules.bossRewards.find(map);
        if (rule == rules.bossRewards.end()) fail(kUnknownItem);
        json& account = *call.account;
        json& done = account["bosses"];
        if (std::find(done.begin(), done.end(), map) != done.end()) fail(kAlreadyDone);
        done.push_back(map);
        addJewels(account, rule->second.jewels);
        addPieces(account, rule->second.pieces);
        dirty = true;
        return jewels(account);
    }

    // The user's view of an activity: in each chain of events, the first one
    // not yet finished (or the last one when all are).
    json doEventList(Call& call) {
        json* account = (*call.user)["account"].is_object() ? &(*call.user)["account"] : nullptr;
        json list = json::array();
        if (!rules.activities) return json{{"eventCategoryForClientList", list}};
        for (const auto& activity : *rules.activities) {
            json shown = activity;
            shown["events"] = json::array();
            for (const auto& e : activity["events"]) {
                std::string pre = e.value("preEventId", std::string("void"));
                if (rules.events.count(pre)) continue; // reached through its predecessor
                const EventRule* rule = &rules.events.at(e["id"].get<std::string>());
                while (account && eventFinished(*account, rule->id) && !rule->nextId.empty())
                    rule = &rules.events.at(rule->nextId);
                shown["events"].push_back(*rule->object);
            }
            list.push_back(shown);
        }
        return json{{"eventCategoryForClientList", list}};
    }

    json doEventFinish(Call& call) {
        const std::string& id = textMember(call.body, "eventId");
        auto found = rules.events.find(id);
        if (found == rules.events.end()) fail(kUnknownItem);
        const EventRule& rule = found->second;
        json& account = *call.account;
        // Finishing pays once: a repeated request (a lost reply, a second
        // device) is refused, never paid again.
        if (eventFinished(account, id)) fail(kAlreadyDone);
        // The quantities the server counts itself are checked; the others
        // are measured on the device.
        long long have = -1;
        switch (rule.conditionType) {
        case 0:
            have = account["cum_charge"].get<long long>() >= 1 ? rule.standard : -1;
            break;
        case 1:
            have = account["cum_charge"].get<long long>();
            break;
        case 3:
            have = account["cum_consume"].get<long long>();
            break;
        case 15:
        case 16:
        case 17:
        case 18:
            have = account["pieces"].value(pieceIds()[static_cast<size_t>(rule.conditionType - 15)], 0LL);
            break;
        default:
            have = rule.standard;
            break;
        }
        if (have < rule.standard) fail(kConditionNotMet);
        account["events"].push_back({{"event_id", id}, {"finish_ts", nowText()}});
        addJewels(account, rule.jewels);
        addPieces(account, rule.pieces);
        dirty = true;
        json post = rule.nextId.empty() ? json(nullptr) : *rules.events.at(rule.nextId).object;
        return json{{"jewel_nums", account["jewel_nums"]}, {"postEvent", post}};
    }

    json pieceObject(json& account, const std::string& id) const {
        return json{{"piece_id", id}, {"piece_nums", account["pieces"].value(id, 0LL)}};
    }

    json doPieceInfo(Call& call) {
        json list = json::array();
        for (const auto& id : pieceIds()) list.push_back(pieceObject(*call.account, id));
        return json{{"pieceInfoForClientList", list}};
    }

    const std::string& pieceMember(const json& body) {
        const std::string& id = textMember(body, "piece_id");
        const auto& ids = pieceIds();
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) fail(kUnknownItem);
        return id;
    }

    json doPieceGet(Call& call) {
        const std::string& id = pieceMember(call.body);
        long long n = amountMember(call.body, "piece_nums");
        if (n < 1 || n > rules.pieceGetMax) fail(kBadRequest);
        addPieces(*call.account, {{id, n}});
        dirty = true;
        return json{{"pieceInfoForClient", pieceObject(*call.account, id)}};
    }

    json doPieceExchange(Call& call) {
        const std::string& id = pieceMember(call.body);
        auto cost = rules.pieceExchangeCost.find(id);
        if (cost == rules.pieceExchangeCost.end()) fail(kUnknownItem);
        json& account = *call.account;
        long long have = account["pieces"].value(id, 0LL);
        if (have < cost->second) fail(kTooFewPieces);
        account["pieces"][id] = have - cost->second;
        dirty = true;
        return json{{"pieceInfoForClient", pieceObject(account, id)}};
    }

    json orderReply(json& account) const {
        return json{{"jewel_nums", account["jewel_nums"]}, {"cum_consume", account["cum_consume"]}};
    }

    const std::string& orderMember(const json& body) {
        const std::string& id = textMember(body, "order_id");
        if (id.empty()) fail(kBadRequest);
        return id;
    }

    // Charges an order once. The same order sent again (a re-send after a
    // lost reply) is answered as it was, without a second charge; an order id
    // used for something else is refused.
    json charge(Call& call, const std::string& orderId, const json& order, long long price,
                const Rules::Product* product) {
        json& account = *call.account;
        json& orders = account["orders"];
        if (orders.contains(orderId)) {
            json& old = orders[orderId];
            if (old["kind"] == order["kind"] && old["item"] == order["item"] && old["amount"] == order["amount"])
                return orderReply(account);
            fail(kAlreadyDone);
        }
        if (static_cast<long long>(orders.size()) >= rules.limits.ordersPerPlayer) fail(kTooManyOrders);
        long long have = account["jewel_nums"].get<long long>();
        if (price > have) fail(kTooFewJewels);
        account["jewel_nums"] = have - price;
        account["cum_consume"] = addClamped(account["cum_consume"].get<long long>(), price);
        json stored = order;
        stored["ts"] = nowText();
        orders[orderId] = stored;
        call.adds = true;
        for (auto& u : call.undo)
            if (u.id == call.userId) u.addedOrders.push_back(orderId);
        if (product && product->monthlyCard) {
            std::string accepted;
            if (account["card"].is_object()) accepted = account["card"]["last_accept_dt"].get<std::string>();
            account["card"] = {
                {"buy_dt", todayText()}, {"buy_ts", std::to_string(now())}, {"last_accept_dt", accepted}};
        }
        dirty = true;
        return orderReply(account);
    }

    json doProductBuy(Call& call) {
        const std::string& productId = textMember(call.body, "product_id");
        const std::string& orderId = orderMember(call.body);
        auto product = rules.products.find(productId);
        json& orders = (*call.account)["orders"];
        if (product == rules.products.end() && !orders.contains(orderId)) fail(kUnknownItem);
        long long price = product == rules.products.end() ? 0 : product->second.price;
        json order = {{"kind", "buy"}, {"item", productId}, {"amount", price}};
        if (orders.contains(orderId)) order["amount"] = orders[orderId]["amount"]; // prices may change meanwhile
        return charge(call, orderId, order, price, product == rules.products.end() ? nullptr : &product->second);
    }

    json doJewelConsume(Call& call) {
        long long amount = amountMember(call.body, "jewel_nums");
        const std::string& orderId = orderMember(call.body);
        if (amount < 1) fail(kBadRequest);
        json order = {{"kind", "consume"}, {"item", ""}, {"amount", amount}};
        return charge(call, orderId, order, amount, nullptr);
    }

    json doOrderQuery(Call& call) {
        const std::string& orderId = orderMember(call.body);
        if (!(*call.account)["orders"].contains(orderId)) fail(kUnknownOrder);
        return orderReply(*call.account);
    }

    json doGiftList(Call&) { return json{{"onSaleGiftForClientList", rules.gifts ? *rules.gifts : json::array()}}; }

    json doNotice(Call& call) {
        textMember(call.body, "version");
        return json{{"text", rules.noticeText}};
    }

    // ---- HTTP -------------------------------------------------------------

    HttpReply serverError(int& code) {
        code = 500;
        return jsonReply(500, "Internal Server Error", json::object());
    }

    HttpReply game(const Route& route, const RecordedRequest& req, int& code) {
        // Nesting is bounded before parsing: the game's bodies are flat, and
        // a parser that builds the objects recurses once per level.
        if (!nestingWithin(req.body, kMaxNesting)) {
            log("refused a body nested deeper than " + std::to_string(kMaxNesting) + " levels");
            code = kBadRequest;
            return jsonReply(200, "OK", errorObject(kBadRequest));
        }
        // A profile is made ready for storing before the lock. A profile of
        // plain text (the game's is Base64) is taken out of the body as it
        // stands, and the rest parsed without it: a parser would build the
        // megabytes a character at a time, and writing them out again as
        // JSON would take as long.
        std::shared_ptr<const std::string> upload;
        bool uploadTooLarge = false;
        json body;
        size_t begin = 0, end = 0;
        if (route.handler == &Impl::doProfileUpload && topLevelString(req.body, "profile", begin, end) &&
            plainAsciiString(req.body, begin, end)) {
            if (end - begin - 2 > kMaxPackedProfileBytes)
                uploadTooLarge = true;
            else if (end - begin > 2)
                upload = profileReply(req.body.substr(begin, end - begin));
            std::string rest;
            rest.reserve(req.body.size() - (end - begin) + 2);
            rest.append(req.body, 0, begin).append("\"\"").append(req.body, end, std::string::npos);
            body = json::parse(rest, nullptr, false);
        } else {
            body = json::parse(req.body, nullptr, false);
        }
        std::shared_ptr<Commit> commit;
        json result;
        int error = 0;
        Call call(body);
        call.upload = std::move(upload);
        call.uploadTooLarge = uploadTooLarge;
        if (route.handler == &Impl::doProfileUpload && body.is_object() && !call.upload && !call.uploadTooLarge) {
            auto profile = body.find("profile");
            if (profile != body.end() && profile->is_string() && !profile->get_ref<const std::string&>().empty()) {
                std::string& text = profile->get_ref<std::string&>();
                if (text.size() > kMaxPackedProfileBytes) {
                    call.uploadTooLarge = true;
                } else {
                    call.upload = profileReply(dumpJson(*profile));
                }
                std::string().swap(text);
            }
        }
        // A large profile goes to a file of its own before its (short) log
        // line; a small one in the line itself.
        if (call.upload && !options.stateFile.empty() && profileLiteral(*call.upload).size() > kFiledProfileBytes) {
            call.uploadFile = writeProfileFile(*call.upload);
            if (call.uploadFile.empty()) {
                log("cannot write a profile file in " + profileDir() + ": " + std::strerror(errno));
                return serverError(code);
            }
        }
        if (route.writes && route.needsSession && body.is_object()) ownRecordOf(body);
        {
            std::lock_guard<std::mutex> lock(mutex);
            dirty = false;
            const long long bytesBefore = stateBytes();
            try {
                if (body.is_discarded() || !body.is_object()) fail(kBadRequest);
                if (route.needsSession) {
                    auto token = body.find("sessionToken");
                    if (token == body.end() || !token->is_string()) fail(kBadSession);
                    auto session = sessions.find(token->get<std::string>());
                    if (session == sessions.end()) fail(kBadSession);
                    call.token = session->first;
                    call.userId = session->second;
                    auto user = users.find(call.userId);
                    if (user == users.end()) fail(kBadSession);
                    auto game = body.find("gameId");
                    if (game == body.end() || *game != kGameId) fail(kBadRequest);
                    const json& found = *user->second;
                    auto account = found.find("account");
                    if (route.needsAccount && (account == found.end() || !account->is_object())) fail(kNoAccount);
                    // A request that writes changes a record of its own; one
                    // that reads shares the record with a snapshot under way
                    // (and reads members the state always holds).
                    if (route.writes) touch(call, call.userId);
                    call.user = users.at(call.userId).get();
                    if (route.needsAccount) call.account = &(*call.user)["account"];
                }
                result = (this->*route.handler)(call);
                if (dirty) {
                    std::vector<std::pair<std::string, Size>> sized;
                    const long long recordBytesBefore = recordBytes;
                    for (auto& u : call.undo) {
                        auto it = users.find(u.id);
                        reindex(u.id, u.existed ? &u.record : nullptr, it != users.end() ? it->second.get() : nullptr);
                        auto known = sizes.find(u.id);
                        sized.emplace_back(u.id, known != sizes.end() ? known->second : Size{});
                        measure(u.id, !u.withoutOrders, u.addedOrders);
                    }
                    // The state as a whole stays within its limit: a change
                    // that adds to it and would leave it larger than that is
                    // refused (one that makes it smaller passes; what a
                    // record holds besides is bounded by the rules).
                    const long long bytesAfter = stateBytes();
                    if (call.adds && bytesAfter > rules.limits.stateBytes && bytesAfter > bytesBefore) {
                        for (const auto& s : sized)
                            if (s.second.base || s.second.orders)
                                sizes[s.first] = s.second;
                            else
                                sizes.erase(s.first);
                        recordBytes = recordBytesBefore;
                        fail(kStateFull);
                    }
                    Text members = userMembers(call.undo, call.userId, call.uploadFile);
                    const bool filed =
                        profiles.count(call.userId) && !call.uploadFile.empty() && profiles[call.userId] == call.upload;
                    commit =
                        record(std::move(members), call.undo, {}, filed ? std::move(call.uploadFile) : std::string(),
                               filed ? call.upload->size() : 0);
                    if (filed) call.uploadFile.clear();
                } else if (!call.userId.empty() && tellsOfTheRecord(route)) {
                    commit = unsettled(userCommit, call.userId);
                }
            } catch (const ApiError& e) {
                undoUsers(call.undo);
                error = e.code;
                // "Already received" tells of a change that may still wait
                // for its flush.
                if (!call.userId.empty()) commit = unsettled(userCommit, call.userId);
            } catch (const std::exception& e) {
                // A state edited by hand into a shape the server cannot use.
                log(std::string("request failed: ") + e.what());
                undoUsers(call.undo);
                if (!call.uploadFile.empty()) ::unlink((profileDir() + "/" + call.uploadFile).c_str());
                return serverError(code);
            }
        }
        // A profile file no change names (the upload was refused).
        if (!call.uploadFile.empty()) ::unlink((profileDir() + "/" + call.uploadFile).c_str());
        // The reply is made without the lock, and given once the change
        // it tells of is on disk.
        if (!waitFor(commit)) return serverError(code);
        if (error) {
            code = error;
            return jsonReply(200, "OK", errorObject(error));
        }
        if (call.replyBody) {
            HttpReply reply = jsonReply(200, "OK", json());
            reply.body.clear();
            reply.sharedBody = std::move(call.replyBody);
            return reply;
        }
        return jsonReply(200, "OK", result);
    }

    HttpReply leaderboard(const RecordedRequest& req, int& code) {
        std::map<std::string, std::string> form;
        auto refuse = [&](int status, const char* reason, int error) {
            code = error;
            return jsonReply(status, reason, errorObject(error));
        };
        if (!parseForm(req.body, form) || form.size() != 4 || !form.count("player") || !form.count("score") ||
            !form.count("nonce") || !form.count("hash"))
            return refuse(400, "Bad Request", kBadRequest);
        const std::string& player = form["player"];
        const std::string& scoreText = form["score"];
        long long score = -1;
        if (!scoreText.empty() && scoreText.size() <= 10 &&
            std::all_of(scoreText.begin(), scoreText.end(), [](char c) { return c >= '0' && c <= '9'; }))
            score = std::stoll(scoreText);
        // Names are kept as sent, so they must be text: bytes that are not
        // UTF-8 would be merged into one replacement character on disk.
        if (player.empty() || player.size() > kMaxIdLength || score < 0 || score > kMaxAmount ||
            std::to_string(score) != scoreText || form["nonce"].size() > kMaxIdLength || form["hash"].size() > 128)
            return refuse(400, "Bad Request", kBadRequest);
        if (!isCleanUtf8(player)) {
            log("refused a leaderboard name that is not UTF-8 text");
            return refuse(400, "Bad Request", kBadRequest);
        }
        std::string expected = leaderboardDigest(player, scoreText, form["nonce"], options.leaderboardSalt);
        if (!equalSecret(expected, form["hash"])) return refuse(403, "Forbidden", kWrongDigest);

        std::shared_ptr<Commit> commit;
        json result;
        {
            std::lock_guard<std::mutex> lock(mutex);
            const long long* entry = board.find(player);
            long long best = entry ? *entry : -1;
            if (!entry && static_cast<long long>(board.size()) >= rules.limits.leaderboardEntries) {
                code = kLeaderboardFull;
                return jsonReply(403, "Forbidden", errorObject(kLeaderboardFull));
            }
            if (!entry && stateBytes() + Board::entryBytes(player) > rules.limits.stateBytes) {
                code = kStateFull;
                return jsonReply(403, "Forbidden", errorObject(kStateFull));
            }
            if (score > best) {
                BoardUndo undo{player, entry != nullptr, best};
                board.set(player, score);
                best = score;
                Text members;
                members += ",\"l\":{" + dumpJson(json(player)) + ":" + std::to_string(score) + "}";
                std::vector<UserUndo> noUsers;
                commit = record(std::move(members), noUsers, {undo});
            } else {
                commit = unsettled(boardCommit, player);
            }
            const long long higher = board.higherThan(best);
            result = json{{"rank", higher + 1}, {"total", static_cast<long long>(board.size())}};
        }
        if (!waitFor(commit)) return serverError(code);
        return jsonReply(200, "OK", result);
    }

    HttpReply handle(const RecordedRequest& req) {
        if (!ready.load()) {
            // Listening while the state is read: the client tries again.
            HttpReply r = HttpReply::text(503, "Service Unavailable", "starting");
            r.headers.emplace_back("Retry-After", "1");
            return r;
        }
        std::string path = req.target.substr(0, req.target.find('?'));
        // A base address with a trailing slash before "/leaderboard".
        while (path.compare(0, 2, "//") == 0) path.erase(0, 1);
        int code = 0;
        HttpReply reply;
        try {
            reply = route(req, path, code);
        } catch (const std::exception& e) {
            // A leaderboard edited by hand into a shape the server cannot use.
            log(std::string("request failed: ") + e.what());
            reply = jsonReply(500, "Internal Server Error", json::object());
        }
        std::string line = req.method + " " + path + " -> " + std::to_string(reply.status);
        if (code && code != 500) line += " error " + std::to_string(code);
        log(line);
        if (options.beforeReply) options.beforeReply(path);
        return reply;
    }

    HttpReply route(const RecordedRequest& req, const std::string& path, int& code) {
        const bool get = req.method == "GET" || req.method == "HEAD";
        if (path == "/version") {
            if (!get) return HttpReply::text(405, "Method Not Allowed", "");
            return jsonReply(200, "OK", json{{"version", "4.4.0"}});
        }
        if (path == kAdLimitsPath) {
            if (!get) return HttpReply::text(405, "Method Not Allowed", "");
            HttpReply r = HttpReply::text(200, "OK", dumpJson(rules.adLimits ? *rules.adLimits : json::object()));
            return r;
        }
        if (path == "/leaderboard") {
            if (req.method != "POST") return HttpReply::text(405, "Method Not Allowed", "");
            return leaderboard(req, code);
        }
        for (const Route* r = kRoutes; r->path; ++r) {
            if (path.size() == std::strlen(r->path) + 1 && path[0] == '/' &&
                path.compare(1, std::string::npos, r->path) == 0) {
                if (req.method != "POST") return HttpReply::text(405, "Method Not Allowed", "");
                return game(*r, req, code);
            }
        }
        return HttpReply::text(404, "Not Found", "");
    }
};

const GameServer::Impl::Route GameServer::Impl::kRoutes[] = {
    {"newSession", false, false, true, &Impl::doNewSession},
    {"bind", true, false, true, &Impl::doBind},
    {"profile/upload", true, false, true, &Impl::doProfileUpload},
    {"profile/download", true, false, false, &Impl::doProfileDownload},
    {"profile/lastTS", true, false, false, &Impl::doProfileLastTs},
    {"sysTime", true, false, false, &Impl::doSysTime},
    {"account/new", true, false, true, &Impl::doAccountNew},
    {"account/info", true, true, false, &Impl::doAccountInfo},
    {"account/perfect", true, true, false, &Impl::doAccountPerfect},
    {"account/tenAward", true, true, true, &Impl::doTenAward},
    {"titan/hades", true, true, false, &Impl::doTitanHades},
    {"monthly/info", true, true, false, &Impl::doMonthlyInfo},
    {"monthly/accept", true, true, true, &Impl::doMonthlyAccept},
    {"designation/finish", true, true, true, &Impl::doDesignationFinish},
    {"boss/XChallenge", true, true, true, &Impl::doBossChallenge},
    {"event/list", true, false, false, &Impl::doEventList},
    {"event/finish", true, true, true, &Impl::doEventFinish},
    {"piece/info", true, true, false, &Impl::doPieceInfo},
    {"piece/get", true, true, true, &Impl::doPieceGet},
    {"piece/exchange", true, true, true, &Impl::doPieceExchange},
    {"product/buy", true, true, true, &Impl::doProductBuy},
    {"account/jewelConsume", true, true, true, &Impl::doJewelConsume},
    {"product/orderQuery", true, true, false, &Impl::doOrderQuery},
    {"gift/list", true, false, false, &Impl::doGiftList},
    {"notice/fetch", true, false, false, &Impl::doNotice},
    {nullptr, false, false, false, nullptr},
};

GameServer::GameServer(ServerOptions options) : _impl(std::make_unique<Impl>()) {
    _impl->options = std::move(options);
    _impl->offset = _impl->options.clockOffsetSeconds;
}

GameServer::~GameServer() {
    stop();
}

bool GameServer::start(std::string* error) {
    std::string why;
    Impl& d = *_impl;
    auto failed = [&](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };
    if (d.running) return true;
    d.rules = Rules::defaults();
    if (!d.options.rulesFile.empty() && !Rules::load(d.options.rulesFile, d.rules, why)) return failed(why);
    if (d.options.tlsCertFile.empty() != d.options.tlsKeyFile.empty())
        return failed("TLS needs both a certificate and a key file");
    std::string cert, key;
    if (!d.options.tlsCertFile.empty() &&
        (!readFile(d.options.tlsCertFile, cert) || !readFile(d.options.tlsKeyFile, key)))
        return failed("cannot read the TLS certificate or key");
    d.ready = false;
    localhttp::ServiceLimits limits;
    limits.request.maxBody = kMaxBody;
    limits.maxConnections = d.options.maxConnections;
    limits.workers = d.options.workers;
    limits.bulkWorkers = d.options.bulkWorkers;
    limits.readTimeout = d.options.readTimeout;
    limits.idleTimeout = d.options.idleTimeout;
    limits.writeTimeout = d.options.readTimeout;
    limits.drainTime = d.options.drainTime;
    limits.memoryBudget = d.options.memoryBudget;
    limits.maxPerPeer = d.options.maxPerPeer;
    limits.busyIdleTimeout = d.options.busyIdleTimeout;
    d.http = std::make_unique<localhttp::EventServer>([&d](const RecordedRequest& req) { return d.handle(req); },
                                                      limits, d.options.log);
    if (!cert.empty() && !d.http->enableTls(cert, key)) {
        d.http.reset();
        return failed("the TLS certificate or key is not usable PEM");
    }
    if (!d.http->start("127.0.0.1", d.options.port)) {
        d.http.reset();
        return failed("cannot listen on 127.0.0.1:" + std::to_string(d.options.port));
    }
    // The state is read once the server listens (a large one takes seconds):
    // meanwhile every request is told "starting".
    if (d.options.listening) d.options.listening(baseUrl());
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        if (!d.loadState(why)) {
            if (d.logFd >= 0) ::close(d.logFd);
            d.logFd = -1;
            d.http->stop();
            d.http.reset();
            return failed(why);
        }
    }
    d.startLogWriter();
    d.running = true;
    d.ready = true;
    return true;
}

void GameServer::stop() {
    if (!_impl->running) return;
    // Requests already read are answered (their changes on disk), then the
    // log writer ends with a last snapshot.
    _impl->http->stop();
    _impl->stopLogWriter();
    _impl->running = false;
    _impl->ready = false;
}

void GameServer::stopForExit() {
    if (!_impl->running) return;
    _impl->http->stop();
    _impl->stopLogWriter(true);
    _impl->running = false;
    _impl->ready = false;
}

bool GameServer::ready() const {
    return _impl->ready.load();
}

uint16_t GameServer::port() const {
    return _impl->http ? _impl->http->port() : 0;
}

std::string GameServer::baseUrl() const {
    if (!_impl->http) return std::string();
    std::string url = _impl->http->url("/");
    url.pop_back();
    return url;
}

void GameServer::setClockOffset(long long seconds) {
    _impl->offset = seconds;
}

long long GameServer::clockOffset() const {
    return _impl->offset.load();
}

} // namespace gameserver
