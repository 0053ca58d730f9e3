#pragma once
// The check of a packed profile as it unpacks, shared by the game (a
// download, before it is parsed) and its local server (an upload, before it
// is stored): a profile the game would refuse to take back is refused where
// it comes in, for about the cost of reading it, and for the same reason on
// both sides. This is a library of its own (zh_profile_scan) so that the
// server links no more of the game than this.

#include "game/core/profile/ProfileLimits.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace qm {

enum class ProfileRefusal { None, Damaged, TooLarge, TooManyZombies };

// Reads the text of a profile as it is unpacked, piece by piece, and says as
// soon as it cannot be a profile the game takes, with the reason the check
// of the parsed profile would give. It holds every limit of that check
// while it reads, counting values, keys and texts as the parser will make
// them (entities decoded) and bytes as the printer will write them:
// - more value elements than kMaxProfileValues (and the document around
//   them), more keys than values, more tags than those print to, a run
//   between two tags longer than the longest text prints to, a dictionary or
//   list with more entries than its table may hold (the zombie collection,
//   and the kiosk section's older list, kMaxCollectionZombies; every other
//   table kMaxTableEntries), more entries in all tables than values;
// - a key longer than kMaxProfileKeyBytes, a text longer than
//   kMaxProfileTextBytes;
// - a whole profile that prints to more than kMaxUnpackedProfileBytes, a
//   key/value store section that prints to more than kMaxRestoredStoreBytes;
// - a real that is not finite or beyond kMaxProfileRealMagnitude (damaged);
// - a '<' inside a tag, an element, comment or declaration inside a key or
//   a value, an end tag of another element than the open one, a '>' inside
//   a tag's quotes, a character section (damaged: the parser would refuse
//   the text or read it otherwise, and the game writes none of these);
// and, once the whole text is read (finish), the two sections a restore
// needs and the kind of every known section. A refused profile costs what
// was unpacked until the refusal, never the parse of it.
class ProfileTextScan {
public:
    static constexpr size_t kMaxElements = kMaxProfileValues + 8;
    static constexpr size_t kMaxKeys = kMaxProfileValues;
    static constexpr size_t kMaxTags = 4 * kMaxProfileValues + 16;
    static constexpr size_t kMaxRun = 6 * kMaxProfileTextBytes + 1024;

    // False once the text read so far cannot be a profile the game takes.
    bool take(const char* bytes, size_t length);
    // After the last piece: false when the text lacks a section a restore
    // needs or holds a known section of another kind.
    bool finish();
    // Why the text was refused (None while it is not).
    ProfileRefusal refusal() const { return _refusal; }
    // Whether the limit passed was the zombie collection's.
    bool collectionTooLong() const { return _refusal == ProfileRefusal::TooManyZombies; }
    // The bytes the game's printer writes for the profile read so far (its
    // final NUL included); not called in play: the tests hold it against the printer
    size_t printedBytes() const { return _printed; }

private:
    enum class Text { None, Key, String, Integer, Real };

    bool refuse(ProfileRefusal why) {
        _refusal = why;
        return false;
    }
    // Sorts the tag in _tag once its '>' is read.
    bool sortTag();
    // One more value in the innermost open dictionary or list.
    bool countEntry();
    // Text between tags, inside the element being read.
    bool takeText(const char* bytes, size_t length);
    // One decoded byte of a key's or value's text.
    bool textByte(char c);
    // The element being read ends: its printed bytes and limits.
    bool endText();
    // Bytes the printer writes for what was read.
    bool print(size_t bytes);
    size_t depth() const { return _tables.size() + 1; }

    // An open dictionary or list: its entries so far, its limit, its depth
    // of print and its kind.
    struct Table {
        size_t entries = 0;
        bool collection = false;
        bool dict = false;
    };

    ProfileRefusal _refusal = ProfileRefusal::None;
    size_t _tags = 0;
    size_t _elements = 0;
    size_t _keys = 0;
    size_t _entries = 0;
    size_t _run = 0;
    // The tag being read: its first bytes (enough for any name a profile
    // uses), its length and its last byte (a '/' closes an empty element).
    char _tag[16] = {};
    size_t _tagLength = 0;
    char _tagLast = 0;
    char _tagBeforeLast = 0;
    bool _inTag = false;
    // A declaration ('?') or comment ('-') being read, to its end; the
    // quotes of the tag so far.
    char _verbatim = 0;
    size_t _quotes = 0;
    size_t _apostrophes = 0;
    std::vector<Table> _tables;
    // The profile's own dictionary: not met yet, open, or closed.
    enum class RootState { Before, Open, Closed };
    RootState _rootState = RootState::Before;
    // The element whose text is read, the bytes of it decoded, the bytes the
    // printer writes for them, a number's text, and an entity cut by a piece.
    Text _text = Text::None;
    size_t _textBytes = 0;
    size_t _textPrinted = 0;
    bool _textEnded = false; // a NUL ends a text for the printer
    std::string _number;
    std::string _entity;
    bool _inEntity = false;
    // The key being read (the first bytes of it), and the last whole key of
    // the root dictionary and of the kiosk section.
    std::string _key;
    std::string _sectionKey;
    std::string _kioskKey;
    // The table depth of the kiosk section and of the store section while
    // they are open (0 when not), and whether a store's scalar is read.
    size_t _kioskDepth = 0;
    size_t _storeDepth = 0;
    bool _storeValue = false;
    size_t _printed = 0;
    size_t _storePrinted = 0;
    // The kind ('d', 'a', 's', 'i', 'r', 'b') each known section was last
    // given, by its place in the list of sections.
    std::vector<char> _sectionKinds;
};

// The sections of a profile and their kinds ('d' a dictionary, 'a' a list).
struct ProfileSection {
    const char* name;
    char kind;
};
extern const ProfileSection kProfileSections[16];
// The two a restore needs (dictionaries both).
extern const char* const kRequiredProfileSections[2];

// The outcome of unpacking a packed profile.
struct UnpackedProfile {
    ProfileRefusal refusal = ProfileRefusal::None;
    // The bytes unpacked until the refusal (all of them when none), and the
    // packed bytes decoded from Base64.
    size_t unpacked = 0;
    size_t decoded = 0;
    // Why, in a line for the log (empty when not refused).
    std::string why;
};

// Unpacks a packed profile (Base64 of a zlib stream of its property-list
// text), scanning the text as it inflates (ProfileTextScan) and stopping at
// the first fault. The text goes to `text` when given (empty on a refusal).
// Packed text longer than maxPacked, or unpacking to more than maxUnpacked,
// is refused as too large.
UnpackedProfile unpackProfileText(const std::string& packed, size_t maxPacked, size_t maxUnpacked, std::string* text);

// Packs a profile's property-list text as the game uploads one (a zlib
// stream of it, its final NUL included, in Base64); empty when it cannot.
// The game packs through SaveLoadWrapper::packProfile.
// not called in play: the fuzz targets and their seeds pack texts with it
std::string packProfileText(const std::string& text);

// Inflates a zlib stream into `out`, handing each piece to `accept` first
// (when set): false from it, more than maxSize bytes, or a damaged or cut
// stream stop it, with `out` emptied.
bool inflateStream(const unsigned char* in, size_t length, size_t maxSize, std::string& out,
                   const std::function<bool(const char*, size_t)>& accept, bool keep = true);

} // namespace qm
