#include "tools/gameserver/store/Schema.h"

#include <string>

namespace gameserver::store::schema {

namespace {

// Buckets of scores: every score below 512 is a bucket of its own; above,
// a bucket spans 1/256 of its power of two (the top eight bits after the
// leading one), so a million names fall into a few thousand buckets at
// most and a bucket holds a small share of them. A negative score s goes
// to the mirror of -1 - s, which keeps the buckets in the scores' order.
long long bucketOfNonNegative(long long score) {
    if (score < 512) return score;
    int shift = 0;
    while ((score >> shift) >= 512) ++shift;
    return shift * 256LL + (score >> shift);
}

// The last score of a bucket that starts at or below `score`.
long long lastOfNonNegativeBucket(long long score) {
    if (score < 512) return score;
    int shift = 0;
    while ((score >> shift) >= 512) ++shift;
    const long long first = (score >> shift) << shift;
    return first + ((1LL << shift) - 1);
}

// The same bucket in SQL, for the rows a database held before the buckets.
std::string nonNegativeBucketSql(const std::string& score) {
    std::string out = "CASE";
    for (int shift = 54; shift >= 1; --shift) {
        out += " WHEN " + score + " >= " + std::to_string(256LL << shift) + " THEN " + std::to_string(shift * 256LL) +
               " + (" + score + " >> " + std::to_string(shift) + ")";
    }
    return out + " ELSE " + score + " END";
}

std::string bucketSql(const char* score) {
    const std::string s = score;
    return "CASE WHEN " + s + " < 0 THEN -1 - (" + nonNegativeBucketSql("(-1 - " + s + ")") + ") ELSE (" +
           nonNegativeBucketSql(s) + ") END";
}

} // namespace

long long scoreBucket(long long score) {
    return score < 0 ? -1 - bucketOfNonNegative(-1 - score) : bucketOfNonNegative(score);
}

long long lastScoreOfBucket(long long score) {
    if (score >= 0) return lastOfNonNegativeBucket(score);
    // The mirror's bucket runs from its first score f up; here that is
    // -1 - f, the highest score of the negative bucket.
    long long mirror = -1 - score;
    if (mirror < 512) return score;
    int shift = 0;
    while ((mirror >> shift) >= 512) ++shift;
    return -1 - ((mirror >> shift) << shift);
}

static const std::string kFillScoreBuckets = "INSERT INTO score_buckets (bucket, n) SELECT b, count(*) FROM (SELECT " +
                                             bucketSql("score") + " AS b FROM leaderboard) AS scored GROUP BY b";

const std::vector<Migration>& migrations() {
    static const std::vector<Migration> all = {
        {1,
         {
             // Everything of a user but what has a table of its own is one
             // JSON object in `record`; the columns beside it are those a
             // lookup or the sweep of old users needs.
             "CREATE TABLE users (id TEXT PRIMARY KEY, access_token TEXT NOT NULL, bind_id TEXT NOT NULL DEFAULT '', "
             "last_seen BIGINT NOT NULL, record TEXT NOT NULL)",
             "CREATE UNIQUE INDEX users_access_token ON users (access_token)",
             "CREATE UNIQUE INDEX users_bind_id ON users (bind_id) WHERE bind_id <> ''",
             "CREATE INDEX users_last_seen ON users (last_seen)",
             "CREATE TABLE sessions (token TEXT PRIMARY KEY, user_id TEXT NOT NULL, created BIGINT NOT NULL)",
             "CREATE INDEX sessions_user ON sessions (user_id, created)",
             "CREATE TABLE orders (user_id TEXT NOT NULL, order_id TEXT NOT NULL, kind TEXT NOT NULL, "
             "item TEXT NOT NULL, amount BIGINT NOT NULL, ts TEXT NOT NULL, PRIMARY KEY (user_id, order_id))",
             "CREATE TABLE profiles (user_id TEXT PRIMARY KEY, literal TEXT NOT NULL, bytes BIGINT NOT NULL)",
             "CREATE TABLE leaderboard (player TEXT PRIMARY KEY, score BIGINT NOT NULL)",
             "CREATE INDEX leaderboard_score ON leaderboard (score)",
             "CREATE TABLE totals (name TEXT PRIMARY KEY, value BIGINT NOT NULL)",
             "INSERT INTO totals (name, value) VALUES ('users', 0), ('profile_bytes', 0), ('leaderboard', 0)",
         }},
        // The names in each bucket of scores, so that a rank adds up the
        // buckets above and counts by the index only inside its own.
        {2,
         {
             "CREATE TABLE score_buckets (bucket BIGINT PRIMARY KEY, n BIGINT NOT NULL)",
             kFillScoreBuckets.c_str(),
         }},
        // A large profile may be kept apart from its row, written and made
        // durable before the small row that names it is committed (SQLite: a
        // file beside the database, so that the one writer never writes its
        // megabytes; PostgreSQL: parts in a table of their own, as servers
        // sharing a database share no folder); the name and bytes, and the
        // files' total.
        {3,
         {
             "ALTER TABLE profiles ADD COLUMN file TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE profiles ADD COLUMN file_bytes BIGINT NOT NULL DEFAULT 0",
             "INSERT INTO totals (name, value) VALUES ('profile_file_bytes', 0) ON CONFLICT (name) DO NOTHING",
             // PostgreSQL's counterpart: the profile's text in parts, each
             // committed on its own before the row naming them (`file`), so
             // that no commit flushes megabytes of the log at once; `written`
             // in seconds since the epoch, so that parts no row names are
             // left to a write under way and removed only long after.
             "CREATE TABLE profile_parts (file TEXT NOT NULL, n BIGINT NOT NULL, data TEXT NOT NULL, "
             "written BIGINT NOT NULL, PRIMARY KEY (file, n))",
         }},
    };
    return all;
}

int latestVersion() {
    return migrations().back().version;
}

const char* const kCreateVersionTable = "CREATE TABLE IF NOT EXISTS schema_version (version BIGINT PRIMARY KEY)";
const char* const kSelectVersion = "SELECT max(version) FROM schema_version";
const char* const kInsertVersion = "INSERT INTO schema_version (version) VALUES ($1)";

const char* const kTotalUsers = "users";
const char* const kTotalProfileBytes = "profile_bytes";
const char* const kTotalLeaderboard = "leaderboard";
const char* const kSelectTotal = "SELECT value FROM totals WHERE name = $1";
const char* const kAddTotal = "UPDATE totals SET value = value + $2 WHERE name = $1";

const char* const kLockRows = " FOR UPDATE";
const char* const kSelectUser = "SELECT id, access_token, bind_id, last_seen, record FROM users WHERE id = $1";
const char* const kSelectUserByAccessToken =
    "SELECT id, access_token, bind_id, last_seen, record FROM users WHERE access_token = $1";
// "bind_id <> ''" lets SQLite use the partial index.
const char* const kSelectUserByBindId =
    "SELECT id, access_token, bind_id, last_seen, record FROM users WHERE bind_id = $1 AND bind_id <> ''";
const char* const kInsertUser = "INSERT INTO users (id, access_token, bind_id, last_seen, record) "
                                "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (id) DO NOTHING";
const char* const kUpdateUser =
    "UPDATE users SET access_token = $2, bind_id = $3, last_seen = $4, record = $5 WHERE id = $1";
const char* const kDeleteUser = "DELETE FROM users WHERE id = $1";
const char* const kSelectUsersSeenBefore =
    "SELECT id FROM users WHERE ((bind_id = '' AND last_seen < $1) OR (bind_id <> '' AND last_seen < $2)) "
    "AND id <> $3 ORDER BY last_seen LIMIT $4";
const char* const kSelectEachUser = "SELECT id, access_token, bind_id, last_seen, record FROM users ORDER BY id";

const char* const kInsertSession = "INSERT INTO sessions (token, user_id, created) VALUES ($1, $2, $3)";
const char* const kDeleteSession = "DELETE FROM sessions WHERE token = $1";
const char* const kDeleteSessionsOf = "DELETE FROM sessions WHERE user_id = $1";
const char* const kSelectSessionUser = "SELECT user_id FROM sessions WHERE token = $1";
const char* const kSelectSessionsOf = "SELECT token FROM sessions WHERE user_id = $1 ORDER BY created, token";
const char* const kSelectEachSession = "SELECT token, user_id, created FROM sessions ORDER BY user_id, created, token";

const char* const kInsertOrder = "INSERT INTO orders (user_id, order_id, kind, item, amount, ts) "
                                 "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (user_id, order_id) DO NOTHING";
const char* const kSelectOrder = "SELECT kind, item, amount, ts FROM orders WHERE user_id = $1 AND order_id = $2";
const char* const kCountOrders = "SELECT count(*) FROM orders WHERE user_id = $1";
const char* const kDeleteOrdersOf = "DELETE FROM orders WHERE user_id = $1";
const char* const kSelectEachOrder =
    "SELECT user_id, order_id, kind, item, amount, ts FROM orders ORDER BY user_id, order_id";

const char* const kSelectProfile = "SELECT literal FROM profiles WHERE user_id = $1";
const char* const kSelectProfileBytes = "SELECT bytes FROM profiles WHERE user_id = $1";
const char* const kUpsertProfile =
    "INSERT INTO profiles (user_id, literal, bytes) VALUES ($1, $2, $3) "
    "ON CONFLICT (user_id) DO UPDATE SET literal = excluded.literal, bytes = excluded.bytes";
const char* const kDeleteProfile = "DELETE FROM profiles WHERE user_id = $1";
const char* const kSelectEachProfile = "SELECT user_id, literal FROM profiles ORDER BY user_id";

const char* const kSelectScore = "SELECT score FROM leaderboard WHERE player = $1";
// One statement, so that PostgreSQL reads both parts at one moment.
const char* const kCountScoresAbove = "SELECT (SELECT coalesce(sum(n), 0) FROM score_buckets WHERE bucket > $1) + "
                                      "(SELECT count(*) FROM leaderboard WHERE score > $2 AND score <= $3)";
const char* const kAddToBucket = "INSERT INTO score_buckets (bucket, n) VALUES ($1, $2) "
                                 "ON CONFLICT (bucket) DO UPDATE SET n = score_buckets.n + excluded.n";
const char* const kInsertScore =
    "INSERT INTO leaderboard (player, score) VALUES ($1, $2) ON CONFLICT (player) DO NOTHING";
const char* const kRaiseScore = "UPDATE leaderboard SET score = $2 WHERE player = $1 AND score < $2";
const char* const kSetScore = "UPDATE leaderboard SET score = $2 WHERE player = $1";
const char* const kSelectEachScore = "SELECT player, score FROM leaderboard ORDER BY player";

} // namespace gameserver::store::schema
