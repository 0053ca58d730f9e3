/*
 * Keeps the game's records as property-list text, scrambled with a fixed key, and its compressed
 * texts as zlib streams, both in the writable folder. A load first finishes an interrupted
 * transaction, then tries two older file names derived from the key, and only then the current
 * name; what it finds under an older name is saved again under the current one. While a
 * SaveTransaction is open, saveDictionary writes beside the real files, and commit() moves them
 * into place once a list of them is on disk. Files that cannot be read are renamed, not deleted.
 * The open transaction, the suspension count, the checked folders and the size cap are statics
 * shared by these calls.
 */
#include "game/core/shell/SaveLoadWrapper.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/files/Data.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PlistReader.h"
#include "game/core/shell/Analytics.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/CMD5.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/KXDictMaker.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <vector>

#ifndef ZH_SAVE_SCRAMBLE_KEY
// A build may define its own key, but records written under one key cannot be read under another.
#define ZH_SAVE_SCRAMBLE_KEY "kT7wQz4mRb9x"
#endif
#ifndef ZH_SUPPORT_GROUP
#define ZH_SUPPORT_GROUP "518020617"
#endif

namespace qm {
namespace {

constexpr char kScrambleKey[] = ZH_SAVE_SCRAMBLE_KEY;
// sizeof counts the terminating NUL as well: 12 characters and 1 make 13.
static_assert(sizeof(kScrambleKey) == 13, "the scrambling key is 12 characters");

// Held without its angle brackets, because appendDocument puts them around it.
const char kDocType[] =
    "!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"";

bool s_saveLossDialogShown = false;
// A count and not a flag, so that suspensions may overlap: writing resumes when the last of them
// ends.
int s_writesSuspended = 0;

// Appended to a record's full file name. The sweep in finishInterruptedTransaction deletes files
// by this ending, so no record key may end in it.
const char kStagedSuffix[] = ".restore-new";
// While this file stands whole in the folder, the staged records it names are the ones that count,
// even if they are not yet moved.
const char kCommitList[] = "restore-commit";
// The keys staged by the open transaction; null when none is open.
std::vector<std::string>* s_staged = nullptr;
// Writable folders already checked for an interrupted transaction.
std::vector<std::string> s_checkedFolders;
// 64 MiB, the cap inflateFile puts on a text. Contents beyond it are treated like a damaged
// stream.
size_t s_maxInflatedSize = 64u * 1024u * 1024u;

// XOR undoes itself, so the same call scrambles and restores: 0x3C with key byte 0x41 gives 0x7D,
// and 0x7D with 0x41 gives 0x3C again.
void xorWith(unsigned char* bytes, size_t length, const char* key, size_t keyLength) {
    // With an empty key the counter would step past 0 before it is compared and run on beyond the
    // key's end, so the bytes are left unchanged instead.
    if (bytes == nullptr || keyLength == 0) return;
    // Key byte i mod keyLength, without a division a byte.
    for (size_t i = 0, k = 0; i < length; ++i) {
        bytes[i] ^= static_cast<unsigned char>(key[k]);
        if (++k == keyLength) k = 0;
    }
}

// An empty result stands for a missing, unreadable or zero-length file alike. The loaders test for
// existence first, so to them it means a file that yielded no bytes.
std::vector<unsigned char> readBytes(const std::string& path) {
    const gx::Data data = gx::FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull() || data.getSize() <= 0) return {};
    return std::vector<unsigned char>(data.getBytes(), data.getBytes() + data.getSize());
}

bool exists(const std::string& path) {
    return gx::FileUtils::getInstance()->isFileExist(path);
}

void removeIfExists(const std::string& path) {
    if (exists(path)) gx::FileUtils::getInstance()->removeFile(path);
}

// The format must hold exactly one %s, which takes the key.
void report(const char* format, const std::string& key) {
    const std::string message = gx::StringUtils::format(format, key.c_str());
    // The finished message is passed as an argument: used as the format itself, a percent sign in
    // a key would be read as a conversion.
    gx::logAt(gx::LogLevel::Debug, "save files: %s", message.c_str());
    trackCustomEvent(message);
}

// A file that held no record: set aside, dialog once, reported.
void damaged(const std::string& path, const std::string& key, bool hadBytes) {
    // The name is empty when the rename failed. The file then stays where it was, and the next
    // load meets it again.
    const std::string aside = SaveLoadWrapper::setAsideDamagedFile(path);
    gx::logAt(gx::LogLevel::Warning, "save file %s is damaged; kept as %s", key.c_str(), aside.c_str());
    SaveLoadWrapper::showSaveLossDialogOnce();
    report(hadBytes ? "File is Error : %s" : "File is Empty : %s", key);
}

// valid tells whether the bytes held a record at all: an empty dictionary
// that parses is a record without entries (a fresh flag set, say), not a
// damaged file.
gx::ValueMap parseScrambled(std::vector<unsigned char> bytes, bool deviceId, bool& valid) {
    valid = false;
    if (bytes.empty()) return {};
    // Restoring works in place, which is why the bytes are taken by value.
    if (deviceId)
        SaveLoadWrapper::scrambleWithDeviceId(bytes.data(), bytes.size());
    else
        SaveLoadWrapper::scrambleWithFixedKey(bytes.data(), bytes.size());
    return SaveLoadWrapper::parseDictionary(bytes.data(), bytes.size(), &valid);
}

// The text a compressed file holds (up to its first NUL); false when the
// file is no whole stream (or inflates beyond the cap). An empty text is a
// valid content.
bool inflateFile(std::vector<unsigned char> bytes, bool deviceId, std::string& text) {
    text.clear();
    if (bytes.empty()) return false;
    // Unlike in parseScrambled, the other case has no key at all: such a file is a bare zlib
    // stream.
    if (deviceId) SaveLoadWrapper::scrambleWithDeviceId(bytes.data(), bytes.size());
    if (!SaveLoadWrapper::inflateBytes(bytes.data(), bytes.size(), s_maxInflatedSize, text)) return false;
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return true;
}

} // namespace

