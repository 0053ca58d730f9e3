/*
 * Moves a whole server state between JSON documents and a store. An older state file, with the log
 * lines it does not hold yet, is built up into one document in memory, checked member by member,
 * and written to the store in batches, each a commit of its own. The import at server start does
 * this into a database beside the old files and swaps it in by renaming once every row is stored,
 * so the order of its file operations matters. The export goes the other way, streaming rows out
 * in the form the import reads. Failures come back as false with a reason in `error`.
 */
#include "tools/gameserver/StateImport.h"

#include "tools/gameserver/RequestChecks.h"
#include "tools/gameserver/store/SqliteStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace gameserver {

namespace {

// The members of a user record that have columns or tables of their own.
constexpr const char* kApart[] = {"accessToken", "bindId", "lastSeen", "sessions", "profile", "profileBytes"};

// Uses lstat, so a symbolic link counts as present even when its target is gone. When lstat fails
// for another reason, the path reads as absent.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// An SQLite database starts with these 16 bytes.
bool isDatabaseFile(const std::string& path) {
    // O_NOFOLLOW makes the open fail on a symbolic link, which then counts as no database.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    char head[16] = {};
    const ssize_t n = ::read(fd, head, sizeof(head));
    ::close(fd);
    // An empty file counts as a database: openStore makes its temporary file with mkstemp, and
    // that must reach SQLite without an import. The literal has 15 characters, so its closing NUL
    // is the 16th byte compared. A file of 1 to 15 bytes is no database.
    return n == 0 || (n == 16 && std::memcmp(head, "SQLite format 3", 16) == 0);
}

// Applies one line of an older server's log to the state read so far.
bool applyLogLine(json& state, const json& line) {
    // The parts apply in a fixed order: whole records, member changes, profiles, scores. So one
    // line can bring in a user with "u" and give the same user a profile with "p". On false the
    // state may be half changed, and the caller has to drop it.
    json& users = state["users"];
    if (line.contains("u")) {
        if (!line["u"].is_object()) return false;
        for (auto it = line["u"].begin(); it != line["u"].end(); ++it) {
            // A null record stands for a removed user.
            if (it.value().is_null()) {
                users.erase(it.key());
                continue;
            }
            json record = it.value();
            if (!record.is_object()) return false;
            // A profile inside the line's record is not used: the one known so far is carried
            // over, or null for a new user. Without this, each rewritten record would lose its
            // profile, which arrives separately under "p".
            record["profile"] = users.contains(it.key()) ? users[it.key()].value("profile", json()) : json();
            users[it.key()] = std::move(record);
        }
    }
    if (line.contains("d")) {
        // Members of a record that changed: "s" of the record, "a" of its
        // account, "o" orders added to the account.
        if (!line["d"].is_object()) return false;
        for (auto it = line["d"].begin(); it != line["d"].end(); ++it) {
            const json& delta = it.value();
            // A change to a user the state does not know makes the line damaged, whereas a profile
            // for an unknown user, further down, is passed over.
            if (!users.contains(it.key()) || !delta.is_object()) return false;
            json& record = users[it.key()];
            // All three parts are checked before the first one is applied.
            for (const char* part : {"s", "a", "o"})
                if (delta.contains(part) && !delta[part].is_object()) return false;
            // "s" goes first because it may replace the account that "a" and "o" then change.
            if (delta.contains("s"))
                for (auto m = delta["s"].begin(); m != delta["s"].end(); ++m) record[m.key()] = m.value();
            // "a" and "o" add to an account that is already there and already has an "orders"
            // object; they never create one.
            if ((delta.contains("a") || delta.contains("o")) &&
                (!record["account"].is_object() || !record["account"]["orders"].is_object()))
                return false;
            if (delta.contains("a"))
                for (auto m = delta["a"].begin(); m != delta["a"].end(); ++m) record["account"][m.key()] = m.value();
            // Orders go in after the account's members, so an "orders" member within "a" replaces
            // the set first and these are added to it.
            if (delta.contains("o"))
                for (auto m = delta["o"].begin(); m != delta["o"].end(); ++m)
                    record["account"]["orders"][m.key()] = m.value();
        }
    }
    if (line.contains("p")) {
        if (!line["p"].is_object()) return false;
        for (auto it = line["p"].begin(); it != line["p"].end(); ++it)
            if (users.contains(it.key())) users[it.key()]["profile"] = it.value();
    }
    // A name already on the leaderboard gets the line's score, higher or lower. The type is left
    // to checkState.
    if (line.contains("l")) {
        if (!line["l"].is_object()) return false;
        for (auto it = line["l"].begin(); it != line["l"].end(); ++it) state["leaderboard"][it.key()] = it.value();
    }
    return true;
}

// Checks every member the server relies on, so that a state edited by hand
// is refused before it is imported rather than answered with members of the
// wrong type; `where` names the place.
bool checkState(const json& state, std::string& where) {
    // The helpers ask `contains` first because reading a missing key of a const json object with
    // [] is undefined.
    auto text = [](const json& o, const char* k) { return o.contains(k) && o[k].is_string(); };
    auto number = [](const json& o, const char* k) { return o.contains(k) && o[k].is_number_integer(); };
    auto texts = [](const json& o, const char* k) {
        return o.contains(k) && o[k].is_array() &&
               std::all_of(o[k].begin(), o[k].end(), [](const json& v) { return v.is_string(); });
    };
    if (!state.is_object() || !state.contains("users") || !state["users"].is_object() || !state.contains("sessions") ||
        !state["sessions"].is_object() || !state.contains("leaderboard") || !state["leaderboard"].is_object()) {
        where = "users, sessions or leaderboard";
        return false;
    }
    // `where` is set before the checks of each place, so that a plain `return false` already names
    // it.
    for (auto u = state["users"].begin(); u != state["users"].end(); ++u) {
        where = "user " + u.key();
        const json& user = u.value();
        // "account" must be present but may be null. "profile" and "lastSeen" may be missing,
        // since writeState has a value for each; "profile" may also be null.
        if (!user.is_object() || !text(user, "accessToken") || !text(user, "deviceId") || !text(user, "bindId") ||
            !text(user, "bindPassword") || !text(user, "profileUdid") || !text(user, "lastUlTs") ||
            !texts(user, "sessions") || !user.contains("account") ||
            (user.contains("profile") && !(user["profile"].is_string() || user["profile"].is_null())) ||
            (user.contains("lastSeen") && !user["lastSeen"].is_number_integer()))
            return false;
        const json& a = user["account"];
        // A user without an account has nothing further to check.
        if (a.is_null()) continue;
        where += " account";
        if (!a.is_object() || !number(a, "jewel_nums") || !number(a, "perfect_nums") || !number(a, "cum_consume") ||
            !number(a, "cum_charge") || !text(a, "invalid_flg") || !text(a, "invalid_res") ||
            !texts(a, "designation_ids") || !texts(a, "bosses") || !a.contains("events") || !a["events"].is_array() ||
            !a.contains("card") || !a.contains("pieces") || !a["pieces"].is_object() ||
            (a.contains("orders") && !a["orders"].is_object()))
            return false;
        for (const auto& e : a["events"])
            if (!e.is_object() || !text(e, "event_id") || !text(e, "finish_ts")) return false;
        const json& card = a["card"];
        if (!card.is_null() &&
            (!card.is_object() || !text(card, "buy_dt") || !text(card, "buy_ts") || !text(card, "last_accept_dt")))
            return false;
        for (const auto& p : a["pieces"])
            if (!p.is_number_integer()) return false;
        for (const auto& o : a.value("orders", json::object()))
            if (!o.is_object() || !text(o, "kind") || !text(o, "item") || !number(o, "amount") || !text(o, "ts"))
                return false;
    }
    // Orders may also stand in a map of their own, by user and then by order id, as exportState
    // writes them. Each user named there must exist.
    if (state.contains("orders")) {
        where = "orders";
        if (!state["orders"].is_object()) return false;
        for (const auto& byUser : state["orders"].items()) {
            where = "orders of user " + byUser.key();
            if (!byUser.value().is_object() || !state["users"].contains(byUser.key())) return false;
            for (const auto& o : byUser.value())
                if (!o.is_object() || !text(o, "kind") || !text(o, "item") || !number(o, "amount") || !text(o, "ts"))
                    return false;
        }
    }
    // Maps a session token to the id of its user, who must exist. The message names no token.
    for (auto t = state["sessions"].begin(); t != state["sessions"].end(); ++t) {
        where = "session";
        if (!t.value().is_string() || !state["users"].contains(t.value().get<std::string>())) return false;
    }
    for (auto p = state["leaderboard"].begin(); p != state["leaderboard"].end(); ++p) {
        where = "leaderboard entry " + p.key();
        if (!p.value().is_number_integer()) return false;
    }
    return true;
}

// Only 1 to 64 lower-case hex digits pass. With no slash or dot allowed, a name from the log
// cannot lead out of the profile folder it is appended to.
bool profileFileName(const std::string& name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// Reads an older server's state: the state file, then the lines of its logs
// the file does not hold yet, profiles a line names by file read from the
// profile folder.
bool readOlderState(const std::string& path, const std::string& logBase, const std::string& profileDir, json& state,
                    std::string& error) {
    // The empty document is what a log without a state file is replayed onto. An existing file
    // replaces it whole, so members that file lacks do not come from here.
    state =
        json{{"format", 1}, {"users", json::object()}, {"sessions", json::object()}, {"leaderboard", json::object()}};
    std::string text;
    unsigned long long seq = 0;
    if (exists(path)) {
        if (!readFile(path, text)) {
            error = "cannot read the state file " + path;
            return false;
        }
        state = json::parse(text, nullptr, false);
        if (!state.is_object() || !state.contains("users") || !state["users"].is_object()) {
            error = "the state file " + path + " is not a game server state";
            return false;
        }
        // The number of the last log line the file already holds; 0 when it names none, so that
        // each line numbered from 1 is applied.
        seq = state.value("seq", 0ULL);
        std::string().swap(text);
    }
    bool haveLog = false;
    // The previous log comes first because the numbers must rise: with the newer one read first,
    // `seq` would pass the older lines and they would be skipped.
    for (const std::string& log : {logBase + ".log.prev", logBase + ".log"}) {
        std::string lines;
        if (!readFile(log, lines)) continue;
        haveLog = true;
        size_t pos = 0, lineNo = 0;
        while (pos < lines.size()) {
            const size_t end = lines.find('\n', pos);
            ++lineNo;
            if (end == std::string::npos) break; // a line never finished: never acknowledged
            json line = json::parse(lines.substr(pos, end - pos), nullptr, false);
            pos = end + 1;
            // Each finished line has to be an object with its number in "n"; otherwise the whole
            // import stops, as later lines build on it.
            if (line.is_discarded() || !line.is_object() || !line.contains("n") || !line["n"].is_number_unsigned()) {
                error = "the state log " + log + " is damaged at line " + std::to_string(lineNo);
                return false;
            }
            const unsigned long long n = line["n"].get<unsigned long long>();
            if (n > seq && !applyLogLine(state, line)) {
                error = "the state log " + log + " is damaged at line " + std::to_string(lineNo);
                return false;
            }
            seq = std::max(seq, n);
        }
    }
    if (haveLog) {
        // The sessions follow the users' lists after a replay.
        json sessions = json::object();
        // Replayed lines change only the lists in the user records. The map read from the file
        // could still hold tokens of removed users, which checkState would refuse.
        for (auto u = state["users"].begin(); u != state["users"].end(); ++u)
            if (u.value().is_object() && u.value().contains("sessions") && u.value()["sessions"].is_array())
                for (const auto& t : u.value()["sessions"])
                    if (t.is_string()) sessions[t.get<std::string>()] = u.key();
        state["sessions"] = sessions;
    }
    for (auto u = state["users"].begin(); u != state["users"].end(); ++u) {
        // A profile that is an object names a file in its "file" member; strings and nulls stay as
        // they are.
        if (!u.value().is_object() || !u.value().contains("profile") || !u.value()["profile"].is_object()) continue;
        const std::string name = u.value()["profile"].value("file", std::string());
        std::string literalText;
        json literal;
        // The file holds the profile as a JSON string, quotes included, hence the parse.
        if (profileFileName(name) && readFile(profileDir + "/" + name, literalText))
            literal = json::parse(literalText, nullptr, false);
        // `literal` starts as null, so a bad name, an unreadable file and content that is no JSON
        // string all end here.
        if (!literal.is_string()) {
            error = "the state log names a profile file that cannot be read (user " + u.key() + ")";
            return false;
        }
        u.value()["profile"] = std::move(literal);
    }
    std::string where;
    // Comes after the profile files are read, because checkState accepts only a string or null as
    // a profile.
    if (!checkState(state, where)) {
        error = "the state file " + path + " is not a game server state (" + where + ")";
        return false;
    }
    return true;
}

// Writes a state document into the store, a few hundred users a commit.
bool writeState(store::Store& db, const json& state, long long seen, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = why;
        return false;
    };
    if (!state.is_object() || !state.contains("users") || !state["users"].is_object())
        return fail("no \"users\" object");
    // `member` returns a reference to this when a member is missing or no object, so it has to
    // outlive those references.
    const json none = json::object();
    auto member = [&](const json& o, const char* key) -> const json& {
        auto it = o.find(key);
        return it != o.end() && it->is_object() ? *it : none;
    };
    const json& users = state["users"];
    const json& sessions = member(state, "sessions");
    const json& orders = member(state, "orders");
    // Pointers into `state`, which stays unchanged throughout, so they hold until the batch is
    // written.
    std::vector<const json*> batch;
    std::vector<std::string> ids;
    // Writes the collected users in one transaction and empties the batch. Batches committed
    // earlier stay in the store when a later one fails; the caller decides what becomes of them.
    auto flush = [&]() -> bool {
        store::Status s = db.write([&](store::Transaction& tx) {
            for (size_t i = 0; i < batch.size(); ++i) {
                const std::string& id = ids[i];
                const json& user = *batch[i];
                if (!user.is_object()) return store::Status::failure("user " + id + " is no object");
                json record = user;
                json account = record.value("account", json());
                json userOrders = account.is_object() ? account.value("orders", json::object()) : json::object();
                // Orders come from the account and from the document's own map. For an id in both,
                // the map's entry wins.
                if (orders.contains(id) && orders[id].is_object())
                    for (auto o = orders[id].begin(); o != orders[id].end(); ++o) userOrders[o.key()] = o.value();
                if (account.is_object()) {
                    // Each order becomes a row below, so the record keeps the account without
                    // them.
                    account.erase("orders");
                    record["account"] = account;
                }
                store::UserRow row;
                row.id = id;
                try {
                    // The access token is required: `at` throws when it is missing. The other two
                    // have defaults, a user without "lastSeen" counting as seen at the import, but
                    // a wrong type throws there too.
                    row.accessToken = user.at("accessToken").get<std::string>();
                    row.bindId = user.value("bindId", std::string());
                    row.lastSeen = user.value("lastSeen", seen);
                } catch (const std::exception&) {
                    return store::Status::failure("user " + id + " has members of the wrong type");
                }
                const json profile = user.value("profile", json());
                // Removed from the copy only; the code below still reads the sessions from `user`.
                for (const char* m : kApart) record.erase(m);
                long long profileBytes = 0;
                if (profile.is_string()) {
                    const std::string literal = dumpJson(profile);
                    // The two quotes of the JSON string are not counted: a profile abcd is stored
                    // as "abcd", 6 bytes, and counts as 4.
                    profileBytes = static_cast<long long>(literal.size()) - 2;
                    // Put back after the removal above, so the size is the one measured here,
                    // whatever the document said.
                    record["profileBytes"] = profileBytes;
                    store::Status s = tx.setProfile(id, literal, profileBytes);
                    if (!s) return s;
                }
                row.record = dumpJson(record);
                store::Status s = tx.putUser(row);
                if (!s) return s;
                // Sessions oldest first, as the user's list has them.
                long long created = 0;
                const json list = user.value("sessions", json::array());
                for (const auto& t : list) {
                    if (!t.is_string()) continue;
                    // A token that is already stored, for an earlier user or from before the
                    // import, is taken out first, so that it ends with the user written last.
                    if (!(s = tx.removeSession(t.get<std::string>()))) return s;
                    // The number only keeps the order: a list of three tokens gets 1, 2 and 3, and
                    // the next user starts at 1 again.
                    if (!(s = tx.addSession({t.get<std::string>(), id, ++created}))) return s;
                }
                for (auto o = userOrders.begin(); o != userOrders.end(); ++o) {
                    const json& v = o.value();
                    bool added = false;
                    try {
                        // What the call puts in `added` is not looked at; a failed status or a
                        // member of the wrong type stops the import.
                        s = tx.addOrder({id, o.key(), v.at("kind").get<std::string>(), v.at("item").get<std::string>(),
                                         v.at("amount").get<long long>(), v.at("ts").get<std::string>()},
                                        added);
                    } catch (const std::exception&) {
                        return store::Status::failure("an order of user " + id + " has members of the wrong type");
                    }
                    if (!s) return s;
                }
            }
            return store::Status::success();
        });
        batch.clear();
        ids.clear();
        if (!s) error = s.reason();
        return s.ok();
    };
    for (auto u = users.begin(); u != users.end(); ++u) {
        batch.push_back(&u.value());
        ids.push_back(u.key());
        // For 1,200 users this commits 500 and 500, and the check after the loop the last 200.
        if (batch.size() >= 500 && !flush()) return false;
    }
    if (!batch.empty() && !flush()) return false;
    // Sessions only the map names (a document without the users' lists).
    std::vector<std::pair<std::string, std::string>> loose;
    // A user who has a "sessions" list, even an empty one, was dealt with above, and the map's
    // tokens for that user are left out.
    for (auto t = sessions.begin(); t != sessions.end(); ++t)
        if (t.value().is_string() && users.contains(t.value().get<std::string>()) &&
            !users[t.value().get<std::string>()].contains("sessions"))
            loose.emplace_back(t.key(), t.value().get<std::string>());
    if (!loose.empty()) {
        store::Status s = db.write([&](store::Transaction& tx) {
            long long created = 0;
            for (const auto& l : loose) {
                store::Status r = tx.addSession({l.first, l.second, ++created});
                if (!r) return r;
            }
            return store::Status::success();
        });
        if (!s) return fail(s.reason());
    }
    const json& board = member(state, "leaderboard");
    std::vector<store::ScoreRow> scores;
    // The same batching for scores: 12,000 names go in as 5,000, 5,000 and 2,000.
    auto flushScores = [&]() {
        store::Status s = db.write([&](store::Transaction& tx) {
            for (const auto& row : scores) {
                store::Status r = tx.putScore(row);
                if (!r) return r;
            }
            return store::Status::success();
        });
        scores.clear();
        if (!s) error = s.reason();
        return s.ok();
    };
    for (auto p = board.begin(); p != board.end(); ++p) {
        if (!p.value().is_number_integer()) return fail("leaderboard entry " + p.key() + " is no whole number");
        scores.push_back({p.key(), p.value().get<long long>()});
        if (scores.size() >= 5000 && !flushScores()) return false;
    }
    // With nothing left over, no empty transaction is started.
    return scores.empty() || flushScores();
}

} // namespace

