/*
 * Turns a JSON rules object into the values the game server runs by, and refuses it with a
 * readable error if a checked member is wrong. Rules::apply is the centre: it checks each known
 * member and overlays it on the current rules, so a member that is left out keeps its value.
 * Rules::defaults runs the built-in JSON through apply on a fresh object, and Rules::load runs a
 * file through apply on top of those defaults, so both pass the same checks. The helpers report
 * failure by returning false with the error text set, and may leave their output half filled,
 * which is harmless because apply works on a copy that it commits at the very end.
 */
#include "tools/gameserver/Rules.h"

#include "ShippedFixedActivity.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace gameserver {

using json = nlohmann::json;

namespace {

// The built-in rules, in the form of a rules file. Jewel prices of the
// premium items follow the game's catalogue; the upgrade steps that several
// items share carry the price of the common case. The summons and the black
// market's offers cost what the game shows on their buttons and cards (one
// product per accessory card, one per zombie part and tier).
const char* const kDefaultRules = R"({
  "tenAwardJewels": 1,
  "expireUnboundDays": 90,
  "expireBoundDays": 0,
  "limits": {"users": 100000, "ordersPerPlayer": 10000, "leaderboardEntries": 1000000, "profileBytes": 268435456,
             "stateBytes": 536870912},
  "monthlyCard": {"dailyJewels": 10, "days": 30},
  "designations": {
    "designation0001": 10, "designation0002": 10, "designation0003": 10, "designation0004": 10,
    "designation0005": 10, "designation0006": 10, "designation0007": 10, "designation0008": 10,
    "designation0009": 10, "designation0010": 10, "designation0011": 10, "designation0012": 10,
    "designation0013": 10, "designation0014": 10, "designation0015": 10, "designation0016": 10,
    "designation0017": 10
  },
  "bossRewards": {
    "map1": {"jewels": 20}, "map2": {"jewels": 30}, "map3": {"jewels": 40},
    "map4": {"jewels": 50, "pieces": {"piece0003": 10}}
  },
  "pieceExchange": {"piece0001": 10, "piece0002": 10, "piece0003": 10, "piece0004": 10},
  "pieceGetMax": 100,
  "products": {
    "product0001": {"price": 80}, "product0002": {"price": 300}, "product0003": {"price": 110},
    "product0004": {"price": 1000}, "product0005": {"price": 350}, "product0006": {"price": 250},
    "product0007": {"price": 500}, "product0008": {"price": 200}, "product0009": {"price": 200},
    "product0010": {"price": 400}, "product0011": {"price": 500}, "product0012": {"price": 150},
    "product0013": {"price": 1000}, "product0014": {"price": 60}, "product0015": {"price": 300},
    "product0016": {"price": 1500}, "product0017": {"price": 800}, "product0018": {"price": 700},
    "product0019": {"price": 400},
    "product0031": {"price": 5}, "product0032": {"price": 5}, "product0033": {"price": 15},
    "product0034": {"price": 10}, "product0035": {"price": 15}, "product0036": {"price": 25},
    "product0037": {"price": 20}, "product0038": {"price": 30}, "product0039": {"price": 15},
    "product0061": {"price": 60}, "product0062": {"price": 580}, "product0063": {"price": 290},
    "product0080": {"price": 10}, "product0081": {"price": 25}, "product0082": {"price": 50},
    "product0083": {"price": 15}, "product0084": {"price": 20}, "product0085": {"price": 12},
    "product0086": {"price": 60}, "product0087": {"price": 20}, "product0088": {"price": 30},
    "product0089": {"price": 50}, "product0090": {"price": 20}, "product0091": {"price": 30},
    "product0092": {"price": 50}, "product0093": {"price": 20}, "product0094": {"price": 30},
    "product0095": {"price": 50}, "product0096": {"price": 20}, "product0097": {"price": 30},
    "product0098": {"price": 50}, "product0099": {"price": 25}, "product0100": {"price": 18},
    "product0101": {"price": 30}, "product0102": {"price": 25}, "product0103": {"price": 120},
    "product0104": {"price": 90}, "product0105": {"price": 60}, "product0106": {"price": 80},
    "product0107": {"price": 120}, "product0108": {"price": 160},
    "product0051": {"price": 800}, "product0052": {"price": 800}, "product0053": {"price": 800},
    "product0054": {"price": 500}, "product0055": {"price": 800},
    "product0201": {"price": 20}, "product0202": {"price": 30}, "product0203": {"price": 120},
    "product0204": {"price": 380}, "product0205": {"price": 120}, "product0206": {"price": 400},
    "product0207": {"price": 10}, "product0208": {"price": 20}, "product0209": {"price": 80},
    "product0210": {"price": 240}, "product0211": {"price": 120}, "product0212": {"price": 400},
    "product0213": {"price": 20}, "product0214": {"price": 30}, "product0215": {"price": 90},
    "product0216": {"price": 240}, "product0217": {"price": 120}, "product0218": {"price": 400},
    "product0219": {"price": 30}, "product0220": {"price": 50}, "product0221": {"price": 120},
    "product0222": {"price": 280}, "product0223": {"price": 120}
  },
  "gifts": [],
  "notice": "",
  "activities": [],
  "fixedActivity": [],
  "adLimits": {
    "frequencyMap": 3600, "limitPerDayMap": 6, "frequencySqueezer": 3600, "limitPerDaySqueezer": 3,
    "needShowOneYuanPackage": 0, "needCheckSaveData": 0, "needCheckServerTime": 0, "chanceADchance": 10
  }
})";

