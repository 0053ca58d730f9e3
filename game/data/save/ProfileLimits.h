#pragma once
// Sizes of a packed profile (the base64 text the game uploads and restores),
// shared by the game and its local server: the server refuses a profile the
// game could not take back, so that whatever it stores can come home.

#include <cstddef>

namespace qm {

// The longest packed profile the game uploads, downloads or restores.
constexpr size_t kMaxPackedProfileBytes = 16u * 1024u * 1024u;
// A download reply: the packed profile and room for the reply around it.
constexpr size_t kMaxProfileReplyBytes = kMaxPackedProfileBytes + 1024u * 1024u;

} // namespace qm
