#pragma once
// Range checks for values that come from outside the game: a profile from the
// cloud, a save file, a server's counts. Each check is a small step of its
// own that the parsers call, so the parsing code stays as it is.
//
// A profile holding a real that is not finite, or of a size no game value
// has, is refused whole. Counts and currencies a profile restores are clamped
// into their record's range (never below zero, time played within a
// century), with a log line for each value changed.

#include "engine/base/Value.h"
#include "game/data/save/ProfileLimits.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

struct GameDataForGeneralInfo;
struct GameDataForMiscData;

namespace restored {

// The largest magnitude a real in a profile may have: far above any time
// stamp, amount or rate the game stores, far below what breaks a conversion.
constexpr double kMaxRealMagnitude = 1e15;
// A century of play.
constexpr int kMaxPlayMinutes = 100 * 365 * 24 * 60;

// Reads a number (a real or an integer) that is finite; clamps it into
// [low, high]. False, with `out` untouched, for anything else.
bool finiteReal(const gx::Value& value, double low, double high, double& out);
bool finiteReal(const gx::Value& value, float low, float high, float& out);

// Whether every real anywhere in the profile is finite and within
// kMaxRealMagnitude (the walk keeps its own stack).
bool realsAreSane(const gx::ValueMap& profile);

// The size limits of a profile (ProfileLimits.h), as the checks use them.
using qm::kMaxCollectionZombies;
using qm::kMaxProfileKeyBytes;
using qm::kMaxProfileTextBytes;
using qm::kMaxProfileValues;
using qm::kMaxRestoredStoreBytes;
using qm::kMaxTableEntries;
using qm::kMaxUnpackedProfileBytes;

enum class Sizes { Within, CollectionTooLong, Beyond };

// The bytes a key or text takes in a save file or a packed profile: the
// printer writes '&' as "&amp;" and '<' and '>' as "&lt;" and "&gt;", and
// ends a text at a NUL.
size_t printedTextBytes(const std::string& text);

// Whether the profile is within every size limit: the zombie collection
// (and the older list the kiosk section may carry) within
// kMaxCollectionZombies, every other table within kMaxTableEntries, the
// whole within kMaxProfileValues, every key and text within its length, the
// key/value store's section within kMaxRestoredStoreBytes and the whole
// within kMaxUnpackedProfileBytes, both counted as the game prints them
// (escapes, tags and indentation included): a profile that passes prints,
// packed for an upload, to a text that a download unpacks and takes. The
// walk stops at the first limit passed, so a hostile profile costs no more
// than that.
Sizes sizesOf(const gx::ValueMap& profile);
// The size of the text the game prints for the profile (the save-file
// printer's, its final NUL included); the same count as sizesOf's, without
// its limits. The game checks through sizesOf;
// not called in play: the tests hold the count against the printer's output
size_t printedProfileBytes(const gx::ValueMap& profile);

// Reads the text of a profile as it is unpacked, piece by piece, and says as
// soon as it cannot be a profile within the limits: more value elements
// than kMaxProfileValues values print to (one each, and a few for the
// document around them), more keys than values, more tags than those print
// to (two each), a run between two tags longer than the longest key or text
// prints to (an escaped byte takes at most six), a dictionary or list with
// more entries than its table may hold (the zombie collection, and the
// kiosk section's older list, kMaxCollectionZombies; every other table
// kMaxTableEntries), or a key/value store section with more bytes than its
// file may print to (its bytes other than blanks: the printer writes each
// of them, and more). The values are counted as they are read, since a
// parse costs a node for each: a refused profile then costs what was
// unpacked until then, not its whole text and the parse of it.
class ProfileTextScan {
public:
    static constexpr size_t kMaxElements = kMaxProfileValues + 8;
    static constexpr size_t kMaxKeys = kMaxProfileValues;
    static constexpr size_t kMaxTags = 4 * kMaxProfileValues + 16;
    static constexpr size_t kMaxRun = 6 * kMaxProfileTextBytes + 1024;

    // False once the text read so far is beyond a limit.
    bool take(const char* bytes, size_t length);
    // Whether the limit passed was the zombie collection's.
    bool collectionTooLong() const { return _collectionTooLong; }

private:
    // Sorts the tag in _tag once its '>' is read.
    bool sortTag();
    // One more value in the innermost open dictionary or list.
    bool countEntry();

    // An open dictionary or list: its entries so far and its limit.
    struct Table {
        size_t entries = 0;
        bool collection = false;
    };

    size_t _tags = 0;
    size_t _elements = 0;
    size_t _keys = 0;
    size_t _run = 0;
    // The tag being read: its first bytes (enough for any name a profile
    // uses), its length and its last byte (a '/' closes an empty element).
    char _tag[16] = {};
    size_t _tagLength = 0;
    char _tagLast = 0;
    bool _inTag = false;
    std::vector<Table> _tables;
    // The key being read (the first bytes of it), and the last whole key of
    // the root dictionary and of the kiosk section.
    std::string _key;
    bool _inKey = false;
    std::string _sectionKey;
    std::string _kioskKey;
    // The table depth of the kiosk section and of the store section while
    // they are open (0 when not), and the store's bytes other than blanks.
    size_t _kioskDepth = 0;
    size_t _storeDepth = 0;
    size_t _storeBytes = 0;
    bool _collectionTooLong = false;
};

// Clamp the restored records' counts and currencies into their ranges;
// true when something had to change.
bool clampGeneralInfo(GameDataForGeneralInfo& info);
bool clampMiscData(GameDataForMiscData& misc);

// A count or amount from outside (a server's award, a saved offer) in its
// range, never below zero, with a log line when it had to change.
int32_t clampCount(int32_t value, const char* name);

// a + b kept within [low, high] (no overflow on the way).
int32_t saturatingAdd(int32_t a, int64_t b, int32_t low = 0, int32_t high = std::numeric_limits<int32_t>::max());

} // namespace restored