// The member names apply accepts under "adLimits". A name has to be listed here before a rules
// file can set it, otherwise the whole file is refused.
const char* const kAdLimitNames[] = {"frequencyMap",        "limitPerDayMap",         "frequencySqueezer",
                                     "limitPerDaySqueezer", "needShowOneYuanPackage", "needCheckSaveData",
                                     "needCheckServerTime", "chanceADchance"};

// Takes a JSON whole number from 0 to max and leaves out untouched on failure, so callers can pass
// a field that already holds a default. The type check refuses 3.0 and "3" as well as null. The
// default ceiling is 2147483647, and callers with wider or narrower ranges pass their own.
bool amount(const json& v, long long& out, long long max = std::numeric_limits<int32_t>::max()) {
    if (!v.is_number_integer()) return false;
    long long n = v.get<long long>();
    if (n < 0 || n > max) return false;
    out = n;
    return true;
}

// Keeps misspelled piece ids out of the maps by comparing with the one list in pieceIds, which
// readEvent also indexes.
bool isPiece(const std::string& id) {
    for (const auto& p : pieceIds())
        if (p == id) return true;
    return false;
}

// Reads {"piece0001": n, ...}.
bool readPieces(const json& v, std::map<std::string, long long>& out, std::string& error, const std::string& where) {
    // Checked before iterating, because the keys of the iterator used below exist for objects
    // alone.
    if (!v.is_object()) {
        error = where + " must be an object of piece ids";
        return false;
    }
    // The given object replaces the old map as a whole. With {"piece0001": 5} the other three
    // pieces end up with no entry rather than with their former amounts.
    out.clear();
    for (auto it = v.begin(); it != v.end(); ++it) {
        long long n;
        if (!isPiece(it.key()) || !amount(it.value(), n)) {
            error = where + ": bad piece entry \"" + it.key() + "\"";
            return false;
        }
        out[it.key()] = n;
    }
    return true;
}

// Like readPieces but without a check of the keys, so a caller that needs known ids has to test
// them afterwards, as apply does for the designations.
bool readAmountMap(const json& v, std::map<std::string, long long>& out, std::string& error, const std::string& where) {
    if (!v.is_object()) {
        error = where + " must be an object";
        return false;
    }
    out.clear();
    for (auto it = v.begin(); it != v.end(); ++it) {
        long long n;
        if (!amount(it.value(), n)) {
            error = where + ": \"" + it.key() + "\" must be a whole number from 0";
            return false;
        }
        out[it.key()] = n;
    }
    return true;
}

