#include "tools/gameserver/GameServer.h"

#include "game/core/profile/ProfileLimits.h"
#include "game/core/profile/ProfileScan.h"
#include "tools/gameserver/Leaderboard.h"
#include "tools/gameserver/RequestChecks.h"
#include "tools/gameserver/Rules.h"
#include "tools/gameserver/ServerStartup.h"
#include "tools/localhttp/EventServer.h"
#include "tools/localhttp/LocalHttpServer.h"

#include <nlohmann/json.hpp>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace gameserver {

const char* const kAdLimitsPath = "/quillmoor/ad_limits_ios.txt";

using localhttp::HttpReply;
using localhttp::RecordedRequest;

namespace {

constexpr size_t kSessionsPerUser = 8; // older sessions of a user end
// A profile upload is the largest body: the longest packed profile the game
// takes back and room for the members around it.
constexpr size_t kMaxBody = qm::kMaxProfileReplyBytes;
using qm::kMaxPackedProfileBytes;
// Below this much room under the state's limit, a user's new session
// replaces the oldest one: two pages, what a row may take in a full page.
constexpr long long kRoomForASession = 8192;
// A profile upload larger than this is a bulky write (committed apart).
constexpr size_t kBulkyProfileBytes = 256u << 10;
// Users removed by one sweep at most: a sweep never holds a commit long.
constexpr long long kSweepBatch = 1000;

// A store call that failed inside a route: the request is answered 500 and
// changes nothing.
struct StoreFailure {
    store::Status status;
};

void check(store::Status status) {
    if (!status) throw StoreFailure{std::move(status)};
}

// The members of a user row kept as columns, in the record the routes read.
constexpr const char* kColumnMembers[] = {"accessToken", "bindId", "lastSeen"};

json recordOf(const store::UserRow& row) {
    json record = json::parse(row.record, nullptr, false);
    if (!record.is_object()) throw std::runtime_error("the record of user " + row.id + " is not a JSON object");
    record["accessToken"] = row.accessToken;
    record["bindId"] = row.bindId;
    record["lastSeen"] = row.lastSeen;
    return record;
}

store::UserRow rowOf(const std::string& id, const json& record) {
    store::UserRow row;
    row.id = id;
    row.accessToken = record.value("accessToken", std::string());
    row.bindId = record.value("bindId", std::string());
    row.lastSeen = record.value("lastSeen", 0LL);
    json rest = record;
    for (const char* member : kColumnMembers) rest.erase(member);
    row.record = dumpJson(rest);
    return row;
}

long long microsecondsNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

struct GameServer::Impl {
    ServerOptions options;
    Rules rules;
    std::atomic<long long> offset{0};
    std::unique_ptr<localhttp::EventServer> http;
    std::unique_ptr<store::Store> db;
    std::string temporaryDatabase; // removed at the stop
    bool running = false;
    // The database is open: until then every request is answered "starting".
    std::atomic<bool> ready{false};
    std::mutex sweepMutex;
    long long lastSweep = LLONG_MIN;
    // The user of each session token seen lately, so that a write names its
    // user to the store before it runs (a stale entry only costs the
    // store's grouping of one user's writes, never a wrong answer: the
    // route finds the user from the session again).
    std::mutex sessionUsersMutex;
    std::unordered_map<std::string, std::string> sessionUsers;

    // One game request being handled, inside one read or one transaction.
    struct Call {
        Call(const json& b, store::Reader& r, store::Transaction* t) : body(b), db(r), tx(t) {}
        const json& body;
        store::Reader& db;
        store::Transaction* tx; // null on a route that only reads
        std::string token;
        std::string userId;
        json record; // the session's user (or the new one)
        json* user = nullptr;
        json* account = nullptr;
        bool dirty = false; // the user's record changed: written back at the end
        // The request adds to the state (a user, an account, an order, a
        // profile): it must leave the state within its total.
        bool adds = false;
        bool newUser = false;                // the request makes a user: counted against the limit once written
        const std::string* upload = nullptr; // an uploaded profile's JSON literal
        bool uploadTooLarge = false;
        // Why the game would refuse the uploaded profile on download (None:
        // it takes it back).
        qm::ProfileRefusal uploadRefusal = qm::ProfileRefusal::None;
        std::shared_ptr<const std::string> replyBody; // a reply made already (a profile download)

        store::Transaction& writer() {
            if (!tx) throw std::logic_error("a route that reads tried to write");
            return *tx;
        }
    };
    using Handler = json (Impl::*)(Call&);
    struct Route {
        const char* path;
        bool needsSession;
        bool needsAccount;
        bool writes;
        Handler handler;
    };
    static const Route kRoutes[];

    ~Impl() {
        if (http) http->stop();
        closeStore();
    }

    void closeStore() {
        if (db) db->close();
        db.reset();
        if (!temporaryDatabase.empty()) {
            for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((temporaryDatabase + suffix).c_str());
            // The files of large profiles beside it.
            const std::string folder = temporaryDatabase + "-profiles";
            if (DIR* dir = ::opendir(folder.c_str())) {
                while (const dirent* e = ::readdir(dir))
                    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                        ::unlink((folder + "/" + e->d_name).c_str());
                ::closedir(dir);
            }
            ::rmdir(folder.c_str());
            temporaryDatabase.clear();
        }
    }

    long long now() const { return static_cast<long long>(std::time(nullptr)) + offset.load(); }
    std::string nowText() const { return chinaTime(now(), "%Y%m%d%H%M%S"); }
    std::string todayText() const { return chinaTime(now(), "%Y%m%d"); }