// Nothing is put between folder and name, so the folder's path has to end in its separator.
std::string SaveLoadWrapper::writablePath(const std::string& name) {
    return gx::FileUtils::getInstance()->getWritablePath() + name;
}

void SaveLoadWrapper::scrambleWithFixedKey(unsigned char* bytes, size_t length) {
    // One less than sizeof, to keep the terminating NUL out of the key. With it the key would be
    // 13 bytes long and existing records would turn unreadable.
    xorWith(bytes, length, kScrambleKey, sizeof(kScrambleKey) - 1);
}

// What was scrambled on one device can be restored only while the id stays the same. An empty id
// leaves the bytes as they are.
void SaveLoadWrapper::scrambleWithDeviceId(unsigned char* bytes, size_t length) {
    const std::string id = getDeviceUniqueId();
    xorWith(bytes, length, id.data(), id.size());
}

// The older files carry the digest of the key as their name. The upper case matters where file
// names are case-sensitive.
std::string SaveLoadWrapper::legacyFileName(const std::string& key) {
    CMD5 md5;
    (void)md5.generateDigest(key);
    std::string hex = md5.getDigestHex();
    // toupper is undefined for negative values, hence the step through unsigned char.
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

std::string SaveLoadWrapper::legacyNewFileName(const std::string& key) {
    // The suffix joins the key before the digest is taken, not the finished name, so the two older
    // names show no common part.
    return legacyFileName(key + "_NEW");
}

std::string SaveLoadWrapper::numberText(const gx::Value& value) {
    using Type = gx::Value::Type;
    if (value.getType() != Type::FLOAT && value.getType() != Type::DOUBLE) return value.asString();
    // The largest double has 309 digits before the point; with a sign, the point and seven
    // decimals that makes 318 characters.
    char text[400]; // the widest double in fixed notation with seven decimals fits
    const int length = std::snprintf(text, sizeof(text), "%.7f", value.asDouble());
    // snprintf returns a negative number on an error and the uncut length when it cuts, so the
    // result is held to 0 to 399 before it serves as a length.
    return std::string(text, static_cast<size_t>(std::clamp(length, 0, static_cast<int>(sizeof(text)) - 1)));
}

// The new element belongs to doc but is not linked into it yet; the caller inserts it. Null means
// that the kind of value has no element.
tinyxml2::XMLElement* SaveLoadWrapper::generateElementForObject(const gx::Value& value, tinyxml2::XMLDocument* doc) {
    using Type = gx::Value::Type;
    switch (value.getType()) {
    case Type::INTEGER:
    case Type::FLOAT:
    case Type::DOUBLE: {
        tinyxml2::XMLElement* e = doc->NewElement(value.getType() == Type::INTEGER ? "integer" : "real");
        e->InsertEndChild(doc->NewText(numberText(value).c_str()));
        return e;
    }
    case Type::BOOLEAN:
        return doc->NewElement(value.asBool() ? "true" : "false");
    case Type::STRING: {
        tinyxml2::XMLElement* e = doc->NewElement("string");
        // Without a text child an empty string prints as a single "<string/>" tag.
        if (!value.asString().empty()) e->InsertEndChild(doc->NewText(value.asString().c_str()));
        return e;
    }
    case Type::VECTOR: {
        tinyxml2::XMLElement* e = doc->NewElement("array");
        for (const gx::Value& item : value.asValueVector()) {
            // An item without an element is left out, so later items move up: 1, an empty value
            // and 2 are stored as the two items 1 and 2.
            if (tinyxml2::XMLElement* child = generateElementForObject(item, doc)) e->InsertEndChild(child);
        }
        return e;
    }
    case Type::MAP:
        return generateElementForDict(value.asValueMap(), doc);
    default:
        return nullptr;
    }
}

tinyxml2::XMLElement* SaveLoadWrapper::generateElementForDict(const gx::ValueMap& map, tinyxml2::XMLDocument* doc) {
    tinyxml2::XMLElement* dict = doc->NewElement("dict");
    std::vector<const gx::ValueMap::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map) entries.push_back(&entry);
    // Sorted by key, so that equal maps give equal text whatever order the map iterates in.
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* entry : entries) {
        // Key and value become siblings, paired only by the order in which they are inserted.
        tinyxml2::XMLElement* key = doc->NewElement("key");
        key->InsertEndChild(doc->NewText(entry->first.c_str()));
        dict->InsertEndChild(key);
        if (tinyxml2::XMLElement* child = generateElementForObject(entry->second, doc)) dict->InsertEndChild(child);
    }
    return dict;
}

