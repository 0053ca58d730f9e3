#include "gameserver/GameServerSupport.h"

#include "support/LocalHttpServer.h"
#include "game/core/profile/ProfileLimits.h"
#include "game/core/profile/ProfileScan.h"
#include "tools/gameserver/ErrorCodes.h"
#include "tools/gameserver/SampleProfile.h"
#include "tools/gameserver/ServerStartup.h"
#include "tools/gameserver/store/SqliteStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <ctime>
#include <thread>
#include <vector>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace gx::test {
namespace {

using json = nlohmann::json;
using gameserver::sampleProfile;

enum class Kind { Text, Number, Bool, Array, Object, ObjectOrNull };

bool hasKind(const json& v, Kind k) {
    switch (k) {
    case Kind::Text:
        return v.is_string();
    case Kind::Number:
        return v.is_number_integer();
    case Kind::Bool:
        return v.is_boolean();
    case Kind::Array:
        return v.is_array();
    case Kind::Object:
        return v.is_object();
    case Kind::ObjectOrNull:
        return v.is_object() || v.is_null();
    }
    return false;
}

gameserver::ServerOptions optionsFor(const std::string& state, const std::string& rules,
                                     const std::string& salt = gameserver::kDefaultLeaderboardSalt) {
    gameserver::ServerOptions options;
    options.stateFile = state;
    options.rulesFile = rules;
    options.leaderboardSalt = salt;
    return options;
}

// The game's table of error texts, by request path and then code.
const json& gameTexts() {
    static const json texts = json::parse(readText(GAME_NETERROR_FILE), nullptr, false);
    return texts;
}

// A user's record as the database holds it (committed).
json savedUser(ServerFixture& fx, const std::string& id) {
    return stateOnDisk(fx.statePath())["users"].value(id, json());
}

// Removes the database (with its journal files), so that a file written in
// its place is what the next start finds.
void removeDatabase(ServerFixture& fx) {
    fx.stop();
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((fx.statePath() + suffix).c_str());
}

// The server started again on a new database whose state may take `room`
// bytes beyond what an empty database takes; `limit`, when asked for, the
// state's byte limit that gives it.
void restartWithStateRoom(ServerFixture& fx, long long room, long long* limit = nullptr) {
    long long empty = 0;
    {
        std::string error;
        auto db = gameserver::store::openSqliteStore(fx.dir() + "empty.db", error);
        ASSERT_TRUE(db) << error;
        ASSERT_TRUE(db->read([&](gameserver::store::Reader& r) { return r.stateBytes(empty); }));
        db->close();
    }
    if (limit) *limit = empty + room;
    json rules = json::parse(testRulesText());
    rules["limits"] = {{"stateBytes", empty + room}};
    std::ofstream(fx.rulesPath(), std::ios::trunc) << rules.dump();
    removeDatabase(fx);
    ASSERT_TRUE(fx.start());
}

const std::string kDigest = "0123456789ABCDEF0123456789ABCDEF";
const std::string kOtherDigest = "FEDCBA9876543210FEDCBA9876543210";

// The game's members of the account record and their JSON types.
const std::map<std::string, Kind> kAccountRecord = {
    {"jewel_nums", Kind::Number},   {"perfect_nums", Kind::Number},      {"cum_consume", Kind::Number},
    {"cum_charge", Kind::Number},   {"invalid_flg", Kind::Text},         {"invalid_res", Kind::Text},
    {"hasSync", Kind::Bool},        {"designation_ids", Kind::Array},    {"eventFinishedForClientList", Kind::Array},
    {"monthly_card", Kind::Object}, {"pieceInfoForClient", Kind::Object}};

void expectMembers(const json& reply, const std::map<std::string, Kind>& members, const std::string& path) {
    ASSERT_TRUE(reply.is_object()) << path << ": " << reply.dump();
    EXPECT_EQ(reply.size(), members.size()) << path << ": " << reply.dump();
    for (const auto& m : members) {
        ASSERT_TRUE(reply.contains(m.first)) << path << " lacks " << m.first << ": " << reply.dump();
        EXPECT_TRUE(hasKind(reply[m.first], m.second)) << path << "." << m.first << " = " << reply[m.first].dump();
    }
}

class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fx.start()); }

    long long jewelsOf(const std::string& token) {
        return fx.call("titan/hades", token).json.value("jewel_nums", -1LL);
    }

    ServerFixture fx;
};

