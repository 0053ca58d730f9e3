/*
 * Keeps key-value settings in a map in memory, loaded from a property list at construction and
 * written back whole by flush. Each typed getter first looks for the key in an older XML file. A
 * value found there is moved into the store through the matching setter, which deletes the old
 * element, and is flushed at once. Setters otherwise change memory only, so their changes reach
 * the disk at the next flush, which the destructor also runs. The stored kind need not match the
 * getter called: getters convert between kinds where they can and return the default where they
 * can't.
 */
#include "engine/files/UserDefault.h"

#include "engine/files/Base64.h"
#include "engine/files/Data.h"
#include "engine/files/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/files/PlistReader.h"
#include "engine/files/PlistWriter.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

namespace gx {
// A stored value. Outside the anonymous namespace, since the store of the
// class holds them.
namespace stored {

// Other: a value of a kind the getters do not read (a dictionary, an array, a
// date), kept as its XML text so that a flush writes it back unchanged.
enum class Kind { Bool, Integer, Float, Double, String, Bytes, Other };

// kind decides which field counts: b for Bool, i for Integer, d for Float and Double, s for
// String, Bytes and Other. The remaining fields keep their defaults.
struct Entry {
    Kind kind = Kind::String;
    bool b = false;
    long long i = 0;
    double d = 0;
    std::string s; // the text, or the bytes
};

} // namespace stored

namespace {

using stored::Entry;
using stored::Kind;

const char kStoreFile[] = "UserDefaults.plist";
const char kLegacyFile[] = "UserDefault.xml";

UserDefault* s_userDefault = nullptr;
std::string s_legacyPath;
bool s_legacyPathComputed = false;

// Works out the path once per process; later changes to the environment have no effect, and the
// path outlives destroyInstance.
void initXMLFilePath() {
    if (s_legacyPathComputed) return;
    std::string caches;
    const char* xdg = getenv("XDG_CACHE_HOME");
    // A relative or empty XDG_CACHE_HOME is ignored in favour of HOME.
    if (xdg != nullptr && xdg[0] == '/') {
        caches = xdg;
    } else {
        const char* home = getenv("HOME");
        caches = std::string(home != nullptr ? home : "/tmp") + "/.cache";
    }
    // Avoids a double slash: "/c/" becomes "/c" before the rest is added. Both branches above
    // leave caches non-empty, so back() is valid.
    if (caches.back() == '/') caches.pop_back();
    s_legacyPath = caches + "/zombiehunt/" + kLegacyFile;
    s_legacyPathComputed = true;
}

// ---- the legacy file

// Loads the legacy file and finds the element of the key; null when there is
// none. A file whose root holds no element any more is deleted.
tinyxml2::XMLElement* findLegacyNode(const char* key, std::unique_ptr<tinyxml2::XMLDocument>& doc) {
    if (key == nullptr || s_legacyPath.empty()) return nullptr;
    FileUtils* files = FileUtils::getInstance();
    if (files == nullptr || !files->isFileExist(s_legacyPath)) return nullptr;
    doc.reset(new (std::nothrow) tinyxml2::XMLDocument());
    if (!doc) return nullptr;
    const std::string text = files->getStringFromFile(s_legacyPath);
    if (text.empty()) {
        gx::log("can not read xml file");
        return nullptr;
    }
    doc->Parse(text.c_str(), text.size());
    tinyxml2::XMLElement* root = doc->RootElement();
    if (root == nullptr) {
        gx::log("read root node error");
        return nullptr;
    }
    tinyxml2::XMLElement* node = root->FirstChildElement();
    if (node == nullptr) {
        // With the file gone, later look-ups end at the isFileExist test without parsing anything.
        remove(s_legacyPath.c_str());
        return nullptr;
    }
    for (; node != nullptr; node = node->NextSiblingElement())
        if (strcmp(node->Value(), key) == 0) return node;
    return nullptr;
}

void saveLegacy(tinyxml2::XMLDocument& doc) {
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    FileUtils* files = FileUtils::getInstance();
    if (files != nullptr)
        files->writeStringToFile(std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1)),
                                 s_legacyPath);
}

