#pragma once
// Profiles the game would take back, of any size, for what drives the server
// without a game: its tests and the load program upload them (the server
// refuses what the game would refuse on download).

#include <cstddef>
#include <string>

namespace gameserver {

// A packed profile (Base64 of a zlib stream of its property-list text, as
// the game uploads one) holding the two sections a restore needs, `note` in
// its key/value store (so that profiles can be told apart; at most 4,096
// bytes) and a section of filler texts that brings it to `packedBytes`
// packed: exactly that many when it is a multiple of four (Base64's unit),
// the next multiple otherwise, and never below the smallest such profile
// (about 600 bytes). The filler is drawn from `note`, so that the same
// arguments give the same profile, and packs as poorly as a real profile's
// text.
// not called in play: the server's tests and its load program upload these
std::string sampleProfile(const std::string& note, size_t packedBytes = 0);

// The property-list text of a profile with the needed sections around
// `sections` (each a "<key>..</key>" and its value, as printed). For tests
// that build the faults the game refuses; packed with qm::packProfileText.
// not called in play: the server's tests build refused profiles with it
std::string profileTextAround(const std::string& sections, const std::string& note = "note");

} // namespace gameserver