    void log(const std::string& line) const {
        if (options.log) options.log(line);
    }
    void logError(const std::string& line) const {
        if (options.errorLog)
            options.errorLog(line);
        else
            log(line);
    }
    // Logs a store failure by what happened; the short text of its kind.
    std::string storeFailed(const std::string& context, const std::string& reason) const {
        NamedFailure named = nameStoreFailure(options, reason);
        logError(context + ": " + named.line);
        return named.what;
    }

    // ---- accounts ---------------------------------------------------------

    // A new session of the user. With no room in the state for one, the
    // user's oldest session ends for it, so that a known user still comes
    // back without the state growing.
    std::string newSession(Call& call, const std::string& userId) {
        store::Transaction& tx = call.writer();
        std::string token = randomHex(32);
        std::vector<std::string> list;
        check(tx.sessionsOf(userId, list));
        long long bytes = 0;
        check(tx.stateBytes(bytes));
        // The database grows a page at a time: near the limit, a session
        // takes the place of the oldest one, and the state does not grow.
        if (!list.empty() && bytes + kRoomForASession > rules.limits.stateBytes - kStateReserveBytes) {
            check(tx.removeSession(list.front()));
            list.erase(list.begin());
        } else {
            call.adds = true;
        }
        check(tx.addSession({token, userId, microsecondsNow()}));
        list.push_back(token);
        for (size_t i = 0; i + kSessionsPerUser < list.size(); ++i) check(tx.removeSession(list[i]));
        return token;
    }

    // Users who have not come back for the time the rules give leave, with
    // what they had: those never bound, and (when the rules say so) bound ones.
    void expireUsers(Call& call) {
        const long long t = now();
        if (rules.expireUnboundDays <= 0 && rules.expireBoundDays <= 0) return;
        {
            std::lock_guard<std::mutex> lock(sweepMutex);
            if (lastSweep != LLONG_MIN && t - lastSweep < 3600) return;
            lastSweep = t;
        }
        auto before = [&](int days) { return days > 0 ? t - static_cast<long long>(days) * 86400 : LLONG_MIN; };
        std::vector<std::string> gone;
        check(call.writer().usersSeenBefore(before(rules.expireUnboundDays), before(rules.expireBoundDays), call.userId,
                                            kSweepBatch, gone));
        for (const auto& id : gone) check(call.writer().removeUser(id));
        if (static_cast<long long>(gone.size()) == kSweepBatch) {
            // More are left: the next new session sweeps again.
            std::lock_guard<std::mutex> lock(sweepMutex);
            lastSweep = LLONG_MIN;
        }
        if (!gone.empty())
            log("expired " + std::to_string(gone.size()) + " user(s) not seen for the days the rules give");
    }

    static json emptyPieces() {
        json pieces = json::object();
        for (const auto& id : pieceIds()) pieces[id] = 0;
        return pieces;
    }

    // The card as the game reads it: "10" running, "20" expired, "00" none.
    // These take the record by non-const reference on purpose: a member
    // missing from a hand-edited state then reads as null and fails the
    // request instead of reading past the object.
    json cardObject(json& account) const {
        json& card = account["card"];
        if (!card.is_object()) return json{{"status", "00"}, {"buy_dt", ""}, {"buy_ts", ""}, {"last_accept_dt", ""}};
        return json{{"status", cardActive(account) ? "10" : "20"},
                    {"buy_dt", card["buy_dt"]},
                    {"buy_ts", card["buy_ts"]},
                    {"last_accept_dt", card["last_accept_dt"]}};
    }

    bool cardActive(json& account) const {
        json& card = account["card"];
        long long bought;
        if (!card.is_object() || !dayNumber(card["buy_dt"].get<std::string>(), bought)) return false;
        return chinaDay(now()) - bought < rules.monthlyCardDays;
    }

    json accountRecord(json& account) const {
        json events = json::array();
        for (auto& e : account["events"])
            events.push_back({{"event_id", e["event_id"]}, {"finish_ts", e["finish_ts"]}});
        return json{{"jewel_nums", account["jewel_nums"]},
                    {"perfect_nums", account["perfect_nums"]},
                    {"cum_consume", account["cum_consume"]},
                    {"cum_charge", account["cum_charge"]},
                    {"invalid_flg", account["invalid_flg"]},
                    {"invalid_res", account["invalid_res"]},
                    {"hasSync", true},
                    {"designation_ids", account["designation_ids"]},
                    {"eventFinishedForClientList", events},
                    {"monthly_card", cardObject(account)},
                    {"pieceInfoForClient", account["pieces"]}};
    }

    static bool eventFinished(json& account, const std::string& id) {
        for (auto& e : account["events"])
            if (e["event_id"] == id) return true;
        return false;
    }

    json jewels(json& account) const { return json{{"jewel_nums", account["jewel_nums"]}}; }

    void addJewels(json& account, long long n) {
        account["jewel_nums"] = addClamped(account["jewel_nums"].get<long long>(), n);
    }

    void addPieces(json& account, const std::map<std::string, long long>& pieces) {
        for (const auto& p : pieces)
            account["pieces"][p.first] = addClamped(account["pieces"].value(p.first, 0LL), p.second);
    }

    // ---- requests ---------------------------------------------------------