// One event in the form the game reads: "award" and "condition" are JSON texts.
bool readEvent(const json& e, EventRule& rule, std::string& error) {
    if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || e["id"].get<std::string>().empty()) {
        error = "an event needs a text \"id\"";
        return false;
    }
    rule.id = e["id"].get<std::string>();
    // A full copy of the event is kept because apply later reads "preEventId" from it, a member
    // that is not checked here.
    rule.object = std::make_shared<json>(e);
    const std::string where = "event " + rule.id;
    if (!e.contains("award") || !e["award"].is_string() || !e.contains("condition") || !e["condition"].is_string()) {
        error = where + ": \"award\" and \"condition\" must be JSON texts";
        return false;
    }
    // With exceptions turned off, a malformed text yields a discarded value, which becomes an
    // ordinary error message instead of a throw.
    json award = json::parse(e["award"].get<std::string>(), nullptr, false);
    if (award.is_discarded() || !(award.is_array() || award.is_object())) {
        error = where + ": \"award\" is not a JSON object or array";
        return false;
    }
    // A single award object is wrapped into an array of one, since looping over the object itself
    // would visit its member values instead of the award.
    if (award.is_object()) award = json::array({award});
    for (const auto& a : award) {
        if (!a.is_object()) {
            error = where + ": an award is not an object";
            return false;
        }
        // A missing or non-integer type counts as 0, which adds nothing to the totals. Types other
        // than 5 and 6 are accepted in the same way, although their "num" still has to be valid.
        long long type = a.contains("type") && a["type"].is_number_integer() ? a["type"].get<long long>() : 0;
        long long num = 0;
        if (a.contains("num") && !amount(a["num"], num)) {
            error = where + ": award \"num\" must be a whole number from 0";
            return false;
        }
        // Awards of one kind add up. The text
        // [{"type":5,"num":20},{"type":5,"num":10},{"type":6,"subType":2,"num":3}] adds 30 to the
        // jewels and 3 to piece0002.
        if (type == 5) rule.jewels += num;
        if (type == 6) {
            long long sub =
                a.contains("subType") && a["subType"].is_number_integer() ? a["subType"].get<long long>() : 0;
            // This range keeps the index below inside the four entries of pieceIds. A missing
            // subType was read as 0 and is refused here too.
            if (sub < 1 || sub > 4) {
                error = where + ": a piece award needs \"subType\" 1 to 4";
                return false;
            }
            // subType counts from 1 and the list from 0, so subType 1 is piece0001 and subType 4
            // is piece0004.
            rule.pieces[pieceIds()[static_cast<size_t>(sub - 1)]] += num;
        }
    }
    json condition = json::parse(e["condition"].get<std::string>(), nullptr, false);
    if (condition.is_discarded() || !condition.is_object()) {
        error = where + ": \"condition\" is not a JSON object";
        return false;
    }
    // Type and standard are optional: if either is absent or not a whole number, the field keeps
    // the value an EventRule starts with.
    if (condition.contains("type") && condition["type"].is_number_integer())
        rule.conditionType = condition["type"].get<int>();
    if (condition.contains("standard") && condition["standard"].is_number_integer())
        rule.standard = condition["standard"].get<long long>();
    return true;
}

// Adds the events of every activity to the map without clearing it, so apply can call it for two
// lists in turn and have an id that occurs in both refused as a duplicate.
bool readActivities(const json& v, std::map<std::string, EventRule>& events, std::string& error,
                    const std::string& where) {
    if (!v.is_array()) {
        error = where + " must be an array of activities";
        return false;
    }
    for (const auto& activity : v) {
        if (!activity.is_object() || !activity.contains("events") || !activity["events"].is_array()) {
            error = where + ": an activity needs an array \"events\"";
            return false;
        }
        for (const auto& e : activity["events"]) {
            // Declared inside the loop so that the totals of one event do not carry over into the
            // next.
            EventRule rule;
            if (!readEvent(e, rule, error)) return false;
            if (events.count(rule.id)) {
                error = where + ": event " + rule.id + " appears twice";
                return false;
            }
            events[rule.id] = rule;
        }
    }
    return true;
}

} // namespace

// The built-in rules with the shipped fixed activities in place of the
// empty list, so that every event the game shows from its own data can be
// finished on the server.
namespace {
// Built once, on the first call, and shared by defaultsRulesText and Rules::defaults, so the text
// shown and the rules applied come from the same JSON. If the shipped text does not parse or lacks
// the member, the empty list from kDefaultRules stays.
const json& builtInRules() {
    static const json rules = [] {
        json r = json::parse(kDefaultRules);
        json shipped = json::parse(kShippedFixedActivity, nullptr, false);
        if (shipped.is_object() && shipped.contains("fixedActivity")) r["fixedActivity"] = shipped["fixedActivity"];
        return r;
    }();
    return rules;
}
} // namespace