// DeleteChild frees the node, so the caller's pointer is dead afterwards. Null arguments are
// accepted, which lets removeLegacyKey pass on a failed look-up unchecked.
void removeLegacyNode(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* node) {
    if (doc == nullptr || node == nullptr) return;
    node->Parent()->DeleteChild(node);
    saveLegacy(*doc);
}

// Each setter calls this before storing. Getters ask the old file first, so an element left there
// would hide the new value and then overwrite it.
void removeLegacyKey(const char* key) {
    std::unique_ptr<tinyxml2::XMLDocument> doc;
    tinyxml2::XMLElement* node = findLegacyNode(key, doc);
    removeLegacyNode(doc.get(), node);
}

// The text of the key's legacy element. An element without content is
// removed, and counts as not found.
bool legacyText(const char* key, std::string& text) {
    std::unique_ptr<tinyxml2::XMLDocument> doc;
    tinyxml2::XMLElement* node = findLegacyNode(key, doc);
    if (node == nullptr) return false;
    const tinyxml2::XMLNode* child = node->FirstChild();
    if (child == nullptr) {
        removeLegacyNode(doc.get(), node);
        return false;
    }
    // Only the first child is read. The text is copied because doc, which owns it, is destroyed on
    // return.
    const char* value = child->Value();
    text = value != nullptr ? value : "";
    return true;
}

// The shortest digits that strtod in load reads back as the same double. getStringForKey uses it
// too, so a stored 1.0 reads as "1".
std::string formatReal(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

} // namespace

// The in-memory store and its property-list file.
struct UserDefault::Store {
    std::string path;
    std::map<std::string, Entry> entries;
    // Whether entries differ from the file. set and deleteValueForKey raise it and a successful
    // flush clears it; load fills entries directly and so leaves it false.
    bool dirty = false;