    json doNewSession(Call& call) {
        const json& body = call.body;
        auto access = body.find("accessToken");
        std::string accessToken;
        if (access != body.end() && !access->is_null()) {
            if (!access->is_string() || access->get_ref<const std::string&>().size() > kMaxIdLength) fail(kBadRequest);
            accessToken = access->get<std::string>();
        }
        auto userData = body.find("userData");
        if (userData != body.end() && !userData->is_null() && !userData->is_object()) fail(kBadRequest);
        std::string deviceId;
        if (userData != body.end() && userData->is_object()) {
            auto device = userData->find("deviceId");
            if (device != userData->end() && !device->is_null()) {
                if (!device->is_string() || device->get_ref<const std::string&>().size() > kMaxIdLength)
                    fail(kBadRequest);
                deviceId = device->get<std::string>();
            }
        }
        store::Transaction& tx = call.writer();
        std::optional<store::UserRow> known;
        if (!accessToken.empty()) check(tx.userByAccessToken(accessToken, known));
        call.userId = known ? known->id : std::string();
        expireUsers(call);
        if (known) {
            call.record = recordOf(*known);
        } else {
            // An unknown access token (a new device, or a wiped server)
            // gets a new anonymous account, while there is room for one
            // (counted once it is written, see runRoute).
            call.newUser = true;
            std::optional<store::UserRow> taken;
            do {
                call.userId = randomHex(8);
                check(tx.user(call.userId, taken));
            } while (taken);
            call.adds = true;
            call.record = json{{"accessToken", randomHex(32)},
                               {"deviceId", deviceId},
                               {"bindId", ""},
                               {"bindPassword", ""},
                               {"profileUdid", ""},
                               {"lastUlTs", ""},
                               {"account", nullptr}};
        }
        call.user = &call.record;
        std::string token = newSession(call, call.userId);
        call.record["lastSeen"] = now();
        call.dirty = true;
        return json{{"user", call.userId}, {"sessionToken", token}, {"accessToken", call.record["accessToken"]}};
    }

    json doBind(Call& call) {
        const std::string& userId = textMember(call.body, "userId");
        const std::string& bindId = textMember(call.body, "bindId", 254);
        textMember(call.body, "udid");
        const std::string& password = textMember(call.body, "bindPassword");
        // The game sends a digest of the password, never the password: keep
        // it exactly as sent and refuse anything else.
        if (bindId.empty() || !isUpperHexDigest(password)) fail(kBadRequest);
        json& me = *call.user;
        std::optional<store::UserRow> ownerRow;
        check(call.writer().userByBindId(bindId, ownerRow));
        if (ownerRow) {
            const std::string owner = ownerRow->id;
            const json o = owner == call.userId ? me : recordOf(*ownerRow);
            if (!equalSecret(o.value("bindPassword", std::string()), password)) fail(kWrongDigest);
            if (owner == call.userId)
                return json{{"userId", owner},
                            {"newSession", call.token},
                            {"newAccess", o["accessToken"]},
                            {"lastUploadTs", o["lastUlTs"]}};
            if (userId == owner) {
                // The player confirmed the move to the account that owns the address.
                std::string token = newSession(call, owner);
                return json{{"userId", owner},
                            {"newSession", token},
                            {"newAccess", o["accessToken"]},
                            {"lastUploadTs", o["lastUlTs"]}};
            }
            return json{{"userId", owner}, {"newSession", ""}, {"newAccess", ""}, {"lastUploadTs", o["lastUlTs"]}};
        }
        if (userId != call.userId) fail(kBadRequest);
        me["bindId"] = bindId;
        me["bindPassword"] = password;
        call.adds = true;
        call.dirty = true;
        return json{{"userId", call.userId},
                    {"newSession", call.token},
                    {"newAccess", me["accessToken"]},
                    {"lastUploadTs", me["lastUlTs"]}};
    }

    json doProfileUpload(Call& call) {
        const std::string& udid = textMember(call.body, "udid");
        if (call.uploadTooLarge) fail(kProfileTooLarge);
        if (!call.upload) fail(kBadRequest); // no profile, not text, or empty
        // What the game would refuse to take back is not kept, with the code
        // whose text in the game's table says why: no profile of the game's
        // (damaged), or one beyond a limit of a profile.
        if (call.uploadRefusal == qm::ProfileRefusal::Damaged) fail(kBadRequest);
        if (call.uploadRefusal != qm::ProfileRefusal::None) fail(kProfileTooLarge);
        store::Transaction& tx = call.writer();
        json& me = *call.user;
        // The bytes of the profile itself (its JSON text without the quotes).
        const long long bytes = static_cast<long long>(call.upload->size()) - 2;
        // Stored first and counted after: the count is read under a lock
        // every writer of the database takes for it, held from then to the
        // commit, which the megabytes of the profile then never hold up.
        check(tx.setProfile(call.userId, *call.upload, bytes));
        long long total = 0;
        check(tx.profileBytes(total));
        if (total > rules.limits.profileBytes) fail(kProfileStoreFull);
        call.adds = true;
        me["profileBytes"] = bytes;
        me["profileUdid"] = udid;
        me["lastUlTs"] = nowText();
        call.dirty = true;
        return json{{"lastUlTs", me["lastUlTs"]}};
    }

    json doProfileDownload(Call& call) {
        textMember(call.body, "device_udid");
        std::optional<std::string> literal;
        check(call.db.profile(call.userId, literal));
        if (!literal) fail(kNoProfile);
        std::string reply;
        reply.reserve(literal->size() + 12);
        reply.append("{\"profile\":").append(*literal).append("}");
        call.replyBody = std::make_shared<const std::string>(std::move(reply));
        return json();
    }

    json doProfileLastTs(Call& call) { return json{{"lastUlTs", (*call.user)["lastUlTs"]}}; }

    json doSysTime(Call&) { return json{{"sysTime", nowText()}}; }

