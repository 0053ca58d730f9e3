#pragma once
// The game server's tables and the statements both engines run on them.
// Written once in the SQL that SQLite and PostgreSQL share: parameters are
// $1, $2, ... (SQLite binds them by name), upserts are
// "ON CONFLICT ... DO ...". A statement that one engine words otherwise
// says so beside it.
//
// Shared by both engines: change it only by adding to it (a new migration,
// a new statement).

#include <vector>

namespace gameserver::store::schema {

// One step of the schema: the statements that take a database from the
// version before to this one, run in one transaction with the version row.
struct Migration {
    int version;
    std::vector<const char*> statements;
};

// Every migration from the first version on, in order.
const std::vector<Migration>& migrations();

// The version a database gets from the migrations above.
int latestVersion();

// The version table, made before anything else; a database without it is
// new. It holds one row per version applied.
extern const char* const kCreateVersionTable;
extern const char* const kSelectVersion; // one row, one column: the highest version (NULL when none)
extern const char* const kInsertVersion; // $1 version

// Counters kept beside the tables (name, value), so that a count costs one
// row: "users", "profile_bytes", "leaderboard".
extern const char* const kTotalUsers;
extern const char* const kTotalProfileBytes;
extern const char* const kTotalLeaderboard;
extern const char* const kSelectTotal; // $1 name -> value
extern const char* const kAddTotal;    // $1 name, $2 amount added (may be negative)

// Users. The select statements give id, access_token, bind_id, last_seen,
// record. PostgreSQL appends kLockRows inside a write.
extern const char* const kLockRows;                // " FOR UPDATE"
extern const char* const kSelectUser;              // $1 id
extern const char* const kSelectUserByAccessToken; // $1 access token
extern const char* const kSelectUserByBindId;      // $1 bind id (never "")
// $1 id, $2 access_token, $3 bind_id, $4 last_seen, $5 record; changes no
// row when the id is there.
extern const char* const kInsertUser;
extern const char* const kUpdateUser; // same parameters; by id
extern const char* const kDeleteUser; // $1 id
// $1 seen before (unbound), $2 seen before (bound), $3 id left out, $4 limit
// -> id
extern const char* const kSelectUsersSeenBefore;
extern const char* const kSelectEachUser;

// Sessions: token, user_id, created.
extern const char* const kInsertSession;     // $1 token, $2 user id, $3 created
extern const char* const kDeleteSession;     // $1 token
extern const char* const kDeleteSessionsOf;  // $1 user id
extern const char* const kSelectSessionUser; // $1 token -> user_id
extern const char* const kSelectSessionsOf;  // $1 user id -> token, oldest first
extern const char* const kSelectEachSession;

// Orders: user_id, order_id, kind, item, amount, ts.
extern const char* const kInsertOrder; // $1..$6; changes no row when the key is there
extern const char* const kSelectOrder; // $1 user id, $2 order id -> kind, item, amount, ts
extern const char* const kCountOrders; // $1 user id
extern const char* const kDeleteOrdersOf;
extern const char* const kSelectEachOrder;

// Profiles: user_id, literal, bytes.
extern const char* const kSelectProfile;      // $1 user id -> literal
extern const char* const kSelectProfileBytes; // $1 user id -> bytes
extern const char* const kUpsertProfile;      // $1 user id, $2 literal, $3 bytes
extern const char* const kDeleteProfile;      // $1 user id
extern const char* const kSelectEachProfile;  // user_id, literal

// The leaderboard: player, score, with an index on the score, and beside
// it the number of names in each bucket of scores (score_buckets: bucket,
// n), changed in the same transaction as the scores. A bucket holds the
// scores between two bounds; a higher score is never in a lower bucket.
long long scoreBucket(long long score);
long long lastScoreOfBucket(long long score); // the highest score in the bucket of this one
extern const char* const kSelectScore;        // $1 player -> score
// $1 the score's bucket, $2 the score, $3 the last score of its bucket ->
// the names with a higher score
extern const char* const kCountScoresAbove;
extern const char* const kAddToBucket; // $1 bucket, $2 names added (may be negative)
extern const char* const kInsertScore; // $1 player, $2 score; changes no row when the player is there
extern const char* const kRaiseScore;  // $1 player, $2 score; changes the row only when higher
extern const char* const kSetScore;    // $1 player, $2 score; by player
extern const char* const kSelectEachScore;

} // namespace gameserver::store::schema