namespace {

// The printer of a save file, written straight into its text: the bytes
// tinyxml2's XMLPrinter prints for the document that generateElementForDict
// builds (each element on its own line, indented four blanks a level; '&',
// '<' and '>' escaped; a text ends at a NUL, as a C string does), without
// building the document first, so that a large store is rewritten in
// milliseconds.
void appendText(std::string& out, const std::string& text) {
    // Plain characters are copied in runs, with from marking the start of the run not yet written.
    // For "a<b" the pieces are "a", "&lt;" and, after the loop, "b".
    const char* const begin = text.data();
    // Without a NUL find returns npos, the largest size_t, and the minimum is then the whole
    // length.
    const char* const end = begin + std::min(text.size(), text.find('\0'));
    const char* from = begin;
    for (const char* at = begin; at < end; ++at) {
        const char c = *at;
        if (c != '&' && c != '<' && c != '>') continue;
        out.append(from, static_cast<size_t>(at - from));
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;";
        from = at + 1;
    }
    out.append(from, static_cast<size_t>(end - from));
}

void appendLineStart(std::string& out, size_t depth) {
    out.append(4 * depth, ' ');
}

// Declared ahead because appendValue and appendDict call each other for nested values.
void appendDict(std::string& out, const gx::ValueMap& map, size_t depth);

// Writes the value with its own indentation and line end, so callers add neither. The output has
// to stay the same as what generateElementForObject's elements print.
void appendValue(std::string& out, const gx::Value& value, size_t depth) {
    using Type = gx::Value::Type;
    switch (value.getType()) {
    case Type::INTEGER:
    case Type::FLOAT:
    case Type::DOUBLE: {
        const char* tag = value.getType() == Type::INTEGER ? "integer" : "real";
        appendLineStart(out, depth);
        out.append("<").append(tag).append(">");
        // Number text holds none of the characters that need escaping, so it goes around
        // appendText.
        out += SaveLoadWrapper::numberText(value);
        out.append("</").append(tag).append(">\n");
        break;
    }
    case Type::BOOLEAN:
        appendLineStart(out, depth);
        out += value.asBool() ? "<true/>\n" : "<false/>\n";
        break;
    case Type::STRING:
        appendLineStart(out, depth);
        if (value.asString().empty()) {
            out += "<string/>\n";
            break;
        }
        out += "<string>";
        appendText(out, value.asString());
        out += "</string>\n";
        break;
    case Type::VECTOR: {
        const gx::ValueVector& items = value.asValueVector();
        appendLineStart(out, depth);
        // An array whose items all lack an element must print like an empty one: two empty values
        // give "<array/>", not an opening and a closing tag with nothing between.
        if (std::none_of(items.begin(), items.end(), SaveLoadWrapper::printsAnElement)) {
            out += "<array/>\n";
            break;
        }
        out += "<array>\n";
        for (const gx::Value& item : items) appendValue(out, item, depth + 1);
        appendLineStart(out, depth);
        out += "</array>\n";
        break;
    }
    case Type::MAP:
        appendDict(out, value.asValueMap(), depth);
        break;
    default: // no element
        break;
    }
}

void appendDict(std::string& out, const gx::ValueMap& map, size_t depth) {
    appendLineStart(out, depth);
    if (map.empty()) {
        out += "<dict/>\n";
        return;
    }
    out += "<dict>\n";
    std::vector<const gx::ValueMap::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map) entries.push_back(&entry);
    // The same order as in generateElementForDict, on which the equality of both outputs rests.
    // Pointers are sorted so that no value is copied.
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* entry : entries) {
        appendLineStart(out, depth + 1);
        out += "<key>";
        appendText(out, entry->first);
        out += "</key>\n";
        appendValue(out, entry->second, depth + 1);
    }
    appendLineStart(out, depth);
    out += "</dict>\n";
}

} // namespace

