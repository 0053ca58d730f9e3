/*
 * Turns property lists, XML or binary, into a tree of Object nodes and, on request, into engine
 * Values. readObject picks the form by its first eight bytes and hands over to readXml or
 * BinaryReader; both build the same tree, so toValue and Object::find need not know the source.
 * Conversion keeps two outcomes apart: a false return rejects the whole list, while a true return
 * with present false leaves out just that element. The public readers fill a local result first,
 * so the caller's object is changed only on success.
 */
#include "engine/files/PlistReader.h"

#include "engine/base/Unicode.h"
#include "engine/files/Base64.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gx {
namespace plist {
namespace {

// Guards against inputs built to explode: deep nesting, and binary lists whose
// shared objects would be copied over and over.
constexpr int kMaxDepth = 512;
// Counts visits, not distinct objects: an object that is referenced ten times costs ten.
constexpr size_t kMaxNodes = 1000000;
// Budget for the text and data copied out of one binary list, counted before each copy is made.
constexpr size_t kMaxTextBytes = 64u * 1024u * 1024u;

// Keeps the low 32 bits and reads them as signed: 4294967301 (2^32 + 5) gives 5, and 4294967295
// gives -1.
int32_t low32(uint64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Blanks around numbers and dates come from indented files and must go, because the parsers that
// follow reject trailing characters. A null text, which an empty element gives, becomes an empty
// string.
std::string trimmed(const char* text) {
    if (text == nullptr) return std::string();
    const char* begin = text;
    while (*begin && isBlank(*begin)) ++begin;
    const char* end = begin + strlen(begin);
    while (end > begin && isBlank(end[-1])) --end;
    return std::string(begin, end);
}

// fits32 tells whether the value lies within the signed 32-bit range.
bool parseInteger(const std::string& text, uint64_t& out, bool& fits32) {
    if (text.empty()) return false;
    size_t pos = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        pos = 1;
    }
    int base = 10;
    // The size test asks for at least one character after "0x", so a bare "0x" stays decimal and
    // fails at the "x".
    if (text.size() > pos + 2 && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    // strtoull would itself skip blanks and accept another sign, so "--5" or "- 5" must be refused
    // before the call.
    if (pos >= text.size() || !isxdigit(static_cast<unsigned char>(text[pos]))) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long magnitude = strtoull(text.c_str() + pos, &end, base);
    if (errno == ERANGE || end == nullptr || *end != '\0') return false;
    // The sign is applied by unsigned wrap-around: "-5" becomes 2^64 - 5, which the caller's cast
    // to int64_t reads as -5.
    out = negative ? 0ull - magnitude : magnitude;
    // The negative side reaches one further: -2147483648 still fits, while +2147483648 does not.
    fits32 = negative ? magnitude <= 2147483648ull : magnitude <= 2147483647ull;
    return true;
}

// "YYYY-MM-DDTHH:MM:SSZ" (the property-list date form) as seconds since 1970.
bool parseDate(const std::string& text, double& out) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // Seven conversions means that the character after the seconds was read as well; it must be
    // the "Z".
    if (sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d%c", &year, &month, &day, &hour, &minute, &second, &tail) != 7 ||
        tail != 'Z')
        return false;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 || hour < 0 ||
        minute < 0 || second < 0)
        return false;
    // Days from the civil date (proleptic Gregorian), without the C library's
    // time zone.
    const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    // The year is counted from March, so a leap day falls at its end. An era is 400 years, or
    // 146097 days, and the y - 399 makes the division round down for negative years. For
    // 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080, and 584388 + 135080 - 719468
    // gives day 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = era * 146097 + doe - 719468;
    out = static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second);
    return true;
}