    // A file that is absent, empty, not parsable or without a top-level dict leaves the map empty.
    void load() {
        FileUtils* files = FileUtils::getInstance();
        if (files == nullptr) return;
        std::string text = files->getStringFromFile(path);
        if (text.empty()) return;
        std::string protectedText;
        if (plist::protectBlankTexts(text.data(), text.size(), protectedText)) text.swap(protectedText);
        tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
        if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS || doc.RootElement() == nullptr) return;
        const tinyxml2::XMLElement* dict = doc.RootElement()->FirstChildElement("dict");
        if (dict == nullptr) return;
        // Walks keys and values in pairs: v is the element after k, and k = v at the end lets the
        // loop step move to the next key. An element that is not a key, or a key with nothing
        // after it, ends the reading; entries read so far stay.
        for (const tinyxml2::XMLElement* k = dict->FirstChildElement(); k != nullptr; k = k->NextSiblingElement()) {
            const tinyxml2::XMLElement* v = k->NextSiblingElement();
            if (strcmp(k->Name(), "key") != 0 || v == nullptr) break;
            const char* keyText = k->GetText();
            // GetText returns null for an element without text, so <string></string> becomes an
            // empty string and not a missing entry.
            const char* valueText = v->GetText();
            const std::string text = valueText != nullptr ? valueText : "";
            const char* type = v->Name();
            Entry e;
            if (strcmp(type, "true") == 0 || strcmp(type, "false") == 0) {
                e.kind = Kind::Bool;
                e.b = type[0] == 't';
            } else if (strcmp(type, "integer") == 0) {
                e.kind = Kind::Integer;
                e.i = strtoll(text.c_str(), nullptr, 10);
            } else if (strcmp(type, "real") == 0) {
                // Floats and doubles are both written as <real>, so a Float entry comes back as
                // Double. The getters treat the two alike, and a float widened to double narrows
                // back unchanged.
                e.kind = Kind::Double;
                e.d = strtod(text.c_str(), nullptr);
            } else if (strcmp(type, "string") == 0) {
                e.kind = Kind::String;
                e.s = text;
            } else if (strcmp(type, "data") == 0) {
                e.kind = Kind::Bytes;
                unsigned char* bytes = nullptr;
                const int n = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                           static_cast<unsigned>(text.size()), &bytes);
                // The bytes are copied into the entry, so the decoder's buffer can be freed right
                // after. Without a buffer the entry stays as empty Bytes.
                if (bytes != nullptr) e.s.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
                free(bytes);
            } else {
                // Prints the element with its whole subtree to memory. The compact mode adds no
                // line breaks or indentation, so repeated loads and flushes don't make the text
                // grow.
                tinyxml2::XMLPrinter printer(nullptr, true);
                v->Accept(&printer);
                e.kind = Kind::Other;
                e.s = printer.CStr();
                // Blank-only texts inside stay blanks when read again.
                std::string kept;
                if (plist::protectBlankTexts(e.s.data(), e.s.size(), kept)) e.s.swap(kept);
            }
            // A repeated key replaces the earlier entry, so the last one in the file wins.
            entries[keyText != nullptr ? keyText : ""] = e;
            k = v;
        }
    }

    // Builds the complete file text. The map is ordered, so keys come out sorted whatever order
    // they were set in.
    std::string serialize() const {
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                          "<plist version=\"1.0\">\n<dict>\n";
        for (const auto& [key, e] : entries) {
            out += "\t<key>" + plist::escapeXmlText(key) + "</key>\n\t";
            switch (e.kind) {
            case Kind::Bool:
                out += e.b ? "<true/>" : "<false/>";
                break;
            case Kind::Integer:
                out += "<integer>" + std::to_string(e.i) + "</integer>";
                break;
            case Kind::Float:
            case Kind::Double:
                out += "<real>" + formatReal(e.d) + "</real>";
                break;
            case Kind::String:
                out += "<string>" + plist::escapeXmlText(e.s) + "</string>";
                break;
            case Kind::Bytes: {
                char* text = nullptr;
                const int n = base64Encode(reinterpret_cast<const unsigned char*>(e.s.data()),
                                           static_cast<unsigned>(e.s.size()), &text);
                out += "<data>" + std::string(text != nullptr ? text : "", static_cast<size_t>(n)) + "</data>";
                free(text);
                break;
            }
            case Kind::Other:
                // This is already XML markup; escaping it would turn the element into plain text.
                out += e.s;
                break;
            }
            out += "\n";
        }
        out += "</dict>\n</plist>\n";
        return out;
    }

    // Returns null for a null or unknown key. The pointer leads into the map and must not be used
    // after the entry is erased; a later set of the same key changes what it points at.
    const Entry* find(const char* key) const {
        if (key == nullptr) return nullptr;
        auto it = entries.find(key);
        return it == entries.end() ? nullptr : &it->second;
    }

    // Marks the store dirty even when the new value equals the old one. A null key is ignored,
    // which is why the public setters don't test for it themselves.
    void set(const char* key, const Entry& e) {
        if (key == nullptr) return;
        entries[key] = e;
        dirty = true;
    }
};

UserDefault* UserDefault::getInstance() {
    if (s_userDefault == nullptr) {
        // The path has to be set before any getter runs: while it is empty, findLegacyNode reports
        // every key as absent.
        initXMLFilePath();
        s_userDefault = new (std::nothrow) UserDefault();
    }
    return s_userDefault;
}

void UserDefault::destroyInstance() {
    // The destructor flushes pending changes. A later getInstance builds a new object that reads
    // the file again.
    delete s_userDefault;
    s_userDefault = nullptr;
}

// Empty until getInstance has been called for the first time.
const std::string& UserDefault::getXMLFilePath() {
    return s_legacyPath;
}

UserDefault::UserDefault() : _store(new Store()) {
    FileUtils* files = FileUtils::getInstance();
    // Without file utilities the path stays empty, and flush then returns false for any change.
    if (files != nullptr) _store->path = files->getWritablePath() + kStoreFile;
    _store->load();
}