namespace {

// The whole file content after whatever `out` holds.
void appendDocument(std::string& out, const gx::ValueMap& map) {
    // The document type is printed as an empty element of that name, which
    // the printer follows with an empty line.
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
    out += kDocType;
    out += "/>\n\n<plist version=\"1.0\">\n";
    // Depth 1 because the dictionary sits inside the plist element.
    appendDict(out, map, 1);
    out += "</plist>\n";
    // The terminating NUL is part of the file.
    out.push_back('\0');
}

} // namespace

// The text is not scrambled, and it includes the file's terminating NUL, so size() is one more
// than the visible characters.
std::string SaveLoadWrapper::printDictionary(const gx::ValueMap& map) {
    std::string out;
    appendDocument(out, map);
    return out;
}

// Expects bytes already unscrambled. valid may be null when the caller does not need to tell an
// empty record from unreadable input.
gx::ValueMap SaveLoadWrapper::parseDictionary(const unsigned char* bytes, size_t length, bool* valid) {
    KXDictMaker maker;
    gx::ValueMap map = maker.dictionaryWithData(reinterpret_cast<const char*>(bytes), length);
    if (valid != nullptr) *valid = maker.foundDictionary();
    return map;
}

// While one of these objects lives, saveDictionary and saveCompressedFile return true without
// writing, so their callers carry on as after a successful save.
SaveLoadWrapper::WritesSuspended::WritesSuspended() {
    ++s_writesSuspended;
}

SaveLoadWrapper::WritesSuspended::~WritesSuspended() {
    --s_writesSuspended;
}

