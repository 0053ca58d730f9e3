/*
 * Loads the account copy from its compressed JSON file on the first getInstance, lets server
 * replies overwrite it, and writes it back whole. PlayerAccountData does the reading and writing
 * of JSON, while GameDataNew owns the single account object and answers questions about the
 * monthly card, pieces, events and designations from it. The plain setters, addPieces and
 * setMonthlyAcceptedToday change memory only, so a savePlayerData must follow for the change to
 * outlive the run. The hasSync flag decides whether perfect hunts are counted from the server's
 * figure or from the local one.
 */
#include "game/services/online/GameDataNew.h"

#include "game/data/save/RestoredRanges.h"

#include "engine/base/Log.h"
#include "game/core/shell/Clock.h"
#include "game/data/save/GameData.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/online/Activities.h"
#include "game/services/online/OnlineHooks.h"
#include "game/services/online/OnlineJson.h"
#include "game/services/online/QMStorageCloud.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <ctime>

using json = nlohmann::json;

namespace {

const char* const kPlayerDataFile = "savePlayerData.json";

// Code that must not create the singleton looks here instead of calling getInstance: the card
// refresh in readMonthlyCard and the perfect-hunt source both test this pointer first.
std::shared_ptr<GameDataNew>& holder() {
    static std::shared_ptr<GameDataNew> instance;
    return instance;
}

// Whole seconds of the game clock, rounded down. The card's days are all counted from this clock.
time_t now() {
    return static_cast<time_t>(std::floor(getCurrentTime()));
}

// Local midnight of a time.
time_t localMidnight(time_t t) {
    tm local{};
    localtime_r(&t, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // With -1 mktime works out itself whether daylight saving applies at midnight; on the day of a
    // change that can differ from the flag localtime_r gave for t.
    local.tm_isdst = -1;
    return mktime(&local);
}

// A "%Y%m%d" day at local midnight; false when the text is not a date.
bool parseDay(const std::string& text, time_t& out) {
    if (text.empty()) return false;
    tm day{};
    const char* end = strptime(text.c_str(), "%Y%m%d", &day);
    // strptime stops at the first character it cannot use, so text left over after the day also
    // fails: "20240315" is accepted, "20240315x" is not. On failure out keeps its value.
    if (!end || *end) return false;
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    out = mktime(&day);
    return true;
}

// Writes the same form parseDay reads, in local time, so a day stored now compares equal to
// localMidnight of the same day later.
std::string formatDay(time_t t) {
    tm local{};
    localtime_r(&t, &local);
    char text[16];
    strftime(text, sizeof(text), "%Y%m%d", &local);
    return text;
}

// The special zombie that an exchange of this piece brings. piece0004 and any id not listed give
// 2004.
int specialZombieTypeOfPiece(const std::string& id) {
    if (id == "piece0001") return 2001;
    if (id == "piece0002") return 2002;
    if (id == "piece0003") return 2003;
    return 2004;
}

} // namespace

// ---- PlayerAccountData

void PlayerAccountData::fromJson(const json& object) {
    if (!object.is_object()) {
        gx::logAt(gx::LogLevel::Warning, "account data: not a JSON object; values kept");
        return;
    }
    jewel_nums = online::readCount(object, "jewel_nums", jewel_nums);
    perfect_nums = online::readCount(object, "perfect_nums", perfect_nums);
    cum_consume = online::readCount(object, "cum_consume", cum_consume);
    cum_charge = online::readCount(object, "cum_charge", cum_charge);
    // A mark brings its own reason: when invalid_flg is present as text, a missing invalid_res
    // becomes empty instead of keeping the earlier reason. Without invalid_flg both fields stay.
    if (online::hasString(object, "invalid_flg")) {
        invalid_flg = object["invalid_flg"].get<std::string>();
        invalid_res = online::readString(object, "invalid_res", "");
    }
    const auto sync = object.find("hasSync");
    if (sync != object.end() && sync->is_boolean()) hasSync = sync->get<bool>();
    const auto designations = object.find("designation_ids");
    if (designations != object.end() && designations->is_array()) {
        // The new list replaces the old one, so an empty array clears it, and entries that are not
        // text are skipped. The finished events below are replaced in the same way.
        designation_ids.clear();
        for (const auto& d : *designations)
            if (d.is_string()) designation_ids.push_back(d.get<std::string>());
    }
    const auto events = object.find("eventFinishedForClientList");
    if (events != object.end() && events->is_array()) {
        eventFinishedForClientList.clear();
        for (const auto& e : *events)
            eventFinishedForClientList.emplace_back(online::readString(e, "event_id", ""),
                                                    online::readString(e, "finish_ts", ""));
    }
    readMonthlyCard(object);
    // The server's form adds pieces not yet counted; the file's form (what
    // savePlayerData writes) restores every counter.
    const auto serverPieces = object.find("pieceInfoForClient");
    // A counter already known wins here: with piece0001 at 3, a server value of 5 leaves it at 3,
    // while an unknown piece0002 is added. Negative counts become 0.
    if (serverPieces != object.end() && serverPieces->is_object())
        for (auto it = serverPieces->begin(); it != serverPieces->end(); ++it)
            if (online::hasInt(*serverPieces, it.key().c_str()) && !pieces.count(it.key()))
                pieces[it.key()] = std::max(0, it.value().get<int32_t>());
    const auto filePieces = object.find("pieceInfoForClientList");
    // Only the object form, id to count, is read here. The server also uses this name for an array
    // of entries, which applyPieceList handles.
    if (filePieces != object.end() && filePieces->is_object())
        for (auto it = filePieces->begin(); it != filePieces->end(); ++it)
            if (online::hasInt(*filePieces, it.key().c_str()))
                pieces[it.key()] = std::max(0, it.value().get<int32_t>());
    // Runs last, when the block mark and all other members of the object have been taken over.
    QMStorageCloud::getInstance()->checkAccountBlocked();
}

// The counterpart of fromJson: pieces go out under the name whose values fromJson restores without
// conditions. accountInfoLoaded and pendingAccountNew are not written, so they start as false in
// each new object.
json PlayerAccountData::toJson() const {
    json j = json::object();
    j["jewel_nums"] = jewel_nums;
    j["perfect_nums"] = perfect_nums;
    j["cum_consume"] = cum_consume;
    j["cum_charge"] = cum_charge;
    j["invalid_flg"] = invalid_flg;
    j["invalid_res"] = invalid_res;
    j["designation_ids"] = designation_ids;
    json events = json::array();
    for (const auto& e : eventFinishedForClientList) events.push_back({{"event_id", e.first}, {"finish_ts", e.second}});
    j["eventFinishedForClientList"] = events;
    j["monthly_card"] = {{"status", monthly_card.status},
                         {"buy_dt", monthly_card.buy_dt},
                         {"buy_ts", monthly_card.buy_ts},
                         {"last_accept_dt", monthly_card.last_accept_dt}};
    j["hasSync"] = hasSync;
    json pieceMap = json::object();
    for (const auto& p : pieces) pieceMap[p.first] = p.second;
    j["pieceInfoForClientList"] = pieceMap;
    return j;
}

void PlayerAccountData::readMonthlyCard(const json& object) {
    if (!object.is_object()) return;
    const auto card = object.find("monthly_card");
    if (card == object.end() || !card->is_object()) return;
    // Text and non-negative whole numbers are taken; a negative, fractional or otherwise typed
    // status leaves the earlier one.
    const auto status = card->find("status");
    if (status != card->end()) {
        // The server sends the status as text ("10"); the file keeps a number.
        if (status->is_string())
            monthly_card.status = online::leadingDecimal(status->get<std::string>());
        else if (status->is_number_unsigned() || (status->is_number_integer() && status->get<int64_t>() >= 0))
            monthly_card.status = static_cast<uint32_t>(status->get<uint64_t>());
    }
    monthly_card.buy_dt = online::readString(*card, "buy_dt", monthly_card.buy_dt);
    monthly_card.buy_ts = online::readString(*card, "buy_ts", monthly_card.buy_ts);
    monthly_card.last_accept_dt = online::readString(*card, "last_accept_dt", monthly_card.last_accept_dt);
    bool canAccept = false;
    // Called for its effect on the status: a card loaded as 10 whose days have run out becomes 20
    // at once. The refresh works on the singleton's account, hence the test that this object is
    // that account; canAccept is not needed here.
    if (holder() && holder()->accountData.get() == this) (void)holder()->getMonthlyCardDaysLeft(canAccept);
}

void PlayerAccountData::applyPieceReply(const json& reply, bool exchange) {
    if (!reply.is_object() || !reply.contains("pieceInfoForClient")) return;
    const json& info = reply["pieceInfoForClient"];
    if (!online::hasString(info, "piece_id")) return;
    const std::string id = info["piece_id"].get<std::string>();
    // The reply carries the new total, not a difference, so it overwrites the counter.
    if (online::hasInt(info, "piece_nums")) pieces[id] = std::max(0, info["piece_nums"].get<int32_t>());
    // The id picks the zombie: an exchange of piece0002 adds one of type 2002. A reply without a
    // text piece_id has already returned, so it changes neither counter nor zombies.
    if (exchange) GameData::getInstance()->addSuperZombies(specialZombieTypeOfPiece(id), 1);
}

// Takes the array form, one entry with id and total per piece. Listed pieces are overwritten,
// pieces not listed keep their counters.
void PlayerAccountData::applyPieceList(const json& reply) {
    if (!reply.is_object()) return;
    const auto list = reply.find("pieceInfoForClientList");
    if (list == reply.end() || !list->is_array()) return;
    for (const auto& e : *list)
        if (online::hasString(e, "piece_id") && online::hasInt(e, "piece_nums"))
            pieces[e["piece_id"].get<std::string>()] = std::max(0, e["piece_nums"].get<int32_t>());
}

// Clearing hasSync also sends the perfect-hunt count back to the local figure until the next
// account reply.
void PlayerAccountData::reset() {
    jewel_nums = perfect_nums = cum_consume = cum_charge = 0;
    monthly_card = MonthlyCard();
    designation_ids.clear();
    eventFinishedForClientList.clear();
    pieces.clear();
    invalid_flg.clear();
    invalid_res.clear();
    hasSync = false;
    accountInfoLoaded = false;
}

// ---- GameDataNew

std::shared_ptr<GameDataNew> GameDataNew::getInstance() {
    auto& instance = holder();
    if (!instance) {
        instance = std::make_shared<GameDataNew>();
        // The pointer is stored before _init runs, because loading the file reaches
        // readMonthlyCard, which looks for the instance. A getInstance call made during the load
        // also gets this object instead of starting a second load.
        instance->_init();
    }
    return instance;
}

// Pointers handed out earlier keep the old object alive, but later getInstance calls no longer
// return it. The activities flag is static and would otherwise outlive the instance.
void GameDataNew::destroyInstance() {
    holder().reset();
    resetFixedActivitiesFlag();
}

void GameDataNew::_init() {
    // Must exist before the file is read, since fromJson fills it and the card refresh compares
    // against it. With no file the default values stay.
    accountData = std::make_shared<PlayerAccountData>();
    std::string text;
    if (qm::SaveLoadWrapper::loadCompressedFile(text, kPlayerDataFile)) accountData->fromJson(online::parseJson(text));
    activities.clear();
    // The rank counts the server's perfect hunts once its account arrived.
    setPerfectHuntCountSource([] {
        // Looks the instance up on each call rather than capturing this, so the function stays
        // usable after destroyInstance and then falls back to the local count.
        const auto& self = holder();
        if (self && self->accountData->hasSync) return self->accountData->perfect_nums;
        return online::localPerfectHunts();
    });
}

int GameDataNew::getJewelCount() const {
    return accountData->jewel_nums;
}

void GameDataNew::setJewelCount(int count) {
    accountData->jewel_nums = count;
}

int GameDataNew::getPerfectCount() const {
    return accountData->perfect_nums;
}

void GameDataNew::setPerfectCount(int count) {
    accountData->perfect_nums = count;
}

void GameDataNew::savePlayerData() {
    (void)qm::SaveLoadWrapper::saveCompressedFile(online::writeFileJson(accountData->toJson()), kPlayerDataFile);
}

void GameDataNew::applyAccountInfo(const json& reply) {
    accountData->fromJson(reply);
    // Set after fromJson, because the object may carry a hasSync of its own. The flag is saved
    // too, so the next start uses the server's perfect hunts from the beginning.
    accountData->hasSync = true;
    accountData->accountInfoLoaded = true;
    savePlayerData();
}

// Saves at once, so the old account's values do not come back from the file at the next start.
void GameDataNew::resetPlayerData() {
    accountData->reset();
    savePlayerData();
}

std::string GameDataNew::getMonthlyCardDaysLeft(bool& canAccept) {
    MonthlyCard& card = accountData->monthly_card;
    // canAccept is not written on this path, so callers must give it a value beforehand, as
    // readMonthlyCard does.
    if (card.status != 10) return "30";
    const time_t today = localMidnight(now());
    time_t bought = today;
    // A card without a readable purchase day counts as bought today and so has the full 30 days.
    if (!parseDay(card.buy_dt, bought)) bought = today;
    time_t accepted = 0;
    const bool hasAccepted = parseDay(card.last_accept_dt, accepted);
    canAccept = true;
    // Whole days, rounded so that a daylight-saving change does not cut one.
    long long days = static_cast<long long>(std::llround(difftime(today, bought) / 86400.0));
    // Bought on 1 March and asked on 11 March, days is 10 and 20 are left. If the clocks went
    // forward in between, the span is 239 hours, 9.96 days, which still rounds to 10.
    long long left = 30 - days;
    // Today's reward uses up today, so 20 becomes 19. This case comes first so that taking the
    // reward on the last day, when left drops from 1 to 0, does not expire the card before
    // tomorrow.
    if (hasAccepted && accepted == today) {
        canAccept = false;
        left -= 1;
        card.status = 10;
    } else if (left >= 1 && left <= 30) {
        card.status = 10;
    } else {
        // Reached 30 days after the purchase, when left is 0, and also when the purchase day lies
        // in the future, which makes left more than 30. The text returns to "30", as for a card
        // that is not active.
        card.status = 20;
        left = 30;
    }
    return std::to_string(left);
}

// Uses the same clock and day form as getMonthlyCardDaysLeft, whose next call for an active card
// therefore finds today's reward taken.
void GameDataNew::setMonthlyAcceptedToday() {
    accountData->monthly_card.last_accept_dt = formatDay(now());
}

void GameDataNew::addPieces(int pieceNumber, int count) {
    // Piece numbers start at 1, so 1 is piece0001; others are ignored. A piece without a counter
    // starts from 0.
    if (pieceNumber < 1 || pieceNumber > 4) return;
    // A server's count may already be the largest there is: saturate.
    int32_t& pieces = accountData->pieces[pieceIds()[static_cast<size_t>(pieceNumber - 1)]];
    pieces = restored::saturatingAdd(pieces, count);
}

bool GameDataNew::isEventFinished(const std::string& eventId) const {
    for (const auto& e : accountData->eventFinishedForClientList)
        if (e.first == eventId) return true;
    return false;
}

// The index starts at 0: 0 is designation0001 and 16 is designation0017. Outside that range the
// answer is false.
bool GameDataNew::isDesignationFinished(int index) const {
    if (index < 0 || index >= static_cast<int>(designationIds().size())) return false;
    const std::string& id = designationIds()[static_cast<size_t>(index)];
    for (const auto& d : accountData->designation_ids)
        if (d == id) return true;
    return false;
}

// Built on first use and kept for the whole run, so the reference stays valid. The order is what
// gives isDesignationFinished its index.
const std::vector<std::string>& GameDataNew::designationIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        char text[32];
        for (int i = 1; i <= 17; ++i) {
            std::snprintf(text, sizeof(text), "designation%04d", i);
            v.emplace_back(text);
        }
        return v;
    }();
    return ids;
}

const std::vector<std::string>& GameDataNew::pieceIds() {
    // addPieces picks by position, so the order must stay.
    static const std::vector<std::string> ids = {"piece0001", "piece0002", "piece0003", "piece0004"};
    return ids;
}