// Gives true with an empty `line` when there is nothing to import, which is the usual start.
// Otherwise the new database is completed under the ".importing" name before an old file is moved,
// so that a failed read or write leaves the old state where it was.
bool importOlderStateOnce(const std::string& path, std::string& line, std::string& error) {
    line.clear();
    const std::string importing = path + ".importing";
    // The old files go aside under a name none of them has yet.
    std::string aside = path + ".pre-database";
    // Tries ".pre-database", then ".pre-database.1", ".pre-database.2" and so on, until none of
    // the four files would meet an existing one; they all share the name found.
    for (int n = 1;
         exists(aside) || exists(aside + ".log") || exists(aside + ".log.prev") || exists(aside + ".profiles"); ++n)
        aside = path + ".pre-database." + std::to_string(n);
    // A start that stopped between setting the old files aside and putting
    // the new database in place finishes now.
    if (!exists(path) && !exists(path + ".log") && exists(importing)) {
        // The ".importing" file is complete here: the old files are moved only after it has been
        // written and closed, and a failed write removes it.
        if (::rename(importing.c_str(), path.c_str()) != 0) {
            error = "cannot put the imported database " + importing + " in place: " + std::strerror(errno);
            return false;
        }
        return true;
    }
    struct stat st {};
    // lstat does not follow a symbolic link, so a link is refused too, as no regular file. A path
    // that does not exist passes.
    if (::lstat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
        error = "the database " + path + " is not a file of this user";
        return false;
    }
    const bool olderFile = exists(path) && !isDatabaseFile(path);
    // A log alone is a state as well: it is replayed onto the empty document.
    const bool olderLog = !exists(path) && exists(path + ".log");
    if (!olderFile && !olderLog) return true;
    // What a stopped import left is removed, so that the new one starts from an empty database
    // instead of adding to half of an old one.
    for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((importing + suffix).c_str());
    // The journal files of a database that stood here once belong to no
    // database now: left, they would be read into the new one.
    for (const char* suffix : {"-wal", "-shm"}) ::unlink((path + suffix).c_str());
    json state;
    if (!readOlderState(path, path, path + ".profiles", state, error)) return false;
    // Counted now, because the document is released before the report is put together.
    const size_t users = state["users"].size();
    {
        std::unique_ptr<store::Store> db = store::openSqliteStore(importing, error);
        if (!db) return false;
        const long long seen = static_cast<long long>(std::time(nullptr));
        const bool ok = writeState(*db, state, seen, error);
        // Must come before the renames: only the main file is moved into place, and SQLite brings
        // its write-ahead log back into that file when the last connection closes.
        db->close();
        if (!ok) {
            // An incomplete database must not stay under this name, since a start that finds it
            // without the old files puts it in place as finished.
            for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((importing + suffix).c_str());
            error = "cannot import the older state " + path + ": " + error;
            return false;
        }
    }
    json().swap(state);
    // The old files are kept aside, never overwritten: a second import
    // would find them taken.
    for (const char* suffix : {"", ".log.prev", ".log", ".profiles"}) {
        const std::string from = path + suffix, to = aside + suffix;
        if (!exists(from)) continue;
        // Looked at again right before the move, because rename replaces an existing file without
        // a word.
        if (exists(to) || ::rename(from.c_str(), to.c_str()) != 0) {
            error = "cannot set the older state aside as " + to;
            return false;
        }
    }
    // The last step. Until it is done nothing stands at `path`, which is how the next start
    // recognises an import to finish.
    if (::rename(importing.c_str(), path.c_str()) != 0) {
        error = "cannot put the imported database in place: " + std::string(std::strerror(errno));
        return false;
    }
    line = "imported the older state of " + std::to_string(users) + " user(s) into the database " + path +
           "; the old files are kept as " + aside + "*";
    return true;
}