bool SaveLoadWrapper::saveDictionary(const gx::ValueMap& map, const std::string& key) {
    if (s_writesSuspended > 0) return true;
    // Printed into a buffer that stays from one save to the next: a record
    // rewritten on every change (the key/value store) then costs no fresh
    // pages each time. One that grew past a few megabytes is let go after.
    static thread_local std::string bytes;
    bytes.clear();
    appendDocument(bytes, map);
    scrambleWithFixedKey(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    std::string target = writablePath(key);
    // In a transaction the real file stays untouched until commit(), and loadDictionary keeps
    // returning the old record until then. A key saved twice is listed once, its staged file being
    // written again.
    if (s_staged != nullptr) {
        target += kStagedSuffix;
        if (std::find(s_staged->begin(), s_staged->end(), key) == s_staged->end()) s_staged->push_back(key);
    }
    // A failed write leaves the transaction open and the key listed, so the caller has to look at
    // the result before it calls commit().
    const bool written = gx::FileUtils::getInstance()->writeStringToFile(bytes, target);
    // clear() would keep the memory; swapping with an empty string gives it up.
    if (bytes.capacity() > 4u * 1024u * 1024u) std::string().swap(bytes);
    if (!written) gx::logAt(gx::LogLevel::Warning, "could not write save file %s", key.c_str());
    return written;
}

gx::ValueMap SaveLoadWrapper::loadDictionary(const std::string& key) {
    // Has to come before the first read: a record that was committed but not yet moved would
    // otherwise be missed and the old one returned.
    finishInterruptedTransactionOnce();
    const std::string current = writablePath(key);
    const std::string legacy = writablePath(legacyFileName(key));
    const std::string legacyNew = writablePath(legacyNewFileName(key));

    // The legacy files: the "_NEW" one first. Their content moves to the
    // current name; they are deleted only once that write succeeded.
    const struct {
        const std::string& path;
        bool deviceId;
    } sources[] = {{legacyNew, false}, {legacy, true}};
    // The first source that parses wins, even over a file under the current name. A damaged one is
    // set aside and the next is tried, ending with the current file.
    for (const auto& source : sources) {
        if (!exists(source.path)) continue;
        std::vector<unsigned char> bytes = readBytes(source.path);
        const bool hadBytes = !bytes.empty();
        bool valid = false;
        gx::ValueMap map = parseScrambled(std::move(bytes), source.deviceId, valid);
        if (!valid) {
            damaged(source.path, key, hadBytes);
            continue;
        }
        if (saveDictionary(map, key)) {
            removeIfExists(legacyNew);
            removeIfExists(legacy);
        }
        // Returned even if the save failed; the older files then remain and the next load starts
        // from them again.
        return map;
    }

    // Reported, but without the dialog: a record that was never saved ends here too.
    if (!exists(current)) {
        report("File is Not Exist : %s", key);
        return {};
    }
    // A plain property list (written by another tool) is taken as it is and
    // stored scrambled at once.
    gx::ValueMap plain = gx::FileUtils::getInstance()->getValueMapFromFile(current);
    if (!plain.empty()) {
        (void)saveDictionary(plain, key);
        return plain;
    }
    std::vector<unsigned char> bytes = readBytes(current);
    const bool hadBytes = !bytes.empty();
    // An empty plain dictionary is a record without entries too.
    gx::plist::Object root;
    // The plain reading gives an empty map both for a scrambled file and for a plain dictionary
    // without entries. Only the latter parses here; unscrambling it would spoil it and have it set
    // aside as damaged.
    if (hadBytes && gx::plist::readObject(bytes.data(), bytes.size(), root) &&
        root.kind == gx::plist::Object::Kind::Dictionary && root.values.empty()) {
        (void)saveDictionary({}, key);
        return {};
    }
    bool valid = false;
    gx::ValueMap map = parseScrambled(std::move(bytes), false, valid);
    // The file is renamed here, so the next load finds none under this name. The caller gets an
    // empty map, as for a missing record.
    if (!valid) damaged(current, key, hadBytes);
    return map;
}

// From here until the destructor, saveDictionary stages its files instead of replacing the real
// ones.
SaveLoadWrapper::SaveTransaction::SaveTransaction() {
    GX_ASSERT(s_staged == nullptr, "save transactions do not nest");
    s_staged = new std::vector<std::string>();
}

SaveLoadWrapper::SaveTransaction::~SaveTransaction() {
    // Without a commit the staged files go and the old records stand. After one they must stay,
    // since a file that could not be moved is still named by the list.
    if (!_committed && s_staged != nullptr)
        for (const std::string& key : *s_staged) removeIfExists(writablePath(key) + kStagedSuffix);
    delete s_staged;
    s_staged = nullptr;
}

namespace {

// Moves each listed record into place; a record already moved (by an earlier,
// interrupted pass) has no staged file any more.
bool moveStagedRecords(const std::vector<std::string>& keys) {
    bool moved = true;
    for (const std::string& key : keys) {
        const std::string staged = SaveLoadWrapper::writablePath(key) + kStagedSuffix;
        if (!exists(staged)) continue;
        // One failure does not stop the others; the false result makes the callers keep the list
        // for a later pass.
        if (!gx::FileUtils::getInstance()->renameFile(staged, SaveLoadWrapper::writablePath(key))) {
            gx::logAt(gx::LogLevel::Warning, "restored record %s could not be put in place", key.c_str());
            moved = false;
        }
    }
    return moved;
}

// A record key as a commit list may hold it: a plain file name.
bool isPlainName(const std::string& key) {
    // The key is joined to the folder's path as it is, so "a/b" or ".." would lead out of that
    // folder.
    return !key.empty() && key != "." && key != ".." && key.find('/') == std::string::npos &&
           key.find('\0') == std::string::npos;
}

} // namespace

bool SaveLoadWrapper::SaveTransaction::commit() {
    if (s_staged == nullptr || _committed) return false;
    // For the keys a and b the lines are "restore 1", "a", "b" and "end". The last line tells a
    // whole list from a cut one, so no key may be "end" or hold a line break.
    std::string list = "restore 1\n";
    for (const std::string& key : *s_staged) list += key + "\n";
    list += "end\n";
    // The one rename that makes the new set count.
    if (!gx::FileUtils::getInstance()->writeStringToFile(list, writablePath(kCommitList))) {
        gx::logAt(gx::LogLevel::Warning, "the restored records could not be committed; the old ones stay");
        return false;
    }
    // Set before the moves, so that the destructor leaves the staged files alone even if a move
    // fails. A false result can therefore also mean committed, with a record still to be moved.
    _committed = true;
    const bool moved = moveStagedRecords(*s_staged);
    // With a record left unmoved the list stays, and the next start retries.
    if (moved) gx::FileUtils::getInstance()->removeFile(writablePath(kCommitList));
    return moved;
}

void SaveLoadWrapper::finishInterruptedTransaction() {
    if (s_staged != nullptr) return; // this process is staging one itself
    gx::FileUtils* files = gx::FileUtils::getInstance();
    const std::string folder = files->getWritablePath();
    // Noted before the work is done, so a move that fails is not tried again on each load, only by
    // a direct call or in a later process.
    if (std::find(s_checkedFolders.begin(), s_checkedFolders.end(), folder) == s_checkedFolders.end())
        s_checkedFolders.push_back(folder);
    const std::string listPath = writablePath(kCommitList);
    if (exists(listPath)) {
        const std::string text = files->getStringFromFile(listPath);
        std::vector<std::string> keys;
        size_t start = 0;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        bool whole = text.rfind("restore 1\n", 0) == 0;
        if (whole) start = std::strlen("restore 1\n");
        bool ended = false;
        while (whole && start < text.size()) {
            const size_t end = text.find('\n', start);
            // A last line without its line break was cut off. From "restore 1", "a" and an
            // unfinished "b" only a is read, ended stays false, and the list is not carried out.
            if (end == std::string::npos) break;
            const std::string key = text.substr(start, end - start);
            start = end + 1;
            if (key == "end") {
                ended = true;
                break;
            }
            if (isPlainName(key)) keys.push_back(key);
        }
        if (whole && ended) {
            gx::log("finishing a restore that was interrupted (%d records)", static_cast<int>(keys.size()));
            // If a record could not be moved, the list stays, and its presence keeps the sweep
            // below from deleting the staged files.
            if (moveStagedRecords(keys)) files->removeFile(listPath);
        } else {
            // Not a list this game wrote whole: it commits nothing.
            (void)setAsideDamagedFile(listPath);
        }
    }
    // Staged records that no list names belong to a restore that never
    // committed: the old records stand.
    if (DIR* dir = opendir(folder.c_str())) {
        std::vector<std::string> leftovers;
        const size_t suffix = std::strlen(kStagedSuffix);
        // Names are gathered first and the files deleted after closedir, because it is unspecified
        // how readdir treats entries that change while it runs.
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The suffix has 12 characters; a name must be longer than that, so that a record name
            // remains before it.
            if (name.size() > suffix && name.compare(name.size() - suffix, suffix, kStagedSuffix) == 0)
                leftovers.push_back(folder + name);
        }
        closedir(dir);
        if (!exists(listPath))
            for (const std::string& path : leftovers) files->removeFile(path);
    }
}