UserDefault::~UserDefault() {
    flush();
}

const std::string& UserDefault::getStorePath() const {
    return _store->path;
}

bool UserDefault::getBoolForKey(const char* key) {
    return getBoolForKey(key, false);
}
int UserDefault::getIntegerForKey(const char* key) {
    return getIntegerForKey(key, 0);
}

// Converts by stored kind: numbers are true when not zero, while Bytes and Other give the default.
bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    std::string text;
    if (legacyText(key, text)) {
        // In the old file only the exact text "true" counts as true. This is stricter than the
        // rule for stored strings below: "1" is false here and true there.
        const bool value = text == "true";
        setBoolForKey(key, value);
        flush();
        return value;
    }
    const Entry* e = _store->find(key);
    if (e == nullptr) return defaultValue;
    switch (e->kind) {
    case Kind::Bool:
        return e->b;
    case Kind::Integer:
        return e->i != 0;
    case Kind::Float:
    case Kind::Double:
        return e->d != 0.0;
    case Kind::String: {
        // A text reads as true when it starts with a non-zero digit or y/Y/t/T.
        const char* p = e->s.c_str();
        while (*p == ' ' || *p == '\t' || *p == '+' || *p == '-' || *p == '0') ++p;
        // Blanks, signs and leading zeros have been skipped by now: "-07" stops at 7 and is true,
        // "0" stops at the end and is false, "false" stops at f and is false.
        return (*p >= '1' && *p <= '9') || *p == 'y' || *p == 'Y' || *p == 't' || *p == 'T';
    }
    case Kind::Bytes:
    case Kind::Other:
        return defaultValue;
    }
    return defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::string text;
    if (legacyText(key, text)) {
        const int value = atoi(text.c_str());
        setIntegerForKey(key, value);
        flush();
        return value;
    }
    const Entry* e = _store->find(key);
    if (e == nullptr) return defaultValue;
    switch (e->kind) {
    case Kind::Bool:
        return e->b ? 1 : 0;
    case Kind::Integer:
        return static_cast<int>(e->i);
    case Kind::Float:
    case Kind::Double:
        // The fraction is cut off toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<int>(e->d);
    case Kind::String:
        // A text without leading digits gives 0, not defaultValue; "12abc" gives 12.
        return atoi(e->s.c_str());
    case Kind::Bytes:
    case Kind::Other:
        return defaultValue;
    }
    return defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    std::string text;
    if (legacyText(key, text)) {
        const double value = atof(text.c_str());
        setDoubleForKey(key, value);
        flush();
        return value;
    }
    const Entry* e = _store->find(key);
    if (e == nullptr) return defaultValue;
    switch (e->kind) {
    case Kind::Bool:
        return e->b ? 1.0 : 0.0;
    case Kind::Integer:
        return static_cast<double>(e->i);
    case Kind::Float:
    case Kind::Double:
        return e->d;
    case Kind::String:
        return atof(e->s.c_str());
    case Kind::Bytes:
    case Kind::Other:
        return defaultValue;
    }
    return defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    std::string text;
    if (legacyText(key, text)) {
        const float value = static_cast<float>(atof(text.c_str()));
        setFloatForKey(key, value);
        flush();
        return value;
    }
    // The old file was checked above so that a value moved from there is stored as Float. The
    // remaining conversions are those of getDoubleForKey.
    if (_store->find(key) == nullptr) return defaultValue;
    return static_cast<float>(getDoubleForKey(key, static_cast<double>(defaultValue)));
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::string text;
    if (legacyText(key, text)) {
        // The text was built from a C string and so holds no NUL; setStringForKey can't refuse it
        // on that ground.
        setStringForKey(key, text);
        flush();
        return text;
    }
    const Entry* e = _store->find(key);
    if (e == nullptr) return defaultValue;
    switch (e->kind) {
    case Kind::String:
        return e->s;
    case Kind::Bool:
        return e->b ? "1" : "0";
    case Kind::Integer:
        return std::to_string(e->i);
    case Kind::Float:
    case Kind::Double:
        return formatReal(e->d);
    case Kind::Bytes:
    case Kind::Other:
        return defaultValue;
    }
    return defaultValue;
}

