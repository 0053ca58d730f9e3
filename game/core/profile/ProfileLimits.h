#pragma once
// Sizes of a profile, shared by the game and its local server: the server
// refuses a profile the game could not take back, so that whatever it stores
// can come home. Each limit lies far above what play writes and far below
// what makes a restore, or every start after it, slow.

#include <cstddef>

namespace qm {

// The longest packed profile the game uploads, downloads or restores.
constexpr size_t kMaxPackedProfileBytes = 16u * 1024u * 1024u;
// A download reply: the packed profile and room for the reply around it.
constexpr size_t kMaxProfileReplyBytes = kMaxPackedProfileBytes + 1024u * 1024u;

// The most zombies the collection of a profile may hold, on upload and on
// restore alike. Play has no cap of its own: this is several years of
// catches kept without selling one (a level brings a handful).
constexpr size_t kMaxCollectionZombies = 50000;
// The most entries any other table of a profile (done flags, orders,
// pieces, the store's lists...) may hold.
constexpr size_t kMaxTableEntries = 10000;
// The most values a whole profile may hold: the collection at its limit
// (a zombie as the game writes it is at most five values: its dictionary,
// its properties, its skill list and two skills) and room for all the rest.
constexpr size_t kMaxProfileValues = 100000 + 5 * kMaxCollectionZombies;
// The longest text (a string value anywhere in the profile, the key/value
// store's included): the game's texts are names, stamps and ids of tens of
// bytes.
constexpr size_t kMaxProfileTextBytes = 4096;
// The longest key of a dictionary, which is also the longest one-time flag
// name: the game's keys are below 64 bytes.
constexpr size_t kMaxProfileKeyBytes = 256;
// The largest unpacked profile (its property-list text): a collection at its
// limit prints to about 15 MB.
constexpr size_t kMaxUnpackedProfileBytes = 32u * 1024u * 1024u;
// The largest key/value store a restore may leave, as its file prints it. A
// player's store holds a few hundred flags and counters and prints to tens
// of kilobytes; every change of it rewrites the file whole, and every start
// reads it.
constexpr size_t kMaxRestoredStoreBytes = 2u * 1024u * 1024u;
// The largest magnitude a real in a profile may have: far above any time
// stamp, amount or rate the game stores, far below what breaks a conversion.
constexpr double kMaxProfileRealMagnitude = 1e15;

} // namespace qm
