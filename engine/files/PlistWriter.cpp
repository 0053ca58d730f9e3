/*
 * Turns Value trees and plist Objects into XML property-list text, appending to one output string
 * while recursing with the nesting depth for the tabs. The two trees have separate walkers. Value
 * containers go through writeDict and writeArray, which filter out values without a plist form and
 * call writeValue for the rest, and writeValue calls back into them for nested containers. Objects
 * go through writeObject, which needs no filter and keeps document order. Keys and strings on both
 * paths pass through escapeXmlText. It can't make a NUL valid in XML, so callers holding Values
 * can ask isXmlWritable first.
 */
#include "engine/files/PlistWriter.h"

#include "engine/files/Base64.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace gx {
namespace plist {
namespace {

const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\">\n";
const char kFooter[] = "</plist>\n";

// The filter shared by the container writers and the writability check. It has to list the same
// types that writeValue has cases for: a type accepted here but unknown there would leave a <key>
// with no value after it, and readers would then pair the following keys and values wrongly.
bool hasPlistForm(const Value& value) {
    switch (value.getType()) {
    case Value::Type::INTEGER:
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
    case Value::Type::BOOLEAN:
    case Value::Type::STRING:
    case Value::Type::VECTOR:
    case Value::Type::MAP:
        return true;
    default:
        return false;
    }
}

// NaN and the infinities are handled first because to_chars would spell an infinity as "inf", not
// "+infinity".
std::string formatReal(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "+infinity" : "-infinity";
    // The shortest text that reads back as exactly this double.
    char buffer[64];
    // to_chars writes no terminating NUL, so the length has to come from result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

void indent(std::string& out, int depth) {
    out.append(static_cast<size_t>(depth), '\t');
}

// Declared ahead because dictionaries, arrays and values call one another.
void writeValue(std::string& out, const Value& value, int depth);

// Filtering comes before the empty test, so a dictionary whose entries all lack a plist form
// becomes <dict/>, just like an empty one. The vector holds pointers into dict, so sorting moves
// no values; dict must not change until the loop is done.
void writeDict(std::string& out, const ValueMap& dict, int depth) {
    std::vector<const ValueMap::value_type*> entries;
    for (const auto& entry : dict)
        if (hasPlistForm(entry.second)) entries.push_back(&entry);
    if (entries.empty()) {
        indent(out, depth);
        out += "<dict/>\n";
        return;
    }
    // Sorting by key makes the output independent of the map's iteration order, so equal
    // dictionaries give equal text.
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    indent(out, depth);
    out += "<dict>\n";
    for (const auto* entry : entries) {
        indent(out, depth + 1);
        out += "<key>";
        out += escapeXmlText(entry->first);
        out += "</key>\n";
        writeValue(out, entry->second, depth + 1);
    }
    indent(out, depth);
    out += "</dict>\n";
}

// Elements without a plist form are skipped with no placeholder, so later ones move down: an
// integer, an empty value and a second integer are written as two elements, the second integer at
// index 1.
void writeArray(std::string& out, const ValueVector& array, int depth) {
    bool any = false;
    for (const Value& v : array) any = any || hasPlistForm(v);
    if (!any) {
        indent(out, depth);
        out += "<array/>\n";
        return;
    }
    indent(out, depth);
    out += "<array>\n";
    for (const Value& v : array)
        if (hasPlistForm(v)) writeValue(out, v, depth + 1);
    indent(out, depth);
    out += "</array>\n";
}

void writeValue(std::string& out, const Value& value, int depth) {
    switch (value.getType()) {
    case Value::Type::INTEGER:
        indent(out, depth);
        out += "<integer>" + std::to_string(value.asInt()) + "</integer>\n";
        break;
    // The float is widened before formatting, so the text has the digits of the double: 0.1f is
    // written as 0.10000000149011612, which narrows back to the same float.
    case Value::Type::FLOAT:
        indent(out, depth);
        out += "<real>" + formatReal(static_cast<double>(value.asFloat())) + "</real>\n";
        break;
    case Value::Type::DOUBLE:
        indent(out, depth);
        out += "<real>" + formatReal(value.asDouble()) + "</real>\n";
        break;
    case Value::Type::BOOLEAN:
        indent(out, depth);
        out += value.asBool() ? "<true/>\n" : "<false/>\n";
        break;
    case Value::Type::STRING:
        indent(out, depth);
        out += "<string>" + escapeXmlText(value.asString()) + "</string>\n";
        break;
    case Value::Type::VECTOR:
        writeArray(out, value.asValueVector(), depth);
        break;
    case Value::Type::MAP:
        writeDict(out, value.asValueMap(), depth);
        break;
    default:
        break;
    }
}

bool hasNul(const std::string& text) {
    return text.find('\0') != std::string::npos;
}

// Types outside the cases count as writable, since they either hold no text or are left out of the
// output. Recurses through the public isXmlWritable overloads.
bool valueIsXmlWritable(const Value& value) {
    switch (value.getType()) {
    case Value::Type::STRING:
        return !hasNul(value.asString());
    case Value::Type::VECTOR:
        return isXmlWritable(value.asValueVector());
    case Value::Type::MAP:
        return isXmlWritable(value.asValueMap());
    default:
        return true;
    }
}

// Formats seconds since 1970 as UTC text. Both divisions round down, so times before 1970 work: -1
// gives day -1 with rest 86399, which comes out as 1969-12-31T23:59:59Z.
std::string dateText(double seconds) {
    // Civil date from days since 1970 (proleptic Gregorian), without the C
    // library's time zone.
    const int64_t total = static_cast<int64_t>(std::floor(seconds));
    int64_t days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    const int64_t rest = total - days * 86400;
    // Moves day 0 to March 1 of year 0. With years starting in March the leap day falls at the end
    // of a year, so month lengths need no leap test. 1970-01-01 becomes day 719468.
    days += 719468;
    // An era is 400 Gregorian years, 146097 days. For 1970-01-01 era is 4, doe 135080, yoe 369 and
    // doy 306.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March as 0. Day 306 of the year gives mp 10 and day 1; mp 10 maps to
    // month 1, and January and February belong to the next calendar year, hence 369 + 1600 + 1 =
    // 1970.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp + (mp < 10 ? 3 : -9);
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    // Room for the widest 64-bit fields, so no date is ever cut short.
    char text[128];
    snprintf(text, sizeof(text), "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(year),
             static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(rest / 3600),
             static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return text;
}

// The opening indent is shared by all kinds, so the cases append only their element. Repeated
// dictionary keys are written as often as they occur.
void writeObject(std::string& out, const Object& o, int depth) {
    indent(out, depth);
    switch (o.kind) {
    case Object::Kind::String:
        out += "<string>" + escapeXmlText(o.text) + "</string>\n";
        return;
    case Object::Kind::Integer:
        out += "<integer>" + std::to_string(o.integer) + "</integer>\n";
        return;
    case Object::Kind::Real:
        out += "<real>" + formatReal(o.real) + "</real>\n";
        return;
    case Object::Kind::Boolean:
        out += o.boolean ? "<true/>\n" : "<false/>\n";
        return;
    case Object::Kind::Date:
        out += "<date>" + dateText(o.real) + "</date>\n";
        return;
    case Object::Kind::Data: {
        char* text = nullptr;
        const int n = base64Encode(reinterpret_cast<const unsigned char*>(o.text.data()),
                                   static_cast<unsigned>(o.text.size()), &text);
        // When encoding gives no text or a length of zero or less, an empty <data></data> is
        // written, so a key before it still has its value. The encoder's buffer is released with
        // free on every path.
        out += "<data>" + std::string(text != nullptr && n > 0 ? text : "", n > 0 ? static_cast<size_t>(n) : 0) +
               "</data>\n";
        free(text);
        return;
    }
    case Object::Kind::Array:
    case Object::Kind::Dictionary: {
        const bool dict = o.kind == Object::Kind::Dictionary;
        if (o.values.empty()) {
            out += dict ? "<dict/>\n" : "<array/>\n";
            return;
        }
        out += dict ? "<dict>\n" : "<array>\n";
        for (size_t i = 0; i < o.values.size(); ++i) {
            if (dict) {
                indent(out, depth + 1);
                // A value without a matching entry in keys gets an empty key, which keeps keys and
                // values in pairs.
                out += "<key>" + escapeXmlText(i < o.keys.size() ? o.keys[i] : std::string()) + "</key>\n";
            }
            writeObject(out, o.values[i], depth + 1);
        }
        indent(out, depth);
        out += dict ? "</dict>\n" : "</array>\n";
        return;
    }
    }
}

} // namespace

std::string writeXmlElement(const Object& object) {
    std::string out;
    writeObject(out, object, 0);
    // writeObject ends each element with a line break; the last one is removed so the element can
    // be embedded in other text.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string writeXml(const Object& root) {
    std::string out = kHeader;
    writeObject(out, root, 0);
    out += kFooter;
    return out;
}

// The key of an entry that writeDict would drop is not checked, because it never reaches the
// output.
bool isXmlWritable(const ValueMap& dict) {
    for (const auto& entry : dict)
        if (hasPlistForm(entry.second) && (hasNul(entry.first) || !valueIsXmlWritable(entry.second))) return false;
    return true;
}

bool isXmlWritable(const ValueVector& array) {
    for (const Value& v : array)
        if (!valueIsXmlWritable(v)) return false;
    return true;
}

std::string escapeXmlText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // XML readers drop text that is whitespace only; written as character
    // references it is kept (" " reads back as " ", not as "").
    const bool onlyBlanks = !text.empty() && text.find_first_not_of(" \t\n\r") == std::string::npos;
    if (onlyBlanks) {
        for (unsigned char c : text) {
            char ref[16];
            snprintf(ref, sizeof(ref), "&#x%X;", c);
            out += ref;
        }
        return out;
    }
    // The unsigned type matters: as a signed char, UTF-8 bytes from 0x80 up would be negative,
    // pass the c < 0x20 test and be escaped one by one.
    for (unsigned char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            // CR is escaped while tab and line feed are not, because XML parsers turn a literal CR
            // into a line feed; "a\rb" is written as "a&#xD;b".
            if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) {
                char ref[16];
                snprintf(ref, sizeof(ref), "&#x%X;", c);
                out += ref;
            } else {
                out += static_cast<char>(c);
            }
            break;
        }
    }
    return out;
}

std::string writeXml(const ValueMap& dict) {
    std::string out = kHeader;
    writeDict(out, dict, 0);
    out += kFooter;
    return out;
}

std::string writeXml(const ValueVector& array) {
    std::string out = kHeader;
    writeArray(out, array, 0);
    out += kFooter;
    return out;
}

} // namespace plist
} // namespace gx
