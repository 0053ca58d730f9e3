/*
 * Reads the engine's user-defaults file as one property-list dictionary and converts between its
 * objects and engine Values, in both directions. A lookup goes through the shared OldData to
 * savedData, which flushes and parses the file again, then picks a key and converts what it holds.
 * The container converters and the helpers for single elements call each other, so nested data is
 * handled to its full depth. Removal takes a snapshot first and deletes through the store itself,
 * not through the parsed copy.
 */
#include "game/data/save/OldData.h"

#include "engine/files/Data.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace {

using Object = gx::plist::Object;
using Kind = gx::plist::Object::Kind;

bool isAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// One element of a dictionary (dates allowed) or of an array (dates are not
// recognised there).
gx::Value convertObject(const Object& o, bool inDictionary) {
    switch (o.kind) {
    case Kind::Dictionary:
        return gx::Value(OldData::convertValues(&o));
    case Kind::Array:
        return gx::Value(OldData::convertArrayValues(&o));
    case Kind::String:
        // A text without an ASCII form arrives empty.
        return gx::Value(isAscii(o.text) ? o.text : std::string());
    case Kind::Integer:
    case Kind::Real:
    case Kind::Boolean:
        return OldData::NSNumberToValue(o);
    case Kind::Date:
        // In an array a date still takes its place as an empty Value, so the elements after it
        // keep their positions.
        return inDictionary ? gx::Value(o.real) : gx::Value();
    case Kind::Data:
        return gx::Value();
    }
    return gx::Value();
}

// The "LONG" text of a 64-bit integer: its number, when the text is one.
bool parseLongText(const std::string& text, long long& out) {
    if (text.rfind("LONG", 0) != 0 || text.size() == 4) return false;
    const char* digits = text.c_str() + 4;
    char* end = nullptr;
    // strtoll reports a number beyond 64 bits through errno, which it does not clear on success,
    // so it is zeroed first. The whole rest has to be a number: LONG42 gives 42, while LONG42x
    // stops at the x and is refused.
    errno = 0;
    out = std::strtoll(digits, &end, 10);
    return errno == 0 && end != digits && *end == '\0';
}

bool convertForSave(const gx::Value& value, Object& out) {
    using Type = gx::Value::Type;
    switch (value.getType()) {
    case Type::STRING: {
        // The number form is tried first, so LONG42 goes back to a 64-bit integer, while LONGER
        // fails that test and is kept as text.
        if (OldData::convertNumberForSave(value, out)) return true;
        if (!isAscii(value.asString())) return false;
        out = Object();
        out.kind = Kind::String;
        out.text = value.asString();
        return true;
    }
    case Type::INTEGER:
    case Type::FLOAT:
    case Type::DOUBLE:
    case Type::BOOLEAN:
        return OldData::convertNumberForSave(value, out);
    case Type::VECTOR:
        out = OldData::convertArrayForSave(value.asValueVector());
        return true;
    case Type::MAP:
        out = OldData::convertValuesForSave(value.asValueMap());
        return true;
    default:
        return false;
    }
}

} // namespace

OldData* OldData::sharedData() {
    // The initialiser runs once, so a failed allocation is remembered as null for the rest of the
    // run; the functions that read from the instance test for it.
    static OldData* instance = [] {
        OldData* created = new (std::nothrow) OldData();
        if (created != nullptr && created->init() == nullptr) {
            delete created;
            created = nullptr;
        }
        return created;
    }();
    return instance;
}

OldData* OldData::init() {
    _defaults = nullptr;
    loadData();
    return this;
}

void OldData::loadData() {
    _defaults = gx::UserDefault::getInstance();
}

Object OldData::savedData() const {
    Object all;
    all.kind = Kind::Dictionary;
    // The engine's store is the platform's user defaults; it may be replaced
    // (tests, a new writable folder), so the current one is asked each time.
    gx::UserDefault* store = gx::UserDefault::getInstance();
    if (store == nullptr) return all;
    // Pending values are part of the old data too.
    (void)store->flush();
    const std::string& path = store->getStorePath();
    gx::FileUtils* files = gx::FileUtils::getInstance();
    if (path.empty() || !files->isFileExist(path)) return all;
    const gx::Data data = files->getDataFromFile(path);
    // Parsed into its own object, so that a file that fails half way leaves the empty dictionary
    // in all untouched as the result.
    Object root;
    if (data.isNull() || !gx::plist::readObject(data.getBytes(), static_cast<size_t>(data.getSize()), root) ||
        root.kind != Kind::Dictionary)
        return all;
    return root;
}

gx::ValueMap OldData::convertValues(const Object* dictionary) {
    gx::ValueMap map;
    if (dictionary == nullptr || dictionary->kind != Kind::Dictionary) return map;
    // keys and values run in parallel. Should a key occur twice, the later value replaces the
    // earlier one.
    for (size_t i = 0; i < dictionary->values.size(); ++i)
        map[dictionary->keys[i]] = convertObject(dictionary->values[i], true);
    return map;
}