// Base64 with the line breaks and indentation that writers put in.
bool decodeData(const char* text, std::string& out) {
    std::string compact;
    for (const char* p = text ? text : ""; *p; ++p)
        if (!isBlank(*p)) compact += *p;
    out.clear();
    // An empty data element is valid and gives empty data, so it never reaches the decoder.
    if (compact.empty()) return true;
    unsigned char* bytes = nullptr;
    const int n = base64Decode(reinterpret_cast<const unsigned char*>(compact.data()),
                               static_cast<unsigned>(compact.size()), &bytes);
    if (bytes == nullptr || n < 0) {
        // The decoder's buffer is released with free on both ways out; free accepts null.
        free(bytes);
        return false;
    }
    out.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
    free(bytes);
    return true;
}

// The Value form of an object; present is false for kinds without one.
bool toValue(const Object& o, Value& out) {
    switch (o.kind) {
    case Object::Kind::String:
        out = Value(o.text);
        return true;
    case Object::Kind::Integer:
        // Value takes an int here, so a wider integer loses its high bits. Callers that need the
        // full number must use the Object tree.
        out = Value(static_cast<int>(low32(static_cast<uint64_t>(o.integer))));
        return true;
    case Object::Kind::Real:
        out = o.single ? Value(static_cast<float>(o.real)) : Value(o.real);
        return true;
    case Object::Kind::Boolean:
        out = Value(o.boolean);
        return true;
    case Object::Kind::Date:
    case Object::Kind::Data:
        return false;
    case Object::Kind::Array: {
        ValueVector array;
        array.reserve(o.values.size());
        for (const Object& element : o.values) {
            Value v;
            // Dates and data have no Value, so they drop out and later elements move up: [1, date,
            // 2] becomes [1, 2]. Indexes can therefore differ from those in the file.
            if (toValue(element, v)) array.push_back(std::move(v));
        }
        out = Value(std::move(array));
        return true;
    }
    case Object::Kind::Dictionary: {
        ValueMap dict;
        for (size_t i = 0; i < o.values.size(); ++i) {
            Value v;
            // When a key occurs twice the later value replaces the earlier one, which agrees with
            // Object::find.
            if (toValue(o.values[i], v)) dict[o.keys[i]] = std::move(v);
        }
        out = Value(std::move(dict));
        return true;
    }
    }
    return false;
}

bool parseReal(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = strtod(text.c_str(), &end);
    // The whole text must be consumed, so "1.5x" fails, and so does text in which strtod finds no
    // number.
    return end != nullptr && *end == '\0' && end != text.c_str();
}

// ---------------------------------------------------------------- XML form