    json doAccountNew(Call& call) {
        json& me = *call.user;
        // An existing record is never overwritten by what a device reports.
        if (me["account"].is_object()) return accountRecord(me["account"]);
        const json& body = call.body;
        json account = {{"jewel_nums", amountMember(body, "jewel_nums")},
                        {"perfect_nums", amountMember(body, "perfect_nums")},
                        {"cum_consume", amountMember(body, "cum_consume")},
                        {"cum_charge", amountMember(body, "cum_charge")},
                        {"invalid_flg", ""},
                        {"invalid_res", ""},
                        {"designation_ids", json::array()},
                        {"events", json::array()},
                        {"card", nullptr},
                        {"pieces", emptyPieces()},
                        {"bosses", json::array()}};
        auto designations = body.find("designation_ids");
        if (designations == body.end() || !designations->is_array()) fail(kBadRequest);
        for (const auto& d : *designations) {
            if (!d.is_string()) fail(kBadRequest);
            const auto& ids = designationIds();
            if (std::find(ids.begin(), ids.end(), d.get<std::string>()) != ids.end() &&
                std::find(account["designation_ids"].begin(), account["designation_ids"].end(), d) ==
                    account["designation_ids"].end())
                account["designation_ids"].push_back(d);
        }
        auto events = body.find("event_ids");
        if (events == body.end() || !events->is_array() || events->size() > 1000) fail(kBadRequest);
        for (const auto& e : *events) {
            if (!e.is_string() || e.get_ref<const std::string&>().size() > kMaxIdLength) fail(kBadRequest);
            if (!e.get_ref<const std::string&>().empty() && !eventFinished(account, e.get<std::string>()))
                account["events"].push_back({{"event_id", e}, {"finish_ts", nowText()}});
        }
        auto card = body.find("monthly_card");
        if (card != body.end()) {
            if (!card->is_object()) fail(kBadRequest);
            for (const char* key : {"status", "buy_dt", "buy_ts", "last_accept_dt"})
                if (card->contains(key) && !(*card)[key].is_string()) fail(kBadRequest);
            long long day;
            if (card->value("status", std::string()) == "10" && dayNumber(card->value("buy_dt", std::string()), day)) {
                std::string accepted = card->value("last_accept_dt", std::string());
                long long acceptedDay;
                if (!dayNumber(accepted, acceptedDay)) accepted.clear();
                account["card"] = {{"buy_dt", (*card)["buy_dt"]},
                                   {"buy_ts", card->value("buy_ts", std::string()).substr(0, kMaxIdLength)},
                                   {"last_accept_dt", accepted}};
            }
        }
        me["account"] = account;
        call.adds = true;
        call.dirty = true;
        return accountRecord(me["account"]);
    }

    json doAccountInfo(Call& call) { return accountRecord(*call.account); }

    json doAccountPerfect(Call& call) { return json{{"perfect_nums", (*call.account)["perfect_nums"]}}; }

    // A level-end award. With an "order_id" it is paid once: the same id
    // sent again (a re-send after a lost reply, a claim made again at the
    // next start) is answered with the jewels as they stand, without a
    // second award; an id used by a purchase is refused. Without one, every
    // request pays.
    json doTenAward(Call& call) {
        json& account = *call.account;
        auto id = call.body.find("order_id");
        if (id == call.body.end()) {
            addJewels(account, rules.tenAwardJewels);
            call.dirty = true;
            return jewels(account);
        }
        const std::string& orderId = orderMember(call.body);
        std::optional<store::OrderRow> old;
        check(call.db.order(call.userId, orderId, old));
        if (old) {
            if (old->kind == "award") return jewels(account);
            fail(kAlreadyDone);
        }
        store::Transaction& tx = call.writer();
        long long count = 0;
        check(tx.orderCount(call.userId, count));
        if (count >= rules.limits.ordersPerPlayer) fail(kTooManyOrders);
        bool added = false;
        check(tx.addOrder({call.userId, orderId, "award", "", rules.tenAwardJewels, nowText()}, added));
        if (!added) return jewels(account); // paid meanwhile by another process
        call.adds = true;
        addJewels(account, rules.tenAwardJewels);
        call.dirty = true;
        return jewels(account);
    }

    json doTitanHades(Call& call) { return jewels(*call.account); }

    json doMonthlyInfo(Call& call) { return json{{"monthly_card", cardObject(*call.account)}}; }

    json doMonthlyAccept(Call& call) {
        json& account = *call.account;
        if (!cardActive(account)) fail(kNoMonthlyCard);
        std::string today = todayText();
        if (account["card"]["last_accept_dt"] == today) fail(kAlreadyDone);
        addJewels(account, rules.monthlyCardDailyJewels);
        account["card"]["last_accept_dt"] = today;
        call.dirty = true;
        return jewels(account);
    }

    json doDesignationFinish(Call& call) {
        const std::string& id = textMember(call.body, "designation_id");
        auto rule = rules.designationJewels.find(id);
        if (rule == rules.designationJewels.end()) fail(kUnknownItem);
        json& account = *call.account;
        json& done = account["designation_ids"];
        if (std::find(done.begin(), done.end(), id) != done.end()) fail(kAlreadyDone);
        done.push_back(id);
        addJewels(account, rule->second);
        call.dirty = true;
        return jewels(account);
    }

    json doBossChallenge(Call& call) {
        const std::string& map = textMember(call.body, "map");
        auto rule = rules.bossRewards.find(map);
        if (rule == rules.bossRewards.end()) fail(kUnknownItem);
        json& account = *call.account;
        json& done = account["bosses"];
        if (std::find(done.begin(), done.end(), map) != done.end()) fail(kAlreadyDone);
        done.push_back(map);
        addJewels(account, rule->second.jewels);
        addPieces(account, rule->second.pieces);
        call.dirty = true;
        return jewels(account);
    }

