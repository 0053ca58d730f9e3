/*
 * Claims level-end awards from the game server and takes an id off the saved list once the answer
 * is final. claimUnclaimedAwards passes each saved id to claimAward, which makes a request unless
 * NetDataMgr already holds one for that id. The lambda given to the request settles the outcome:
 * payment or a lasting refusal removes the id, anything else leaves it for a later claim.
 */
#include "game/services/online/AwardClaims.h"

#include "engine/base/Log.h"
#include "game/data/save/GameData.h"

#include <vector>

namespace online {

namespace {

constexpr int kInvalidRequest = 41;
constexpr int kAlreadyDone = 52;

bool isClaimOf(const std::shared_ptr<NetDataTelegram>& telegram, const std::string& awardId) {
    if (!telegram || telegram->path != "account/tenAward" || !telegram->body.is_object()) return false;
    const auto id = telegram->body.find("order_id");
    return id != telegram->body.end() && id->is_string() && id->get<std::string>() == awardId;
}

// A claim of the award queued or on the wire.
bool isUnderWay(const std::string& awardId) {
    // A claim can be the telegram in flight or one still waiting, so both places are searched.
    NetDataMgr* mgr = NetDataMgr::getInstance();
    if (isClaimOf(mgr->getInFlight(), awardId)) return true;
    for (const auto& telegram : mgr->getQueue())
        if (isClaimOf(telegram, awardId)) return true;
    return false;
}

} // namespace

// If the id is empty or its claim is under way, this returns without calling the callback, so a
// caller must not depend on being called back.
void claimAward(const std::string& awardId, const NetCallback& callback) {
    if (awardId.empty() || isUnderWay(awardId)) return;
    // The id and callback are captured by value because the answer can arrive after the caller's
    // own variables are gone.
    NetDataMgr::getInstance()->requestTenAward(awardId, [awardId, callback](const ErrorNetMsg& result) {
        if (result.type == 0) {
            GameData::getInstance()->removeUnclaimedAward(awardId);
        } else if (result.type == 1 && (result.code == kInvalidRequest || result.code == kAlreadyDone)) {
            gx::logAt(gx::LogLevel::Warning, "online: the game server refused the level-end award %s for good (%d)",
                      awardId.c_str(), result.code);
            GameData::getInstance()->removeUnclaimedAward(awardId);
        }
        if (callback) callback(result);
    });
}

void claimUnclaimedAwards() {
    // A copy: each answer changes the list.
    const std::vector<std::string> awards = GameData::getInstance()->getUnclaimedAwards();
    for (const std::string& id : awards) claimAward(id);
}

} // namespace online