class XmlReader {
public:
    // present is false for what is left out (unreadable dates and data).
    bool convert(const tinyxml2::XMLElement* e, Object& out, bool& present, int depth) {
        // The root has depth 0, so a value at depth 512 is still read and one at 513 rejects the
        // list.
        if (depth > kMaxDepth || ++_nodes > kMaxNodes) return false;
        present = true;
        const char* name = e->Name();
        if (strcmp(name, "string") == 0) {
            const char* text = e->GetText();
            out.kind = Object::Kind::String;
            out.text = text ? text : "";
            return true;
        }
        if (strcmp(name, "integer") == 0) {
            uint64_t v = 0;
            bool fits32 = true;
            // A malformed number rejects the whole list, unlike an unreadable date or data
            // element, which is only left out.
            if (!parseInteger(trimmed(e->GetText()), v, fits32)) return false;
            out.kind = Object::Kind::Integer;
            out.integer = static_cast<int64_t>(v);
            out.wide = !fits32;
            return true;
        }
        if (strcmp(name, "real") == 0) {
            double v = 0;
            if (!parseReal(trimmed(e->GetText()), v)) return false;
            out.kind = Object::Kind::Real;
            out.real = v;
            return true;
        }
        if (strcmp(name, "true") == 0 || strcmp(name, "false") == 0) {
            out.kind = Object::Kind::Boolean;
            out.boolean = name[0] == 't';
            return true;
        }
        if (strcmp(name, "date") == 0) {
            out.kind = Object::Kind::Date;
            // Only present reports a bad date. The return stays true, so the surrounding array or
            // dictionary goes on with its next element.
            present = parseDate(trimmed(e->GetText()), out.real);
            return true;
        }
        if (strcmp(name, "data") == 0) {
            out.kind = Object::Kind::Data;
            present = decodeData(e->GetText(), out.text);
            return true;
        }
        if (strcmp(name, "array") == 0) {
            out.kind = Object::Kind::Array;
            for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                Object element;
                bool has = false;
                if (!convert(c, element, has, depth + 1)) return false;
                if (has) out.values.push_back(std::move(element));
            }
            return true;
        }
        if (strcmp(name, "dict") == 0) {
            out.kind = Object::Kind::Dictionary;
            for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                // Children must alternate between key and value. A value without a key, two keys
                // in a row or a key at the end rejects the list.
                if (strcmp(c->Name(), "key") != 0) return false;
                const char* keyText = c->GetText();
                const tinyxml2::XMLElement* valueElement = c->NextSiblingElement();
                if (valueElement == nullptr || strcmp(valueElement->Name(), "key") == 0) return false;
                Object value;
                bool has = false;
                if (!convert(valueElement, value, has, depth + 1)) return false;
                // Key and value are added together or not at all, which keeps keys[i] and
                // values[i] a pair.
                if (has) {
                    out.keys.push_back(keyText ? keyText : "");
                    out.values.push_back(std::move(value));
                }
                // Moves onto the value, so that the loop's own step lands on the next key.
                c = valueElement;
            }
            return true;
        }
        return false; // not a property-list element
    }

private:
    size_t _nodes = 0;
};