gx::ValueVector OldData::convertArrayValues(const Object* array) {
    gx::ValueVector vector;
    if (array == nullptr || array->kind != Kind::Array) return vector;
    vector.reserve(array->values.size());
    for (const Object& element : array->values) vector.push_back(convertObject(element, false));
    return vector;
}

char OldData::numberTypeCode(const Object& number) {
    switch (number.kind) {
    case Kind::Integer:
        // The wide flag alone decides between the two, so 7 with the flag set becomes LONG7 and
        // without it a plain int 7.
        return number.wide ? 'q' : 'i';
    case Kind::Real:
        return number.single ? 'f' : 'd';
    case Kind::Boolean:
        return 'c';
    default:
        return 0;
    }
}

gx::Value OldData::NSNumberToValue(const Object& number) {
    switch (numberTypeCode(number)) {
    case 'q':
        return gx::Value("LONG" + std::to_string(static_cast<long long>(number.integer)));
    case 'f':
        return gx::Value(static_cast<float>(number.real));
    case 'd':
        return gx::Value(number.real);
    case 'i':
        return gx::Value(static_cast<int>(number.integer));
    // Booleans arrive here, and so does an object that is no number, which leaves nonZero false.
    default: {
        bool nonZero = false;
        if (number.kind == Kind::Boolean) nonZero = number.boolean;
        if (number.kind == Kind::Integer) nonZero = number.integer != 0;
        if (number.kind == Kind::Real) nonZero = number.real != 0.0;
        return gx::Value(nonZero);
    }
    }
}

Object OldData::convertValuesForSave(const gx::ValueMap& map) {
    Object dictionary;
    dictionary.kind = Kind::Dictionary;
    dictionary.keys.reserve(map.size());
    dictionary.values.reserve(map.size());
    for (const auto& entry : map) {
        Object value;
        // Skipped before either push, so keys and values stay the same length.
        if (!convertForSave(entry.second, value)) continue;
        dictionary.keys.push_back(entry.first);
        dictionary.values.push_back(std::move(value));
    }
    return dictionary;
}

Object OldData::convertArrayForSave(const gx::ValueVector& vector) {
    Object array;
    array.kind = Kind::Array;
    array.values.reserve(vector.size());
    for (const gx::Value& element : vector) {
        Object value;
        if (convertForSave(element, value)) array.values.push_back(std::move(value));
    }
    return array;
}

bool OldData::convertNumberForSave(const gx::Value& value, Object& number) {
    using Type = gx::Value::Type;
    // Filled apart from number, so the caller's object is unchanged when the answer is false.
    Object out;
    switch (value.getType()) {
    case Type::STRING: {
        long long wide = 0;
        if (!parseLongText(value.asString(), wide)) return false;
        out.kind = Kind::Integer;
        out.integer = wide;
        // Gives the object the code q, so NSNumberToValue turns it into LONG text again even when
        // the number would fit 32 bits.
        out.wide = true;
        break;
    }
    case Type::INTEGER:
        out.kind = Kind::Integer;
        out.integer = value.asInt();
        break;
    case Type::FLOAT:
        out.kind = Kind::Real;
        out.real = value.asFloat();
        out.single = true;
        break;
    case Type::DOUBLE:
        out.kind = Kind::Real;
        out.real = value.asDouble();
        break;
    case Type::BOOLEAN:
        out.kind = Kind::Boolean;
        out.boolean = value.asBool();
        break;
    default:
        return false;
    }
    number = std::move(out);
    return true;
}

gx::ValueMap getOldSavedValue(const std::string& key) {
    OldData* old = OldData::sharedData();
    if (old == nullptr) return {};
    const Object all = old->savedData();
    if (key.empty()) return OldData::convertValues(&all);
    // value comes from all, which therefore has to live until the conversion is done. A missing
    // key gives null, and the converter turns that into an empty map.
    const Object* value = all.find(key);
    return OldData::convertValues(value);
}

gx::ValueVector getOldSavedArray(const std::string& key) {
    OldData* old = OldData::sharedData();
    if (old == nullptr) return {};
    const Object all = old->savedData();
    return OldData::convertArrayValues(all.find(key));
}

gx::Value getOldSecretInteger(const std::string&) {
    (void)OldData::sharedData();
    return gx::Value();
}

void removeOldSavedKeys(const std::vector<std::string>& keys) {
    OldData* old = OldData::sharedData();
    gx::UserDefault* store = gx::UserDefault::getInstance();
    if (old == nullptr || store == nullptr) return;
    // Keys are looked up in this one snapshot, so the file is parsed once however many are given,
    // and a key it does not hold causes no delete.
    const Object before = old->savedData();
    for (const std::string& key : keys)
        if (before.find(key) != nullptr) store->deleteValueForKey(key.c_str());
    (void)store->flush();
}
