#include "game/core/profile/ProfileScan.h"

#include "engine/base/StringUtils.h"
#include "engine/files/Base64.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qm {

const ProfileSection kProfileSections[16] = {
    {"gndjeud48bs", 'd'},    {"dkkkvdnhgjtd", 'd'}, {"kfkjbnn44gfkj", 'd'}, {"grgbdsserefs", 'a'},
    {"ujfhvndjnjn", 'd'},    {"vkzbdata", 'a'},     {"gdmmbdyrjfk", 'a'},   {"gkdmmbb36ddk", 'd'},
    {"gkdmmbb36ddk_2", 'd'}, {"gjejncjfheh", 'a'},  {"kdmmvnntsi", 'a'},    {"jgikmacbgter", 'd'},
    {"ifhomeghnf", 'd'},     {"jfjdhn3gmpxc", 'd'}, {"jjjfurhsnn", 'd'},    {"poraefodrfdp", 'a'},
};
const char* const kRequiredProfileSections[2] = {"dkkkvdnhgjtd", "kfkjbnn44gfkj"};

namespace {

inline bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// The printer's layout (the game's save-file printer): each element on a
// line of its own, indented by four blanks a level, a container's end tag on
// a line of its own too. The document around the root dictionary: the
// declaration, the document type (which the printer follows with an empty
// line), "<plist version=\"1.0\">", "</plist>" (a line each) and the final
// NUL. The root dictionary is at depth 1.
constexpr size_t kDocumentBytes = 39 + 104 + 1 + 22 + 9 + 1;

size_t indent(size_t depth) {
    return 4 * depth;
}

// The printed digits of an integer.
size_t integerBytes(long long n) {
    size_t bytes = n < 0 ? 2 : 1;
    for (unsigned long long rest = n < 0 ? 0ull - static_cast<unsigned long long>(n) : n; rest >= 10; rest /= 10)
        ++bytes;
    return bytes;
}

// The bytes of the UTF-8 form of a character reference, as the parser
// writes it (0 when the reference is none it reads).
size_t referenceBytes(const std::string& entity) {
    // entity holds what lies between '&' and ';'.
    if (entity == "amp" || entity == "lt" || entity == "gt" || entity == "quot" || entity == "apos") return 1;
    if (entity.size() < 2 || entity[0] != '#') return 0;
    const bool hex = entity[1] == 'x';
    const char* digits = entity.c_str() + (hex ? 2 : 1);
    if (*digits == '\0') return 0;
    char* end = nullptr;
    const unsigned long code = std::strtoul(digits, &end, hex ? 16 : 10);
    if (end == nullptr || *end != '\0') return 0;
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// The decoded byte a named reference stands for (0 for a character
// reference, whose bytes only count).
char referenceChar(const std::string& entity) {
    if (entity == "amp") return '&';
    if (entity == "lt") return '<';
    if (entity == "gt") return '>';
    if (entity == "quot") return '"';
    if (entity == "apos") return '\'';
    if (entity.size() >= 2 && entity[0] == '#') {
        const bool hex = entity[1] == 'x';
        const unsigned long code = std::strtoul(entity.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
        return code < 0x80 ? static_cast<char>(code) : 'x';
    }
    return 0;
}

// The elements of a property list, by the name of a tag.
enum class Element { Other, Dict, Array, Plist, Key, String, Integer, Real, True, False };

Element elementNamed(const char* name, size_t length) {
    // A few bytes each: compared here, not through a call per word.
    auto is = [&](const char* word) {
        for (size_t i = 0; i < length; ++i)
            if (name[i] != word[i]) return false;
        return true;
    };
    switch (length) {
    case 3:
        return is("key") ? Element::Key : Element::Other;
    case 4:
        return is("dict") ? Element::Dict : is("real") ? Element::Real : is("true") ? Element::True : Element::Other;
    case 5:
        return is("array")   ? Element::Array
               : is("plist") ? Element::Plist
               : is("false") ? Element::False
                             : Element::Other;
    case 6:
        return is("string") ? Element::String : Element::Other;
    case 7:
        return is("integer") ? Element::Integer : Element::Other;
    default:
        return Element::Other;
    }
}

// The bytes of a real as the printer writes it ("%.7f"), without printing
// it: a sign, the integer part and seven decimals. Only a fraction so near
// the next integer that the rounding may carry into it is printed.
size_t realBytes(double value) {
    const double magnitude = std::fabs(value);
    const double whole = std::floor(magnitude);
    if (magnitude - whole > 0.9999999) {
        char digits[64];
        return static_cast<size_t>(std::max(std::snprintf(digits, sizeof(digits), "%.7f", value), 0));
    }
    return (std::signbit(value) ? 1 : 0) + integerBytes(static_cast<long long>(whole)) + 1 + 7;
}

// The longest reference the parser decodes ("&#x10FFFF;" and the like).
constexpr size_t kMaxEntityBytes = 12;
// The bytes of a number's text that its reading looks at (the reader copies
// 255 of them).
constexpr size_t kKeptNumberBytes = 300;
// The longest key a check needs whole: the section names.
constexpr size_t kKeptKeyBytes = 32;

} // namespace

bool ProfileTextScan::print(size_t bytes) {
    _printed += bytes;
    if (_storeDepth != 0 || _storeValue) _storePrinted += bytes;
    if (_printed > kMaxUnpackedProfileBytes || _storePrinted > kMaxRestoredStoreBytes)
        return refuse(ProfileRefusal::TooLarge);
    return true;
}

bool ProfileTextScan::countEntry() {
    if (_tables.empty()) return true;
    Table& table = _tables.back();
    ++table.entries;
    if (++_entries > kMaxProfileValues) return refuse(ProfileRefusal::TooLarge);
    if (table.entries <= (table.collection ? kMaxCollectionZombies : kMaxTableEntries)) return true;
    return refuse(table.collection ? ProfileRefusal::TooManyZombies : ProfileRefusal::TooLarge);
}

bool ProfileTextScan::textByte(char c) {
    if (_textEnded) return true;
    if (c == '\0') {
        _textEnded = true;
        return true;
    }
    ++_textBytes;
    _textPrinted += c == '&' ? 5 : (c == '<' || c == '>') ? 4 : 1;
    if (_text == Text::Key && _key.size() < kKeptKeyBytes) _key.push_back(c);
    if ((_text == Text::Integer || _text == Text::Real) && _number.size() < kKeptNumberBytes) _number.push_back(c);
    if (_text == Text::Key && _textBytes > kMaxProfileKeyBytes) return refuse(ProfileRefusal::TooLarge);
    if (_text == Text::String && _textBytes > kMaxProfileTextBytes) return refuse(ProfileRefusal::TooLarge);
    return true;
}

bool ProfileTextScan::takeText(const char* at, size_t length) {
    if (_text == Text::None) return true;
    const char* const end = at + length;
    while (at < end) {
        if (_inEntity) {
            const char c = *at++;
            if (c != ';' && _entity.size() < kMaxEntityBytes) {
                _entity.push_back(c);
                continue;
            }
            _inEntity = false;
            const size_t bytes = c == ';' ? referenceBytes(_entity) : 0;
            if (bytes == 0) {
                // Not a reference the parser reads: its bytes stay as they are.
                if (!textByte('&')) return false;
                for (char e : _entity)
                    if (!textByte(e)) return false;
                if (!textByte(c)) return false;
                continue;
            }
            const char decoded = referenceChar(_entity);
            if (decoded != 0) {
                if (!textByte(decoded)) return false;
            } else {
                for (size_t i = 0; i < bytes; ++i)
                    if (!textByte('x')) return false;
            }
            continue;
        }
        // The run up to a reference, and whether it holds a NUL or a '>'
        // (counted a byte at a time): one pass, as most texts are a few
        // bytes long.
        const char* plainEnd = at;
        bool plain = !_textEnded;
        while (plainEnd < end && *plainEnd != '&') {
            plain = plain && *plainEnd != '\0' && *plainEnd != '>';
            ++plainEnd;
        }
        const char* const amp = plainEnd < end ? plainEnd : nullptr;
        const size_t n = static_cast<size_t>(plainEnd - at);
        if (plain) {
            // A plain run: counted at once.
            _textBytes += n;
            _textPrinted += n;
            if (_text == Text::Key && _key.size() < kKeptKeyBytes)
                _key.append(at, std::min(n, kKeptKeyBytes - _key.size()));
            if ((_text == Text::Integer || _text == Text::Real) && _number.size() < kKeptNumberBytes)
                _number.append(at, std::min(n, kKeptNumberBytes - _number.size()));
            if (_text == Text::Key && _textBytes > kMaxProfileKeyBytes) return refuse(ProfileRefusal::TooLarge);
            if (_text == Text::String && _textBytes > kMaxProfileTextBytes) return refuse(ProfileRefusal::TooLarge);
        } else {
            for (const char* c = at; c < plainEnd; ++c)
                if (!textByte(*c)) return false;
        }
        at = plainEnd;
        if (amp != nullptr) {
            _inEntity = true;
            _entity.clear();
            ++at;
        }
    }
    return true;
}

bool ProfileTextScan::endText() {
    if (_inEntity) {
        // A '&' left open at the end tag stays as it was.
        _inEntity = false;
        if (!textByte('&')) return false;
        for (char e : _entity)
            if (!textByte(e)) return false;
    }
    const size_t at = indent(depth());
    bool printed = true;
    switch (_text) {
    case Text::Key:
        if (_tables.size() == 1) _sectionKey = _key;
        if (_kioskDepth != 0 && _tables.size() == _kioskDepth) _kioskKey = _key;
        // The store's key line is the store's own.
        _storeValue = _tables.size() == 1 && _key == "gkdmmbb36ddk_2";
        printed = print(at + 5 + _textPrinted + 6 + 1);
        break;
    case Text::String:
        printed = print(_textPrinted == 0 ? at + 9 + 1 : at + 8 + _textPrinted + 9 + 1);
        _storeValue = false;
        break;
    case Text::Integer:
        printed = print(at + 9 + integerBytes(gx::utils::atoi(_number.c_str())) + 10 + 1);
        _storeValue = false;
        break;
    case Text::Real: {
        const double value = gx::utils::atof(_number.c_str());
        // No value the game writes is a real like this: the profile is not
        // one of its own, and converting such a value is undefined.
        if (!std::isfinite(value) || std::fabs(value) > kMaxProfileRealMagnitude)
            return refuse(ProfileRefusal::Damaged);
        printed = print(at + 6 + realBytes(value) + 7 + 1);
        _storeValue = false;
        break;
    }
    default:
        break;
    }
    _text = Text::None;
    return printed;
}

bool ProfileTextScan::sortTag() {
    if (++_tags > kMaxTags) return refuse(ProfileRefusal::TooLarge);
    const size_t kept = std::min(_tagLength, sizeof(_tag));
    // "< /dict>" is an end tag to the parser, "</ dict>" none: the game
    // writes no blank there.
    if (kept > 0 && (isBlank(_tag[0]) || (_tag[0] == '/' && kept > 1 && isBlank(_tag[1]))))
        return refuse(ProfileRefusal::Damaged);
    const bool endTag = kept > 0 && _tag[0] == '/';
    const bool empty = !endTag && _tagLast == '/';
    // The name: up to a blank, a '/' or the end.
    const char* const name = _tag + (endTag ? 1 : 0);
    size_t nameLength = 0;
    while (name + nameLength < _tag + kept && !isBlank(name[nameLength]) && name[nameLength] != '/') ++nameLength;
    const Element element = elementNamed(name, nameLength);
    auto is = [&](Element e) { return element == e; };
    const bool dict = is(Element::Dict);
    const bool table = dict || is(Element::Array);
    // Only the elements of a property list (and a document type): another
    // element, or an end tag with more than blanks after its name, is read
    // by the parser in ways a scan of tags does not follow.
    const bool known = element != Element::Other;
    if (!known && !(kept > 0 && _tag[0] == '!')) return refuse(ProfileRefusal::Damaged);
    if (endTag)
        for (const char* c = name + nameLength; c < _tag + kept; ++c)
            if (!isBlank(*c)) return refuse(ProfileRefusal::Damaged);
    if (endTag) { // an end tag makes no node
        // An end tag that closes another element than the open one: the
        // parser refuses the document there.
        if (_text == Text::Key && !is(Element::Key)) return refuse(ProfileRefusal::Damaged);
        if (_text == Text::String && !is(Element::String)) return refuse(ProfileRefusal::Damaged);
        if (_text == Text::Integer && !is(Element::Integer)) return refuse(ProfileRefusal::Damaged);
        if (_text == Text::Real && !is(Element::Real)) return refuse(ProfileRefusal::Damaged);
        if (table && _text == Text::None && !_tables.empty() && _tables.back().dict != dict)
            return refuse(ProfileRefusal::Damaged);
        if (table && !_tables.empty()) {
            const Table closing = _tables.back();
            const size_t at = indent(_tables.size());
            // An empty table prints as one empty element.
            const size_t bytes = closing.entries == 0 ? at + (closing.dict ? 7 : 8) + 1
                                                      : 2 * at + (closing.dict ? 6 + 1 + 7 : 7 + 1 + 8) + 1;
            if (!print(bytes)) return false;
            if (_tables.size() == _storeDepth) _storeDepth = 0;
            if (_tables.size() == _kioskDepth) _kioskDepth = 0;
            _tables.pop_back();
            if (_tables.empty()) _rootState = RootState::Closed;
        } else if (_text != Text::None) {
            return endText();
        }
        return true;
    }
    // An element inside a key or a value's text: no profile holds that, and
    // the parser keeps no text of it.
    if (_text != Text::None) return refuse(ProfileRefusal::Damaged);
    if (is(Element::Key)) {
        _key.clear();
        if (++_keys > kMaxKeys) return refuse(ProfileRefusal::TooLarge);
        _text = Text::Key;
        _textBytes = 0;
        _textPrinted = 0;
        _textEnded = false;
        if (empty) return endText();
        return true;
    }
    // A value, or a declaration, comment or unknown element: a node each.
    if (++_elements > kMaxElements) return refuse(ProfileRefusal::TooLarge);
    const bool isString = is(Element::String);
    const bool isInteger = is(Element::Integer);
    const bool isReal = is(Element::Real);
    const bool isTrue = is(Element::True);
    const bool isFalse = is(Element::False);
    if (!table && !isString && !isInteger && !isReal && !isTrue && !isFalse) return true;
    // The first dictionary is the profile: before it, and once it closed,
    // the parser keeps no value (a list before it is none either).
    if (_rootState != RootState::Open) {
        if (!dict || _rootState == RootState::Closed) return true;
        _rootState = RootState::Open;
    }
    if (!countEntry()) return false;
    const bool section = _tables.size() == 1;
    if (section) {
        const char kind = dict ? 'd' : table ? 'a' : isString ? 's' : isInteger ? 'i' : isReal ? 'r' : 'b';
        for (size_t i = 0; i < sizeof(kProfileSections) / sizeof(kProfileSections[0]); ++i)
            if (_sectionKey == kProfileSections[i].name) {
                if (_sectionKinds.empty())
                    _sectionKinds.assign(sizeof(kProfileSections) / sizeof(kProfileSections[0]), 0);
                _sectionKinds[i] = kind;
            }
    }
    if (isTrue || isFalse) {
        const bool printed = print(indent(depth()) + (isTrue ? 7 : 8) + 1);
        _storeValue = false;
        return printed;
    }
    if (!table) {
        _text = isString ? Text::String : isInteger ? Text::Integer : Text::Real;
        _textBytes = 0;
        _textPrinted = 0;
        _textEnded = false;
        _number.clear();
        if (empty) return endText();
        return true;
    }
    const size_t opened = depth();
    const bool kioskList = _kioskDepth != 0 && _tables.size() == _kioskDepth && _kioskKey == "zombies";
    if (section && _sectionKey == "gkdmmbb36ddk_2" && _storeDepth == 0) _storeDepth = opened;
    _storeValue = false;
    if (section && _sectionKey == "ujfhvndjnjn" && dict) {
        _kioskDepth = opened;
        _kioskKey.clear();
    }
    _tables.push_back({0, (section && _sectionKey == "vkzbdata") || kioskList, dict});
    if (!empty) return true;
    // "<dict/>": opened and closed at once.
    const Table closing = _tables.back();
    if (!print(indent(opened) + (closing.dict ? 7 : 8) + 1)) return false;
    if (_tables.size() == _storeDepth) _storeDepth = 0;
    if (_tables.size() == _kioskDepth) _kioskDepth = 0;
    _tables.pop_back();
    if (_tables.empty()) _rootState = RootState::Closed;
    return true;
}

bool ProfileTextScan::take(const char* bytes, size_t length) {
    if (_refusal != ProfileRefusal::None) return false;
    if (_printed == 0) _printed = kDocumentBytes;
    const char* at = bytes;
    const char* const end = bytes + length;
    while (at < end) {
        // The bytes of a tag, until its end (which may come in the next
        // piece).
        if (_inTag) {
            // The first bytes of a tag say whether it is a declaration or a
            // comment, which end only at "?>" or "-->" (the parser reads
            // them so), or a character section (never in a profile).
            while (at < end && _verbatim == 0 && _tagLength < 8 && *at != '>') {
                const char c = *at++;
                if (c == '<') return refuse(ProfileRefusal::Damaged);
                _tag[_tagLength++] = c;
                _tagLast = c;
                _quotes += c == '"' ? 1 : 0;
                _apostrophes += c == '\'' ? 1 : 0;
                ++_run;
                if (_tagLength == 1 && c == '?') _verbatim = '?';
                if (_tagLength == 3 && _tag[0] == '!' && _tag[1] == '-' && _tag[2] == '-') _verbatim = '-';
                if (_tagLength == 8 && _tag[0] == '!' && std::memcmp(_tag, "![CDATA[", 8) == 0)
                    return refuse(ProfileRefusal::Damaged);
                // A declaration or comment inside a key's or value's text
                // splits it for the parser: no profile holds that.
                if (_verbatim != 0 && _text != Text::None) return refuse(ProfileRefusal::Damaged);
            }
            if (_verbatim != 0) {
                bool closed = false;
                while (at < end && !closed) {
                    const char c = *at++;
                    closed = c == '>' && _tagLast == (_verbatim == '?' ? '?' : '-') &&
                             (_verbatim == '?' ? _tagLength >= 2 : _tagBeforeLast == '-' && _tagLength >= 5);
                    _tagBeforeLast = _tagLast;
                    _tagLast = c;
                    ++_tagLength;
                    if (++_run > kMaxRun) return refuse(ProfileRefusal::TooLarge);
                }
                if (!closed) break;
                // A node each.
                _inTag = false;
                _verbatim = 0;
                if (++_tags > kMaxTags || ++_elements > kMaxElements) return refuse(ProfileRefusal::TooLarge);
                continue;
            }
            if (at >= end) break;
            // The rest of the tag, a byte at a time (a tag is a few bytes).
            const char* spanEnd = at;
            while (spanEnd < end && *spanEnd != '>') {
                const char c = *spanEnd;
                // "<<" or "<key<": no XML holds that.
                if (c == '<') return refuse(ProfileRefusal::Damaged);
                _quotes += c == '"' ? 1 : 0;
                _apostrophes += c == '\'' ? 1 : 0;
                const size_t i = static_cast<size_t>(spanEnd - at);
                if (_tagLength + i < sizeof(_tag)) _tag[_tagLength + i] = c;
                ++spanEnd;
            }
            const char* const close = spanEnd < end ? spanEnd : nullptr;
            const size_t span = static_cast<size_t>(spanEnd - at);
            _tagLength += span;
            if (span > 0) _tagLast = spanEnd[-1];
            _run += span;
            if (_run > kMaxRun) return refuse(ProfileRefusal::TooLarge);
            if (close == nullptr) break;
            // A '>' inside an attribute's quotes: the parser reads on, the
            // scan would not (no profile's tag holds one).
            if (_quotes % 2 != 0 || _apostrophes % 2 != 0) return refuse(ProfileRefusal::Damaged);
            at = close + 1;
            _inTag = false;
            if (!sortTag()) return false;
            if (at >= end) break;
        }
        const char* tag = static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(end - at)));
        const char* const textEnd = tag == nullptr ? end : tag;
        const size_t text = static_cast<size_t>(textEnd - at);
        _run += text;
        if (_run > kMaxRun) return refuse(ProfileRefusal::TooLarge);
        if (!takeText(at, text)) return false;
        if (tag == nullptr) break;
        _run = 0;
        _inTag = true;
        _tagLength = 0;
        _tagLast = 0;
        _tagBeforeLast = 0;
        _quotes = 0;
        _apostrophes = 0;
        at = tag + 1;
    }
    return true;
}