bool readXml(const unsigned char* bytes, size_t size, Object& out) {
    // Whitespace is preserved because strings may begin or end with blanks. Texts made only of
    // blanks need the extra step below, as the parser would drop them.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    std::string protectedText;
    const char* text = reinterpret_cast<const char*>(bytes);
    // protectedText is declared outside this block because text points into it until Parse has
    // run.
    if (protectBlankTexts(text, size, protectedText)) {
        text = protectedText.data();
        size = protectedText.size();
    }
    if (document.Parse(text, size) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = document.RootElement();
    if (root == nullptr) return false;
    // The plist wrapper is optional: a document whose root is already a value, such as a dict, is
    // read as well.
    if (strcmp(root->Name(), "plist") == 0) {
        root = root->FirstChildElement();
        if (root == nullptr) return false;
    }
    XmlReader reader;
    bool present = false;
    // A root that was left out counts as failure, since there is nothing to return.
    return reader.convert(root, out, present, 0) && present;
}

// ------------------------------------------------------------- binary form

class BinaryReader {
public:
    BinaryReader(const unsigned char* bytes, size_t size) : _d(bytes), _n(size) {}

    bool read(Object& out) {
        // The smallest input holds the 8-byte header and the 32-byte trailer; this also keeps the
        // trailer pointer from landing before the start.
        if (_n < 8 + 32 || memcmp(_d, "bplist00", 8) != 0) return false;
        const unsigned char* trailer = _d + _n - 32;
        _offsetSize = trailer[6];
        _refSize = trailer[7];
        const uint64_t numObjects = be(trailer + 8, 8);
        const uint64_t top = be(trailer + 16, 8);
        const uint64_t tableOffset = be(trailer + 24, 8);
        if (_offsetSize < 1 || _offsetSize > 8 || _refSize < 1 || _refSize > 8) return false;
        const uint64_t objectsEnd = _n - 32;
        if (numObjects == 0 || top >= numObjects || tableOffset < 8 || tableOffset >= objectsEnd) return false;
        // Dividing instead of multiplying keeps a huge object count from overflowing. With 100
        // bytes left for the table and 2-byte offsets, at most 50 objects pass. The flag array
        // allocated below is thereby bounded by the input's size.
        if (numObjects > (objectsEnd - tableOffset) / _offsetSize) return false;
        _numObjects = numObjects;
        _tableOffset = tableOffset;
        _visiting.assign(numObjects, 0);
        bool present = false;
        return convert(top, out, present, 0) && present;
    }

private:
    // Reads a big-endian number: the bytes 01 02 give 258. At most 8 bytes fit the result, which
    // is why read limits both sizes to 8.
    static uint64_t be(const unsigned char* p, unsigned bytes) {
        uint64_t v = 0;
        for (unsigned i = 0; i < bytes; ++i) v = (v << 8) | p[i];
        return v;
    }

    // Objects lie between the header and the offset table.
    bool inObjects(uint64_t pos, uint64_t length) const {
        // Written as a subtraction so that a huge length cannot wrap around; the test before it
        // guarantees that the difference is not negative.
        return pos >= 8 && pos <= _tableOffset && length <= _tableOffset - pos;
    }

    bool objectOffset(uint64_t ref, uint64_t& offset) const {
        if (ref >= _numObjects) return false;
        // With 2-byte offsets, object 3 has its entry 6 bytes into the table. read has checked
        // that the table holds all _numObjects entries, so the ref test is enough here.
        offset = be(_d + _tableOffset + ref * _offsetSize, _offsetSize);
        return inObjects(offset, 1);
    }

    // The count in a marker's low nibble, or the integer object after it when
    // the nibble is 0xF. pos moves past the marker and the count.
    bool readCount(uint64_t& pos, unsigned nibble, uint64_t& count) const {
        // For the bytes 5F 10 14 the nibble is 0xF, the integer marker 10 announces one byte, and
        // the count is 20; pos moves on by 3 in total. The count itself is not checked here, so
        // callers must compare it with the space left.
        pos += 1;
        if (nibble != 0xF) {
            count = nibble;
            return true;
        }
        if (!inObjects(pos, 1)) return false;
        const unsigned char marker = _d[pos];
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3) return false;
        const unsigned bytes = 1u << (marker & 0x0F);
        if (!inObjects(pos + 1, bytes)) return false;
        count = be(_d + pos + 1, bytes);
        pos += 1 + bytes;
        return true;
    }

    // Dictionary keys come through here instead of convert, so a key of any other kind fails in
    // stringAt and rejects the list.
    bool readString(uint64_t ref, std::string& out) {
        uint64_t pos = 0;
        if (!objectOffset(ref, pos)) return false;
        const unsigned char marker = _d[pos];
        return stringAt(pos, marker, out);
    }

    bool stringAt(uint64_t pos, unsigned char marker, std::string& out) {
        uint64_t count = 0;
        if (!readCount(pos, marker & 0x0F, count)) return false;
        if ((marker & 0xF0) == 0x50) {
            // A byte above 0x7F takes two bytes in UTF-8, so the worst case is charged. The range
            // check comes first and bounds count before it is doubled.
            if (!inObjects(pos, count) || !spend(count * 2)) return false;
            out.clear();
            // ASCII by definition; bytes above 0x7F are taken as Latin-1.
            for (uint64_t i = 0; i < count; ++i) {
                const unsigned char c = _d[pos + i];
                if (c < 0x80) {
                    out += static_cast<char>(c);
                } else {
                    // Splits the byte over two UTF-8 bytes: 0xE9 becomes 0xC3 0xA9.
                    out += static_cast<char>(0xC0 | (c >> 6));
                    out += static_cast<char>(0x80 | (c & 0x3F));
                }
            }
            return true;
        }
        if ((marker & 0xF0) == 0x60) {
            // The first test must precede the multiplications, which could otherwise wrap for a
            // huge count. One UTF-16 unit needs at most 3 bytes in UTF-8, and a surrogate pair
            // needs 4 for its two units, so three per unit is always enough.
            if (count > _tableOffset / 2 || !inObjects(pos, count * 2) || !spend(count * 3)) return false;
            std::u16string units(static_cast<size_t>(count), u'\0');
            for (uint64_t i = 0; i < count; ++i)
                units[i] = static_cast<char16_t>((_d[pos + 2 * i] << 8) | _d[pos + 2 * i + 1]);
            std::string utf8(units.size() * 3, '\0');
            const char16_t* src = units.data();
            unsigned char* begin = reinterpret_cast<unsigned char*>(&utf8[0]);
            unsigned char* dst = begin;
            // Unpaired surrogates become U+FFFD rather than losing the string.
            if (ConvertUTF16toUTF8(&src, src + units.size(), &dst, begin + utf8.size(), ConversionFlags::Lenient) !=
                ConversionResult::OK)
                return false;
            utf8.resize(static_cast<size_t>(dst - begin));
            out.swap(utf8);
            return true;
        }
        return false;
    }

    // Adds to the budget only when the amount fits. _textBytes never exceeds the limit, so the
    // subtraction cannot wrap.
    bool spend(uint64_t textBytes) {
        if (textBytes > kMaxTextBytes - _textBytes) return false;
        _textBytes += textBytes;
        return true;
    }

    bool convert(uint64_t ref, Object& out, bool& present, int depth) {
        // Charged on each visit, so small lists whose arrays refer to the same objects many times
        // stop at the limit instead of growing without bound.
        if (depth > kMaxDepth || ++_nodes > kMaxNodes) return false;
        uint64_t pos = 0;
        if (!objectOffset(ref, pos)) return false;
        present = true;
        const unsigned char marker = _d[pos];
        const unsigned nibble = marker & 0x0F;
        switch (marker & 0xF0) {
        case 0x00:
            if (marker == 0x08 || marker == 0x09) {
                out.kind = Object::Kind::Boolean;
                out.boolean = marker == 0x09;
                return true;
            }
            // Null and fill markers hold no value, so the object is left out and reading goes on.
            if (marker == 0x00 || marker == 0x0F) {
                present = false;
                return true;
            }
            return false;
        case 0x10: {
            if (nibble > 4) return false;
            const unsigned bytes = 1u << nibble;
            if (!inObjects(pos + 1, bytes)) return false;
            // A 16-byte integer keeps its low 8 bytes.
            const uint64_t v = bytes == 16 ? be(_d + pos + 9, 8) : be(_d + pos + 1, bytes);
            out.kind = Object::Kind::Integer;
            out.integer = static_cast<int64_t>(v);
            // Integers of 1, 2 and 4 bytes are read as unsigned, so four FF bytes give 4294967295
            // and are marked wide. Those of 8 and 16 bytes are marked wide whatever their value.
            out.wide = bytes >= 8 || v > 2147483647ull;
            return true;
        }
        case 0x20: {
            if (nibble == 2 && inObjects(pos + 1, 4)) {
                const uint32_t bits = static_cast<uint32_t>(be(_d + pos + 1, 4));
                float f;
                memcpy(&f, &bits, 4);
                out.kind = Object::Kind::Real;
                // The flag lets toValue give back a float instead of a double for a number stored
                // in 4 bytes.
                out.real = f;
                out.single = true;
                return true;
            }
            if (nibble == 3 && inObjects(pos + 1, 8)) {
                const uint64_t bits = be(_d + pos + 1, 8);
                double d;
                memcpy(&d, &bits, 8);
                out.kind = Object::Kind::Real;
                out.real = d;
                return true;
            }
            return false;
        }
        case 0x30: {
            if (marker != 0x33 || !inObjects(pos + 1, 8)) return false;
            // Seconds since 2001-01-01 00:00:00 UTC.
            const uint64_t bits = be(_d + pos + 1, 8);
            double d;
            memcpy(&d, &bits, 8);
            out.kind = Object::Kind::Date;
            // Moves the start from 2001 to 1970, the same scale that parseDate uses for XML dates.
            out.real = d + 978307200.0;
            return true;
        }
        case 0x40: {
            uint64_t count = 0;
            if (!readCount(pos, nibble, count) || !inObjects(pos, count) || !spend(count)) return false;
            out.kind = Object::Kind::Data;
            out.text.assign(reinterpret_cast<const char*>(_d + pos), static_cast<size_t>(count));
            return true;
        }
        case 0x50:
        case 0x60: {
            out.kind = Object::Kind::String;
            return stringAt(pos, marker, out.text);
        }
        case 0x80:
            if (!inObjects(pos + 1, nibble + 1u)) return false;
            present = false; // keyed-archiver UIDs
            return true;
        case 0xA0:
        case 0xC0: {
            uint64_t count = 0;
            // The division bounds count first, so count * _refSize cannot overflow in the range
            // check.
            if (!readCount(pos, nibble, count) || count > _tableOffset / _refSize || !inObjects(pos, count * _refSize))
                return false;
            if ((marker & 0xF0) == 0xC0) {
                present = false; // sets have no form here
                return true;
            }
            // The flag is set only while this object is being read and cleared afterwards. The
            // same array may therefore appear in several places, but not inside itself, directly
            // or through other containers.
            if (_visiting[ref]) return false; // an array that contains itself
            _visiting[ref] = 1;
            out.kind = Object::Kind::Array;
            bool ok = true;
            for (uint64_t i = 0; i < count && ok; ++i) {
                Object element;
                bool has = false;
                ok = convert(be(_d + pos + i * _refSize, _refSize), element, has, depth + 1);
                if (ok && has) out.values.push_back(std::move(element));
            }
            _visiting[ref] = 0;
            return ok;
        }
        case 0xD0: {
            uint64_t count = 0;
            if (!readCount(pos, nibble, count) || count > _tableOffset / (2u * _refSize) ||
                !inObjects(pos, count * 2 * _refSize))
                return false;
            if (_visiting[ref]) return false;
            _visiting[ref] = 1;
            out.kind = Object::Kind::Dictionary;
            bool ok = true;
            for (uint64_t i = 0; i < count && ok; ++i) {
                const uint64_t keyRef = be(_d + pos + i * _refSize, _refSize);
                // All key references come first, then all value references. With two pairs and
                // 1-byte references, the keys are at pos and pos + 1 and their values at pos + 2
                // and pos + 3.
                const uint64_t valueRef = be(_d + pos + (count + i) * _refSize, _refSize);
                std::string key;
                if (!readString(keyRef, key)) {
                    ok = false;
                    break;
                }
                Object value;
                bool has = false;
                ok = convert(valueRef, value, has, depth + 1);
                if (ok && has) {
                    out.keys.push_back(std::move(key));
                    out.values.push_back(std::move(value));
                }
            }
            _visiting[ref] = 0;
            return ok;
        }
        default:
            return false;
        }
    }

    const unsigned char* _d;
    uint64_t _n;
    unsigned _offsetSize = 0;
    unsigned _refSize = 0;
    uint64_t _numObjects = 0;
    uint64_t _tableOffset = 0;
    // One flag per object number, set while that array or dictionary is being read.
    std::vector<unsigned char> _visiting;
    size_t _nodes = 0;
    uint64_t _textBytes = 0;
};

} // namespace