void SaveLoadWrapper::finishInterruptedTransactionOnce() {
    const std::string folder = gx::FileUtils::getInstance()->getWritablePath();
    if (std::find(s_checkedFolders.begin(), s_checkedFolders.end(), folder) != s_checkedFolders.end()) return;
    // With a transaction open this returns before the folder is noted, so a later load makes the
    // check.
    finishInterruptedTransaction();
}

// If the name with the time is taken, "-1", "-2" and so on up to "-999" are tried, so that earlier
// damaged copies are kept. Returns an empty string when the rename fails.
std::string SaveLoadWrapper::setAsideDamagedFile(const std::string& fullPath) {
    const std::string base = fullPath + ".damaged-" + std::to_string(static_cast<long long>(getDeviceTime()));
    std::string target = base;
    for (int n = 1; exists(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    if (!gx::FileUtils::getInstance()->renameFile(fullPath, target)) return {};
    return target;
}

void SaveLoadWrapper::showSaveLossDialogOnce() {
    if (s_saveLossDialogShown) return;
    // Damage to several files in one run thus brings up a single dialog, until the flag is reset.
    s_saveLossDialogShown = true;
    showNativeDialog("友情提示",
                     std::string("您好，如果您出现存档丢失的情况，请联系客服进行解决，官方QQ群:") + ZH_SUPPORT_GROUP,
                     "好的", "", nullptr);
}

bool SaveLoadWrapper::wasSaveLossDialogShown() {
    return s_saveLossDialogShown;
}

void SaveLoadWrapper::resetSaveLossDialogFlag() {
    s_saveLossDialogShown = false;
}

int SaveLoadWrapper::removeLeftoverTemporaries() {
    // Only the temporaries of ended processes: a live one (another instance
    // of the game, or this one on another thread) may still be writing its.
    return gx::FileUtils::removeStaleTemporaryFiles(gx::FileUtils::getInstance()->getWritablePath());
}

// outLength holds the room in out on entry and the bytes written on return. Returns 0 for a whole
// stream and -1 for an error; a positive result means that out was too small.
int SaveLoadWrapper::compressData(const unsigned char* in, size_t inLength, unsigned char* out, size_t& outLength) {
    if (in == nullptr || inLength == 0 || out == nullptr) return -1;
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) return -1;
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = static_cast<uInt>(inLength);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(outLength);
    const int rc = deflate(&stream, Z_FINISH);
    outLength = stream.total_out;
    const uInt left = stream.avail_in;
    deflateEnd(&stream);
    if (rc == Z_STREAM_END) return 0;
    // Counts the input bytes not yet taken in. When all were taken but the end of the stream did
    // not fit, 1 keeps the result apart from success.
    if (rc == Z_OK || rc == Z_BUF_ERROR) return left > 0 ? static_cast<int>(left) : 1;
    return -1;
}

int SaveLoadWrapper::decompressData(const unsigned char* in, size_t inLength, unsigned char* out, size_t& outLength) {
    if (in == nullptr || out == nullptr) return -1;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return -1;
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = static_cast<uInt>(inLength);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(outLength);
    const int rc = inflate(&stream, Z_NO_FLUSH);
    outLength = stream.total_out;
    inflateEnd(&stream);
    // 0 also covers a stream that stopped for lack of room or input, so it does not prove that the
    // text is whole; outLength tells how much was written.
    return (rc == Z_STREAM_END || rc == Z_OK || rc == Z_BUF_ERROR) ? 0 : -1;
}

bool SaveLoadWrapper::deflateBytes(const unsigned char* in, size_t length, std::string& out) {
    out.clear();
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH can complete the
    // stream. The string is cut to the real length afterwards.
    out.resize(deflateBound(&stream, static_cast<uLong>(length)));
    stream.next_in = const_cast<unsigned char*>(in);
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = reinterpret_cast<unsigned char*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (rc != Z_STREAM_END) out.clear();
    return rc == Z_STREAM_END;
}

bool SaveLoadWrapper::inflateBytes(const unsigned char* in, size_t length, size_t maxSize, std::string& out) {
    return inflateBytes(in, length, maxSize, out, nullptr);
}

bool SaveLoadWrapper::inflateBytes(const unsigned char* in, size_t length, size_t maxSize, std::string& out,
                                   const std::function<bool(const char*, size_t)>& accept) {
    return inflateStream(in, length, maxSize, out, accept);
}

// Lowering the cap affects existing files too: one whose text exceeds it fails to load and is set
// aside as damaged.
void SaveLoadWrapper::setMaxInflatedSize(size_t bytes) {
    s_maxInflatedSize = bytes;
}

size_t SaveLoadWrapper::getMaxInflatedSize() {
    return s_maxInflatedSize;
}

// The stream is not scrambled and takes no part in a SaveTransaction: it goes straight to its file
// even while one is open.
bool SaveLoadWrapper::saveCompressedFile(const std::string& text, const std::string& fileName, bool privateFile) {
    if (s_writesSuspended > 0) return true;
    // An empty text is a valid save too: its stream replaces the old text.
    std::string stream;
    if (!deflateBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size(), stream)) return false;
    gx::Data data;
    data.copy(reinterpret_cast<const unsigned char*>(stream.data()), static_cast<ssize_t>(stream.size()));
    gx::FileUtils* files = gx::FileUtils::getInstance();
    const std::string path = writablePath(fileName);
    return privateFile ? files->writePrivateDataToFile(data, path) : files->writeDataToFile(data, path);
}