// Streams the store row by row, so the whole document is never held in memory. A new file is made
// readable by its owner alone, as it holds access tokens; an existing one is emptied first.
bool exportState(store::Store& db, const std::string& file, std::string& error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    FILE* out = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (!out) {
        // When fdopen fails it has not taken over the descriptor, so it is closed here; otherwise
        // fclose closes both.
        if (fd >= 0) ::close(fd);
        error = "cannot write " + file + ": " + std::strerror(errno);
        return false;
    }
    bool written = true;
    // After the first short write nothing more is written, and the callbacks return `written` to
    // end their walks early.
    auto put = [&](const std::string& text) {
        written = written && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    };
    store::Status s = db.read([&](store::Reader& r) {
        put("{\"format\":1,\"users\":{");
        bool first = true;
        // The callback can only answer true or false, so a failed read of a user's sessions or
        // profile is kept here and returned after the walk.
        store::Status inner;
        store::Status st = r.eachUser([&](const store::UserRow& row) {
            json record = json::parse(row.record, nullptr, false);
            if (!record.is_object()) record = json::object();
            // Left out because writeState measures the profile anew.
            record.erase("profileBytes");
            record["accessToken"] = row.accessToken;
            record["bindId"] = row.bindId;
            record["lastSeen"] = row.lastSeen;
            std::vector<std::string> tokens;
            if (!(inner = r.sessionsOf(row.id, tokens))) return false;
            record["sessions"] = tokens;
            std::optional<std::string> literal;
            if (!(inner = r.profile(row.id, literal))) return false;
            std::string text = dumpJson(record);
            // {"a":1} becomes {"a":1,"profile":...}. The comma is right because the record has at
            // least the members set above. The stored profile is already a JSON string, so it goes
            // out without being parsed.
            text.pop_back(); // the closing brace: the profile follows as it is stored
            text += ",\"profile\":";
            put((first ? "" : ",") + dumpJson(json(row.id)) + ":" + text);
            put(literal ? *literal : std::string("null"));
            put("}");
            first = false;
            return written;
        });
        if (!st) return st;
        if (!inner) return inner;
        put("},\"sessions\":{");
        first = true;
        st = r.eachSession([&](const store::SessionRow& row) {
            put((first ? "" : ",") + dumpJson(json(row.token)) + ":" + dumpJson(json(row.userId)));
            first = false;
            return written;
        });
        if (!st) return st;
        put("},\"orders\":{");
        std::string user;
        // Needs the rows of one user next to each other, as a change of user closes one object and
        // opens the next. Rows u1/o1, u1/o2, u2/o3 give "u1":{o1,o2},"u2":{o3}. An empty `user`
        // means that no object is open yet.
        st = r.eachOrder([&](const store::OrderRow& row) {
            if (row.userId != user) {
                put((user.empty() ? "" : "},") + dumpJson(json(row.userId)) + ":{");
                user = row.userId;
            } else {
                put(",");
            }
            put(dumpJson(json(row.orderId)) + ":" +
                dumpJson(json{{"kind", row.kind}, {"item", row.item}, {"amount", row.amount}, {"ts", row.ts}}));
            return written;
        });
        if (!st) return st;
        // Closes the last user's object; without orders none was opened.
        if (!user.empty()) put("}");
        put("},\"leaderboard\":{");
        first = true;
        st = r.eachScore([&](const store::ScoreRow& row) {
            put((first ? "" : ",") + dumpJson(json(row.player)) + ":" + std::to_string(row.score));
            first = false;
            return written;
        });
        if (!st) return st;
        put("}}\n");
        return store::Status::success();
    });
    // `written` stands last here and below, so that the flush and the close are carried out even
    // after a failed write. Some write errors show only at these calls.
    written = std::fflush(out) == 0 && ::fsync(fileno(out)) == 0 && written;
    written = std::fclose(out) == 0 && written;
    if (!s || !written) {
        // The store's own reason goes before a write failure.
        error = !s ? s.reason() : "cannot write " + file;
        return false;
    }
    return true;
}

// Adds the document to a store that is already open, without emptying it first. When writing fails
// midway, the batches committed so far remain in it.
bool importState(store::Store& db, const std::string& file, std::string& error) {
    json state;
    if (exists(file + ".log") || exists(file + ".log.prev")) {
        // An older server's state file with its log: what the log holds
        // beyond the file is part of it, as at a start on it.
        if (!readOlderState(file, file, file + ".profiles", state, error)) return false;
    } else {
        std::string text;
        if (!readFile(file, text)) {
            error = "cannot read " + file;
            return false;
        }
        // Without a log the document has to be complete in itself: checkState refuses a profile
        // that only names a file.
        state = json::parse(text, nullptr, false);
        std::string().swap(text);
        std::string where;
        // `where` stays empty when the text is not JSON or no object, and the message then leaves
        // out the place.
        if (!state.is_object() || !checkState(state, where)) {
            error = file + " is not a game server state" + (where.empty() ? std::string() : " (" + where + ")");
            return false;
        }
    }
    if (!writeState(db, state, static_cast<long long>(std::time(nullptr)), error)) {
        error = "cannot import " + file + ": " + error;
        return false;
    }
    return true;
}

} // namespace gameserver
