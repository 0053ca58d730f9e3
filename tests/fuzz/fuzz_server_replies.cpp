// The game's reading of a game server's replies, as the network thread and
// the handlers read them: the JSON text with its depth bound, the search for
// an over-long member, the masked log line, an error's code, and the records
// the replies fill (the account and its monthly card and pieces, the
// activities of an event list, a black-market offer, the server's clock).

#include "FuzzSupport.h"

#include "game/services/online/Activities.h"
#include "game/services/online/BlackMarkeData.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineJson.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

using nlohmann::json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const json reply = online::parseJson(text);
    if (!reply.is_object()) return 0;
    (void)online::oversizedString(reply);
    const std::string logged = NetDataMgr::maskedForLog(reply);
    GX_FUZZ_CHECK(logged.size() <= NetDataMgr::kMaxLoggedBody + 64);
    if (reply.contains("error") && reply["error"].is_object()) {
        const std::string code = online::readString(reply["error"], "code", "");
        (void)online::leadingDecimal(code);
    }
    PlayerAccountData account;
    account.fromJson(reply);
    account.applyPieceList(reply);
    if (reply.contains("monthly_card")) account.readMonthlyCard(reply["monthly_card"]);
    for (const auto& piece : account.pieces) GX_FUZZ_CHECK(piece.second >= 0);
    (void)account.toJson().dump(-1, ' ', false, json::error_handler_t::replace);
    if (reply.contains("eventCategoryForClientList") && reply["eventCategoryForClientList"].is_array())
        for (const auto& a : reply["eventCategoryForClientList"]) {
            ActivityData activity;
            activity.fromJson(a);
        }
    auto offer = BlackMarkeData::create();
    if (offer) offer->fromJson(reply);
    long long offset = 0;
    (void)NetDataMgr::serverClockOffset(online::readString(reply, "sysTime", ""), 1.7e9, offset);
    (void)online::readId(reply, "sessionToken", "");
    (void)online::readInt(reply, "jewel_nums", 0);
    (void)online::readCount(reply, "perfect_nums", 0);
    return 0;
}