// Every game request in the order a player meets them: the members of each
// reply, their JSON types and the effect the reply reports.
TEST_F(GameServerTest, EveryRequestRepliesWithItsMembersTypesAndEffect) {
    json session = fx.newSession();
    expectMembers(session, {{"user", Kind::Text}, {"sessionToken", Kind::Text}, {"accessToken", Kind::Text}},
                  "newSession");
    const std::string token = session["sessionToken"];
    const std::string user = session["user"];
    EXPECT_EQ(token.size(), 64u);
    const std::string today = fx.serverToday(token);
    ASSERT_EQ(today.size(), 8u);

    struct Case {
        std::string path;
        json body;
        std::map<std::string, Kind> members;
        std::function<void(const json&)> check;
    };
    const std::vector<Case> cases = {
        {"account/new",
         {{"jewel_nums", 1000},
          {"perfect_nums", 7},
          {"cum_consume", 0},
          {"cum_charge", 60},
          {"designation_ids", {"designation0002", "bogus"}},
          {"event_ids", {"event0019"}},
          {"monthly_card", {{"status", "10"}, {"buy_dt", today}, {"buy_ts", "000000000"}, {"last_accept_dt", ""}}}},
         kAccountRecord,
         [&](const json& r) {
             EXPECT_EQ(r["jewel_nums"], 1000);
             EXPECT_EQ(r["perfect_nums"], 7);
             EXPECT_EQ(r["cum_charge"], 60);
             EXPECT_EQ(r["hasSync"], true);
             EXPECT_EQ(r["designation_ids"], json({"designation0002"}));
             ASSERT_EQ(r["eventFinishedForClientList"].size(), 1u);
             EXPECT_EQ(r["eventFinishedForClientList"][0]["event_id"], "event0019");
             EXPECT_TRUE(r["eventFinishedForClientList"][0]["finish_ts"].is_string());
             EXPECT_EQ(r["monthly_card"]["status"], "10");
             EXPECT_EQ(r["monthly_card"]["buy_dt"], today);
             for (const char* k : {"status", "buy_dt", "buy_ts", "last_accept_dt"})
                 EXPECT_TRUE(r["monthly_card"][k].is_string()) << k;
             EXPECT_EQ(r["pieceInfoForClient"],
                       json({{"piece0001", 0}, {"piece0002", 0}, {"piece0003", 0}, {"piece0004", 0}}));
         }},
        {"account/info", json::object(), kAccountRecord, [](const json& r) { EXPECT_EQ(r["jewel_nums"], 1000); }},
        {"account/perfect",
         json::object(),
         {{"perfect_nums", Kind::Number}},
         [](const json& r) { EXPECT_EQ(r["perfect_nums"], 7); }},
        {"account/tenAward",
         json::object(),
         {{"jewel_nums", Kind::Number}},
         [](const json& r) { EXPECT_EQ(r["jewel_nums"], 1002); }},
        {"titan/hades",
         json::object(),
         {{"jewel_nums", Kind::Number}},
         [](const json& r) { EXPECT_EQ(r["jewel_nums"], 1002); }},
        {"sysTime",
         json::object(),
         {{"sysTime", Kind::Text}},
         [](const json& r) { EXPECT_EQ(r["sysTime"].get<std::string>().size(), 14u); }},
        {"bind",
         {{"userId", user}, {"bindId", "hunter@example.com"}, {"udid", "device-1"}, {"bindPassword", kDigest}},
         {{"userId", Kind::Text}, {"newSession", Kind::Text}, {"newAccess", Kind::Text}, {"lastUploadTs", Kind::Text}},
         [&](const json& r) {
             EXPECT_EQ(r["userId"], user);
             EXPECT_EQ(r["newSession"], token);
             EXPECT_EQ(r["newAccess"], session["accessToken"]);
             EXPECT_EQ(r["lastUploadTs"], "");
         }},
        {"profile/upload",
         {{"udid", "device-1"}, {"profile", sampleProfile("device-1")}},
         {{"lastUlTs", Kind::Text}},
         [&](const json& r) { EXPECT_EQ(r["lastUlTs"].get<std::string>().substr(0, 8), today); }},
        {"profile/download",
         {{"device_udid", "device-1"}},
         {{"profile", Kind::Text}},
         [](const json& r) { EXPECT_EQ(r["profile"], sampleProfile("device-1")); }},
        {"profile/lastTS",
         json::object(),
         {{"lastUlTs", Kind::Text}},
         [&](const json& r) { EXPECT_EQ(r["lastUlTs"].get<std::string>().substr(0, 8), today); }},
        {"monthly/info",
         json::object(),
         {{"monthly_card", Kind::Object}},
         [&](const json& r) {
             EXPECT_EQ(r["monthly_card"]["status"], "10");
             EXPECT_EQ(r["monthly_card"]["last_accept_dt"], "");
         }},
        {"monthly/accept",
         json::object(),
         {{"jewel_nums", Kind::Number}},
         [](const json& r) { EXPECT_EQ(r["jewel_nums"], 1012); }},
        {"designation/finish",
         {{"designation_id", "designation0001"}},
         {{"jewel_nums", Kind::Number}},
         [](const json& r) { EXPECT_EQ(r["jewel_nums"], 1017); }},
        {"boss/XChallenge",
         {{"map", "map4"}},
         {{"jewel_nums", Kind::Number}},
         [](const json& r) { EXPECT_EQ(r["jewel_nums"], 1067); }},
        {"event/list",
         json::object(),
         {{"eventCategoryForClientList", Kind::Array}},
         [](const json& r) {
             const json& list = r["eventCategoryForClientList"];
             ASSERT_EQ(list.size(), 2u);
             EXPECT_EQ(list[0]["id"], "60");
             ASSERT_EQ(list[0]["events"].size(), 1u); // the chain shows its head only
             EXPECT_EQ(list[0]["events"][0]["id"], "event0101");
             EXPECT_TRUE(list[0]["events"][0]["award"].is_string());
             EXPECT_TRUE(list[0]["events"][0]["condition"].is_string());
         }},
        {"event/finish",
         {{"eventId", "event0101"}},
         {{"jewel_nums", Kind::Number}, {"postEvent", Kind::ObjectOrNull}},
         [](const json& r) {
             EXPECT_EQ(r["jewel_nums"], 1082);
             EXPECT_EQ(r["postEvent"]["id"], "event0102");
         }},
        {"piece/info",
         json::object(),
         {{"pieceInfoForClientList", Kind::Array}},
         [](const json& r) {
             const json& list = r["pieceInfoForClientList"];
             ASSERT_EQ(list.size(), 4u);
             EXPECT_EQ(list[2], json({{"piece_id", "piece0003"}, {"piece_nums", 10}})); // the city area reward
             for (const auto& p : list) {
                 EXPECT_TRUE(p["piece_id"].is_string());
                 EXPECT_TRUE(p["piece_nums"].is_number_integer());
             }
         }},
        {"piece/get",
         {{"piece_id", "piece0001"}, {"piece_nums", 4}},
         {{"pieceInfoForClient", Kind::Object}},
         [](const json& r) {
             EXPECT_EQ(r["pieceInfoForClient"], json({{"piece_id", "piece0001"}, {"piece_nums", 4}}));
         }},
        {"piece/exchange",
         {{"piece_id", "piece0001"}},
         {{"pieceInfoForClient", Kind::Object}},
         [](const json& r) {
             EXPECT_EQ(r["pieceInfoForClient"], json({{"piece_id", "piece0001"}, {"piece_nums", 1}}));
         }},
        {"product/buy",
         {{"product_id", "product0001"}, {"order_id", "order-1"}},
         {{"jewel_nums", Kind::Number}, {"cum_consume", Kind::Number}},
         [](const json& r) {
             EXPECT_EQ(r["jewel_nums"], 1002);
             EXPECT_EQ(r["cum_consume"], 80);
         }},
        {"account/jewelConsume",
         {{"jewel_nums", 2}, {"order_id", "order-2"}},
         {{"jewel_nums", Kind::Number}, {"cum_consume", Kind::Number}},
         [](const json& r) {
             EXPECT_EQ(r["jewel_nums"], 1000);
             EXPECT_EQ(r["cum_consume"], 82);
         }},
        {"product/orderQuery",
         {{"order_id", "order-1"}},
         {{"jewel_nums", Kind::Number}, {"cum_consume", Kind::Number}},
         [](const json& r) {
             EXPECT_EQ(r["jewel_nums"], 1000);
             EXPECT_EQ(r["cum_consume"], 82);
         }},
        {"gift/list",
         json::object(),
         {{"onSaleGiftForClientList", Kind::Array}},
         [](const json& r) {
             EXPECT_EQ(r["onSaleGiftForClientList"],
                       json::parse(R"([{"id": "gift0001", "rem_from_sale_ts": "20991231235959"}])"));
         }},
        {"notice/fetch",
         {{"version", "4.4.0"}},
         {{"text", Kind::Text}},
         [](const json& r) { EXPECT_EQ(r["text"], "<fontname \"FZY4JW.TTF\">欢迎</fontname>"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HttpResult r = fx.call(c.path, token, c.body);
        ASSERT_EQ(r.status, 200);
        ASSERT_FALSE(r.json.contains("error")) << r.body;
        expectMembers(r.json, c.members, c.path);
        if (c.check) c.check(r.json);
    }
}

// Each error code, with the reply form the game reads and a text for it.
TEST_F(GameServerTest, EachErrorCodeComesAsAnErrorObjectWithATextForItsPath) {
    std::ifstream textsFile(GAMESERVER_NETERROR_FILE);
    json texts = json::parse(textsFile, nullptr, false);
    ASSERT_TRUE(texts.is_object());

    const std::string rich = fx.newPlayer(100);
    const std::string noAccount = fx.newSession()["sessionToken"];
    json ownerSession = fx.newSession();
    fx.call("account/new", ownerSession["sessionToken"], newAccountBody(0));
    ASSERT_EQ(fx.call("bind", ownerSession["sessionToken"],
                      {{"userId", ownerSession["user"]},
                       {"bindId", "owner@example.com"},
                       {"udid", "u"},
                       {"bindPassword", kDigest}})
                  .status,
              200);
    fx.call("piece/get", rich, {{"piece_id", "piece0002"}, {"piece_nums", 2}});
    fx.call("designation/finish", rich, {{"designation_id", "designation0001"}});

    struct Case {
        const char* what;
        std::string path;
        std::string token;
        json body;
        int code;
    };
    const std::vector<Case> cases = {
        {"record never created", "account/info", noAccount, json::object(), gameserver::kNoAccount},
        {"record never created",
         "product/buy",
         noAccount,
         {{"product_id", "product0001"}, {"order_id", "o"}},
         gameserver::kNoAccount},
        {"wrong password digest",
         "bind",
         rich,
         {{"userId", "u"}, {"bindId", "owner@example.com"}, {"udid", "u"}, {"bindPassword", kOtherDigest}},
         gameserver::kWrongDigest},
        {"unknown session", "sysTime", "feedbeef", json::object(), gameserver::kBadSession},
        {"password sent in clear",
         "bind",
         rich,
         {{"userId", "u"}, {"bindId", "a@example.com"}, {"udid", "u"}, {"bindPassword", "secret12"}},
         gameserver::kBadRequest},
        {"lower-case digest",
         "bind",
         rich,
         {{"userId", "u"},
          {"bindId", "a@example.com"},
          {"udid", "u"},
          {"bindPassword", "0123456789abcdef0123456789abcdef"}},
         gameserver::kBadRequest},
        {"missing member", "event/finish", rich, json::object(), gameserver::kBadRequest},
        {"number as text",
         "account/jewelConsume",
         rich,
         {{"jewel_nums", "5"}, {"order_id", "o"}},
         gameserver::kBadRequest},
        {"negative count", "piece/get", rich, {{"piece_id", "piece0001"}, {"piece_nums", -3}}, gameserver::kBadRequest},
        {"count above the limit",
         "piece/get",
         rich,
         {{"piece_id", "piece0001"}, {"piece_nums", 51}},
         gameserver::kBadRequest},
        {"empty order id", "product/orderQuery", rich, {{"order_id", ""}}, gameserver::kBadRequest},
        {"price above the jewels",
         "product/buy",
         rich,
         {{"product_id", "card"}, {"order_id", "o-card"}},
         gameserver::kTooFewJewels},
        {"spending above the jewels",
         "account/jewelConsume",
         rich,
         {{"jewel_nums", 106}, {"order_id", "o-106"}},
         gameserver::kTooFewJewels},
        {"exchange above the pieces", "piece/exchange", rich, {{"piece_id", "piece0002"}}, gameserver::kTooFewPieces},
        {"designation twice",
         "designation/finish",
         rich,
         {{"designation_id", "designation0001"}},
         gameserver::kAlreadyDone},
        {"order never made", "product/orderQuery", rich, {{"order_id", "nope"}}, gameserver::kUnknownOrder},
        {"nothing uploaded", "profile/download", rich, {{"device_udid", "u"}}, gameserver::kNoProfile},
        {"unknown product",
         "product/buy",
         rich,
         {{"product_id", "product9999"}, {"order_id", "o"}},
         gameserver::kUnknownItem},
        {"unknown event", "event/finish", rich, {{"eventId", "event9999"}}, gameserver::kUnknownItem},
        {"designation without a reward",
         "designation/finish",
         rich,
         {{"designation_id", "designation0003"}},
         gameserver::kUnknownItem},
        {"unknown piece", "piece/get", rich, {{"piece_id", "piece0005"}, {"piece_nums", 1}}, gameserver::kUnknownItem},
        {"unknown map", "boss/XChallenge", rich, {{"map", "map9"}}, gameserver::kUnknownItem},
        {"no monthly card", "monthly/accept", rich, json::object(), gameserver::kNoMonthlyCard},
        {"too little spent yet", "event/finish", rich, {{"eventId", "event0201"}}, gameserver::kConditionNotMet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpResult r = fx.call(c.path, c.token, c.body);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.json, json({{"error", {{"code", std::to_string(c.code)}}}})) << r.body;
        const json& entry = texts[std::to_string(c.code)];
        ASSERT_TRUE(entry.is_object()) << c.code;
        EXPECT_FALSE(gameTexts()[c.path].value(std::to_string(c.code), "").empty()) << c.path << " " << c.code;
        EXPECT_FALSE(entry.value("en", "").empty());
        const json& paths = entry["paths"];
        EXPECT_NE(std::find(paths.begin(), paths.end(), c.path), paths.end()) << c.path << " not listed for " << c.code;
    }
    // A refused request changes nothing.
    EXPECT_EQ(jewelsOf(rich), 105);
    EXPECT_EQ(fx.call("product/orderQuery", rich, {{"order_id", "o-card"}}).json["error"]["code"], "53");

    // Bodies that are no JSON object at all, and a foreign game id.
    for (const std::string body : {"not json", "[1, 2]", "\"text\""}) {
        HttpResult r = httpRequest("POST", fx.server().baseUrl() + "/account/info", body, "application/json");
        EXPECT_EQ(r.json, json({{"error", {{"code", "41"}}}})) << body;
    }
    EXPECT_EQ(fx.post("account/info", {{"sessionToken", rich}, {"gameId", "0002"}}).json["error"]["code"], "41");
    EXPECT_EQ(fx.post("account/info", {{"sessionToken", rich}}).json["error"]["code"], "41");

    // Every code of the server has both texts.
    for (int code : {21, 24, 40, 41, 50, 51, 52, 53, 54, 55, 56, 57}) {
        ASSERT_TRUE(texts.contains(std::to_string(code))) << code;
        EXPECT_FALSE(texts[std::to_string(code)]["paths"].empty()) << code;
    }
}

TEST_F(GameServerTest, SessionsAreCheckedOnEveryRequestButNewSession) {
    json first = fx.newSession();
    const std::string token = first["sessionToken"];
    fx.call("account/new", token, newAccountBody(33));

    struct Case {
        const char* what;
        json token; // absent when null
    };
    for (const Case& c : std::vector<Case>{{"missing", nullptr},
                                           {"empty", ""},
                                           {"unknown", std::string(64, 'a')},
                                           {"a number", 12345},
                                           {"an object", json::object()}}) {
        SCOPED_TRACE(c.what);
        for (const char* path : {"account/info", "sysTime", "bind", "event/list", "notice/fetch", "profile/lastTS"}) {
            json body = {{"gameId", "0001"}};
            if (!c.token.is_null()) body["sessionToken"] = c.token;
            EXPECT_EQ(fx.post(path, body).json, json({{"error", {{"code", "40"}}}})) << path;
        }
    }

    // A second session with the access token is the same account, and both
    // sessions stay valid.
    json second = fx.newSession(first["accessToken"]);
    EXPECT_EQ(second["user"], first["user"]);
    EXPECT_EQ(second["accessToken"], first["accessToken"]);
    EXPECT_NE(second["sessionToken"], first["sessionToken"]);
    EXPECT_EQ(jewelsOf(token), 33);
    EXPECT_EQ(jewelsOf(second["sessionToken"]), 33);

    // An access token the server does not know starts a new account.
    json stranger = fx.newSession("unknown-access-token");
    EXPECT_NE(stranger["user"], first["user"]);
    EXPECT_NE(stranger["accessToken"], "unknown-access-token");
    EXPECT_EQ(fx.call("account/info", stranger["sessionToken"]).json["error"]["code"], "21");

    // One account keeps its eight newest sessions.
    std::vector<std::string> tokens = {token, second["sessionToken"]};
    for (int i = 0; i < 7; ++i) tokens.push_back(fx.newSession(first["accessToken"])["sessionToken"]);
    EXPECT_EQ(fx.call("sysTime", tokens[0]).json["error"]["code"], "40");
    for (size_t i = 1; i < tokens.size(); ++i) EXPECT_EQ(jewelsOf(tokens[i]), 33) << i;
}

// Finishing pays once; the follow-up event takes its place in the list.
TEST_F(GameServerTest, AnEventIsFinishedAndPaidOnce) {
    const std::string token = fx.newPlayer(100);
    json first = fx.call("event/finish", token, {{"eventId", "event0101"}}).json;
    EXPECT_EQ(first["jewel_nums"], 115);
    EXPECT_EQ(fx.call("event/finish", token, {{"eventId", "event0101"}}).json["error"]["code"], "52");
    EXPECT_EQ(jewelsOf(token), 115);

    json list = fx.call("event/list", token).json["eventCategoryForClientList"];
    EXPECT_EQ(list[0]["events"][0]["id"], "event0102");
    json second = fx.call("event/finish", token, {{"eventId", "event0102"}}).json;
    EXPECT_TRUE(second["postEvent"].is_null());
    EXPECT_EQ(second["jewel_nums"], 115);
    EXPECT_EQ(fx.call("piece/info", token).json["pieceInfoForClientList"][1]["piece_nums"], 4);
    EXPECT_EQ(fx.call("event/finish", token, {{"eventId", "event0102"}}).json["error"]["code"], "52");
    // The finished last event of a chain stays in the list.
    list = fx.call("event/list", token).json["eventCategoryForClientList"];
    EXPECT_EQ(list[0]["events"][0]["id"], "event0102");
    json record = fx.call("account/info", token).json;
    ASSERT_EQ(record["eventFinishedForClientList"].size(), 2u);

    // A fixed event pays its jewels once; one the device reported finished
    // with its new account pays nothing.
    EXPECT_EQ(fx.call("event/finish", token, {{"eventId", "event0019"}}).json["jewel_nums"], 123);
    EXPECT_EQ(fx.call("event/finish", token, {{"eventId", "event0019"}}).json["error"]["code"], "52");
    const std::string migrated = fx.newPlayer(100, {{"event_ids", {"event0019"}}});
    EXPECT_EQ(fx.call("event/finish", migrated, {{"eventId", "event0019"}}).json["error"]["code"], "52");

    // The spending event opens once 100 jewels are spent.
    EXPECT_EQ(fx.call("event/finish", token, {{"eventId", "event0201"}}).json["error"]["code"], "57");
    fx.call("account/jewelConsume", token, {{"jewel_nums", 100}, {"order_id", "spend"}});
    EXPECT_EQ(fx.call("event/finish", token, {{"eventId", "event0201"}}).json["jewel_nums"], 53);
}

// The card pays once per server day, for thirty days from the day it was
// bought, as the server clock (with its offset) reads.
TEST_F(GameServerTest, TheMonthlyCardPaysOncePerServerDay) {
    const std::string token = fx.newPlayer(1000);
    EXPECT_EQ(fx.call("monthly/info", token).json["monthly_card"]["status"], "00");
    json bought = fx.call("product/buy", token, {{"product_id", "card"}, {"order_id", "card-1"}}).json;
    EXPECT_EQ(bought["jewel_nums"], 700);
    const std::string today = fx.serverToday(token);
    json card = fx.call("monthly/info", token).json["monthly_card"];
    EXPECT_EQ(card["status"], "10");
    EXPECT_EQ(card["buy_dt"], today);

    struct Step {
        long long dayOffset;
        std::string expect; // jewel count or error code
    };
    const std::vector<Step> steps = {
        {0, "710"}, {0, "error 52"}, {1, "720"}, {1, "error 52"}, {29, "730"}, {29, "error 52"}, {30, "error 56"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE("day " + std::to_string(s.dayOffset));
        fx.server().setClockOffset(s.dayOffset * 86400);
        json r = fx.call("monthly/accept", token).json;
        std::string got = r.contains("error") ? "error " + r["error"]["code"].get<std::string>()
                                              : std::to_string(r["jewel_nums"].get<long long>());
        EXPECT_EQ(got, s.expect);
    }
    EXPECT_EQ(fx.call("monthly/info", token).json["monthly_card"]["status"], "20");
    EXPECT_EQ(jewelsOf(token), 730);
}

TEST_F(GameServerTest, AnOrderIsChargedOnce) {
    const std::string token = fx.newPlayer(200);
    json first = fx.call("product/buy", token, {{"product_id", "product0001"}, {"order_id", "A"}}).json;
    EXPECT_EQ(first, json({{"jewel_nums", 120}, {"cum_consume", 80}}));
    // The re-send of a request whose reply was lost.
    EXPECT_EQ(fx.call("product/buy", token, {{"product_id", "product0001"}, {"order_id", "A"}}).json, first);
    EXPECT_EQ(fx.call("product/orderQuery", token, {{"order_id", "A"}}).json, first);
    // The same id for something else.
    EXPECT_EQ(fx.call("account/jewelConsume", token, {{"jewel_nums", 5}, {"order_id", "A"}}).json["error"]["code"],
              "52");

    json spent = fx.call("account/jewelConsume", token, {{"jewel_nums", 20}, {"order_id", "B"}}).json;
    EXPECT_EQ(spent, json({{"jewel_nums", 100}, {"cum_consume", 100}}));
    EXPECT_EQ(fx.call("account/jewelConsume", token, {{"jewel_nums", 20}, {"order_id", "B"}}).json, spent);
    EXPECT_EQ(fx.call("account/jewelConsume", token, {{"jewel_nums", 21}, {"order_id", "B"}}).json["error"]["code"],
              "52");

    // Orders belong to their account.
    const std::string other = fx.newPlayer(200);
    EXPECT_EQ(fx.call("product/orderQuery", other, {{"order_id", "A"}}).json["error"]["code"], "53");
    EXPECT_EQ(fx.call("product/buy", other, {{"product_id", "product0001"}, {"order_id", "A"}}).json["jewel_nums"],
              120);
    EXPECT_EQ(jewelsOf(token), 100);
}

// The fixture's rules pay 2 jewels a level-end award.
TEST_F(GameServerTest, ALevelEndAwardWithAnIdIsPaidOnceAcrossARestart) {
    const std::string token = fx.newPlayer(200);
    const auto award = [&](const std::string& id) { return fx.call("account/tenAward", token, {{"order_id", id}}); };
    EXPECT_EQ(award("award-1").json, json({{"jewel_nums", 202}}));
    // The claim made again after a lost reply: answered, not paid again.
    EXPECT_EQ(award("award-1").json, json({{"jewel_nums", 202}}));
    EXPECT_EQ(award("award-2").json, json({{"jewel_nums", 204}}));
    ASSERT_TRUE(fx.start());
    EXPECT_EQ(award("award-2").json, json({{"jewel_nums", 204}})) << "a claim made again after the restart";
    // An id a purchase took is refused, and a purchase cannot take an
    // award's id.
    fx.call("product/buy", token, {{"product_id", "product0001"}, {"order_id", "order-1"}});
    const long long afterBuy = jewelsOf(token);
    HttpResult taken = award("order-1");
    EXPECT_EQ(taken.json["error"]["code"], "52") << taken.body;
    EXPECT_FALSE(gameTexts()["account/tenAward"].value("52", "").empty());
    EXPECT_EQ(
        fx.call("account/jewelConsume", token, {{"jewel_nums", 1}, {"order_id", "award-1"}}).json["error"]["code"],
        "52");
    EXPECT_EQ(jewelsOf(token), afterBuy);
    // An empty id is no id.
    EXPECT_EQ(award("").json["error"]["code"], "41");
    // Award ids belong to their account.
    const std::string other = fx.newPlayer(10);
    EXPECT_EQ(fx.call("account/tenAward", other, {{"order_id", "award-1"}}).json, json({{"jewel_nums", 12}}));
}

TEST_F(GameServerTest, AnAccountRecordIsNeverOverwrittenByANewAccountRequest) {
    const std::string token = fx.newPlayer(10);
    json again = fx.call("account/new", token, newAccountBody(99999)).json;
    EXPECT_EQ(again["jewel_nums"], 10);
    EXPECT_EQ(jewelsOf(token), 10);
}

TEST_F(GameServerTest, BindKeepsTheDigestAsSentAndMovesADeviceOnlyWithIt) {
    json owner = fx.newSession();
    fx.call("account/new", owner["sessionToken"], newAccountBody(77));
    ASSERT_EQ(
        fx.call("bind", owner["sessionToken"],
                {{"userId", owner["user"]}, {"bindId", "hunter@example.com"}, {"udid", "a"}, {"bindPassword", kDigest}})
            .json["userId"],
        owner["user"]);
    fx.call("profile/upload", owner["sessionToken"], {{"udid", "a"}, {"profile", sampleProfile("profile")}});

    // What is on disk holds the digest exactly as it came, never more.
    EXPECT_EQ(savedUser(fx, owner["user"])["bindPassword"], kDigest);

    // A second device names the address: with the wrong digest it learns
    // nothing, with the right one it learns the owner and then moves there.
    json device = fx.newSession();
    json wrong = fx.call("bind", device["sessionToken"],
                         {{"userId", device["user"]},
                          {"bindId", "hunter@example.com"},
                          {"udid", "b"},
                          {"bindPassword", kOtherDigest}})
                     .json;
    EXPECT_EQ(wrong, json({{"error", {{"code", "24"}}}}));
    json asked =
        fx.call(
              "bind", device["sessionToken"],
              {{"userId", device["user"]}, {"bindId", "hunter@example.com"}, {"udid", "b"}, {"bindPassword", kDigest}})
            .json;
    EXPECT_EQ(asked["userId"], owner["user"]);
    EXPECT_EQ(asked["newSession"], "");
    EXPECT_EQ(asked["newAccess"], "");
    EXPECT_EQ(asked["lastUploadTs"].get<std::string>().size(), 14u);
    json moved =
        fx.call("bind", device["sessionToken"],
                {{"userId", owner["user"]}, {"bindId", "hunter@example.com"}, {"udid", "b"}, {"bindPassword", kDigest}})
            .json;
    EXPECT_EQ(moved["userId"], owner["user"]);
    EXPECT_EQ(moved["newAccess"], owner["accessToken"]);
    ASSERT_EQ(moved["newSession"].get<std::string>().size(), 64u);
    EXPECT_EQ(jewelsOf(moved["newSession"]), 77);
    EXPECT_EQ(fx.call("profile/download", moved["newSession"], {{"device_udid", "b"}}).json["profile"],
              sampleProfile("profile"));

    // Naming another account's id without owning the address is refused.
    json third = fx.newSession();
    EXPECT_EQ(
        fx.call("bind", third["sessionToken"],
                {{"userId", owner["user"]}, {"bindId", "new@example.com"}, {"udid", "c"}, {"bindPassword", kDigest}})
            .json["error"]["code"],
        "41");
}

TEST_F(GameServerTest, TheStateSurvivesARestartAndIsReplacedWhole) {
    json owner = fx.newSession();
    const std::string token = owner["sessionToken"];
    fx.call("account/new", token,
            {{"jewel_nums", 300},
             {"perfect_nums", 4},
             {"cum_consume", 0},
             {"cum_charge", 0},
             {"designation_ids", json::array()},
             {"event_ids", json::array()}});
    fx.call("bind", token,
            {{"userId", owner["user"]}, {"bindId", "keep@example.com"}, {"udid", "a"}, {"bindPassword", kDigest}});
    fx.call("profile/upload", token, {{"udid", "a"}, {"profile", sampleProfile("saved")}});
    fx.call("product/buy", token, {{"product_id", "product0001"}, {"order_id", "kept"}});
    fx.call("event/finish", token, {{"eventId", "event0101"}});
    const std::string nonce = "1700000000.000000";
    fx.postForm("/leaderboard", leaderboardForm("AppleA", "50", nonce));
    json before = fx.call("account/info", token).json;

    struct stat st {};
    ASSERT_EQ(::stat(fx.statePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(::stat((fx.statePath() + ".tmp").c_str(), &st), 0);

    ASSERT_TRUE(fx.start()); // a new server on the same files
    EXPECT_EQ(fx.call("account/info", token).json, before);
    EXPECT_EQ(fx.call("profile/download", token, {{"device_udid", "a"}}).json["profile"], sampleProfile("saved"));
    EXPECT_EQ(fx.call("product/buy", token, {{"product_id", "product0001"}, {"order_id", "kept"}}).json["jewel_nums"],
              235);
    EXPECT_EQ(fx.call("event/finish", token, {{"eventId", "event0101"}}).json["error"]["code"], "52");
    json device = fx.newSession();
    EXPECT_EQ(
        fx.call("bind", device["sessionToken"],
                {{"userId", owner["user"]}, {"bindId", "keep@example.com"}, {"udid", "b"}, {"bindPassword", kDigest}})
            .json["userId"],
        owner["user"]);
    EXPECT_EQ(fx.newSession(owner["accessToken"])["user"], owner["user"]);
    HttpResult rank = fx.postForm("/leaderboard", leaderboardForm("AppleB", "10", nonce));
    EXPECT_EQ(rank.json, json({{"rank", 2}, {"total", 2}}));
}

// Players moving large profiles never hold up the others: while eight
// clients upload and download 2 MB profiles, the server time comes back in
// milliseconds. Each clock request is paired with one for the version, which
// the server answers without its database: a test process starved of the CPU
// (a loaded machine, the movers' own JSON) slows both alike, so the bounds
// hold the clock to the version's times plus what the server itself may hold
// it up (room left for a debug build).
TEST_F(GameServerTest, LargeProfilesMovingDoNotHoldUpAClockRequest) {
    const std::string clockToken = fx.newSession()["sessionToken"];
    std::atomic<bool> stop{false};
    std::atomic<int> moved{0};
    std::vector<std::thread> movers;
    for (int i = 0; i < 8; ++i) {
        const std::string token = fx.newSession()["sessionToken"];
        const std::string profile = sampleProfile("mover " + std::to_string(i), 2u << 20);
        movers.emplace_back([&, token, profile] {
            const std::string upload =
                json({{"sessionToken", token}, {"gameId", "0001"}, {"udid", "a"}, {"profile", profile}}).dump();
            const std::string download =
                json({{"sessionToken", token}, {"gameId", "0001"}, {"device_udid", "a"}}).dump();
            for (int n = 0; n < 200 && !stop; ++n) {
                httpRequest("POST", fx.server().baseUrl() + (n % 2 ? "/profile/download" : "/profile/upload"),
                            n % 2 ? download : upload, "application/json");
                ++moved;
            }
        });
    }
    while (moved < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<double> ms, versionMs;
    auto timed = [](const std::function<void()>& request) {
        const auto start = std::chrono::steady_clock::now();
        request();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until && ms.size() < 400) {
        ms.push_back(timed([&] { EXPECT_TRUE(fx.call("sysTime", clockToken).json.contains("sysTime")); }));
        versionMs.push_back(
            timed([&] { EXPECT_EQ(httpRequest("GET", fx.server().baseUrl() + "/version", "", "").status, 200); }));
    }
    stop = true;
    for (auto& t : movers) t.join();
    std::sort(ms.begin(), ms.end());
    std::sort(versionMs.begin(), versionMs.end());
    ASSERT_GE(ms.size(), 20u);
    const double median = ms[ms.size() / 2], p99 = ms[ms.size() * 99 / 100];
    const double versionMedian = versionMs[versionMs.size() / 2], versionP99 = versionMs[versionMs.size() * 99 / 100];
    RecordProperty("clockMedianMs", std::to_string(median));
    RecordProperty("clockP99Ms", std::to_string(p99));
    RecordProperty("versionP99Ms", std::to_string(versionP99));
    EXPECT_GE(moved.load(), 8);
    EXPECT_LT(median, versionMedian + 50.0) << "p99 " << p99 << " ms over " << ms.size();
    EXPECT_LT(p99, versionP99 + 500.0) << "median " << median << " ms; the version's p99 " << versionP99 << " ms";
}

// A profile upload is read as any JSON body is: a profile of plain text and
// one written with escapes, spaces, other members holding braces and quotes,
// a name given twice or spelled with an escape all store what a JSON reader
// takes from the body; what is no profile is refused.
TEST_F(GameServerTest, AProfileUploadStoresWhatItsJsonSays) {
    const std::string token = fx.newSession()["sessionToken"];
    const std::string head = "{\"sessionToken\":\"" + token + "\",\"gameId\":\"0001\",\"udid\":\"a\",";
    struct Case {
        std::string members; // after the session members, up to the closing brace
        std::string stored;  // "" when refused with error 41
    };
    std::vector<std::string> p;
    for (int i = 0; i < 7; ++i) p.push_back(sampleProfile("case " + std::to_string(i)));
    // The first character as a JSON escape.
    char first[8];
    std::snprintf(first, sizeof(first), "\\u%04x", static_cast<unsigned>(p[1][0]));
    const Case cases[] = {
        {"\"profile\":\"" + p[0] + "\"}", p[0]},
        {std::string("\"profile\":\"") + first + p[1].substr(1) + "\"}", p[1]},
        {"\"profile\":\"\xce\xa9mega\"}", ""},
        {"  \"profile\"  :  \"" + p[2] + "\"  }", p[2]},
        {"\"x\":{\"y\":[\"}\\\"\",1,{\"profile\":\"inner\"}]},\"profile\":\"" + p[3] + "\",\"z\":true}", p[3]},
        {"\"profile\":\"" + p[4] + "\",\"profile\":\"" + p[5] + "\"}", p[5]},
        {"\"profile\":\"" + p[0] + "\",\"pro\\u0066ile\":\"" + p[6] + "\"}", p[6]},
        {"\"profile\":5}", ""},
        {"\"profile\":\"\"}", ""},
        {"\"profile\":\"QUFB\",", ""},
        {"\"profile\":\"QU\tFB\"}", ""},
        {"\"profile\":[\"QUFB\"]}", ""},
    };
    for (const Case& c : cases) {
        fx.call("profile/upload", token, {{"udid", "a"}, {"profile", sampleProfile("before")}});
        HttpResult r =
            httpRequest("POST", fx.server().baseUrl() + "/profile/upload", head + c.members, "application/json");
        const json down = fx.call("profile/download", token, {{"device_udid", "a"}}).json;
        if (c.stored.empty()) {
            EXPECT_EQ(r.json, json({{"error", {{"code", "41"}}}})) << c.members;
            EXPECT_EQ(down["profile"], sampleProfile("before")) << c.members;
        } else {
            EXPECT_TRUE(r.json.contains("lastUlTs")) << c.members << " " << r.body;
            EXPECT_EQ(down["profile"], c.stored) << c.members;
        }
    }
}

TEST_F(GameServerTest, AStateFileThatCannotBeReadStopsTheStartAndStaysAsItWas) {
    fx.stop();
    for (const std::string text : {"{broken", "[]", "{\"users\": []}"}) {
        std::ofstream(fx.statePath(), std::ios::trunc) << text;
        gameserver::GameServer server(optionsFor(fx.statePath(), fx.rulesPath()));
        std::string error;
        EXPECT_FALSE(server.start(&error)) << text;
        EXPECT_NE(error.find("state"), std::string::npos) << error;
        EXPECT_EQ(readText(fx.statePath()), text);
    }
}

// A state edited by hand into a shape the server cannot use is refused at
// the start, naming where, and left as it is.
TEST_F(GameServerTest, AStateWithMembersOfTheWrongTypeStopsTheStart) {
    json owner = fx.newSession();
    fx.call("account/new", owner["sessionToken"],
            {{"jewel_nums", 5},
             {"perfect_nums", 0},
             {"cum_consume", 0},
             {"cum_charge", 0},
             {"designation_ids", json::array()},
             {"event_ids", {"event0001"}}});
    fx.call("product/buy", owner["sessionToken"], {{"product_id", "product0031"}, {"order_id", "o"}});
    fx.postForm("/leaderboard", leaderboardForm("AppleA", "1", "1.000000"));
    const json good = stateOnDisk(fx.statePath());
    removeDatabase(fx);
    const std::string user = owner["user"];

    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        std::string where;
    };
    const std::vector<Case> cases = {
        {"jewels as text", [&](json& s) { s["users"][user]["account"]["jewel_nums"] = "five"; },
         "user " + user + " account"},
        {"card missing", [&](json& s) { s["users"][user]["account"].erase("card"); }, "user " + user + " account"},
        {"event without id", [&](json& s) { s["users"][user]["account"]["events"][0].erase("event_id"); }, "account"},
        {"order amount as text", [&](json& s) { s["users"][user]["account"]["orders"]["o"]["amount"] = "5"; },
         "account"},
        {"piece count as text", [&](json& s) { s["users"][user]["account"]["pieces"]["piece0001"] = "1"; }, "account"},
        {"password digest as number", [&](json& s) { s["users"][user]["bindPassword"] = 1; }, "user " + user},
        {"session of nobody", [&](json& s) { s["sessions"]["abc"] = "nobody"; }, "session"},
        {"score as text", [&](json& s) { s["leaderboard"]["AppleA"] = "one"; }, "leaderboard entry AppleA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json spoiled = good;
        c.spoil(spoiled);
        std::ofstream(fx.statePath(), std::ios::trunc) << spoiled.dump();
        gameserver::GameServer server(optionsFor(fx.statePath(), fx.rulesPath()));
        std::string error;
        EXPECT_FALSE(server.start(&error));
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_EQ(readText(fx.statePath()), spoiled.dump());
    }
    std::ofstream(fx.statePath(), std::ios::trunc) << good.dump();
    EXPECT_TRUE(fx.start());
}

TEST_F(GameServerTest, ARulesFileWithAFaultStopsTheStart) {
    fx.stop();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"prices\": {}}", "unknown member \"prices\""},
        {"{\"products\": {\"p\": {\"price\": -1}}}", "\"products\""},
        {"{\"products\": {\"p\": {\"price\": 1.5}}}", "\"products\""},
        {"{\"pieceExchange\": {\"piece0009\": 3}}", "piece0009"},
        {"{\"bossRewards\": {\"map5\": {\"jewels\": 1}}}", "map5"},
        {"{\"activities\": [{\"events\": [{\"id\": \"e1\", \"award\": \"not json\", \"condition\": \"{}\"}]}]}", "e1"},
        {"{\"activities\": [{\"events\": [{\"id\": \"e1\", \"award\": \"{}\", \"condition\": \"{}\"}]}],"
         " \"fixedActivity\": [{\"events\": [{\"id\": \"e1\", \"award\": \"{}\", \"condition\": \"{}\"}]}]}",
         "twice"},
        {"{\"adLimits\": {\"limitPerDayMap\": \"10\"}}", "limitPerDayMap"},
        {"not json", "not JSON"},
    };
    for (const auto& c : cases) {
        std::ofstream(fx.rulesPath(), std::ios::trunc) << c.first;
        gameserver::GameServer server(optionsFor(fx.statePath(), fx.rulesPath()));
        std::string error;
        EXPECT_FALSE(server.start(&error)) << c.first;
        EXPECT_NE(error.find(c.second), std::string::npos) << error;
    }
    gameserver::GameServer missing(optionsFor(fx.statePath(), fx.dir() + "none.json"));
    std::string error;
    EXPECT_FALSE(missing.start(&error));
    EXPECT_NE(error.find("none.json"), std::string::npos);
}

TEST_F(GameServerTest, TheServerClockRunsInChinaTimeWithItsOffset) {
    const std::string token = fx.newSession()["sessionToken"];
    for (long long offset : {0LL, 3600LL, -86400LL, 40LL * 86400}) {
        SCOPED_TRACE(offset);
        fx.server().setClockOffset(offset);
        std::string text = fx.call("sysTime", token).json["sysTime"];
        ASSERT_EQ(text.size(), 14u);
        tm parts{};
        ASSERT_NE(strptime(text.c_str(), "%Y%m%d%H%M%S", &parts), nullptr);
        long long shown = static_cast<long long>(timegm(&parts)) - 8 * 3600;
        long long expected = static_cast<long long>(std::time(nullptr)) + offset;
        EXPECT_LE(std::llabs(shown - expected), 2);
    }
}

TEST_F(GameServerTest, TheLeaderboardTakesOnlyDigestsMadeWithTheSalt) {
    // A digest worked out apart from the server.
    EXPECT_EQ(gameserver::leaderboardDigest("Apple42", "17", "1700000000.000000", gameserver::kDefaultLeaderboardSalt),
              "e9cc809119e492414e8346ceca9864e0b6171ff893bd4a37a078fc50c2a343d1");
    const std::string nonce = "1700000000.000000";
    auto submit = [&](const std::string& player, const std::string& score, const std::string& salt) {
        return fx.postForm("/leaderboard", "player=" + player + "&score=" + score + "&nonce=" + nonce +
                                               "&hash=" + gameserver::leaderboardDigest(player, score, nonce, salt));
    };
    const std::string salt = gameserver::kDefaultLeaderboardSalt;
    HttpResult first = submit("AppleA", "30", salt);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.json, json({{"rank", 1}, {"total", 1}}));
    EXPECT_EQ(submit("AppleB", "50", salt).json, json({{"rank", 1}, {"total", 2}}));
    EXPECT_EQ(submit("AppleA", "20", salt).json, json({{"rank", 2}, {"total", 2}})); // the best score stands
    EXPECT_EQ(submit("AppleA", "60", salt).json, json({{"rank", 1}, {"total", 2}}));

    struct Case {
        const char* what;
        std::string form;
        long status;
        const char* code;
    };
    const std::string good = gameserver::leaderboardDigest("AppleC", "5", nonce, salt);
    auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    const std::vector<Case> cases = {
        {"other salt",
         "player=AppleC&score=5&nonce=" + nonce +
             "&hash=" + gameserver::leaderboardDigest("AppleC", "5", nonce, "another salt of thirty-two chars"),
         403, "24"},
        {"score changed", "player=AppleC&score=6&nonce=" + nonce + "&hash=" + good, 403, "24"},
        {"upper-case hash", "player=AppleC&score=5&nonce=" + nonce + "&hash=" + upper(good), 403, "24"},
        {"no hash", "player=AppleC&score=5&nonce=" + nonce, 400, "41"},
        {"score not a number", "player=AppleC&score=five&nonce=" + nonce + "&hash=" + good, 400, "41"},
        {"twice the player", "player=AppleC&player=AppleD&score=5&nonce=" + nonce + "&hash=" + good, 400, "41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpResult r = fx.postForm("/leaderboard", c.form);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.json, json({{"error", {{"code", c.code}}}}));
    }
    EXPECT_EQ(submit("AppleD", "1", salt).json["total"], 3); // nothing refused was counted

    // The salt is a setting.
    ASSERT_TRUE(fx.start(optionsFor("", "", "another salt of thirty-two chars")));
    EXPECT_EQ(submit("AppleE", "5", salt).status, 403);
    EXPECT_EQ(submit("AppleE", "5", "another salt of thirty-two chars").status, 200);
}

// Leaderboard names are kept as the text they are: two names that differ
// only in letters beyond ASCII stay two entries across a restart, and bytes
// that are no UTF-8 text are refused rather than merged into one.
TEST_F(GameServerTest, LeaderboardNamesStayDistinctAcrossARestart) {
    auto submit = [&](const std::string& player, const std::string& score) {
        return fx.postForm("/leaderboard", leaderboardForm(player, score, "1.0"));
    };
    EXPECT_EQ(submit("Zo\xc3\xab", "40").status, 200);
    EXPECT_EQ(submit("Zoe", "30").status, 200);
    for (const std::string bad : {"Zo\xff", "Zo\xfe", "Zo\xc0\xab", "Zo\xed\xa0\x80", "Zo\x01"}) {
        HttpResult r = submit(bad, "50");
        EXPECT_EQ(r.status, 400);
        EXPECT_EQ(r.json, json({{"error", {{"code", "41"}}}}));
    }
    ASSERT_TRUE(fx.start());
    EXPECT_EQ(submit("Zoe", "1").json, json({{"rank", 2}, {"total", 2}}));
    EXPECT_EQ(submit("Zo\xc3\xab", "1").json, json({{"rank", 1}, {"total", 2}}));
}

// The state grows only as far as the rules' limits: past each, the request
// is refused with its own code (which the game's table has a text for), and
// what was there stays.
TEST_F(GameServerTest, TheStateGrowsOnlyAsFarAsTheRulesLimits) {
    json rules = json::parse(testRulesText());
    rules["limits"] = {{"users", 3}, {"ordersPerPlayer", 2}, {"leaderboardEntries", 2}, {"profileBytes", 2100}};
    std::ofstream(fx.rulesPath(), std::ios::trunc) << rules.dump();
    ASSERT_TRUE(fx.start());
    const std::string a = fx.newPlayer(1000), b = fx.newPlayer(1000);
    json third = fx.newSession();
    ASSERT_TRUE(third.contains("sessionToken"));
    EXPECT_EQ(fx.post("newSession", {{"accessToken", ""}}).json, json({{"error", {{"code", "59"}}}}));
    EXPECT_EQ(fx.newSession(third["accessToken"])["user"], third["user"]) << "known users still come back";

    auto consume = [&](const std::string& order) {
        return fx.call("account/jewelConsume", a, {{"jewel_nums", 1}, {"order_id", order}}).json;
    };
    EXPECT_EQ(consume("o1")["jewel_nums"], 999);
    EXPECT_EQ(consume("o2")["jewel_nums"], 998);
    EXPECT_EQ(consume("o3"), json({{"error", {{"code", "60"}}}}));
    EXPECT_EQ(consume("o2")["jewel_nums"], 998) << "a re-sent order is still answered";
    EXPECT_EQ(fx.call("product/buy", a, {{"product_id", "product0001"}, {"order_id", "o4"}}).json,
              json({{"error", {{"code", "60"}}}}));

    // 1,000 + 1,100 bytes of profile fit the 2,100 together; four more bytes
    // (Base64's unit) do not.
    EXPECT_TRUE(
        fx.call("profile/upload", a, {{"udid", "a"}, {"profile", sampleProfile("A", 1000)}}).json.contains("lastUlTs"));
    EXPECT_EQ(fx.call("profile/upload", b, {{"udid", "b"}, {"profile", sampleProfile("B", 1104)}}).json,
              json({{"error", {{"code", "62"}}}}));
    EXPECT_TRUE(
        fx.call("profile/upload", b, {{"udid", "b"}, {"profile", sampleProfile("B", 1100)}}).json.contains("lastUlTs"));
    EXPECT_TRUE(
        fx.call("profile/upload", a, {{"udid", "a"}, {"profile", sampleProfile("C", 996)}}).json.contains("lastUlTs"))
        << "a profile replaced counts once";

    auto submit = [&](const std::string& player) {
        return fx.postForm("/leaderboard", leaderboardForm(player, "5", "1.0"));
    };
    EXPECT_EQ(submit("one").status, 200);
    EXPECT_EQ(submit("two").status, 200);
    HttpResult full = submit("three");
    EXPECT_EQ(full.status, 403);
    EXPECT_EQ(full.json, json({{"error", {{"code", "61"}}}}));
    EXPECT_EQ(submit("two").json, json({{"rank", 1}, {"total", 2}}));

    // A profile longer than the game takes back is refused whatever the room.
    rules["limits"]["profileBytes"] = 1ll << 40;
    std::ofstream(fx.rulesPath(), std::ios::trunc) << rules.dump();
    ASSERT_TRUE(fx.start());
    EXPECT_EQ(
        fx.call("profile/upload", a, {{"udid", "a"}, {"profile", std::string(qm::kMaxPackedProfileBytes + 1, 'D')}})
            .json,
        json({{"error", {{"code", "58"}}}}));
    EXPECT_EQ(fx.call("profile/download", a, {{"device_udid", "a"}}).json["profile"], sampleProfile("C", 996));
}

// Bound users are kept unless the rules give them a time too.
TEST_F(GameServerTest, BoundUsersExpireOnlyWhenTheRulesSaySo) {
    json rules = json::parse(testRulesText());
    rules["expireUnboundDays"] = 0;
    rules["expireBoundDays"] = 30;
    std::ofstream(fx.rulesPath(), std::ios::trunc) << rules.dump();
    ASSERT_TRUE(fx.start());
    json bound = fx.newSession();
    fx.call("bind", bound["sessionToken"],
            {{"userId", bound["user"]}, {"bindId", "away@example.com"}, {"udid", "b"}, {"bindPassword", kDigest}});
    json unbound = fx.newSession();
    fx.server().setClockOffset(31 * 86400);
    fx.newSession();
    EXPECT_EQ(fx.call("sysTime", bound["sessionToken"]).json["error"]["code"], "40");
    EXPECT_TRUE(fx.call("sysTime", unbound["sessionToken"]).json.contains("sysTime"));
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A new user with an account: {user, sessionToken, accessToken}.
json playerWithAccount(ServerFixture& fx, long long jewels) {
    json session = fx.newSession();
    fx.call("account/new", session.value("sessionToken", ""), newAccountBody(jewels));
    return session;
}

// An older server's user record, as its state file held it.
json olderUser(const std::string& access, const std::string& session, json account = nullptr) {
    return json{{"accessToken", access}, {"deviceId", ""},     {"bindId", ""},
                {"bindPassword", ""},    {"profileUdid", ""},  {"lastUlTs", ""},
                {"sessions", {session}}, {"account", account}, {"profile", nullptr}};
}

json olderAccount(long long jewels, json orders = json::object()) {
    return json{{"jewel_nums", jewels},
                {"perfect_nums", 0},
                {"cum_consume", 0},
                {"cum_charge", 0},
                {"invalid_flg", ""},
                {"invalid_res", ""},
                {"designation_ids", json::array()},
                {"bosses", json::array()},
                {"events", json::array()},
                {"card", nullptr},
                {"pieces", json::object()},
                {"orders", orders}};
}

// A write to an account of a hundred thousand orders reads and writes only
// the rows it needs: it costs about what a write on a new account costs, and
// another player's requests meanwhile never wait long.
TEST_F(GameServerTest, AWriteOnAnAccountOfAHundredThousandOrdersCostsWhatAnyWriteCosts) {
    constexpr int kOrders = 100000;
    json rules = json::parse(testRulesText());
    rules["limits"] = {{"ordersPerPlayer", kOrders + 100}};
    std::ofstream(fx.rulesPath(), std::ios::trunc) << rules.dump();
    removeDatabase(fx);
    {
        json orders = json::object();
        for (int i = 0; i < kOrders; ++i)
            orders["old-" + std::to_string(i)] = {
                {"kind", "consume"}, {"item", ""}, {"amount", 1}, {"ts", "20260101000000"}};
        std::ofstream(fx.statePath())
            << json({{"format", 1},
                     {"users", {{"big", olderUser("big-access", "big-session", olderAccount(1000, orders))}}},
                     {"sessions", {{"big-session", "big"}}},
                     {"leaderboard", json::object()}})
                   .dump();
    }
    ASSERT_TRUE(fx.start());
    const json small = playerWithAccount(fx, 1000);
    auto consume = [&](const std::string& token, const std::string& order, int left) {
        const auto start = std::chrono::steady_clock::now();
        const json r = fx.call("account/jewelConsume", token, {{"jewel_nums", 1}, {"order_id", order}}).json;
        EXPECT_EQ(r.value("jewel_nums", -1), left) << r.dump();
        return msSince(start);
    };
    // The median of five writes on each account, taken in turns: one write
    // slowed by a starved test process does not decide it.
    auto medianOfFive = [](std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        return ms[2];
    };
    std::atomic<bool> done{false};
    std::vector<double> clockMs;
    std::thread clock([&] {
        while (!done) {
            const auto start = std::chrono::steady_clock::now();
            fx.call("sysTime", small["sessionToken"]);
            clockMs.push_back(msSince(start));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<double> smallTimes, bigTimes;
    for (int i = 0; i < 5; ++i) {
        smallTimes.push_back(consume(small["sessionToken"], "new-" + std::to_string(i), 999 - i));
        bigTimes.push_back(consume("big-session", "new-" + std::to_string(i), 999 - i));
    }
    const double smallMs = medianOfFive(smallTimes);
    const double bigMs = medianOfFive(bigTimes);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    done = true;
    clock.join();
    ASSERT_FALSE(clockMs.empty());
    const double worst = *std::max_element(clockMs.begin(), clockMs.end());
    RecordProperty("largeAccountWriteMs", std::to_string(bigMs));
    RecordProperty("smallAccountWriteMs", std::to_string(smallMs));
    RecordProperty("worstOtherRequestMs", std::to_string(worst));
    // Bounds with room for a debug build on a busy machine: copying a
    // hundred thousand orders takes far longer than either. (Five writes
    // each, 1000 jewels down to 995.)
    EXPECT_LT(bigMs, std::max(200.0, smallMs * 10));
    EXPECT_LT(worst, 1000.0);
    EXPECT_EQ(fx.call("product/orderQuery", "big-session", {{"order_id", "old-99999"}}).json["jewel_nums"], 995);
}

// A stop answers the requests already read and closes the database: it
// takes well under two seconds with a large profile and many users, and the
// next start has every change acknowledged.
TEST_F(GameServerTest, AStopIsQuickAndKeepsWhatItAcknowledged) {
    const json owner = playerWithAccount(fx, 1000);
    const std::string token = owner["sessionToken"];
    const std::string profile = sampleProfile("stop", 9u << 20);
    ASSERT_TRUE(fx.call("profile/upload", token, {{"udid", "a"}, {"profile", profile}}).json.contains("lastUlTs"));
    std::vector<json> others;
    for (int i = 0; i < 80; ++i) others.push_back(fx.newSession());
    EXPECT_EQ(fx.call("account/jewelConsume", token, {{"jewel_nums", 7}, {"order_id", "last"}}).json["jewel_nums"],
              993);
    const auto start = std::chrono::steady_clock::now();
    fx.stop();
    const double stopMs = msSince(start);
    RecordProperty("stopMs", std::to_string(stopMs));
    EXPECT_LT(stopMs, 2000.0);

    ASSERT_TRUE(fx.start());
    EXPECT_EQ(jewelsOf(token), 993);
    EXPECT_TRUE(fx.call("profile/download", token, {{"device_udid", "a"}}).json["profile"] == profile);
    for (const json& other : others) EXPECT_EQ(fx.newSession(other["accessToken"])["user"], other["user"]);
}

// A start listens before it opens the database (an older state is imported
// meanwhile): a request then is told to come back, and once the start
// returns the same request is served.
TEST_F(GameServerTest, AStartListensBeforeItOpensTheDatabase) {
    const json owner = playerWithAccount(fx, 1000);
    fx.stop();
    HttpResult early;
    gameserver::ServerOptions options;
    options.listening = [&](const std::string& url) {
        early =
            httpRequest("POST", url + "/sysTime",
                        json({{"sessionToken", owner["sessionToken"]}, {"gameId", "0001"}}).dump(), "application/json");
    };
    ASSERT_TRUE(fx.start(options));
    EXPECT_EQ(early.status, 503);
    EXPECT_EQ(early.body, "starting");
    EXPECT_TRUE(fx.call("sysTime", owner["sessionToken"]).json.contains("sysTime"));
    EXPECT_EQ(jewelsOf(owner["sessionToken"]), 1000);
}

// At its first start on an older server's files the server imports them
// once into a new database: the state file, the lines of the log set aside
// and of the log that it does not hold yet (a profile in its line, a profile
// in a file the line names, an order, a score), leaving out a last line the
// older server never finished writing (never acknowledged). The old files
// are kept aside, one line says so, and a second start imports nothing.
TEST_F(GameServerTest, AnOlderServersStateLogAndProfileFilesAreImportedOnce) {
    removeDatabase(fx);
    const std::string path = fx.statePath();
    json users = {{"old", olderUser("old-access", "old-session", olderAccount(50))},
                  {"filed", olderUser("filed-access", "filed-session")}};
    std::ofstream(path) << json({{"format", 1},
                                 {"seq", 3},
                                 {"users", users},
                                 {"sessions", {{"old-session", "old"}, {"filed-session", "filed"}}},
                                 {"leaderboard", {{"AppleA", 5}}}})
                               .dump();
    // Line 3 is held by the state file already: it is passed over.
    std::ofstream(path + ".log.prev") << "{\"n\":3,\"d\":{\"old\":{\"a\":{\"perfect_nums\":77}}}}\n"
                                      << "{\"n\":4,\"p\":{\"old\":\"aW5saW5l\"}}\n";
    ::mkdir((path + ".profiles").c_str(), 0700);
    std::ofstream(path + ".profiles/0a1b2c") << json(std::string(100000, 'F')).dump();
    std::ofstream(path + ".log")
        << "{\"n\":5,\"p\":{\"filed\":{\"file\":\"0a1b2c\"}}}\n"
        << "{\"n\":6,\"d\":{\"old\":{\"a\":{\"jewel_nums\":30},\"o\":{\"kept\":{\"kind\":\"consume\",\"item\":\"\","
           "\"amount\":10,\"ts\":\"20260101000000\"}}}},\"l\":{\"AppleB\":9}}\n"
        << "{\"n\":7,\"d\":{\"old\":{\"a\":{\"jewel_nums\":0}}}"; // torn: no end of line

    std::vector<std::string> lines;
    std::mutex linesMutex;
    gameserver::ServerOptions options;
    options.log = [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(linesMutex);
        lines.push_back(line);
    };
    ASSERT_TRUE(fx.start(options));
    EXPECT_EQ(jewelsOf("old-session"), 30) << "the torn line was applied, or a line twice";
    EXPECT_EQ(fx.call("product/orderQuery", "old-session", {{"order_id", "kept"}}).json["jewel_nums"], 30);
    EXPECT_EQ(fx.call("account/perfect", "old-session").json["perfect_nums"], 0) << "a line the state held was applied";
    EXPECT_EQ(fx.call("product/orderQuery", "old-session", {{"order_id", "never"}}).json["error"]["code"], "53");
    EXPECT_EQ(fx.call("profile/download", "old-session", {{"device_udid", "a"}}).json["profile"], "aW5saW5l");
    EXPECT_TRUE(fx.call("profile/download", "filed-session", {{"device_udid", "a"}}).json["profile"] ==
                std::string(100000, 'F'));
    EXPECT_EQ(fx.newSession("filed-access")["user"], "filed");
    EXPECT_EQ(fx.postForm("/leaderboard", leaderboardForm("AppleA", "1", "1.0")).json,
              json({{"rank", 2}, {"total", 2}}));
    {
        std::lock_guard<std::mutex> lock(linesMutex);
        const auto said = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("imported the older state of 2 user(s)") != std::string::npos;
        });
        EXPECT_EQ(said, 1);
    }
    // The old files are aside, as they were; the database is in their place.
    EXPECT_EQ(json::parse(readText(path + ".pre-database"))["users"], users);
    EXPECT_TRUE(readText(path + ".pre-database.log").find("\"n\":7") != std::string::npos);
    EXPECT_TRUE(fileExists(path + ".pre-database.log.prev"));
    EXPECT_TRUE(fileExists(path + ".pre-database.profiles/0a1b2c"));
    for (const char* gone : {".log", ".log.prev", ".profiles", ".importing"})
        EXPECT_FALSE(fileExists(path + gone)) << gone;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A change after the import stays; a second start imports nothing again.
    EXPECT_EQ(
        fx.call("account/jewelConsume", "old-session", {{"jewel_nums", 5}, {"order_id", "after"}}).json["jewel_nums"],
        25);
    lines.clear();
    ASSERT_TRUE(fx.start(options));
    EXPECT_EQ(jewelsOf("old-session"), 25);
    for (const auto& l : lines) EXPECT_EQ(l.find("imported"), std::string::npos) << l;
}

// Profiles of every size, from a few bytes to the largest the game takes
// back, are stored whole and read back after a restart.
TEST_F(GameServerTest, ProfilesOfEverySizeComeBackAfterARestart) {
    // The smallest profile, one across stored blocks and pages, one past the
    // bulky size, and megabytes.
    const std::vector<size_t> sizes = {0, 65536, 300000, 4u << 20};
    std::vector<std::string> tokens;
    for (size_t bytes : sizes) {
        const std::string token = fx.newSession()["sessionToken"];
        tokens.push_back(token);
        ASSERT_TRUE(fx.call("profile/upload", token, {{"udid", "a"}, {"profile", sampleProfile("q", bytes)}})
                        .json.contains("lastUlTs"))
            << bytes;
    }
    ASSERT_TRUE(fx.start());
    for (size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(fx.call("profile/download", tokens[i], {{"device_udid", "a"}}).json.value("profile", ""),
                  sampleProfile("q", sizes[i]))
            << sizes[i] << " bytes";
}

// A large profile is written to a file of its own beside the database
// before the writer commits the small row naming it: the database's pages
// never hold it (its megabytes are no part of the one writer's commit), it
// still counts against the state's limit, a download always reads a whole
// profile while it is replaced, and the replaced file goes.
TEST_F(GameServerTest, ALargeProfileIsKeptBesideTheDatabaseAndCountedInTheState) {
    ASSERT_NO_FATAL_FAILURE(restartWithStateRoom(fx, 3u << 20));
    const std::string token = fx.newSession()["sessionToken"];
    const std::string first = sampleProfile("first", 2u << 20), second = sampleProfile("second", 2u << 20);
    ASSERT_TRUE(fx.call("profile/upload", token, {{"udid", "a"}, {"profile", first}}).json.contains("lastUlTs"));
    struct stat db {
    }, wal{};
    ASSERT_EQ(::stat(fx.statePath().c_str(), &db), 0);
    if (::stat((fx.statePath() + "-wal").c_str(), &wal) != 0) wal.st_size = 0;
    EXPECT_LT(db.st_size + wal.st_size, 1 << 20) << "the profile went into the database";
    auto files = [&] {
        std::vector<std::string> names;
        if (DIR* d = ::opendir((fx.statePath() + "-profiles").c_str())) {
            while (const dirent* e = ::readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            ::closedir(d);
        }
        return names;
    };
    ASSERT_EQ(files().size(), 1u);
    // Room for one of them, not for two.
    const std::string other = fx.newSession()["sessionToken"];
    EXPECT_EQ(fx.call("profile/upload", other, {{"udid", "a"}, {"profile", second}}).json,
              json({{"error", {{"code", "63"}}}}));
    EXPECT_EQ(files().size(), 1u) << "a refused profile's file stayed";

    std::atomic<bool> stop{false};
    std::atomic<int> whole{0}, broken{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            while (!stop) {
                const std::string got =
                    fx.call("profile/download", token, {{"device_udid", "a"}}).json.value("profile", "");
                (got == first || got == second ? whole : broken)++;
            }
        });
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(fx.call("profile/upload", token, {{"udid", "a"}, {"profile", i % 2 ? first : second}})
                        .json.contains("lastUlTs"));
    stop = true;
    for (auto& t : readers) t.join();
    EXPECT_EQ(broken.load(), 0) << "a download read a replaced file after it went";
    EXPECT_GT(whole.load(), 10);
    EXPECT_EQ(files().size(), 1u) << "a replaced profile's file stayed";
    ASSERT_TRUE(fx.start());
    EXPECT_EQ(fx.call("profile/download", token, {{"device_udid", "a"}}).json["profile"], first);
}

// The state as a whole has a byte limit (the database's size as SQLite
// reports it, its pages in use) beside the limits of each kind: a request
// that adds to a full state (a user, an order, a larger profile, a
// leaderboard name) is refused with its own code and changes nothing, what
// is there stays, a smaller profile makes room again, and a restart counts
// the state alike.
TEST_F(GameServerTest, TheWholeStateStaysWithinItsByteLimit) {
    // The limit: the size of a new database and 200 KB.
    ASSERT_NO_FATAL_FAILURE(restartWithStateRoom(fx, 200000));
    const json owner = playerWithAccount(fx, 1000);
    std::string token = owner["sessionToken"];
    const json full = json({{"error", {{"code", "63"}}}});
    auto upload = [&](size_t bytes) {
        return fx.call("profile/upload", token, {{"udid", "a"}, {"profile", sampleProfile("P", bytes)}}).json;
    };
    auto consume = [&](const std::string& order) {
        return fx.call("account/jewelConsume", token, {{"jewel_nums", 1}, {"order_id", order}}).json;
    };
    auto stored = [&] { return fx.call("profile/download", token, {{"device_udid", "a"}}).json.value("profile", ""); };
    EXPECT_EQ(upload(250000), full);
    EXPECT_EQ(fx.call("profile/download", token, {{"device_udid", "a"}}).json["error"]["code"], "54")
        << "a refused profile was stored";
    EXPECT_TRUE(upload(100000).contains("lastUlTs"));
    EXPECT_EQ(consume("o1")["jewel_nums"], 999);
    int added = 0;
    json refused;
    for (; added < 2000; ++added) {
        refused = fx.post("newSession", {{"accessToken", ""}}).json;
        if (refused.contains("error")) break;
    }
    EXPECT_EQ(refused, full);
    EXPECT_GT(added, 10);
    // The largest profile that fits, to a page (in Base64's units of four).
    size_t fits = 0, over = 200004;
    while (over - fits > 4) {
        const size_t size = (fits + over) / 8 * 4;
        const json r = upload(size);
        (r.contains("lastUlTs") ? fits : over) = size;
        ASSERT_TRUE(r.contains("lastUlTs") || r == full) << r.dump();
    }
    ASSERT_GT(fits, 1000u);
    EXPECT_EQ(stored().size(), fits);
    EXPECT_TRUE(upload(fits).contains("lastUlTs")) << "a profile of the same size still passes";
    EXPECT_EQ(upload(fits + 10000), full);
    EXPECT_EQ(stored().size(), fits) << "a refused profile replaced the stored one";
    EXPECT_EQ(consume("o1")["jewel_nums"], 999) << "a re-sent order is still answered";
    // What adds a row when no room is left: an order, a name, a user. A
    // refused order is not charged.
    std::string refusedOrder;
    for (int i = 0; i < 200 && refusedOrder.empty(); ++i) {
        const json r = consume("fill" + std::to_string(i));
        if (r.contains("error")) {
            EXPECT_EQ(r, full);
            refusedOrder = "fill" + std::to_string(i);
        }
    }
    ASSERT_FALSE(refusedOrder.empty()) << "orders never filled the state";
    EXPECT_EQ(fx.call("product/orderQuery", token, {{"order_id", refusedOrder}}).json["error"]["code"], "53");
    for (int i = 0;
         i < 400 && fx.postForm("/leaderboard", leaderboardForm("fill" + std::to_string(i), "3", "1.0")).status == 200;
         ++i) {}
    HttpResult name = fx.postForm("/leaderboard", leaderboardForm("newcomer", "3", "1.0"));
    EXPECT_EQ(name.status, 403);
    EXPECT_EQ(name.json, full);
    EXPECT_EQ(fx.newSession(), full);
    // A known user still comes back: with no room for another session, its
    // oldest one ends for the new one.
    const json back = fx.newSession(owner["accessToken"]);
    EXPECT_EQ(back["user"], owner["user"]) << "known users still come back";
    EXPECT_EQ(fx.call("sysTime", token).json, json({{"error", {{"code", "40"}}}}));
    token = back.value("sessionToken", "");

    EXPECT_TRUE(upload(fits - 60000).contains("lastUlTs")) << "a smaller profile is taken";
    EXPECT_TRUE(consume(refusedOrder).contains("jewel_nums"));
    EXPECT_EQ(fx.postForm("/leaderboard", leaderboardForm("newcomer", "3", "1.0")).status, 200);

    // A restart counts the state alike.
    ASSERT_TRUE(fx.start());
    EXPECT_EQ(upload(fits + 10000), full);
    EXPECT_TRUE(upload(fits - 60000).contains("lastUlTs"));
}

// Whatever fills the state (new users, their logins, binds), the database
// stays within the limit, and a known user with a session still comes back
// once it is full.
TEST_F(GameServerTest, TheDatabaseStaysWithinItsByteLimitWhateverFillsIt) {
    long long limit = 0;
    ASSERT_NO_FATAL_FAILURE(restartWithStateRoom(fx, 150000, &limit));
    const json full = json({{"error", {{"code", "63"}}}});
    std::vector<json> known;
    int loginsRefused = 0, bindsRefused = 0, bindsTaken = 0;
    auto bind = [&](size_t i) {
        const std::string token = fx.newSession(known[i]["accessToken"]).value("sessionToken", "");
        const json bound = fx.call("bind", token,
                                   {{"userId", known[i]["user"]},
                                    {"bindId", "player" + std::to_string(i) + "@example.com"},
                                    {"udid", "u"},
                                    {"bindPassword", std::string(32, 'A')}})
                               .json;
        if (bound.contains("error")) {
            EXPECT_EQ(bound, full);
            ++bindsRefused;
        } else {
            ++bindsTaken;
        }
    };
    // A few users bind while there is room.
    for (size_t i = 0; i < 5; ++i) {
        known.push_back(fx.post("newSession", {{"accessToken", ""}}).json);
        bind(i);
    }
    for (int i = 0; i < 2000; ++i) {
        const json session = fx.post("newSession", {{"accessToken", ""}}).json;
        if (session.contains("error")) {
            EXPECT_EQ(session, full);
            break;
        }
        known.push_back(session);
    }
    ASSERT_GT(known.size(), 20u);
    // Logins of the users the state holds (each adds a session while there
    // is room, then takes the place of the oldest), and binds of the others.
    for (size_t i = 0; i < known.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const json again = fx.newSession(known[i]["accessToken"]);
            if (again.contains("error")) {
                EXPECT_EQ(again, full);
                ++loginsRefused;
            } else {
                EXPECT_EQ(again["user"], known[i]["user"]);
            }
        }
        if (i >= 5) bind(i);
    }
    EXPECT_EQ(loginsRefused, 0) << "a known user with a session was kept out";
    EXPECT_GT(bindsRefused, 0);
    EXPECT_GT(bindsTaken, 0);
    long long bytes = 0;
    {
        fx.stop();
        std::string error;
        auto db = gameserver::store::openSqliteStore(fx.statePath(), error);
        ASSERT_TRUE(db) << error;
        ASSERT_TRUE(db->read([&](gameserver::store::Reader& r) { return r.stateBytes(bytes); }));
        db->close();
    }
    RecordProperty("databaseBytes", std::to_string(bytes));
    EXPECT_LE(bytes, limit);
    EXPECT_GT(bytes, limit - 40000) << "the state was refused far below its limit";
}

// An order is a row of its own: on an account holding hundreds, it is
// kept once, and a restart reads every order back.
TEST_F(GameServerTest, OrdersAreKeptOnceAcrossARestart) {
    const std::string token = fx.newPlayer(100000);
    auto consume = [&](int n) {
        return fx.call("account/jewelConsume", token, {{"jewel_nums", 1}, {"order_id", "order" + std::to_string(n)}});
    };
    for (int n = 0; n < 300; ++n) consume(n);
    EXPECT_EQ(consume(300).json["jewel_nums"], 100000 - 301);
    ASSERT_TRUE(fx.start());
    EXPECT_EQ(consume(0).json["jewel_nums"], 100000 - 301) << "a re-sent order after the restart";
    EXPECT_EQ(fx.call("product/orderQuery", token, {{"order_id", "order150"}}).json["jewel_nums"], 100000 - 301);
    EXPECT_EQ(consume(301).json["jewel_nums"], 100000 - 302);
    const json saved = stateOnDisk(fx.statePath());
    const std::string user = saved["sessions"].value(token, "");
    EXPECT_EQ(saved["users"][user]["account"]["orders"].size(), 302u);
}

// A rank comes from the index on the scores, not from a pass over every
// name: at 100,000 names a submission costs about what it costs at a
// hundred.
TEST_F(GameServerTest, ARankAmongAHundredThousandNamesCostsAboutWhatItDoesAmongAHundred) {
    auto submit = [&](const std::string& player, long long score) {
        const std::string s = std::to_string(score);
        return fx.postForm("/leaderboard", leaderboardForm(player, s, "1.0"));
    };
    // Milliseconds of a submission among `names` names scored 0, 1, ...
    // names - 1, submitted by the best name (a rank of 1).
    auto fastestAmong = [&](int names) {
        removeDatabase(fx);
        json board = json::object();
        for (int i = 0; i < names; ++i) board["p" + std::to_string(i)] = i;
        std::ofstream(fx.statePath())
            << json({{"format", 1}, {"users", json::object()}, {"sessions", json::object()}, {"leaderboard", board}})
                   .dump();
        EXPECT_TRUE(fx.start());
        EXPECT_EQ(submit("middle", names / 2).json, json({{"rank", names - names / 2}, {"total", names + 1}}));
        std::vector<double> ms;
        for (int i = 0; i < 60; ++i) {
            auto start = std::chrono::steady_clock::now();
            submit("p" + std::to_string(names - 1), i);
            ms.push_back(msSince(start));
        }
        // The fastest: the least disturbed by a busy machine.
        return *std::min_element(ms.begin(), ms.end());
    };
    const double few = fastestAmong(100);
    const double many = fastestAmong(100000);
    RecordProperty("submitMsAt100", std::to_string(few));
    RecordProperty("submitMsAt100000", std::to_string(many));
    EXPECT_LT(many, few * 2 + 0.3) << few << " ms among a hundred";
}

// Users who never bound an address and have not been seen for the days the
// rules give are removed with what they had; bound users and users seen
// since stay.
TEST_F(GameServerTest, UsersNeverBoundAreExpiredAfterTheRulesTime) {
    json rules = json::parse(testRulesText());
    rules["expireUnboundDays"] = 2;
    std::ofstream(fx.rulesPath(), std::ios::trunc) << rules.dump();
    ASSERT_TRUE(fx.start());
    json gone = fx.newSession();
    fx.call("profile/upload", gone["sessionToken"], {{"udid", "a"}, {"profile", sampleProfile("gone")}});
    json bound = fx.newSession();
    fx.call("bind", bound["sessionToken"],
            {{"userId", bound["user"]}, {"bindId", "stay@example.com"}, {"udid", "b"}, {"bindPassword", kDigest}});
    json seen = fx.newSession();
    fx.server().setClockOffset(86400 + 3600);
    EXPECT_EQ(fx.newSession(seen["accessToken"])["user"], seen["user"]); // seen again on day one
    fx.server().setClockOffset(3 * 86400);
    fx.newSession(); // the first new session after the time sweeps
    EXPECT_EQ(fx.call("sysTime", gone["sessionToken"]).json["error"]["code"], "40");
    EXPECT_NE(fx.newSession(gone["accessToken"])["user"], gone["user"]);
    EXPECT_EQ(fx.newSession(bound["accessToken"])["user"], bound["user"]);
    EXPECT_EQ(fx.newSession(seen["accessToken"])["user"], seen["user"]);
    const json state = stateOnDisk(fx.statePath());
    EXPECT_FALSE(state["users"].contains(gone["user"].get<std::string>()));
    EXPECT_TRUE(state["users"].contains(bound["user"].get<std::string>()));
    EXPECT_EQ(state.dump().find(sampleProfile("gone")), std::string::npos) << "the profile stayed";
    EXPECT_EQ(state["sessions"].dump().find(gone["user"].get<std::string>()), std::string::npos) << "a session stayed";
}

// The database and its journal files are readable by their owner only, and
// a link in place of the database is not followed: the start is refused and
// what it points to stays as it was.
TEST_F(GameServerTest, TheDatabaseStaysOwnerOnlyAndNoLinkIsFollowed) {
    json owner = fx.newSession();
    fx.call("profile/upload", owner["sessionToken"], {{"udid", "a"}, {"profile", sampleProfile("secret")}});
    for (const char* suffix : {"", "-wal"}) {
        struct stat st {};
        ASSERT_EQ(::lstat((fx.statePath() + suffix).c_str(), &st), 0) << suffix;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << suffix;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << suffix;
    }
    // A database left readable by others is made owner-only at the start.
    fx.stop();
    ::chmod(fx.statePath().c_str(), 0644);
    ASSERT_TRUE(fx.start());
    struct stat st {};
    ASSERT_EQ(::stat(fx.statePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(fx.call("profile/download", owner["sessionToken"], {{"device_udid", "a"}}).json["profile"],
              sampleProfile("secret"));

    const std::string outside = fx.dir() + "outside.txt";
    std::ofstream(outside) << "untouched";
    removeDatabase(fx);
    ASSERT_EQ(::symlink(outside.c_str(), fx.statePath().c_str()), 0);
    gameserver::GameServer linked(optionsFor(fx.statePath(), fx.rulesPath()));
    std::string error;
    EXPECT_FALSE(linked.start(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readText(outside), "untouched");
}

// The texts the game shows for the server's codes come from the game's
// table alone: the server's list of codes names the paths each code is
// answered on, and the game's table has a text for every one of them, the
// same text for a code on every path.
// The profiles the tests and the load program upload are ones the game
// takes back, of the packed size asked (to Base64's unit of four), told
// apart by their notes and the same for the same note.
TEST(SampleProfileTest, ASampleIsAProfileTheGameTakesOfTheSizeAsked) {
    const size_t smallest = sampleProfile("n").size();
    EXPECT_LT(smallest, 1000u);
    const struct {
        size_t asked, packed;
    } sizes[] = {{0, smallest},  {1, smallest},    {1000, 1000},        {1001, 1004},
                 {87388, 87388}, {300000, 300000}, {16000000, 16000000}};
    for (const auto& size : sizes) {
        const std::string packed = sampleProfile("n", size.asked);
        EXPECT_EQ(packed.size(), size.packed) << size.asked;
        std::string text;
        const qm::UnpackedProfile unpacked =
            qm::unpackProfileText(packed, qm::kMaxPackedProfileBytes, qm::kMaxUnpackedProfileBytes, &text);
        EXPECT_EQ(unpacked.refusal, qm::ProfileRefusal::None) << size.asked << ": " << unpacked.why;
        EXPECT_NE(text.find("<string>n</string>"), std::string::npos) << size.asked;
    }
    EXPECT_EQ(sampleProfile("a & <b>", 5000), sampleProfile("a & <b>", 5000));
    EXPECT_NE(sampleProfile("a", 5000), sampleProfile("b", 5000));
}

TEST(GameServerErrorTextsTest, TheServerCodesTakeTheirTextsFromTheGamesTable) {
    json codes = json::parse(readText(GAMESERVER_NETERROR_FILE));
    const json& texts = gameTexts();
    ASSERT_TRUE(texts.is_object());
    for (auto c = codes.begin(); c != codes.end(); ++c) {
        if (!c.value().is_object()) continue; // the note on top
        SCOPED_TRACE(c.key());
        EXPECT_FALSE(c.value().contains("zh")) << "a second copy of a text the game shows";
        std::set<std::string> shown;
        for (const auto& path : c.value()["paths"]) {
            ASSERT_TRUE(texts.contains(path)) << path;
            std::string text = texts[path.get<std::string>()].value(c.key(), "");
            EXPECT_FALSE(text.empty()) << path;
            shown.insert(text);
        }
        if (c.key() == "21" || c.key() == "40") {
            EXPECT_EQ(shown.size(), 1u);
        }
    }
    EXPECT_EQ(texts["account/info"]["21"], "账号数据还没有建立，请稍后再试");
    EXPECT_EQ(texts["sysTime"]["40"], "登录已过期，正在重新连接");
}

TEST_F(GameServerTest, VersionLimitsFileAndMethods) {
    HttpResult version = fx.get("/version?check=1");
    EXPECT_EQ(version.status, 200);
    EXPECT_EQ(fx.get("//version").status, 200); // a base address that ends in a slash

    HttpResult limits = fx.get("/quillmoor/ad_limits_ios.txt");
    EXPECT_EQ(limits.status, 200);
    const std::map<std::string, long long> expected = {{"frequencyMap", 3600},        {"limitPerDayMap", 10},
                                                       {"frequencySqueezer", 3600},   {"limitPerDaySqueezer", 3},
                                                       {"needShowOneYuanPackage", 0}, {"needCheckSaveData", 0},
                                                       {"needCheckServerTime", 0},    {"chanceADchance", 10}};
    ASSERT_TRUE(limits.json.is_object()) << limits.body;
    EXPECT_EQ(limits.json.size(), expected.size());
    for (const auto& e : expected) {
        ASSERT_TRUE(limits.json[e.first].is_number_integer()) << e.first;
        EXPECT_EQ(limits.json[e.first].get<long long>(), e.second) << e.first;
    }

    struct Case {
        std::string method, path;
        long status;
    };
    for (const auto& c : std::vector<Case>{{"POST", "/version", 405},
                                           {"GET", "/leaderboard", 405},
                                           {"GET", "/account/info", 405},
                                           {"DELETE", "/quillmoor/ad_limits_ios.txt", 405},
                                           {"GET", "/nothing", 404},
                                           {"POST", "/account/info/", 404}}) {
        HttpResult r = httpRequest(c.method, fx.server().baseUrl() + c.path, "{}", "application/json");
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.path;
    }
}

TEST_F(GameServerTest, TheServerSpeaksTlsWhenGivenACertificate) {
    std::string cert, key;
    ASSERT_TRUE(gx::test::makeSelfSignedCertificate(cert, key));
    std::ofstream(fx.dir() + "cert.pem") << cert;
    std::ofstream(fx.dir() + "key.pem") << key;
    gameserver::ServerOptions options;
    options.tlsCertFile = fx.dir() + "cert.pem";
    options.tlsKeyFile = fx.dir() + "key.pem";
    ASSERT_TRUE(fx.start(options));
    ASSERT_EQ(fx.server().baseUrl().rfind("https://127.0.0.1:", 0), 0u);
    HttpResult r = httpRequest("POST", fx.server().baseUrl() + "/newSession", "{\"accessToken\": \"\"}",
                               "application/json", fx.dir() + "cert.pem");
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.json["sessionToken"].is_string());

    gameserver::ServerOptions half;
    half.tlsCertFile = fx.dir() + "cert.pem";
    gameserver::GameServer server(half);
    std::string error;
    EXPECT_FALSE(server.start(&error));
    EXPECT_NE(error.find("TLS"), std::string::npos);
}

// A store failure is answered as the game's own error, code 500 (whose text
// the game's table has on every path), with what happened in "message";
// the failure is written to the error log when no line per request is.
TEST_F(GameServerTest, AStoreFailureIsAnsweredWithTheGamesCodeAndLoggedWhenQuiet) {
    std::vector<std::string> errors;
    std::mutex errorsMutex;
    gameserver::ServerOptions options;
    options.errorLog = [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(errorsMutex);
        errors.push_back(line);
    };
    ASSERT_TRUE(fx.start(options));
    const std::string token = fx.newPlayer(100);
    // The orders' table gone from under the server.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(fx.statePath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE orders", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const HttpResult r = fx.call("account/jewelConsume", token, {{"jewel_nums", 1}, {"order_id", "o1"}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.json, json({{"error", {{"code", "500"}, {"message", "the server's database failed"}}}})) << r.body;
    // What did not fail is served as before.
    EXPECT_EQ(jewelsOf(token), 100);
    std::lock_guard<std::mutex> lock(errorsMutex);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("request not committed: the server's database failed ("), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("orders"), std::string::npos) << "[" << errors[0] << "]";
}

// A failure is named by what happened, for the log and the player: a full
// disk, a database that cannot be reached or does not answer, or another
// failure of the database.
TEST(StoreFailureNameTest, AFailureIsNamedByWhatHappened) {
    const std::pair<const char*, const char*> cases[] = {
        {"commit: database or disk is full", "the server's disk is full"},
        {"the database server's disk is full: could not extend file \"base/1/2\": No space left on device",
         "the server's disk is full"},
        {"the database server does not answer (gave up after 5 s)", "the server's database does not answer"},
        {"the database connection was lost: server closed the connection unexpectedly",
         "the server's database cannot be reached"},
        {"cannot connect to the database: connection to server on socket failed",
         "the server's database cannot be reached"},
        {"the database /x/state.db cannot be used: unable to open database file",
         "the server's database cannot be reached"},
        {"no such table: orders", "the server's database failed"},
    };
    gameserver::ServerOptions sqlite;
    sqlite.stateFile = "/tmp/state.db";
    gameserver::ServerOptions postgres;
    postgres.database = "dbname=zombiehunt";
    for (const auto& [reason, what] : cases) {
        for (const auto* options : {&sqlite, &postgres}) {
            const gameserver::NamedFailure named = gameserver::nameStoreFailure(*options, reason);
            EXPECT_EQ(named.what, what) << reason;
            EXPECT_EQ(named.line, std::string(what) + " (" + reason + ")");
        }
    }
    // An I/O error is a full disk only on a disk with no room.
    EXPECT_EQ(gameserver::nameStoreFailure(sqlite, "disk I/O error").what, "the server's database failed");
}

// A start on a database that cannot be reached says so.
TEST(StoreFailureNameTest, AStartOnADatabaseThatCannotBeReachedSaysSo) {
    gameserver::ServerOptions options;
    options.database = "host=/nonexistent/socket-folder dbname=zombiehunt connect_timeout=2";
    gameserver::GameServer server(options);
    std::string error;
    EXPECT_FALSE(server.start(&error));
    EXPECT_EQ(error.rfind("the server's database cannot be reached (cannot connect to the database: ", 0), 0u) << error;
}

} // namespace
} // namespace gx::test