bool ProfileTextScan::finish() {
    if (_refusal != ProfileRefusal::None) return false;
    // The root dictionary's own lines (the document's are counted from the
    // start).
    auto kindOf = [this](const char* name) -> char {
        for (size_t i = 0; i < _sectionKinds.size(); ++i)
            if (std::strcmp(kProfileSections[i].name, name) == 0) return _sectionKinds[i];
        return 0;
    };
    for (const char* required : kRequiredProfileSections)
        if (kindOf(required) != 'd') return refuse(ProfileRefusal::Damaged);
    for (size_t i = 0; i < _sectionKinds.size(); ++i)
        if (_sectionKinds[i] != 0 && _sectionKinds[i] != kProfileSections[i].kind)
            return refuse(ProfileRefusal::Damaged);
    return true;
}

bool inflateStream(const unsigned char* in, size_t length, size_t maxSize, std::string& out,
                   const std::function<bool(const char*, size_t)>& accept, bool keep) {
    out.clear();
    if (in == nullptr || length == 0) return false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = static_cast<uInt>(std::min<size_t>(length, std::numeric_limits<uInt>::max()));
    int rc = Z_OK;
    size_t total = 0;
    unsigned char chunk[16384];
    while (rc == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        rc = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof(chunk) - stream.avail_out;
        if (total + produced > maxSize || (accept && !accept(reinterpret_cast<const char*>(chunk), produced))) {
            rc = Z_MEM_ERROR;
            break;
        }
        total += produced;
        if (keep) out.append(reinterpret_cast<const char*>(chunk), produced);
        // Input used up before the stream ended: truncated.
        if (rc == Z_OK && stream.avail_in == 0 && produced < sizeof(chunk)) {
            rc = Z_BUF_ERROR;
            break;
        }
    }
    inflateEnd(&stream);
    if (rc != Z_STREAM_END) out.clear();
    return rc == Z_STREAM_END;
}

