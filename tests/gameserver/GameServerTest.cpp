#include "gameserver/GameServerSupport.h"

#include "support/LocalHttpServer.h"
#include "game/data/save/ProfileLimits.h"
#include "tools/gameserver/ErrorCodes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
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

// A user's record as the disk holds it: the state file, then the lines of
// the change log beside it that name the user (a whole record, or the
// members a change set).
json savedUser(ServerFixture& fx, const std::string& id) {
    json user = json::parse(readText(fx.statePath()), nullptr, false)["users"].value(id, json());
    std::istringstream log(readText(fx.statePath() + ".log"));
    for (std::string line; std::getline(log, line);) {
        json change = json::parse(line, nullptr, false);
        if (!change.is_object()) continue;
        if (change.contains("u") && change["u"].contains(id)) user = change["u"][id];
        if (!change.contains("d") || !change["d"].contains(id)) continue;
        const json& d = change["d"][id];
        const json set = d.value("s", json::object()), account = d.value("a", json::object()),
                   orders = d.value("o", json::object());
        for (const auto& m : set.items()) user[m.key()] = m.value();
        for (const auto& m : account.items()) user["account"][m.key()] = m.value();
        for (const auto& m : orders.items()) user["account"]["orders"][m.key()] = m.value();
    }
    return user;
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
         {{"udid", "device-1"}, {"profile", "eJzLSM3JyQcABiwCFQ=="}},
         {{"lastUlTs", Kind::Text}},
         [&](const json& r) { EXPECT_EQ(r["lastUlTs"].get<std::string>().substr(0, 8), today); }},
        {"profile/download",
         {{"device_udid", "device-1"}},
         {{"profile", Kind::Text}},
         [](const json& r) { EXPECT_EQ(r["profile"], "eJzLSM3JyQcABiwCFQ=="); }},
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
    fx.call("account/new", ownerSession["sessionToken"],
            {{"jewel_nums", 0},
             {"perfect_nums", 0},
             {"cum_consume", 0},
             {"cum_charge", 0},
             {"designation_ids", json::array()},
             {"event_ids", json::array()}});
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
    fx.call("account/new", token,
            {{"jewel_nums", 33},
             {"perfect_nums", 0},
             {"cum_consume", 0},
             {"cum_charge", 0},
             {"designation_ids", json::array()},
             {"event_ids", json::array()}});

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

TEST_F(GameServerTest, AnAccountRecordIsNeverOverwrittenByANewAccountRequest) {
    const std::string token = fx.newPlayer(10);
    json again = fx.call("account/new", token,
                         {{"jewel_nums", 99999},
                          {"perfect_nums", 0},
                          {"cum_consume", 0},
                          {"cum_charge", 0},
                          {"designation_ids", json::array()},
                          {"event_ids", json::array()}})
                     .json;
    EXPECT_EQ(again["jewel_nums"], 10);
    EXPECT_EQ(jewelsOf(token), 10);
}