    // The user's view of an activity: in each chain of events, the first one
    // not yet finished (or the last one when all are).
    json doEventList(Call& call) {
        json* account = (*call.user)["account"].is_object() ? &(*call.user)["account"] : nullptr;
        json list = json::array();
        if (!rules.activities) return json{{"eventCategoryForClientList", list}};
        for (const auto& activity : *rules.activities) {
            json shown = activity;
            shown["events"] = json::array();
            for (const auto& e : activity["events"]) {
                std::string pre = e.value("preEventId", std::string("void"));
                if (rules.events.count(pre)) continue; // reached through its predecessor
                const EventRule* rule = &rules.events.at(e["id"].get<std::string>());
                while (account && eventFinished(*account, rule->id) && !rule->nextId.empty())
                    rule = &rules.events.at(rule->nextId);
                shown["events"].push_back(*rule->object);
            }
            list.push_back(shown);
        }
        return json{{"eventCategoryForClientList", list}};
    }

    json doEventFinish(Call& call) {
        const std::string& id = textMember(call.body, "eventId");
        auto found = rules.events.find(id);
        if (found == rules.events.end()) fail(kUnknownItem);
        const EventRule& rule = found->second;
        json& account = *call.account;
        // Finishing pays once: a repeated request (a lost reply, a second
        // device) is refused, never paid again.
        if (eventFinished(account, id)) fail(kAlreadyDone);
        // The quantities the server counts itself are checked; the others
        // are measured on the device.
        long long have = -1;
        switch (rule.conditionType) {
        case 0:
            have = account["cum_charge"].get<long long>() >= 1 ? rule.standard : -1;
            break;
        case 1:
            have = account["cum_charge"].get<long long>();
            break;
        case 3:
            have = account["cum_consume"].get<long long>();
            break;
        case 15:
        case 16:
        case 17:
        case 18:
            have = account["pieces"].value(pieceIds()[static_cast<size_t>(rule.conditionType - 15)], 0LL);
            break;
        default:
            have = rule.standard;
            break;
        }
        if (have < rule.standard) fail(kConditionNotMet);
        account["events"].push_back({{"event_id", id}, {"finish_ts", nowText()}});
        addJewels(account, rule.jewels);
        addPieces(account, rule.pieces);
        call.dirty = true;
        json post = rule.nextId.empty() ? json(nullptr) : *rules.events.at(rule.nextId).object;
        return json{{"jewel_nums", account["jewel_nums"]}, {"postEvent", post}};
    }

    json pieceObject(json& account, const std::string& id) const {
        return json{{"piece_id", id}, {"piece_nums", account["pieces"].value(id, 0LL)}};
    }

    json doPieceInfo(Call& call) {
        json list = json::array();
        for (const auto& id : pieceIds()) list.push_back(pieceObject(*call.account, id));
        return json{{"pieceInfoForClientList", list}};
    }

    const std::string& pieceMember(const json& body) {
        const std::string& id = textMember(body, "piece_id");
        const auto& ids = pieceIds();
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) fail(kUnknownItem);
        return id;
    }

    json doPieceGet(Call& call) {
        const std::string& id = pieceMember(call.body);
        long long n = amountMember(call.body, "piece_nums");
        if (n < 1 || n > rules.pieceGetMax) fail(kBadRequest);
        addPieces(*call.account, {{id, n}});
        call.dirty = true;
        return json{{"pieceInfoForClient", pieceObject(*call.account, id)}};
    }

    json doPieceExchange(Call& call) {
        const std::string& id = pieceMember(call.body);
        auto cost = rules.pieceExchangeCost.find(id);
        if (cost == rules.pieceExchangeCost.end()) fail(kUnknownItem);
        json& account = *call.account;
        long long have = account["pieces"].value(id, 0LL);
        if (have < cost->second) fail(kTooFewPieces);
        account["pieces"][id] = have - cost->second;
        call.dirty = true;
        return json{{"pieceInfoForClient", pieceObject(account, id)}};
    }

    json doGiftList(Call&) { return json{{"onSaleGiftForClientList", rules.gifts ? *rules.gifts : json::array()}}; }

    json doNotice(Call& call) {
        textMember(call.body, "version");
        return json{{"text", rules.noticeText}};
    }

    json orderReply(json& account) const {
        return json{{"jewel_nums", account["jewel_nums"]}, {"cum_consume", account["cum_consume"]}};
    }

    const std::string& orderMember(const json& body) {
        const std::string& id = textMember(body, "order_id");
        if (id.empty()) fail(kBadRequest);
        return id;
    }

    // Charges an order once. The same order sent again (a re-send after a
    // lost reply, or to another server process) is answered as it was,
    // without a second charge; an order id used for something else is
    // refused.
    json charge(Call& call, const std::string& orderId, const std::optional<store::OrderRow>& old,
                const std::string& kind, const std::string& item, long long amount, long long price,
                const Rules::Product* product) {
        json& account = *call.account;
        if (old) {
            if (old->kind == kind && old->item == item && old->amount == amount) return orderReply(account);
            fail(kAlreadyDone);
        }
        store::Transaction& tx = call.writer();
        long long count = 0;
        check(tx.orderCount(call.userId, count));
        if (count >= rules.limits.ordersPerPlayer) fail(kTooManyOrders);
        long long have = account["jewel_nums"].get<long long>();
        if (price > have) fail(kTooFewJewels);
        account["jewel_nums"] = have - price;
        account["cum_consume"] = addClamped(account["cum_consume"].get<long long>(), price);
        bool added = false;
        check(tx.addOrder({call.userId, orderId, kind, item, amount, nowText()}, added));
        if (!added) fail(kAlreadyDone); // charged meanwhile by another process
        call.adds = true;
        if (product && product->monthlyCard) {
            std::string accepted;
            if (account["card"].is_object()) accepted = account["card"]["last_accept_dt"].get<std::string>();
            account["card"] = {
                {"buy_dt", todayText()}, {"buy_ts", std::to_string(now())}, {"last_accept_dt", accepted}};
        }
        call.dirty = true;
        return orderReply(account);
    }