std::string packProfileText(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size() + 1));
    std::string stream(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(text.c_str()),
                  static_cast<uLong>(text.size() + 1), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    char* encoded = nullptr;
    const int length = gx::base64Encode(reinterpret_cast<const unsigned char*>(stream.data()),
                                        static_cast<unsigned int>(size), &encoded);
    std::string packed = encoded != nullptr && length > 0 ? std::string(encoded, static_cast<size_t>(length)) : "";
    free(encoded);
    return packed;
}

UnpackedProfile unpackProfileText(const std::string& packed, size_t maxPacked, size_t maxUnpacked, std::string* text) {
    UnpackedProfile result;
    auto refuse = [&result, text](ProfileRefusal why, std::string line) {
        result.refusal = why;
        result.why = std::move(line);
        if (text != nullptr) text->clear();
        return result;
    };
    if (packed.empty()) return refuse(ProfileRefusal::Damaged, "it is empty");
    if (packed.size() > maxPacked)
        return refuse(ProfileRefusal::TooLarge, std::to_string(packed.size()) + " bytes packed, beyond the cap");
    unsigned char* decoded = nullptr;
    const int length = gx::base64Decode(reinterpret_cast<const unsigned char*>(packed.data()),
                                        static_cast<unsigned int>(packed.size()), &decoded);
    if (decoded == nullptr || length <= 0) {
        free(decoded);
        return refuse(ProfileRefusal::Damaged, std::to_string(packed.size()) + " bytes that are not Base64");
    }
    result.decoded = static_cast<size_t>(length);
    // The text is read as it comes: one that cannot be a profile within the
    // limits stops the unpacking there, before the rest of it is inflated
    // and long before it is parsed.
    ProfileTextScan scan;
    bool overCap = false;
    bool ended = false; // the text ends at its NUL, as the parser reads it
    std::string scratch;
    const bool inflated = inflateStream(
        decoded, static_cast<size_t>(length), std::numeric_limits<size_t>::max(), text != nullptr ? *text : scratch,
        [&](const char* piece, size_t size) {
            result.unpacked += size;
            overCap = result.unpacked > maxUnpacked;
            if (overCap) return false;
            if (ended) return true;
            const char* nul = static_cast<const char*>(std::memchr(piece, '\0', size));
            ended = nul != nullptr;
            return scan.take(piece, ended ? static_cast<size_t>(nul - piece) : size);
        },
        text != nullptr);
    free(decoded);
    const std::string after = " after " + std::to_string(result.unpacked) + " bytes unpacked";
    if (overCap) return refuse(ProfileRefusal::TooLarge, "its text is beyond the cap" + after);
    switch (scan.refusal()) {
    case ProfileRefusal::TooManyZombies:
        return refuse(ProfileRefusal::TooManyZombies, "more zombies than a profile holds" + after);
    case ProfileRefusal::TooLarge:
        return refuse(ProfileRefusal::TooLarge, "beyond the limits of a profile" + after);
    case ProfileRefusal::Damaged:
        return refuse(ProfileRefusal::Damaged, "its text is not a profile of the game's" + after);
    case ProfileRefusal::None:
        break;
    }
    if (!inflated)
        return refuse(ProfileRefusal::Damaged, "its stream is damaged (" + std::to_string(length) + " bytes)");
    if (!scan.finish())
        return refuse(ProfileRefusal::Damaged, "it lacks a section a restore needs, or holds one of another kind");
    return result;
}

} // namespace qm