// Unlike the other getters this one converts nothing: an entry of another kind, even a String,
// gives the default.
Data UserDefault::getDataForKey(const char* key, const Data& defaultValue) {
    std::string text;
    if (legacyText(key, text)) {
        unsigned char* bytes = nullptr;
        const int n = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                   static_cast<unsigned>(text.size()), &bytes);
        // If the old text yields no buffer, the look-up goes on in the store and the old element
        // stays where it is.
        if (bytes != nullptr) {
            Data value;
            // The buffer goes to fastSet and is not freed here, whereas load copies its buffer and
            // frees it.
            value.fastSet(bytes, n);
            setDataForKey(key, value);
            flush();
            return value;
        }
    }
    const Entry* e = _store->find(key);
    if (e == nullptr || e->kind != Kind::Bytes) return defaultValue;
    Data value;
    value.copy(reinterpret_cast<const unsigned char*>(e->s.data()), static_cast<ssize_t>(e->s.size()));
    return value;
}

// Like the other setters, changes memory only; the caller decides when to flush, so many changes
// can share one write.
void UserDefault::setBoolForKey(const char* key, bool value) {
    removeLegacyKey(key);
    Entry e;
    e.kind = Kind::Bool;
    e.b = value;
    _store->set(key, e);
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    removeLegacyKey(key);
    Entry e;
    e.kind = Kind::Integer;
    e.i = value;
    _store->set(key, e);
}

void UserDefault::setFloatForKey(const char* key, float value) {
    removeLegacyKey(key);
    Entry e;
    e.kind = Kind::Float;
    e.d = static_cast<double>(value);
    _store->set(key, e);
}

void UserDefault::setDoubleForKey(const char* key, double value) {
    removeLegacyKey(key);
    Entry e;
    e.kind = Kind::Double;
    e.d = value;
    _store->set(key, e);
}

bool UserDefault::setStringForKey(const char* key, const std::string& value) {
    // The test comes before any change, so a refused text leaves the previous value in place in
    // both the store and the old file.
    if (value.find('\0') != std::string::npos) {
        logAt(LogLevel::Error, "UserDefault: text for key \"%s\" holds a NUL character and is not stored",
              key != nullptr ? key : "");
        return false;
    }
    removeLegacyKey(key);
    Entry e;
    e.kind = Kind::String;
    e.s = value;
    _store->set(key, e);
    return key != nullptr;
}

void UserDefault::setDataForKey(const char* key, const Data& value) {
    removeLegacyKey(key);
    Entry e;
    e.kind = Kind::Bytes;
    // A null Data still creates an entry with no bytes, so the key exists afterwards and doesn't
    // fall back to a default.
    if (!value.isNull())
        e.s.assign(reinterpret_cast<const char*>(value.getBytes()), static_cast<size_t>(value.getSize()));
    _store->set(key, e);
}

// Returns true without touching the disk when nothing has changed. The flag is cleared only after
// a successful write, so a failed flush is tried again by the next one or by the destructor.
bool UserDefault::flush() {
    if (!_store->dirty) return true;
    FileUtils* files = FileUtils::getInstance();
    if (files == nullptr || _store->path.empty()) return false;
    if (!files->writeStringToFile(_store->serialize(), _store->path)) return false;
    _store->dirty = false;
    return true;
}

void UserDefault::deleteValueForKey(const char* key) {
    // erase returns the number of entries removed, so deleting an unknown key doesn't mark the
    // store dirty. The flush below also writes changes left pending by earlier setters.
    if (key != nullptr && _store->entries.erase(key) > 0) _store->dirty = true;
    flush();
}

} // namespace gx
