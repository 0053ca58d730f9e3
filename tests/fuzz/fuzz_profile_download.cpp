// The game's download of a cloud profile: the profile text (packed as the
// server hands it over, or the input taken as the packed text itself, by the
// first byte) is unpacked, scanned and checked as the network thread does.
// Every limit of the check is held by the scan while the text unpacks, so a
// text the unpacking passes on is one the check of the parsed profile takes:
// a refusal never costs a parse.

#include "FuzzSupport.h"

#include "game/core/profile/ProfileScan.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/data/save/GameData.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::fuzz::quietLog();
    if (size == 0) return 0;
    using qm::SaveLoadWrapper;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string packed = data[0] % 4 == 0 ? input : qm::packProfileText(input);
    SaveLoadWrapper::ProfileRefusal refusal = SaveLoadWrapper::ProfileRefusal::None;
    const gx::ValueMap profile = SaveLoadWrapper::unpackProfile(packed, &refusal);
    if (refusal == SaveLoadWrapper::ProfileRefusal::None && !profile.empty())
        GX_FUZZ_CHECK(GameData::checkProfile(profile) == GameData::ProfileCheck::Restorable);
    // What the server's upload route runs, with no text kept.
    const qm::UnpackedProfile server =
        qm::unpackProfileText(packed, qm::kMaxPackedProfileBytes, qm::kMaxUnpackedProfileBytes, nullptr);
    // The same reason, or the server's pass of a text whose parse gives no
    // profile (the server does not parse).
    GX_FUZZ_CHECK(server.refusal == refusal ||
                  (server.refusal == qm::ProfileRefusal::None && refusal == SaveLoadWrapper::ProfileRefusal::Damaged));
    return 0;
}