TEST_F(GameServerTest, BindKeepsTheDigestAsSentAndMovesADeviceOnlyWithIt) {
    json owner = fx.newSession();
    fx.call("account/new", owner["sessionToken"],
            {{"jewel_nums", 77},
             {"perfect_nums", 0},
             {"cum_consume", 0},
             {"cum_charge", 0},
             {"designation_ids", json::array()},
             {"event_ids", json::array()}});
    ASSERT_EQ(
        fx.call("bind", owner["sessionToken"],
                {{"userId", owner["user"]}, {"bindId", "hunter@example.com"}, {"udid", "a"}, {"bindPassword", kDigest}})
            .json["userId"],
        owner["user"]);
    fx.call("profile/upload", owner["sessionToken"], {{"udid", "a"}, {"profile", "cHJvZmlsZQ=="}});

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
    EXPECT_EQ(fx.call("profile/download", moved["newSession"], {{"device_udid", "b"}}).json["profile"], "cHJvZmlsZQ==");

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
    fx.call("profile/upload", token, {{"udid", "a"}, {"profile", "c2F2ZWQ="}});
    fx.call("product/buy", token, {{"product_id", "product0001"}, {"order_id", "kept"}});
    fx.call("event/finish", token, {{"eventId", "event0101"}});
    const std::string nonce = "1700000000.000000";
    fx.postForm("/leaderboard",
                "player=AppleA&score=50&nonce=" + nonce + "&hash=" +
                    gameserver::leaderboardDigest("AppleA", "50", nonce, gameserver::kDefaultLeaderboardSalt));
    json before = fx.call("account/info", token).json;

    struct stat st {};
    ASSERT_EQ(::stat(fx.statePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(::stat((fx.statePath() + ".tmp").c_str(), &st), 0);

    ASSERT_TRUE(fx.start()); // a new server on the same files
    EXPECT_EQ(fx.call("account/info", token).json, before);
    EXPECT_EQ(fx.call("profile/download", token, {{"device_udid", "a"}}).json["profile"], "c2F2ZWQ=");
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
    HttpResult rank = fx.postForm(
        "/leaderboard", "player=AppleB&score=10&nonce=" + nonce + "&hash=" +
                            gameserver::leaderboardDigest("AppleB", "10", nonce, gameserver::kDefaultLeaderboardSalt));
    EXPECT_EQ(rank.json, json({{"rank", 2}, {"total", 2}}));
}

// Players moving large profiles never hold up the others: while eight
// clients upload and download 2 MB profiles, the server time comes back in
// milliseconds (the bounds leave room for a debug build on a busy machine).
TEST_F(GameServerTest, LargeProfilesMovingDoNotHoldUpAClockRequest) {
    const std::string clockToken = fx.newSession()["sessionToken"];
    std::atomic<bool> stop{false};
    std::atomic<int> moved{0};
    std::vector<std::thread> movers;
    for (int i = 0; i < 8; ++i) {
        const std::string token = fx.newSession()["sessionToken"];
        const std::string profile(2u << 20, static_cast<char>('A' + i));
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
    std::vector<double> ms;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until && ms.size() < 400) {
        auto start = std::chrono::steady_clock::now();
        HttpResult r = fx.call("sysTime", clockToken);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        EXPECT_TRUE(r.json.contains("sysTime"));
    }
    stop = true;
    for (auto& t : movers) t.join();
    std::sort(ms.begin(), ms.end());
    ASSERT_GE(ms.size(), 20u);
    const double median = ms[ms.size() / 2], p99 = ms[ms.size() * 99 / 100];
    RecordProperty("clockMedianMs", std::to_string(median));
    RecordProperty("clockP99Ms", std::to_string(p99));
    EXPECT_GE(moved.load(), 8);
    EXPECT_LT(median, 50.0) << "p99 " << p99 << " ms over " << ms.size();
    EXPECT_LT(p99, 500.0) << "median " << median << " ms";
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
    const Case cases[] = {
        {"\"profile\":\"UExBSU4=\"}", "UExBSU4="},
        {"\"profile\":\"QU\\u004aD\\n\\\"q\\\"\"}", "QUJD\n\"q\""},
        {"\"profile\":\"\xce\xa9mega\"}", "\xce\xa9mega"},
        {"  \"profile\"  :  \"U1BBQ0U=\"  }", "U1BBQ0U="},
        {"\"x\":{\"y\":[\"}\\\"\",1,{\"profile\":\"inner\"}]},\"profile\":\"TkVTVA==\",\"z\":true}", "TkVTVA=="},
        {"\"profile\":\"Rmlyc3Q=\",\"profile\":\"U2Vjb25k\"}", "U2Vjb25k"},
        {"\"profile\":\"UGxhaW4=\",\"pro\\u0066ile\":\"RXNjYXBlZA==\"}", "RXNjYXBlZA=="},
        {"\"profile\":5}", ""},
        {"\"profile\":\"\"}", ""},
        {"\"profile\":\"QUFB\",", ""},
        {"\"profile\":\"QU\tFB\"}", ""},
        {"\"profile\":[\"QUFB\"]}", ""},
    };
    for (const Case& c : cases) {
        fx.call("profile/upload", token, {{"udid", "a"}, {"profile", "YmVmb3Jl"}});
        HttpResult r =
            httpRequest("POST", fx.server().baseUrl() + "/profile/upload", head + c.members, "application/json");
        const json down = fx.call("profile/download", token, {{"device_udid", "a"}}).json;
        if (c.stored.empty()) {
            EXPECT_EQ(r.json, json({{"error", {{"code", "41"}}}})) << c.members;
            EXPECT_EQ(down["profile"], "YmVmb3Jl") << c.members;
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
    fx.postForm("/leaderboard",
                "player=AppleA&score=1&nonce=1.000000&hash=" +
                    gameserver::leaderboardDigest("AppleA", "1", "1.000000", gameserver::kDefaultLeaderboardSalt));
    fx.stop();
    const json good = json::parse(readText(fx.statePath()));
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
        return fx.postForm("/leaderboard", "player=" + player + "&score=" + score + "&nonce=1.0&hash=" +
                                               gameserver::leaderboardDigest(player, score, "1.0",
                                                                             gameserver::kDefaultLeaderboardSalt));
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
    rules["limits"] = {{"users", 3}, {"ordersPerPlayer", 2}, {"leaderboardEntries", 2}, {"profileBytes", 40}};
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

    // 18 + 22 bytes of profile fit the 40 together; one more byte does not.
    EXPECT_TRUE(
        fx.call("profile/upload", a, {{"udid", "a"}, {"profile", std::string(18, 'A')}}).json.contains("lastUlTs"));
    EXPECT_EQ(fx.call("profile/upload", b, {{"udid", "b"}, {"profile", std::string(23, 'B')}}).json,
              json({{"error", {{"code", "62"}}}}));
    EXPECT_TRUE(
        fx.call("profile/upload", b, {{"udid", "b"}, {"profile", std::string(22, 'B')}}).json.contains("lastUlTs"));
    EXPECT_TRUE(
        fx.call("profile/upload", a, {{"udid", "a"}, {"profile", std::string(17, 'C')}}).json.contains("lastUlTs"))
        << "a profile replaced counts once";

    auto submit = [&](const std::string& player) {
        return fx.postForm("/leaderboard",
                           "player=" + player + "&score=5&nonce=1.0&hash=" +
                               gameserver::leaderboardDigest(player, "5", "1.0", gameserver::kDefaultLeaderboardSalt));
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
    EXPECT_EQ(fx.call("profile/download", a, {{"device_udid", "a"}}).json["profile"], std::string(17, 'C'));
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

// Holds the snapshot writer: at its next piece while `hold` is set (at most
// ten seconds), and for `pieceDelay` at every piece.
class SnapshotGate {
public:
    void piece() {
        std::unique_lock<std::mutex> lock(_mutex);
        ++_pieces;
        if (_hold) {
            _inside = true;
            _changed.notify_all();
            _changed.wait_for(lock, std::chrono::seconds(10), [&] { return !_hold; });
            _hold = _inside = false;
            _changed.notify_all();
        }
        const auto delay = _pieceDelay;
        lock.unlock();
        std::this_thread::sleep_for(delay);
    }
    void holdNext() {
        std::lock_guard<std::mutex> lock(_mutex);
        _hold = true;
    }
    void release() {
        std::lock_guard<std::mutex> lock(_mutex);
        _hold = false;
        _changed.notify_all();
    }
    // Slows every piece from now on; pieces() counts from here.
    void slowPieces(std::chrono::milliseconds delay) {
        std::lock_guard<std::mutex> lock(_mutex);
        _pieceDelay = delay;
        _pieces = 0;
    }
    bool inside() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _inside;
    }
    bool waitInside(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, limit, [&] { return _inside; });
    }
    int pieces() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _pieces;
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _hold = false, _inside = false;
    int _pieces = 0;
    std::chrono::milliseconds _pieceDelay{0};
};

gameserver::ServerOptions gatedOptions(const std::shared_ptr<SnapshotGate>& gate, size_t snapshotLogBytes = 0) {
    gameserver::ServerOptions options;
    options.snapshotPiece = [gate] { gate->piece(); };
    options.snapshotLogBytes = snapshotLogBytes;
    return options;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Waits until no snapshot is being written (none has set the log aside).
void waitForNoSnapshot(const std::string& statePath) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 0; i < 200 && fileExists(statePath + ".log.prev"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
}

// A new user with an account: {user, sessionToken, accessToken}.
json playerWithAccount(ServerFixture& fx, long long jewels) {
    json session = fx.newSession();
    fx.call("account/new", session.value("sessionToken", ""),
            {{"jewel_nums", jewels},
             {"perfect_nums", 0},
             {"cum_consume", 0},
             {"cum_charge", 0},
             {"designation_ids", json::array()},
             {"event_ids", json::array()}});
    return session;
}

std::string scoreForm(const std::string& player, const std::string& score) {
    return "player=" + player + "&score=" + score + "&nonce=1.0&hash=" +
           gameserver::leaderboardDigest(player, score, "1.0", gameserver::kDefaultLeaderboardSalt);
}

// A snapshot is written beside the requests: while one is provably under
// way (held at its first user), a read, a write and a leaderboard score are
// answered at once, each write on disk in the log; the snapshot holds the
// state as it was when it began, and a restart has every write once.
TEST_F(GameServerTest, ASnapshotUnderWayHoldsUpNoRequest) {
    auto gate = std::make_shared<SnapshotGate>();
    ASSERT_TRUE(fx.start(gatedOptions(gate, 1))); // every write is followed by a snapshot
    const json reader = playerWithAccount(fx, 500), writer = playerWithAccount(fx, 1000);
    const std::string writerToken = writer["sessionToken"], writerId = writer["user"];
    // The jewels left after an order, or -1 without an answer.
    auto consume = [&](const std::string& order) {
        const json r = fx.call("account/jewelConsume", writerToken, {{"jewel_nums", 1}, {"order_id", order}}).json;
        return r.is_object() ? r.value("jewel_nums", -1LL) : -1LL;
    };
    waitForNoSnapshot(fx.statePath());
    gate->holdNext();
    ASSERT_EQ(consume("before"), 999);
    ASSERT_TRUE(gate->waitInside(std::chrono::seconds(10)));

    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fx.call("account/info", reader["sessionToken"]).json.value("jewel_nums", -1), 500);
    const double readMs = msSince(start);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(consume("while"), 998);
    const double writeMs = msSince(start);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(fx.postForm("/leaderboard", scoreForm("held", "12")).status, 200);
    const double scoreMs = msSince(start);
    EXPECT_TRUE(gate->inside()) << "the snapshot ended before the requests were answered";
    EXPECT_LT(readMs, 2000.0);
    EXPECT_LT(writeMs, 2000.0);
    EXPECT_LT(scoreMs, 2000.0);
    RecordProperty("writeWhileSnapshotMs", std::to_string(writeMs));
    const json onDisk = stateOnDisk(fx.statePath());
    EXPECT_TRUE(onDisk["users"][writerId]["account"]["orders"].contains("while"));
    EXPECT_EQ(onDisk["leaderboard"].value("held", 0), 12);

    gate->release();
    // The state file then holds the state as the snapshot found it.
    json saved;
    for (int i = 0; i < 200; ++i) {
        saved = json::parse(readText(fx.statePath()), nullptr, false);
        if (saved.is_object() && saved["users"][writerId]["account"]["orders"].contains("before")) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(saved["users"][writerId]["account"]["orders"].contains("before"));
    EXPECT_FALSE(saved["users"][writerId]["account"]["orders"].contains("while"));
    EXPECT_EQ(saved["users"][writerId]["account"]["jewel_nums"], 999);

    ASSERT_TRUE(fx.start());
    EXPECT_EQ(consume("while"), 998) << "a re-sent order after the restart";
    EXPECT_EQ(fx.call("product/orderQuery", writerToken, {{"order_id", "before"}}).json["jewel_nums"], 998);
    EXPECT_EQ(fx.postForm("/leaderboard", scoreForm("held", "12")).json, json({{"rank", 1}, {"total", 1}}));
}

// A write to an account of a hundred thousand orders while a snapshot holds
// it makes a copy of the record for the request; that copy holds up no
// other player's request.
TEST_F(GameServerTest, CopyingALargeAccountForASnapshotHoldsUpNoOtherRequest) {
    constexpr int kOrders = 100000;
    json rules = json::parse(testRulesText());
    rules["limits"] = {{"ordersPerPlayer", kOrders + 100}};
    std::ofstream(fx.rulesPath(), std::ios::trunc) << rules.dump();
    fx.stop(); // the state below replaces the one it writes at the stop
    {
        std::ofstream out(fx.statePath(), std::ios::trunc);
        out << "{\"format\":1,\"seq\":1,\"users\":{\"big\":{\"accessToken\":\"big-access\",\"deviceId\":\"\","
            << "\"bindId\":\"\",\"bindPassword\":\"\",\"profileUdid\":\"\",\"lastUlTs\":\"\",\"sessions\":[\"big-"
               "session\"],"
            << "\"profile\":null,\"account\":{\"jewel_nums\":1000,\"perfect_nums\":0,\"cum_consume\":0,"
            << "\"cum_charge\":0,\"invalid_flg\":\"\",\"invalid_res\":\"\",\"designation_ids\":[],\"bosses\":[],"
            << "\"events\":[],\"card\":null,\"pieces\":{},\"orders\":{";
        for (int i = 0; i < kOrders; ++i)
            out << (i ? "," : "") << "\"old-" << i
                << "\":{\"kind\":\"consume\",\"item\":\"\",\"amount\":1,\"ts\":\"20260101000000\"}";
        out << "}}}},\"sessions\":{\"big-session\":\"big\"},\"leaderboard\":{}}";
    }
    auto gate = std::make_shared<SnapshotGate>();
    ASSERT_TRUE(fx.start(gatedOptions(gate, 1))); // every write is followed by a snapshot
    const std::string other = fx.newSession()["sessionToken"];
    waitForNoSnapshot(fx.statePath());
    gate->holdNext();
    ASSERT_EQ(fx.postForm("/leaderboard", scoreForm("start", "1")).status, 200);
    ASSERT_TRUE(gate->waitInside(std::chrono::seconds(10))); // the snapshot holds every record

    std::atomic<bool> done{false};
    std::vector<double> clockMs;
    std::thread clock([&] {
        while (!done) {
            const auto start = std::chrono::steady_clock::now();
            fx.call("sysTime", other);
            clockMs.push_back(msSince(start));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const size_t before = clockMs.size();
    const auto start = std::chrono::steady_clock::now();
    const json r = fx.call("account/jewelConsume", "big-session", {{"jewel_nums", 1}, {"order_id", "new"}}).json;
    const double writeMs = msSince(start);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    done = true;
    clock.join();
    EXPECT_EQ(r.value("jewel_nums", -1), 999) << r.dump();
    EXPECT_TRUE(gate->inside()) << "the snapshot ended before the write";
    gate->release();
    ASSERT_GT(clockMs.size(), before);
    const double worst = *std::max_element(clockMs.begin() + static_cast<long>(before), clockMs.end());
    RecordProperty("largeAccountWriteMs", std::to_string(writeMs));
    RecordProperty("worstOtherRequestMs", std::to_string(worst));
    std::printf("the write on the large account %.1f ms; another player's requests meanwhile at worst %.1f ms\n",
                writeMs, worst);
    // The copy takes most of the write's time; the other player's requests
    // never wait for it.
    EXPECT_LT(worst, std::max(50.0, writeMs / 2));
}

// A snapshot's bytes go straight to the disk, never into the page cache:
// a flush of the log (a journal commit, which with ordered data first writes
// out dirty data of files it allocates blocks for) then has none of the
// snapshot's megabytes to wait for. Held after its first user (an account of
// a hundred thousand orders, megabytes of text), the temporary state file
// has written blocks and not one of them is cached; the finished file is the
// state exactly (no padding left at its end).
TEST_F(GameServerTest, ASnapshotIsWrittenPastThePageCache) {
    {
        const std::string probe = fx.dir() + "direct-probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_DIRECT | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
        ::unlink(probe.c_str());
        if (fd < 0) GTEST_SKIP() << "the test folder's file system takes no direct writes";
    }
    constexpr int kOrders = 100000;
    json rules = json::parse(testRulesText());
    rules["limits"] = {{"ordersPerPlayer", kOrders + 100}};
    std::ofstream(fx.rulesPath(), std::ios::trunc) << rules.dump();
    fx.stop(); // the state below replaces the one it writes at the stop
    {
        std::ofstream out(fx.statePath(), std::ios::trunc);
        out << "{\"format\":1,\"seq\":1,\"users\":{";
        for (const char* id : {"big1", "big2"}) {
            out << (id[3] == '1' ? "" : ",") << "\"" << id << "\":{\"accessToken\":\"" << id
                << "-access\",\"deviceId\":\"\",\"bindId\":\"\",\"bindPassword\":\"\",\"profileUdid\":\"\","
                << "\"lastUlTs\":\"\",\"sessions\":[],\"profile\":null,\"account\":{\"jewel_nums\":1000,"
                << "\"perfect_nums\":0,\"cum_consume\":0,\"cum_charge\":0,\"invalid_flg\":\"\",\"invalid_res\":\"\","
                << "\"designation_ids\":[],\"bosses\":[],\"events\":[],\"card\":null,\"pieces\":{},\"orders\":{";
            for (int i = 0; i < kOrders; ++i)
                out << (i ? "," : "") << "\"old-" << i
                    << "\":{\"kind\":\"consume\",\"item\":\"\",\"amount\":1,\"ts\":\"20260101000000\"}";
            out << "}}}";
        }
        out << "},\"sessions\":{},\"leaderboard\":{}}";
    }
    auto gate = std::make_shared<SnapshotGate>();
    ASSERT_TRUE(fx.start(gatedOptions(gate, 1))); // every write is followed by a snapshot
    waitForNoSnapshot(fx.statePath());
    gate->holdNext();
    ASSERT_EQ(fx.postForm("/leaderboard", scoreForm("held", "7")).status, 200);
    ASSERT_TRUE(gate->waitInside(std::chrono::seconds(10))); // the first user is written

    std::string temp;
    if (DIR* folder = ::opendir(fx.dir().c_str())) {
        while (dirent* entry = ::readdir(folder))
            if (std::string(entry->d_name).rfind("state.json.tmp.", 0) == 0) temp = fx.dir() + entry->d_name;
        ::closedir(folder);
    }
    ASSERT_FALSE(temp.empty()) << "no snapshot under way";
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The blocks written so far: a megabyte of text does not reach the disk
    // until the next megabyte is made, so the first two are there for sure.
    const size_t kWritten = 2u << 20;
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    ASSERT_GE(static_cast<size_t>(st.st_blocks) * 512, kWritten);
    void* mapped = ::mmap(nullptr, kWritten, PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    std::vector<unsigned char> resident(kWritten / static_cast<size_t>(::sysconf(_SC_PAGESIZE)));
    ASSERT_EQ(::mincore(mapped, kWritten, resident.data()), 0);
    const long cached = std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
    ::munmap(mapped, kWritten);
    EXPECT_EQ(cached, 0) << "pages of the snapshot under way in the page cache, of " << resident.size();
    // (Read only now: a read goes through the cache.)
    std::string start(16, '\0');
    EXPECT_EQ(::pread(fd, start.data(), start.size(), 0), 16);
    EXPECT_EQ(start, "{\"format\":1,\"seq");
    ::close(fd);
    gate->release();

    waitForNoSnapshot(fx.statePath());
    json saved;
    for (int i = 0; i < 200; ++i) {
        saved = json::parse(readText(fx.statePath()), nullptr, false);
        if (saved.is_object() && saved["leaderboard"].contains("held")) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(saved.is_object()) << "the state file is not JSON alone";
    EXPECT_EQ(saved["leaderboard"].value("held", 0), 7);
    for (const char* id : {"big1", "big2"}) EXPECT_EQ(saved["users"][id]["account"]["orders"].size(), size_t(kOrders));
}

// A stop abandons a snapshot under way instead of waiting for it: the log
// already holds every change acknowledged, so the old state file and the
// logs beside it keep them all for the next start.
TEST_F(GameServerTest, AStopAbandonsASnapshotUnderWayAndKeepsWhatItAcknowledged) {
    auto gate = std::make_shared<SnapshotGate>();
    ASSERT_TRUE(fx.start(gatedOptions(gate, 1)));
    // A state above the size a stop writes whole, and users enough that a
    // snapshot slowed at each one takes seconds.
    const json owner = playerWithAccount(fx, 1000);
    const std::string token = owner["sessionToken"];
    const std::string profile(9u << 20, 'S');
    ASSERT_TRUE(fx.call("profile/upload", token, {{"udid", "a"}, {"profile", profile}}).json.contains("lastUlTs"));
    std::vector<json> others;
    for (int i = 0; i < 80; ++i) others.push_back(fx.newSession());
    waitForNoSnapshot(fx.statePath());
    gate->slowPieces(std::chrono::milliseconds(50));
    EXPECT_EQ(fx.call("account/jewelConsume", token, {{"jewel_nums", 7}, {"order_id", "last"}}).json["jewel_nums"],
              993);
    for (int i = 0; i < 200 && gate->pieces() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(gate->pieces(), 0) << "no snapshot began";

    const auto start = std::chrono::steady_clock::now();
    fx.stop();
    const double stopMs = msSince(start);
    RecordProperty("stopMs", std::to_string(stopMs));
    EXPECT_LT(stopMs, 2000.0) << "the stop waited for the snapshot (" << gate->pieces() << " users written)";
    EXPECT_LT(gate->pieces(), 70) << "the snapshot ran to its end";

    ASSERT_TRUE(fx.start());
    EXPECT_EQ(jewelsOf(token), 993);
    EXPECT_TRUE(fx.call("profile/download", token, {{"device_udid", "a"}}).json["profile"] == profile);
    for (const json& other : others) EXPECT_EQ(fx.newSession(other["accessToken"])["user"], other["user"]);
}

// A start after a stop that left its changes to the log listens first and
// folds the log into the state file beside the requests: it answers while
// the fold is provably under way, and once it is done the state file holds
// every change once.
TEST_F(GameServerTest, AStartListensBeforeItFoldsTheLog) {
    const json owner = playerWithAccount(fx, 1000);
    const std::string token = owner["sessionToken"], id = owner["user"];
    const std::string profile(9u << 20, 'F'); // above the size a stop writes whole
    ASSERT_TRUE(fx.call("profile/upload", token, {{"udid", "a"}, {"profile", profile}}).json.contains("lastUlTs"));
    EXPECT_EQ(fx.call("account/jewelConsume", token, {{"jewel_nums", 1}, {"order_id", "a"}}).json["jewel_nums"], 999);
    EXPECT_EQ(fx.call("account/jewelConsume", token, {{"jewel_nums", 1}, {"order_id", "b"}}).json["jewel_nums"], 998);
    EXPECT_EQ(fx.postForm("/leaderboard", scoreForm("folded", "40")).status, 200);
    fx.stop();
    ASSERT_GT(readText(fx.statePath() + ".log").size(), 0u) << "the stop wrote the state whole";

    auto gate = std::make_shared<SnapshotGate>();
    gate->holdNext();
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(fx.start(gatedOptions(gate)));
    const double startMs = msSince(start);
    RecordProperty("startMs", std::to_string(startMs));
    // The fold is held up to ten seconds: a start that folds first takes
    // that long; one that listens first takes what reading the state takes.
    EXPECT_LT(startMs, 5000.0) << "the start folded the log before it listened";
    ASSERT_TRUE(gate->waitInside(std::chrono::seconds(10))) << "no fold after the start";
    EXPECT_EQ(jewelsOf(token), 998);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(fx.call("account/jewelConsume", token, {{"jewel_nums", 1}, {"order_id", "c"}}).json["jewel_nums"], 997);
    EXPECT_LT(msSince(start), 2000.0);
    EXPECT_TRUE(gate->inside());
    gate->release();

    json saved;
    for (int i = 0; i < 400; ++i) {
        saved = json::parse(readText(fx.statePath()), nullptr, false);
        if (saved.is_object() && saved["users"][id]["account"]["orders"].contains("b")) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(saved["users"][id]["account"]["jewel_nums"], 998) << "the fold holds the state as the start read it";
    EXPECT_TRUE(saved["users"][id]["profile"] == profile);
    EXPECT_EQ(saved["leaderboard"].value("folded", 0), 40);
    ASSERT_TRUE(fx.start()); // again, on the folded state and what came after
    EXPECT_EQ(jewelsOf(token), 997);
    for (const char* order : {"a", "b", "c"})
        EXPECT_EQ(fx.call("account/jewelConsume", token, {{"jewel_nums", 1}, {"order_id", order}}).json["jewel_nums"],
                  997)
            << "order " << order << " charged twice";
    EXPECT_EQ(fx.postForm("/leaderboard", scoreForm("folded", "40")).json, json({{"rank", 1}, {"total", 1}}));
    EXPECT_TRUE(fx.call("profile/download", token, {{"device_udid", "a"}}).json["profile"] == profile);
}

// A profile's log line names a file of its own, written before it: a large
// profile never lengthens the flush that other players' lines wait for. A
// restart reads it back, a snapshot takes it in (the file then goes), and a
// log of an older server, holding a profile itself, still loads.
TEST_F(GameServerTest, AProfileIsLoggedByAFileOfItsOwnAndAnOlderLogStillLoads) {
    const std::string token = fx.newSession()["sessionToken"];
    const std::string logPath = fx.statePath() + ".log", folder = fx.statePath() + ".profiles";
    auto files = [&] {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (dirent* entry = ::readdir(dir))
                if (entry->d_name[0] != '.') names.push_back(entry->d_name);
            ::closedir(dir);
        }
        return names;
    };
    const std::string profile(1u << 20, 'L');
    const size_t before = readText(logPath).size();
    ASSERT_TRUE(fx.call("profile/upload", token, {{"udid", "a"}, {"profile", profile}}).json.contains("lastUlTs"));
    const size_t line = readText(logPath).size() - before;
    EXPECT_GT(line, 0u);
    EXPECT_LT(line, 1024u) << "the profile went into the log";
    const std::vector<std::string> written = files();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(readText(folder + "/" + written[0]), json(profile).dump());
    struct stat st {};
    ASSERT_EQ(::stat((folder + "/" + written[0]).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(fx.start());
    EXPECT_TRUE(fx.call("profile/download", token, {{"device_udid", "a"}}).json["profile"] == profile);
    fx.stop(); // a small state is written whole
    EXPECT_EQ(files(), std::vector<std::string>()) << "a profile the state file holds kept its file";
    EXPECT_TRUE(json::parse(readText(fx.statePath()))["users"].begin().value()["profile"] == profile);

    // The state and log of an older server: the profile in the line itself.
    std::ofstream(fx.statePath(), std::ios::trunc) << json({{"format", 1},
                                                            {"seq", 1},
                                                            {"users",
                                                             {{"old",
                                                               {{"accessToken", "old-access"},
                                                                {"deviceId", ""},
                                                                {"bindId", ""},
                                                                {"bindPassword", ""},
                                                                {"profileUdid", ""},
                                                                {"lastUlTs", ""},
                                                                {"sessions", {"old-session"}},
                                                                {"account", nullptr},
                                                                {"profile", nullptr}}}}},
                                                            {"sessions", {{"old-session", "old"}}},
                                                            {"leaderboard", json::object()}})
                                                          .dump();
    std::ofstream(logPath, std::ios::trunc) << "{\"n\":2,\"p\":{\"old\":\"b2xkZXI=\"}}\n";
    ASSERT_TRUE(fx.start());
    EXPECT_EQ(fx.call("profile/download", "old-session", {{"device_udid", "a"}}).json["profile"], "b2xkZXI=");

    // Profile files never pile up: their bytes count with the log's towards
    // the next snapshot (past 8 MiB here), which takes them in.
    for (char c = 'A'; c < 'G'; ++c)
        EXPECT_TRUE(fx.call("profile/upload", "old-session", {{"udid", "a"}, {"profile", std::string(2u << 20, c)}})
                        .json.contains("lastUlTs"));
    for (int i = 0; i < 200 && files().size() > 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_LE(files().size(), 4u) << "six profiles of 2 MB left their files";
    EXPECT_TRUE(stateOnDisk(fx.statePath())["users"]["old"]["profile"] == std::string(2u << 20, 'F'));
}

// A small profile is kept in its log line, a large one in a file of its own
// (the line names it): a table of sizes about the bound of 64 KB of text.
// Each is read back after a restart, and the folder holds only the files of
// the large ones.
TEST_F(GameServerTest, SmallProfilesStayInTheLogLineAndLargeOnesGetFiles) {
    const std::string logPath = fx.statePath() + ".log", folder = fx.statePath() + ".profiles";
    auto fileCount = [&] {
        size_t n = 0;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (dirent* entry = ::readdir(dir)) n += entry->d_name[0] != '.';
            ::closedir(dir);
        }
        return n;
    };
    struct Case {
        size_t bytes;
        bool filed;
    };
    // The bound counts the profile's JSON text, with its two quotes.
    const std::vector<Case> cases = {
        {100, false}, {4096, false}, {65534, false}, {65535, true}, {300000, true},
    };
    std::vector<std::string> tokens;
    size_t files = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes");
        const std::string token = fx.newSession()["sessionToken"];
        tokens.push_back(token);
        const size_t before = readText(logPath).size();
        ASSERT_TRUE(fx.call("profile/upload", token, {{"udid", "a"}, {"profile", std::string(c.bytes, 'q')}})
                        .json.contains("lastUlTs"));
        const size_t line = readText(logPath).size() - before;
        files += c.filed;
        EXPECT_EQ(fileCount(), files);
        if (c.filed)
            EXPECT_LT(line, 1024u) << "the profile went into the log";
        else
            EXPECT_GT(line, c.bytes) << "the line does not hold the profile";
    }
    ASSERT_TRUE(fx.start());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(fx.call("profile/download", tokens[i], {{"device_udid", "a"}}).json.value("profile", ""),
                  std::string(cases[i].bytes, 'q'))
            << cases[i].bytes << " bytes";
}

// The state as a whole has a byte limit beside the limits of each kind: a
// request that adds to a full state (a user, an order, a larger profile, a
// leaderboard name) is refused with its own code, what is there stays, a
// smaller profile makes room again, and a restart counts the state alike.
TEST_F(GameServerTest, TheWholeStateStaysWithinItsByteLimit) {
    json rules = json::parse(testRulesText());
    rules["limits"] = {{"stateBytes", 40000}};
    std::ofstream(fx.rulesPath(), std::ios::trunc) << rules.dump();
    ASSERT_TRUE(fx.start());
    const json owner = playerWithAccount(fx, 1000);
    std::string token = owner["sessionToken"];
    const json full = json({{"error", {{"code", "63"}}}});
    auto upload = [&](size_t bytes) {
        return fx.call("profile/upload", token, {{"udid", "a"}, {"profile", std::string(bytes, 'P')}}).json;
    };
    auto consume = [&](const std::string& order) {
        return fx.call("account/jewelConsume", token, {{"jewel_nums", 1}, {"order_id", order}}).json;
    };
    auto stored = [&] { return fx.call("profile/download", token, {{"device_udid", "a"}}).json.value("profile", ""); };
    EXPECT_EQ(upload(50000), full);
    EXPECT_TRUE(upload(20000).contains("lastUlTs"));
    EXPECT_EQ(consume("o1")["jewel_nums"], 999);
    int added = 0;
    json refused;
    for (; added < 400; ++added) {
        refused = fx.post("newSession", {{"accessToken", ""}}).json;
        if (refused.contains("error")) break;
    }
    EXPECT_EQ(refused, full);
    EXPECT_GT(added, 10);
    // The largest profile that fits fills the state to the byte.
    size_t fits = 0, over = 40001;
    while (over - fits > 1) {
        const size_t size = (fits + over) / 2;
        const json r = upload(size);
        (r.contains("lastUlTs") ? fits : over) = size;
        ASSERT_TRUE(r.contains("lastUlTs") || r == full) << r.dump();
    }
    ASSERT_GT(fits, 1000u);
    EXPECT_EQ(stored().size(), fits);
    EXPECT_TRUE(upload(fits).contains("lastUlTs")) << "a profile of the same size still passes";
    EXPECT_EQ(upload(fits + 1), full);
    EXPECT_EQ(stored().size(), fits) << "a refused profile replaced the stored one";
    EXPECT_EQ(consume("o2"), full);
    EXPECT_EQ(consume("o1")["jewel_nums"], 999) << "a re-sent order is still answered";
    HttpResult name = fx.postForm("/leaderboard", scoreForm("newcomer", "3"));
    EXPECT_EQ(name.status, 403);
    EXPECT_EQ(name.json, full);
    EXPECT_EQ(fx.newSession(), full);
    // A known user still comes back: with no room for another session, its
    // oldest one ends for the new one.
    const json back = fx.newSession(owner["accessToken"]);
    EXPECT_EQ(back["user"], owner["user"]) << "known users still come back";
    EXPECT_EQ(fx.call("sysTime", token).json, json({{"error", {{"code", "40"}}}}));
    token = back.value("sessionToken", "");

    EXPECT_TRUE(upload(fits - 500).contains("lastUlTs")) << "a smaller profile is taken";
    EXPECT_EQ(consume("o2")["jewel_nums"], 998);
    EXPECT_EQ(fx.postForm("/leaderboard", scoreForm("newcomer", "3")).status, 200);

    // A restart counts the state it read alike: the room left is under
    // 500 bytes.
    ASSERT_TRUE(fx.start());
    EXPECT_EQ(upload(fits + 100), full);
    EXPECT_TRUE(upload(fits - 400).contains("lastUlTs"));
}

// Whatever fills the state (new users, their logins, binds, the sessions the
// state file lists apart), the file written stays within the limit, and a
// known user with a session still comes back once it is full.
TEST_F(GameServerTest, TheStateFileStaysWithinItsByteLimitWhateverFillsIt) {
    constexpr long long kLimit = 60000;
    json rules = json::parse(testRulesText());
    rules["limits"] = {{"stateBytes", kLimit}};
    std::ofstream(fx.rulesPath(), std::ios::trunc) << rules.dump();
    ASSERT_TRUE(fx.start());
    const json full = json({{"error", {{"code", "63"}}}});
    std::vector<json> known;
    for (int i = 0; i < 1000; ++i) {
        const json session = fx.post("newSession", {{"accessToken", ""}}).json;
        if (session.contains("error")) {
            EXPECT_EQ(session, full);
            break;
        }
        known.push_back(session);
    }
    ASSERT_GT(known.size(), 20u);
    // Logins and binds of the users the state holds: each adds a session or
    // an address, until there is no room.
    int loginsRefused = 0, bindsRefused = 0, bindsTaken = 0;
    for (size_t i = 0; i < known.size(); ++i) {
        for (int k = 0; k < 8; ++k) {
            const json again = fx.newSession(known[i]["accessToken"]);
            if (again.contains("error")) {
                EXPECT_EQ(again, full);
                ++loginsRefused;
            } else {
                EXPECT_EQ(again["user"], known[i]["user"]);
            }
        }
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
    }
    EXPECT_EQ(loginsRefused, 0) << "a known user with a session was kept out";
    EXPECT_GT(bindsRefused, 0);
    EXPECT_GT(bindsTaken, 0);
    fx.stop(); // a small state is written whole
    const long long written = static_cast<long long>(readText(fx.statePath()).size());
    RecordProperty("stateFileBytes", std::to_string(written));
    EXPECT_LE(written, kLimit);
    EXPECT_GT(written, kLimit * 9 / 10) << "the count of the state is far above what the file holds";
}

// A change's log line carries what changed, not the whole record: an order
// on an account holding hundreds writes about as much as the first one, and
// a restart reads every order back.
TEST_F(GameServerTest, AnOrderLogsItselfNotTheAccountsOtherOrders) {
    const std::string token = fx.newPlayer(100000);
    const std::string logPath = fx.statePath() + ".log";
    auto consume = [&](int n) {
        return fx.call("account/jewelConsume", token, {{"jewel_nums", 1}, {"order_id", "order" + std::to_string(n)}});
    };
    auto logBytes = [&] { return readText(logPath).size(); };
    size_t before = logBytes();
    consume(0);
    const size_t first = logBytes() - before;
    for (int n = 1; n < 300; ++n) consume(n);
    before = logBytes();
    EXPECT_EQ(consume(300).json["jewel_nums"], 100000 - 301);
    const size_t last = logBytes() - before;
    EXPECT_GT(last, 0u);
    EXPECT_LT(last, first + 64) << "first line " << first << " bytes";
    ASSERT_TRUE(fx.start());
    EXPECT_EQ(consume(0).json["jewel_nums"], 100000 - 301) << "a re-sent order after the restart";
    EXPECT_EQ(fx.call("product/orderQuery", token, {{"order_id", "order150"}}).json["jewel_nums"], 100000 - 301);
    EXPECT_EQ(consume(301).json["jewel_nums"], 100000 - 302);
}

// A rank is found in the ordered scores, not by a pass over every name: at
// 100,000 names a submission costs about what it costs at a hundred.
TEST_F(GameServerTest, ARankAmongAHundredThousandNamesCostsAboutWhatItDoesAmongAHundred) {
    auto submit = [&](const std::string& player, long long score) {
        const std::string s = std::to_string(score);
        return fx.postForm("/leaderboard",
                           "player=" + player + "&score=" + s + "&nonce=1.0&hash=" +
                               gameserver::leaderboardDigest(player, s, "1.0", gameserver::kDefaultLeaderboardSalt));
    };
    // Milliseconds of a submission among `names` names
    // scored 0, 1, ... names - 1.
    auto fastestAmong = [&](int names) {
        fx.stop();
        json board = json::object();
        for (int i = 0; i < names; ++i) board["p" + std::to_string(i)] = i;
        std::ofstream(fx.statePath()) << json({{"format", 1},
                                               {"seq", 1},
                                               {"users", json::object()},
                                               {"sessions", json::object()},
                                               {"leaderboard", board}})
                                             .dump();
        std::remove((fx.statePath() + ".log").c_str());
        EXPECT_TRUE(fx.start());
        EXPECT_EQ(submit("middle", names / 2).json, json({{"rank", names - names / 2}, {"total", names + 1}}));
        std::vector<double> ms;
        // Scores below the best: nothing to write, the rank is the cost.
        for (int i = 0; i < 60; ++i) {
            auto start = std::chrono::steady_clock::now();
            submit("p" + std::to_string(names - 1), i);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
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
    fx.call("profile/upload", gone["sessionToken"], {{"udid", "a"}, {"profile", "Z29uZQ=="}});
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
    fx.stop();
    json state = json::parse(readText(fx.statePath()));
    EXPECT_FALSE(state["users"].contains(gone["user"].get<std::string>()));
    EXPECT_TRUE(state["users"].contains(bound["user"].get<std::string>()));
    EXPECT_EQ(readText(fx.statePath()).find("Z29uZQ=="), std::string::npos);
}

// Without a rules file the server knows the fixed activities the game ships,
// so every shipped fixed event can be finished and pays its jewels.
TEST_F(GameServerTest, TheBuiltInRulesFinishTheShippedFixedEvents) {
    gameserver::GameServer builtIn(optionsFor(fx.dir() + "builtin.json", ""));
    ASSERT_TRUE(builtIn.start());
    auto post = [&](const std::string& path, json body) {
        return httpRequest("POST", builtIn.baseUrl() + "/" + path, body.dump(), "application/json").json;
    };
    json session = post("newSession", {{"accessToken", ""}});
    const std::string token = session["sessionToken"];
    auto call = [&](const std::string& path, json body) {
        body["sessionToken"] = token;
        body["gameId"] = "0001";
        return post(path, body);
    };
    call("account/new", {{"jewel_nums", 0},
                         {"perfect_nums", 0},
                         {"cum_consume", 0},
                         {"cum_charge", 0},
                         {"designation_ids", json::array()},
                         {"event_ids", json::array()}});
    json shipped = json::parse(readText(GAME_FIXED_ACTIVITY_FILE));
    size_t finished = 0;
    long long jewels = 0;
    for (const auto& activity : shipped["fixedActivity"])
        for (const auto& event : activity["events"]) {
            SCOPED_TRACE(event["id"].get<std::string>());
            for (const auto& award : json::parse(event["award"].get<std::string>()))
                if (award["type"] == 5) jewels += award["num"].get<long long>();
            json r = call("event/finish", {{"eventId", event["id"]}});
            ASSERT_FALSE(r.contains("error")) << r.dump();
            EXPECT_EQ(r["jewel_nums"], jewels);
            ++finished;
        }
    EXPECT_GT(finished, 0u);
}

// The state's temporary is a fresh file made exclusively: a stale one, or a
// link left where it used to be, is neither reused nor followed, and the
// state and its log stay readable by their owner only.
TEST_F(GameServerTest, TheStateStaysOwnerOnlyWhateverLiesBesideIt) {
    fx.stop();
    const std::string outside = fx.dir() + "outside.txt";
    std::ofstream(outside) << "untouched";
    ::chmod(outside.c_str(), 0644);
    ASSERT_EQ(::symlink(outside.c_str(), (fx.statePath() + ".tmp").c_str()), 0);
    // A temporary a killed server left (its name has six letters after
    // ".tmp."), and a file of the same pattern that is a link.
    std::ofstream(fx.statePath() + ".tmp.Ab3dEf") << "old";
    ASSERT_EQ(::symlink(outside.c_str(), (fx.statePath() + ".tmp.LinkEd").c_str()), 0);
    ASSERT_TRUE(fx.start());
    json owner = fx.newSession();
    fx.call("profile/upload", owner["sessionToken"], {{"udid", "a"}, {"profile", "c2VjcmV0"}});
    fx.stop(); // writes the whole state again
    ASSERT_TRUE(fx.start());
    EXPECT_EQ(fx.call("profile/download", owner["sessionToken"], {{"device_udid", "a"}}).json["profile"], "c2VjcmV0");
    fx.stop();
    EXPECT_EQ(readText(outside), "untouched");
    struct stat left {};
    EXPECT_NE(::lstat((fx.statePath() + ".tmp.Ab3dEf").c_str(), &left), 0) << "a stale temporary stayed";
    EXPECT_EQ(::lstat((fx.statePath() + ".tmp.LinkEd").c_str(), &left), 0) << "a link was taken for a temporary";
    for (const auto& path : {fx.statePath(), fx.statePath() + ".log"}) {
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << path;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
    }
    // A link in place of the log is not followed: the start is refused.
    ASSERT_EQ(::unlink((fx.statePath() + ".log").c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (fx.statePath() + ".log").c_str()), 0);
    gameserver::GameServer linked(optionsFor(fx.statePath(), fx.rulesPath()));
    std::string error;
    EXPECT_FALSE(linked.start(&error));
    EXPECT_NE(error.find("log"), std::string::npos) << error;
    EXPECT_EQ(readText(outside), "untouched");
}

// The texts the game shows for the server's codes come from the game's
// table alone: the server's list of codes names the paths each code is
// answered on, and the game's table has a text for every one of them, the
// same text for a code on every path.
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

} // namespace
} // namespace gx::test