// Rewrites blank-only string and key texts as character references, which the XML parser keeps as
// text: "<string> </string>" becomes "<string>&#x20;</string>". Returns false and leaves out alone
// when nothing needed changing, so the caller can go on with its own buffer.
bool protectBlankTexts(const char* text, size_t size, std::string& out) {
    if (text == nullptr) return false;
    const std::string_view all(text, size);
    // Sections whose content is not markup, with their ends.
    static const std::pair<std::string_view, std::string_view> kVerbatim[] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    static const std::pair<std::string_view, std::string_view> kElements[] = {{"<string>", "</string>"},
                                                                              {"<key>", "</key>"}};
    std::string result;
    bool changed = false;
    size_t copied = 0; // all.substr(0, copied) is in result (when changed)
    size_t i = all.find('<');
    while (i != std::string_view::npos && i < size) {
        size_t next = i + 1;
        bool verbatim = false;
        for (const auto& v : kVerbatim) {
            if (all.compare(i, v.first.size(), v.first) != 0) continue;
            const size_t end = all.find(v.second, i + v.first.size());
            // A section that is never closed runs to the end of the input, which ends the scan.
            next = end == std::string_view::npos ? size : end + v.second.size();
            verbatim = true;
            break;
        }
        if (!verbatim) {
            for (const auto& e : kElements) {
                if (all.compare(i, e.first.size(), e.first) != 0) continue;
                const size_t from = i + e.first.size();
                size_t to = from;
                while (to < size && isBlank(all[to])) ++to;
                // An empty element needs no help, and a text that has anything besides blanks is
                // left to the parser.
                if (to == from || all.compare(to, e.second.size(), e.second) != 0) break;
                if (!changed) result.reserve(size + 16);
                changed = true;
                // Copies everything since the last change up to and including the opening tag; the
                // blanks themselves are replaced below. Untouched text is thus copied in large
                // pieces.
                result.append(all.substr(copied, from - copied));
                for (size_t k = from; k < to; ++k) {
                    char ref[8];
                    snprintf(ref, sizeof(ref), "&#x%X;", static_cast<unsigned char>(all[k]));
                    result += ref;
                }
                // The closing tag is not copied yet; it goes out with the next piece or with the
                // final append.
                copied = to;
                next = to + e.second.size();
                break;
            }
        }
        i = next < size ? all.find('<', next) : std::string_view::npos;
    }
    if (!changed) return false;
    result.append(all.substr(copied));
    out = std::move(result);
    return true;
}