bool SaveLoadWrapper::loadCompressedFile(std::string& text, const std::string& fileName, bool privateFile) {
    finishInterruptedTransactionOnce();
    const std::string current = writablePath(fileName);
    const std::string legacy = writablePath(legacyFileName(fileName));
    const std::string legacyNew = writablePath(legacyNewFileName(fileName));
    text.clear();
    const struct {
        const std::string& path;
        bool deviceId;
    } sources[] = {{legacyNew, false}, {legacy, true}};
    for (const auto& source : sources) {
        if (!exists(source.path)) continue;
        std::string found;
        // An older file with an empty text counts as damaged here and gives way to the next
        // source, whereas the current file may be empty.
        if (!inflateFile(readBytes(source.path), source.deviceId, found) || found.empty()) {
            (void)setAsideDamagedFile(source.path);
            continue;
        }
        if (saveCompressedFile(found, fileName, privateFile)) {
            removeIfExists(legacyNew);
            removeIfExists(legacy);
        }
        text = std::move(found);
        return true;
    }
    if (!exists(current)) return false;
    if (!inflateFile(readBytes(current), false, text)) {
        // Kept aside, so that the next save does not overwrite what may
        // still be recovered.
        const std::string aside = setAsideDamagedFile(current);
        gx::logAt(gx::LogLevel::Warning, "compressed file %s is damaged; kept as %s", fileName.c_str(), aside.c_str());
        return false;
    }
    // A whole stream of an empty text gives false as well, but its file stays in place, while a
    // damaged one has been renamed.
    return !text.empty();
}

// The list has to match the kinds appendValue writes. If a new kind were added only there, an
// array holding nothing else would print as "<array/>" and lose its items.
bool SaveLoadWrapper::printsAnElement(const gx::Value& value) {
    using Type = gx::Value::Type;
    switch (value.getType()) {
    case Type::INTEGER:
    case Type::FLOAT:
    case Type::DOUBLE:
    case Type::BOOLEAN:
    case Type::STRING:
    case Type::VECTOR:
    case Type::MAP:
        return true;
    default:
        return false;
    }
}

} // namespace qm