    json doProductBuy(Call& call) {
        const std::string& productId = textMember(call.body, "product_id");
        const std::string& orderId = orderMember(call.body);
        auto product = rules.products.find(productId);
        std::optional<store::OrderRow> old;
        check(call.db.order(call.userId, orderId, old));
        if (product == rules.products.end() && !old) fail(kUnknownItem);
        long long price = product == rules.products.end() ? 0 : product->second.price;
        const long long amount = old ? old->amount : price; // prices may change meanwhile
        return charge(call, orderId, old, "buy", productId, amount, price,
                      product == rules.products.end() ? nullptr : &product->second);
    }

    json doJewelConsume(Call& call) {
        long long amount = amountMember(call.body, "jewel_nums");
        const std::string& orderId = orderMember(call.body);
        if (amount < 1) fail(kBadRequest);
        std::optional<store::OrderRow> old;
        check(call.db.order(call.userId, orderId, old));
        return charge(call, orderId, old, "consume", "", amount, amount, nullptr);
    }

    json doOrderQuery(Call& call) {
        const std::string& orderId = orderMember(call.body);
        std::optional<store::OrderRow> old;
        check(call.db.order(call.userId, orderId, old));
        if (!old) fail(kUnknownOrder);
        return orderReply(*call.account);
    }

    // ---- HTTP -------------------------------------------------------------

    // A store failure is answered as the game's own error (its table has a
    // text for the code on every path), with what happened.
    HttpReply serverError(int& code, const std::string& what) {
        code = kServerFailure;
        return jsonReply(200, "OK", json{{"error", {{"code", std::to_string(kServerFailure)}, {"message", what}}}});
    }

    // Runs a route inside one read, or one transaction for a route that
    // writes; a refusal or a failure leaves no change.
    store::Status runRoute(const Route& route, Call& call, json& result, int& error) {
        try {
            long long bytesBefore = 0;
            if (call.tx) check(call.tx->stateBytes(bytesBefore));
            const json& body = call.body;
            if (!body.is_object()) fail(kBadRequest);
            if (route.needsSession) {
                auto token = body.find("sessionToken");
                if (token == body.end() || !token->is_string()) fail(kBadSession);
                call.token = token->get<std::string>();
                check(call.db.sessionUser(call.token, call.userId));
                if (call.userId.empty()) fail(kBadSession);
                std::optional<store::UserRow> row;
                check(call.db.user(call.userId, row));
                if (!row) fail(kBadSession);
                auto game = body.find("gameId");
                if (game == body.end() || *game != kGameId) fail(kBadRequest);
                call.record = recordOf(*row);
                call.user = &call.record;
                auto account = call.record.find("account");
                if (route.needsAccount && (account == call.record.end() || !account->is_object())) fail(kNoAccount);
                if (route.needsAccount) call.account = &*account;
            }
            result = (this->*route.handler)(call);
            if (call.tx && call.dirty && call.user) check(call.tx->putUser(rowOf(call.userId, *call.user)));
            // Limits are checked after the change that may pass them: the
            // store then reads the counts as every writer of the database
            // sees them, locked until the commit.
            if (call.tx && call.newUser) {
                long long count = 0;
                check(call.tx->userCount(count));
                if (count > rules.limits.users) fail(kTooManyUsers);
            }
            // The state as a whole stays within its limit: a change that adds
            // to it and would leave it larger than that is refused (one that
            // makes it smaller passes).
            if (call.tx && call.adds) {
                long long bytesAfter = 0;
                check(call.tx->stateBytes(bytesAfter));
                if (bytesAfter > rules.limits.stateBytes - kStateReserveBytes && bytesAfter > bytesBefore)
                    fail(kStateFull);
            }
            return store::Status::success();
        } catch (const ApiError& e) {
            error = e.code;
            return store::Status::failure("refused with " + std::to_string(e.code));
        } catch (const StoreFailure& f) {
            return f.status;
        } catch (const std::exception& e) {
            // A record edited by hand into a shape the server cannot use.
            return store::Status::failure(std::string("request failed: ") + e.what());
        }
    }

    // The user of the body's session as last seen ("" when not known).
    std::string sessionUser(const json& body) {
        if (!body.is_object()) return "";
        auto token = body.find("sessionToken");
        if (token == body.end() || !token->is_string()) return "";
        std::lock_guard<std::mutex> lock(sessionUsersMutex);
        auto found = sessionUsers.find(token->get_ref<const std::string&>());
        return found == sessionUsers.end() ? std::string() : found->second;
    }
    void rememberSessionUser(const std::string& token, const std::string& userId) {
        constexpr size_t kRemembered = 20000; // a few megabytes at most
        std::lock_guard<std::mutex> lock(sessionUsersMutex);
        if (sessionUsers.size() >= kRemembered && !sessionUsers.count(token)) sessionUsers.clear();
        sessionUsers[token] = userId;
    }

    // The game's own check of a downloaded profile (its unpacking, which
    // holds every limit of a profile), on an uploaded one.
    qm::ProfileRefusal uploadRefusal(const std::string& packed) const {
        const qm::UnpackedProfile checked =
            qm::unpackProfileText(packed, kMaxPackedProfileBytes, qm::kMaxUnpackedProfileBytes, nullptr);
        if (checked.refusal != qm::ProfileRefusal::None)
            log("refused a profile upload the game would not take back: " + checked.why);
        return checked.refusal;
    }