// The text is static because the returned pointer refers into it; it stays valid until the program
// ends. It is indented by two spaces and can serve as the starting point of a rules file.
const char* defaultRulesText() {
    static const std::string text = builtInRules().dump(2);
    return text.c_str();
}

// The order matters: readEvent turns an award's subType into a position in this list, so inserting
// or reordering ids would change which piece an event grants.
const std::vector<std::string>& pieceIds() {
    static const std::vector<std::string> ids = {"piece0001", "piece0002", "piece0003", "piece0004"};
    return ids;
}

// Generates designation0001 to designation0017, the number padded to four digits. The ids in the
// built-in "designations" have to be among these, since apply refuses others.
const std::vector<std::string>& designationIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        for (int i = 1; i <= 17; ++i) {
            char buf[32];
            std::snprintf(buf, sizeof(buf), "designation%04d", i);
            v.push_back(buf);
        }
        return v;
    }();
    return ids;
}

// Either takes over all members or changes nothing. Maps such as the products are replaced as a
// whole when given, while "limits", "monthlyCard" and "adLimits" are merged member by member.
bool Rules::apply(const json& rules, std::string& error) {
    if (!rules.is_object()) {
        error = "the rules must be a JSON object";
        return false;
    }
    // Unknown names are errors, so a misspelled member cannot pass unnoticed while its default
    // stays in force. A new top-level member has to be added here as well as read below.
    static const std::set<std::string> known = {
        "tenAwardJewels", "expireUnboundDays", "expireBoundDays", "limits",   "monthlyCard", "designations",
        "bossRewards",    "pieceExchange",     "pieceGetMax",     "products", "gifts",       "notice",
        "activities",     "fixedActivity",     "adLimits"};
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        if (!known.count(it.key())) {
            error = "unknown member \"" + it.key() + "\"";
            return false;
        }
    }
    // All changes go to this copy and reach *this in the last step, so an error in a late member
    // does not leave the earlier ones applied. JSON values held by pointer are shared with the
    // original, which is why they are replaced by new objects below and not edited in place.
    Rules r = *this;
    if (rules.contains("tenAwardJewels") && !amount(rules["tenAwardJewels"], r.tenAwardJewels)) {
        error = "\"tenAwardJewels\" must be a whole number from 0";
        return false;
    }
    if (rules.contains("expireUnboundDays")) {
        long long days = 0;
        // The upper bound of 36500 days, about a hundred years, also makes the cast to int
        // lossless.
        if (!amount(rules["expireUnboundDays"], days, 36500)) {
            error = "\"expireUnboundDays\" must be a whole number of days from 0 to 36500";
            return false;
        }
        r.expireUnboundDays = static_cast<int>(days);
    }
    if (rules.contains("expireBoundDays")) {
        long long days = 0;
        if (!amount(rules["expireBoundDays"], days, 36500)) {
            error = "\"expireBoundDays\" must be a whole number of days from 0 to 36500";
            return false;
        }
        r.expireBoundDays = static_cast<int>(days);
    }
    if (rules.contains("limits")) {
        const json& l = rules["limits"];
        // Pairs each name with its field in the working copy, so the check for unknown names and
        // the reading of the values use one table.
        const std::pair<const char*, long long*> members[] = {{"users", &r.limits.users},
                                                              {"ordersPerPlayer", &r.limits.ordersPerPlayer},
                                                              {"leaderboardEntries", &r.limits.leaderboardEntries},
                                                              {"profileBytes", &r.limits.profileBytes},
                                                              {"stateBytes", &r.limits.stateBytes}};
        bool good = l.is_object();
        // If "limits" is not an object the loop starts at its end and does nothing, leaving good
        // false for the shared error below. Otherwise it stops at the first name missing from the
        // table.
        for (auto it = good ? l.begin() : l.end(); good && it != l.end(); ++it)
            good =
                std::any_of(std::begin(members), std::end(members), [&](const auto& m) { return it.key() == m.first; });
        // Limits may exceed the 32-bit ceiling of other amounts, up to a quarter of the long long
        // range, which leaves room for sums. Zero passes amount and is refused by the extra test,
        // so 0 cannot be used to mean unlimited.
        for (const auto& m : members)
            if (good && l.contains(m.first))
                good = amount(l[m.first], *m.second, std::numeric_limits<long long>::max() / 4) && *m.second > 0;
        if (!good) {
            error = "\"limits\" takes whole numbers above 0 for \"users\", \"ordersPerPlayer\", "
                    "\"leaderboardEntries\", \"profileBytes\" and \"stateBytes\"";
            return false;
        }
    }
    if (rules.contains("monthlyCard")) {
        const json& m = rules["monthlyCard"];
        // Starts from the current value, so a "monthlyCard" with "dailyJewels" alone keeps its
        // number of days.
        long long days = r.monthlyCardDays;
        if (!m.is_object() || (m.contains("dailyJewels") && !amount(m["dailyJewels"], r.monthlyCardDailyJewels)) ||
            (m.contains("days") && (!amount(m["days"], days, 3650) || days < 1))) {
            error = "\"monthlyCard\" needs whole numbers \"dailyJewels\" and \"days\" (1 to 3650)";
            return false;
        }
        r.monthlyCardDays = static_cast<int>(days);
    }
    if (rules.contains("designations")) {
        if (!readAmountMap(rules["designations"], r.designationJewels, error, "\"designations\"")) return false;
        // readAmountMap took any key, so the ids are checked here. The map was replaced, so
        // designations that the rules leave out have no entry afterwards.
        for (const auto& d : r.designationJewels) {
            bool knownId = false;
            for (const auto& id : designationIds()) knownId = knownId || id == d.first;
            if (!knownId) {
                error = "\"designations\": unknown designation \"" + d.first + "\"";
                return false;
            }
        }
    }
    if (rules.contains("bossRewards")) {
        const json& b = rules["bossRewards"];
        if (!b.is_object()) {
            error = "\"bossRewards\" must be an object";
            return false;
        }
        // Given rewards replace the old ones together: a file that lists map1 alone drops the
        // rewards of the other three maps. An empty object removes them all.
        r.bossRewards.clear();
        for (auto it = b.begin(); it != b.end(); ++it) {
            const std::string& map = it.key();
            if (map != "map1" && map != "map2" && map != "map3" && map != "map4") {
                error = "\"bossRewards\": unknown map \"" + map + "\"";
                return false;
            }
            AreaReward reward;
            const json& v = it.value();
            // "jewels" may be left out, in which case the reward keeps its initial value; a value
            // that is present has to be a valid amount.
            if (!v.is_object() || (v.contains("jewels") && !amount(v["jewels"], reward.jewels))) {
                error = "\"bossRewards\": " + map + " needs a whole number \"jewels\"";
                return false;
            }
            if (v.contains("pieces") && !readPieces(v["pieces"], reward.pieces, error, "\"bossRewards\" " + map))
                return false;
            r.bossRewards[map] = reward;
        }
    }
    if (rules.contains("pieceExchange") &&
        !readPieces(rules["pieceExchange"], r.pieceExchangeCost, error, "\"pieceExchange\""))
        return false;
    if (rules.contains("pieceGetMax") && !amount(rules["pieceGetMax"], r.pieceGetMax)) {
        error = "\"pieceGetMax\" must be a whole number from 0";
        return false;
    }
    if (rules.contains("products")) {
        const json& p = rules["products"];
        if (!p.is_object()) {
            error = "\"products\" must be an object";
            return false;
        }
        // A file with "products" has to list every product it wants to keep, since the former
        // catalogue is dropped here.
        r.products.clear();
        for (auto it = p.begin(); it != p.end(); ++it) {
            Product product;
            const json& v = it.value();
            if (it.key().empty() || !v.is_object() || !v.contains("price") || !amount(v["price"], product.price) ||
                (v.contains("monthlyCard") && !v["monthlyCard"].is_boolean())) {
                error = "\"products\": \"" + it.key() + "\" needs a whole number \"price\"";
                return false;
            }
            // The type was checked above because value() throws when the member exists but is not
            // a boolean. Absent means false.
            product.monthlyCard = v.value("monthlyCard", false);
            r.products[it.key()] = product;
        }
    }
    if (rules.contains("gifts")) {
        const json& g = rules["gifts"];
        bool ok = g.is_array();
        // A non-array has already set ok to false, and the short circuit then skips the member
        // tests. The size of 2 together with the two names means a gift can have no further
        // members.
        for (const auto& gift : g)
            ok = ok && gift.is_object() && gift.size() == 2 && gift.contains("id") && gift["id"].is_string() &&
                 gift.contains("rem_from_sale_ts") && gift["rem_from_sale_ts"].is_string();
        if (!ok) {
            error = "\"gifts\" must be an array of {\"id\", \"rem_from_sale_ts\"} texts";
            return false;
        }
        r.gifts = std::make_shared<json>(g);
    }
    if (rules.contains("notice")) {
        if (!rules["notice"].is_string()) {
            error = "\"notice\" must be a text";
            return false;
        }
        r.noticeText = rules["notice"].get<std::string>();
    }
    if (rules.contains("adLimits")) {
        const json& a = rules["adLimits"];
        // Merges into a copy of the current limits, so {"frequencyMap": 600} changes that one
        // entry and keeps the other seven built-in ones.
        json limits = r.adLimits ? *r.adLimits : json::object();
        if (!a.is_object()) {
            error = "\"adLimits\" must be an object";
            return false;
        }
        for (auto it = a.begin(); it != a.end(); ++it) {
            bool knownName = false;
            for (const char* n : kAdLimitNames) knownName = knownName || it.key() == n;
            long long n;
            if (!knownName || !amount(it.value(), n)) {
                error = "\"adLimits\": bad member \"" + it.key() + "\"";
                return false;
            }
            limits[it.key()] = n;
        }
        r.adLimits = std::make_shared<json>(limits);
    }
    // The events are rebuilt from the lists if either one is given. If "activities" is absent, the
    // current activities are read again, so that a new "fixedActivity" is still checked against
    // their ids.
    if (rules.contains("activities") || rules.contains("fixedActivity")) {
        // Both lists name events; they are checked together so that an id
        // means one event only.
        json activities =
            rules.contains("activities") ? rules["activities"] : (r.activities ? *r.activities : json::array());
        std::map<std::string, EventRule> events;
        if (!readActivities(activities, events, error, "\"activities\"")) return false;
        if (rules.contains("fixedActivity") &&
            !readActivities(rules["fixedActivity"], events, error, "\"fixedActivity\""))
            return false;
        // Without a new fixed list, events from the current rules are carried over. An id that the
        // new activities also use keeps the new definition.
        if (!rules.contains("fixedActivity")) {
            // Keep the fixed events already known.
            for (const auto& e : r.events)
                if (!events.count(e.first)) events[e.first] = e.second;
        }
        // Turns each backward link into a forward one: if event B has "preEventId" A, then A gets
        // nextId B. This waits until both lists are merged, so a link may cross from one to the
        // other. An unknown predecessor is ignored, and if several events name the same one, the
        // last in id order wins.
        for (auto& e : events) {
            const json& obj = *e.second.object;
            if (obj.contains("preEventId") && obj["preEventId"].is_string()) {
                std::string pre = obj["preEventId"].get<std::string>();
                auto it = events.find(pre);
                if (it != events.end()) it->second.nextId = e.first;
            }
        }
        // The activities are kept as JSON, while a fixed list survives through its entries in
        // events.
        r.activities = std::make_shared<json>(activities);
        r.events = std::move(events);
    }
    *this = std::move(r);
    return true;
}

// Each call builds a new Rules, so the caller may change the result freely; the JSON behind it is
// parsed once.
Rules Rules::defaults() {
    Rules r;
    std::string error;
    r.apply(builtInRules(), error);
    return r;
}

// Leaves out untouched on failure, so a caller can keep running on its former rules when a file is
// refused.
bool Rules::load(const std::string& path, Rules& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the rules file " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // An empty file ends up here as an empty text, which is not JSON, and is refused; a file that
    // changes nothing has to contain {}.
    json rules = json::parse(text.str(), nullptr, false);
    if (rules.is_discarded()) {
        error = "the rules file " + path + " is not JSON";
        return false;
    }
    // Starts from the defaults and not from out, so deleting a member from the file and loading it
    // again brings the built-in value back.
    Rules r = defaults();
    if (!r.apply(rules, error)) {
        // Puts the path in front of the message from apply, which knows the member but not the
        // file.
        error = path + ": " + error;
        return false;
    }
    out = std::move(r);
    return true;
}

} // namespace gameserver
