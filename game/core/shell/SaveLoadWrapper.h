#pragma once

// The one place that writes and reads the game's save files. A record is a
// ValueMap printed as an XML property list and XOR-scrambled with a fixed
// 12-byte key. The scrambling only keeps casual readers from editing the
// files by hand: it is obfuscation, not security, and protects nothing.
// Files that earlier versions left under other names are moved to the
// current form when first read. Every write replaces its file atomically.

#include "engine/base/Value.h"
#include "game/core/profile/ProfileScan.h"

#include <cstddef>
#include <functional>
#include <string>

namespace gx {
class Data;
}

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace qm {

class SaveLoadWrapper {
public:
    // Prints, scrambles and writes the map to W + key; the write's result.
    static bool saveDictionary(const gx::ValueMap& map, const std::string& key);
    // The record saved under key (or under a legacy name), else an empty map.
    static gx::ValueMap loadDictionary(const std::string& key);

    // A text stored as a zlib stream. A private file (one that holds tokens)
    // is written with mode 0600, also when loading moves a legacy file over.
    static bool saveCompressedFile(const std::string& text, const std::string& fileName, bool privateFile = false);
    static bool loadCompressedFile(std::string& text, const std::string& fileName, bool privateFile = false);

    // Whether the record printer writes the value as an element; other kinds
    // (null, the engine's own) are left out, their key with them.
    static bool printsAnElement(const gx::Value& value);
    // The text the record printer writes for a number. A real, float or
    // double, prints with the seven decimals the reader keeps: a record read
    // back prints to the same bytes, so a profile does not grow on each trip
    // through the cloud and a size counted before an upload holds after the
    // download.
    static std::string numberText(const gx::Value& value);

    static std::string legacyFileName(const std::string& key);
    static std::string legacyNewFileName(const std::string& key);
    static void scrambleWithFixedKey(unsigned char* bytes, size_t length);
    static void scrambleWithDeviceId(unsigned char* bytes, size_t length);

    // 0 and the produced length; -1 on a zlib error or empty input; the
    // unconsumed input length when the output filled up first.
    // test-only: tests check the raw zlib wrapper; saving goes through the compressed-file helpers
    static int compressData(const unsigned char* in, size_t inLength, unsigned char* out, size_t& outLength);
    // 0 and the produced length when the stream ended, the input was used up
    // or the capacity was reached; -1 on a zlib error.
    // test-only: tests check the raw zlib wrapper; loading goes through the compressed-file helpers
    static int decompressData(const unsigned char* in, size_t inLength, unsigned char* out, size_t& outLength);
    // Whole-buffer helpers: deflate into a buffer of deflateBound size; inflate
    // growing up to maxSize. Inflating fails on a damaged or unfinished stream
    // and on output beyond maxSize.
    static bool deflateBytes(const unsigned char* in, size_t length, std::string& out);
    static bool inflateBytes(const unsigned char* in, size_t length, size_t maxSize, std::string& out);
    // The same, showing each inflated piece to `accept` first: inflating
    // stops (and fails) at the first piece it refuses.
    static bool inflateBytes(const unsigned char* in, size_t length, size_t maxSize, std::string& out,
                             const std::function<bool(const char*, size_t)>& accept);
    // The cap for inflated save texts (bytes).
    // test-only: tests lower the inflation limit to reach it
    static void setMaxInflatedSize(size_t bytes);
    static size_t getMaxInflatedSize();

    static tinyxml2::XMLElement* generateElementForDict(const gx::ValueMap& map, tinyxml2::XMLDocument* doc);
    static tinyxml2::XMLElement* generateElementForObject(const gx::Value& value, tinyxml2::XMLDocument* doc);
    // The unscrambled file content: the printed document and its final NUL,
    // byte for byte what tinyxml2's printer writes for the document the two
    // builders above make, printed straight into the text. Keys are written
    // in sorted order so that equal maps give equal files.
    static std::string printDictionary(const gx::ValueMap& map);
    // Parses unscrambled bytes. valid (when given) tells whether they held a
    // whole document with a dictionary, which may be empty.
    static gx::ValueMap parseDictionary(const unsigned char* bytes, size_t length, bool* valid = nullptr);

    // Fills the key/value store's map from "UserDefault.xml" or its sources.
    static void createUserDefaultDictionary(gx::ValueMap& map, const std::string& fileName);

    // Moves a damaged file aside (name + ".damaged-" + time) so that it
    // neither shadows a good file nor is lost; the new path, or "".
    static std::string setAsideDamagedFile(const std::string& fullPath);
    // Shows the save-loss dialog unless it was shown in this run.
    static void showSaveLossDialogOnce();
    static bool wasSaveLossDialogShown();
    // test-only: a fresh flag for each test
    static void resetSaveLossDialogFlag();
    // Deletes temporary files that an interrupted atomic write of an ended
    // process left behind in the writable folder; the number removed.
    static int removeLeftoverTemporaries();

    static std::string writablePath(const std::string& name);

    // While a guard lives, saves are left out (they report success): a
    // profile being checked is parsed without touching any file.
    class WritesSuspended {
    public:
        WritesSuspended();
        ~WritesSuspended();
        WritesSuspended(const WritesSuspended&) = delete;
        WritesSuspended& operator=(const WritesSuspended&) = delete;
    };

    // A set of records that must land together (a restored profile): while
    // a transaction is open, saveDictionary writes each record beside its
    // file (name + ".restore-new"). commit() writes the list of those records
    // ("restore-commit", one atomic rename: from then on the new set counts),
    // moves each record into place and deletes the list. A transaction that
    // ends without a commit deletes what it staged. Either way a kill leaves
    // the old set or the new one whole, once finishInterruptedTransaction
    // has run at the next start.
    class SaveTransaction {
    public:
        SaveTransaction();
        ~SaveTransaction();
        SaveTransaction(const SaveTransaction&) = delete;
        SaveTransaction& operator=(const SaveTransaction&) = delete;
        // False when the list could not be written (nothing changed) or a
        // record could not be moved into place (the next start retries).
        [[nodiscard]] bool commit();

    private:
        bool _committed = false;
    };
    // At start, before records are read: completes a committed transaction
    // that a kill interrupted, and deletes the staged records of one that
    // never committed. Cheap when there is nothing to do.
    static void finishInterruptedTransaction();
    // The same once per writable folder and process: every reader of save
    // files calls it first.
    static void finishInterruptedTransactionOnce();

    // Profile transfer: the packed profile (Base64 of a zlib stream of the
    // unscrambled property list) for upload, and a downloaded one unpacked,
    // checked and, once the player confirms, restored.
    static bool getUploadFilesFromGame(gx::Data& out);
    static bool getDownloadFilesTOGame(const std::string& packed);
    // Why a downloaded profile was refused; the player is told which.
    using ProfileRefusal = qm::ProfileRefusal;
    // Unpacks and checks a downloaded profile (GameData::checkProfile): the
    // profile, or an empty map and the reason, logged once. Reads nothing
    // but its argument and the caps: it may run on any thread.
    static gx::ValueMap unpackCheckedProfile(const std::string& packed, ProfileRefusal& refusal);
    // Offers a profile that unpackCheckedProfile gave (on the main thread):
    // a refused one ends in the dialog that names its reason.
    static bool offerDownloadedProfile(gx::ValueMap profile, ProfileRefusal refusal);
    // Packs or unpacks a profile dictionary; unpacking gives an empty map for
    // anything that is not a whole, well-formed profile within the caps, and
    // stops as soon as the text is plainly beyond the profile limits
    // (restored::ProfileTextScan), so that such a refusal costs little; the
    // reason, when asked for, is Damaged or TooLarge. unpackProfile reads
    // nothing but its argument and the caps: it may run on any thread.
    static bool packProfile(const gx::ValueMap& profile, std::string& packed);
    static gx::ValueMap unpackProfile(const std::string& packed, ProfileRefusal* refusal = nullptr);
    // Caps of a downloaded profile: its packed text and its unpacked size.
    // test-only: tests lower the size limits to reach them
    static void setProfileSizeCaps(size_t packedBytes, size_t unpackedBytes);
    // The profile waiting for the player's answer (empty once answered, or
    // when none was offered); the account popup waits on it.
    static const gx::ValueMap& pendingProfile();
};

} // namespace qm