bool isBinary(const unsigned char* bytes, size_t size) {
    return bytes != nullptr && size >= 8 && memcmp(bytes, "bplist00", 8) == 0;
}

// Searches from the back so that the last of several equal keys wins. The pointer leads into this
// object's own values and is null for a missing key or for anything but a dictionary.
const Object* Object::find(const std::string& key) const {
    if (kind != Kind::Dictionary) return nullptr;
    for (size_t i = keys.size(); i > 0; --i)
        if (keys[i - 1] == key) return &values[i - 1];
    return nullptr;
}

bool readObject(const unsigned char* bytes, size_t size, Object& out) {
    if (bytes == nullptr || size == 0) return false;
    // The readers fill their output as they go and may stop halfway, so they work on this local
    // object.
    Object result;
    const bool ok = isBinary(bytes, size) ? BinaryReader(bytes, size).read(result) : readXml(bytes, size, result);
    if (!ok) return false;
    out = std::move(result);
    return true;
}

bool readValue(const unsigned char* bytes, size_t size, Value& out) {
    Object root;
    if (!readObject(bytes, size, root)) return false;
    Value result;
    // Fails when the root itself is a date or data, even though readObject accepts such a list.
    if (!toValue(root, result)) return false;
    out = std::move(result);
    return true;
}

ValueMap readValueMap(const unsigned char* bytes, size_t size) {
    Value root;
    // An empty map stands for unreadable input, for a root of another kind and for an empty
    // dictionary alike; callers that must tell these apart need readValue.
    if (!readValue(bytes, size, root) || root.getType() != Value::Type::MAP) return ValueMap();
    return std::move(root.asValueMap());
}

ValueVector readValueVector(const unsigned char* bytes, size_t size) {
    Value root;
    if (!readValue(bytes, size, root) || root.getType() != Value::Type::VECTOR) return ValueVector();
    return std::move(root.asValueVector());
}

} // namespace plist
} // namespace gx