    HttpReply game(const Route& route, const RecordedRequest& req, int& code) {
        // Nesting is bounded before parsing: the game's bodies are flat, and
        // a parser that builds the objects recurses once per level.
        if (!nestingWithin(req.body, kMaxNesting)) {
            log("refused a body nested deeper than " + std::to_string(kMaxNesting) + " levels");
            code = kBadRequest;
            return jsonReply(200, "OK", errorObject(kBadRequest));
        }
        // A profile of plain text (the game's is Base64) is taken out of the
        // body as it stands, and the rest parsed without it: a parser would
        // build the megabytes a character at a time, and writing them out
        // again as JSON would take as long.
        std::string upload;
        bool haveUpload = false, uploadTooLarge = false;
        // Checked here, before any transaction: unpacking megabytes holds up
        // no other player's write.
        qm::ProfileRefusal refusal = qm::ProfileRefusal::None;
        json body;
        size_t begin = 0, end = 0;
        if (route.handler == &Impl::doProfileUpload && topLevelString(req.body, "profile", begin, end) &&
            plainAsciiString(req.body, begin, end)) {
            if (end - begin - 2 > kMaxPackedProfileBytes) {
                uploadTooLarge = true;
            } else if (end - begin > 2) {
                // Checked without its quotes, which are put around it after
                // in the room kept for them (no second copy of megabytes).
                const size_t n = end - begin - 2;
                upload.reserve(n + 2);
                upload.assign(req.body, begin + 1, n);
                refusal = uploadRefusal(upload);
                upload.insert(upload.begin(), '"');
                upload.push_back('"');
                haveUpload = true;
            }
            std::string rest;
            rest.reserve(req.body.size() - (end - begin) + 2);
            rest.append(req.body, 0, begin).append("\"\"").append(req.body, end, std::string::npos);
            body = json::parse(rest, nullptr, false);
        } else {
            body = json::parse(req.body, nullptr, false);
        }
        if (route.handler == &Impl::doProfileUpload && body.is_object() && !haveUpload && !uploadTooLarge) {
            auto profile = body.find("profile");
            if (profile != body.end() && profile->is_string() && !profile->get_ref<const std::string&>().empty()) {
                std::string& text = profile->get_ref<std::string&>();
                if (text.size() > kMaxPackedProfileBytes) {
                    uploadTooLarge = true;
                } else {
                    refusal = uploadRefusal(text);
                    upload = dumpJson(*profile);
                    haveUpload = true;
                }
                std::string().swap(text);
            }
        }
        json result;
        int error = 0;
        std::shared_ptr<const std::string> replyBody;
        auto run = [&](store::Reader& reader, store::Transaction* tx) {
            Call call(body, reader, tx);
            call.upload = haveUpload ? &upload : nullptr;
            call.uploadTooLarge = uploadTooLarge;
            call.uploadRefusal = refusal;
            error = 0;
            store::Status s = runRoute(route, call, result, error);
            replyBody = std::move(call.replyBody);
            if (!call.token.empty() && !call.userId.empty()) rememberSessionUser(call.token, call.userId);
            return s;
        };
        // A large profile is committed apart from other players' writes.
        const bool storesProfile = haveUpload && refusal == qm::ProfileRefusal::None;
        store::Store::WriteKind kind;
        kind.bulky = storesProfile && upload.size() > kBulkyProfileBytes;
        kind.profile = storesProfile ? &upload : nullptr;
        if (route.writes && route.needsSession) kind.user = sessionUser(body);
        auto writeWork = [&](store::Transaction& tx) { return run(tx, &tx); };
        store::Status status;
        if (!route.writes)
            status = db->read([&](store::Reader& reader) { return run(reader, nullptr); });
        else
            status = db->writeAs(kind, writeWork);
        if (error) {
            code = error;
            return jsonReply(200, "OK", errorObject(error));
        }
        if (!status) return serverError(code, storeFailed("request not committed", status.reason()));
        if (replyBody) {
            HttpReply reply = jsonReply(200, "OK", json());
            reply.body.clear();
            reply.sharedBody = std::move(replyBody);
            return reply;
        }
        return jsonReply(200, "OK", result);
    }

    HttpReply handle(const RecordedRequest& req) {
        if (!ready.load()) {
            // Listening while the database opens: the client tries again.
            HttpReply r = HttpReply::text(503, "Service Unavailable", "starting");
            r.headers.emplace_back("Retry-After", "1");
            return r;
        }
        std::string path = req.target.substr(0, req.target.find('?'));
        // A base address with a trailing slash before "/leaderboard".
        while (path.compare(0, 2, "//") == 0) path.erase(0, 1);
        int code = 0;
        HttpReply reply;
        try {
            reply = route(req, path, code);
        } catch (const std::exception& e) {
            logError(std::string("request failed: ") + e.what());
            reply = serverError(code, "the server failed");
        }
        std::string line = req.method + " " + path + " -> " + std::to_string(reply.status);
        if (code) line += " error " + std::to_string(code);
        log(line);
        if (options.beforeReply) options.beforeReply(path);
        return reply;
    }

    HttpReply route(const RecordedRequest& req, const std::string& path, int& code) {
        const bool get = req.method == "GET" || req.method == "HEAD";
        if (path == "/version") {
            if (!get) return HttpReply::text(405, "Method Not Allowed", "");
            return jsonReply(200, "OK", json{{"version", "4.4.0"}});
        }
        if (path == kAdLimitsPath) {
            if (!get) return HttpReply::text(405, "Method Not Allowed", "");
            HttpReply r = HttpReply::text(200, "OK", dumpJson(rules.adLimits ? *rules.adLimits : json::object()));
            return r;
        }
        if (path == "/leaderboard") {
            if (req.method != "POST") return HttpReply::text(405, "Method Not Allowed", "");
            return leaderboardRequest(
                *db, rules.limits, options.leaderboardSalt, req.body, code, options.log,
                [this](const std::string& reason) { return storeFailed("leaderboard not committed", reason); });
        }
        for (const Route* r = kRoutes; r->path; ++r) {
            if (path.size() == std::strlen(r->path) + 1 && path[0] == '/' &&
                path.compare(1, std::string::npos, r->path) == 0) {
                if (req.method != "POST") return HttpReply::text(405, "Method Not Allowed", "");
                return game(*r, req, code);
            }
        }
        return HttpReply::text(404, "Not Found", "");
    }
};

