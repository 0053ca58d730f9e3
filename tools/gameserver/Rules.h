#pragma once
// Prices and rewards of the local game server: built-in defaults, each
// replaced by the member of the same name in a rules file.

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gameserver {

struct EventRule {
    std::string id;
    long long jewels = 0;                    // awards of type 5
    std::map<std::string, long long> pieces; // awards of type 6, by piece id
    int conditionType = 0;
    long long standard = 0;
    std::shared_ptr<nlohmann::json> object; // the event as the game reads it
    std::string nextId;                     // the event whose "preEventId" is this one
};

struct Rules {
    long long tenAwardJewels = 1;
    int expireUnboundDays = 90; // users never bound and not seen this long are removed; 0: never
    // Bound users can come back on any device with their address and
    // password, so they are kept; a maintainer may remove those not seen
    // this long (0: never).
    int expireBoundDays = 0;
    // How far the state may grow; past each, the request is refused with
    // its own error code.
    struct Limits {
        long long users = 100000;               // new users: "newSession" refused
        long long ordersPerPlayer = 10000;      // charges kept per account
        long long leaderboardEntries = 1000000; // names on the leaderboard
        long long profileBytes = 256ll << 20;   // all stored profiles together
        // The whole state as the state file holds it: records with their
        // orders, profiles and leaderboard names together.
        long long stateBytes = 512ll << 20;
    } limits;
    long long monthlyCardDailyJewels = 10;
    int monthlyCardDays = 30;
    std::map<std::string, long long> designationJewels; // designation id -> reward
    struct AreaReward {
        long long jewels = 0;
        std::map<std::string, long long> pieces;
    };
    std::map<std::string, AreaReward> bossRewards;      // "map1".."map4"
    std::map<std::string, long long> pieceExchangeCost; // piece id -> pieces taken
    long long pieceGetMax = 100;                        // most pieces one "piece/get" may add
    struct Product {
        long long price = 0;
        bool monthlyCard = false;
    };
    std::map<std::string, Product> products;
    std::shared_ptr<nlohmann::json> gifts; // array of {"id", "rem_from_sale_ts"}
    std::string noticeText;
    std::shared_ptr<nlohmann::json> activities; // served by "event/list"
    std::shared_ptr<nlohmann::json> adLimits;   // the eight advertising limits
    std::map<std::string, EventRule> events;    // every event of the activities and fixed activities

    // The built-in rules.
    static Rules defaults();
    // Reads a rules file over the defaults. False with a reason when the file
    // is missing, not JSON, names an unknown member or holds a wrong value.
    static bool load(const std::string& path, Rules& out, std::string& error);
    // Applies a parsed rules object over this one (same checks as load).
    bool apply(const nlohmann::json& rules, std::string& error);
};

// The built-in rules as a rules file (a starting point for one's own).
const char* defaultRulesText();

// The piece ids and designation ids the game knows.
const std::vector<std::string>& pieceIds();
const std::vector<std::string>& designationIds();

} // namespace gameserver