const GameServer::Impl::Route GameServer::Impl::kRoutes[] = {
    {"newSession", false, false, true, &Impl::doNewSession},
    {"bind", true, false, true, &Impl::doBind},
    {"profile/upload", true, false, true, &Impl::doProfileUpload},
    {"profile/download", true, false, false, &Impl::doProfileDownload},
    {"profile/lastTS", true, false, false, &Impl::doProfileLastTs},
    {"sysTime", true, false, false, &Impl::doSysTime},
    {"account/new", true, false, true, &Impl::doAccountNew},
    {"account/info", true, true, false, &Impl::doAccountInfo},
    {"account/perfect", true, true, false, &Impl::doAccountPerfect},
    {"account/tenAward", true, true, true, &Impl::doTenAward},
    {"titan/hades", true, true, false, &Impl::doTitanHades},
    {"monthly/info", true, true, false, &Impl::doMonthlyInfo},
    {"monthly/accept", true, true, true, &Impl::doMonthlyAccept},
    {"designation/finish", true, true, true, &Impl::doDesignationFinish},
    {"boss/XChallenge", true, true, true, &Impl::doBossChallenge},
    {"event/list", true, false, false, &Impl::doEventList},
    {"event/finish", true, true, true, &Impl::doEventFinish},
    {"piece/info", true, true, false, &Impl::doPieceInfo},
    {"piece/get", true, true, true, &Impl::doPieceGet},
    {"piece/exchange", true, true, true, &Impl::doPieceExchange},
    {"product/buy", true, true, true, &Impl::doProductBuy},
    {"account/jewelConsume", true, true, true, &Impl::doJewelConsume},
    {"product/orderQuery", true, true, false, &Impl::doOrderQuery},
    {"gift/list", true, false, false, &Impl::doGiftList},
    {"notice/fetch", true, false, false, &Impl::doNotice},
    {nullptr, false, false, false, nullptr},
};

GameServer::GameServer(ServerOptions options) : _impl(std::make_unique<Impl>()) {
    _impl->options = std::move(options);
    _impl->offset = _impl->options.clockOffsetSeconds;
}

GameServer::~GameServer() {
    stop();
}

bool GameServer::start(std::string* error) {
    std::string why;
    Impl& d = *_impl;
    auto failed = [&](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };
    if (d.running) return true;
    d.rules = Rules::defaults();
    if (!d.options.rulesFile.empty() && !Rules::load(d.options.rulesFile, d.rules, why)) return failed(why);
    if (d.options.tlsCertFile.empty() != d.options.tlsKeyFile.empty())
        return failed("TLS needs both a certificate and a key file");
    std::string cert, key;
    if (!d.options.tlsCertFile.empty() &&
        (!readFile(d.options.tlsCertFile, cert) || !readFile(d.options.tlsKeyFile, key)))
        return failed("cannot read the TLS certificate or key");
    d.ready = false;
    localhttp::ServiceLimits limits = serviceLimitsFor(d.options);
    limits.request.maxBody = kMaxBody;
    d.http = std::make_unique<localhttp::EventServer>([&d](const RecordedRequest& req) { return d.handle(req); },
                                                      limits, d.options.log);
    if (!cert.empty() && !d.http->enableTls(cert, key)) {
        d.http.reset();
        return failed("the TLS certificate or key is not usable PEM");
    }
    if (!d.http->start(d.options.listenAddress, d.options.port)) {
        d.http.reset();
        return failed("cannot listen on " + d.options.listenAddress + ":" + std::to_string(d.options.port));
    }
    // The database is opened once the server listens (an import of an older
    // state takes seconds): meanwhile every request is told "starting".
    if (d.options.listening) d.options.listening(baseUrl());
    d.db = openStore(
        d.options, d.temporaryDatabase, [&d](const std::string& line) { d.log(line); }, why);
    if (!d.db) {
        d.http->stop();
        d.http.reset();
        d.closeStore();
        return failed(nameStoreFailure(d.options, why).line);
    }
    {
        store::Store::CounterLimits limits;
        limits.users = d.rules.limits.users;
        limits.profileBytes = d.rules.limits.profileBytes;
        limits.stateBytes = d.rules.limits.stateBytes - kStateReserveBytes;
        limits.leaderboardEntries = d.rules.limits.leaderboardEntries;
        d.db->setCounterLimits(limits);
    }
    d.running = true;
    d.ready = true;
    return true;
}

void GameServer::stop() {
    if (!_impl->running) return;
    // Requests already read are answered (their changes committed), then
    // the database is closed.
    _impl->http->stop();
    _impl->closeStore();
    _impl->running = false;
    _impl->ready = false;
}

void GameServer::stopForExit() {
    stop();
}

bool GameServer::ready() const {
    return _impl->ready.load();
}

uint16_t GameServer::port() const {
    return _impl->http ? _impl->http->port() : 0;
}

std::string GameServer::baseUrl() const {
    if (!_impl->http) return std::string();
    std::string url = _impl->http->url("/");
    url.pop_back();
    return url;
}

void GameServer::setClockOffset(long long seconds) {
    _impl->offset = seconds;
}

long long GameServer::clockOffset() const {
    return _impl->offset.load();
}

} // namespace gameserver
