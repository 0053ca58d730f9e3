// A benchmark of the leaderboard's rank at a million names, run by hand:
//
//   zombiehunt-server-rank-bench sqlite FILE
//   zombiehunt-server-rank-bench postgresql CONNINFO   (an empty database)
//
// Fills the leaderboard with a million names straight through SQL (scores
// spread evenly over 0..9,999,999, a few hundred sharing each value), takes
// the buckets away and opens the store, whose migration fills them again
// from the rows (timed). Then times the rank of a score near the top, in the
// middle and near the bottom, through the store (the buckets) and through a
// count over the score index alone (how ranks were read before the buckets).
#include "tools/gameserver/store/PostgresStore.h"
#include "tools/gameserver/store/SqliteStore.h"
#include "tools/gameserver/store/Store.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const long long kNames = 1000000;

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs SQL outside the store on a connection of its own, kept open; the
// last row's first column, or "".
std::function<std::string(const std::string&)> rawSql(const std::string& engine, const std::string& where) {
    if (engine == "sqlite") {
        sqlite3* opened = nullptr;
        sqlite3_open(where.c_str(), &opened);
        std::shared_ptr<sqlite3> db(opened, sqlite3_close);
        return [db](const std::string& text) {
            std::string last;
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db.get(), text.c_str(), -1, &st, nullptr) == SQLITE_OK) {
                int rc;
                while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                    if (sqlite3_column_text(st, 0)) last = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                if (rc != SQLITE_DONE) std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db.get()));
            } else {
                std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db.get()));
            }
            sqlite3_finalize(st);
            return last;
        };
    }
    std::shared_ptr<PGconn> conn(PQconnectdb(where.c_str()), PQfinish);
    return [conn](const std::string& text) {
        std::string last;
        PGresult* r = PQexec(conn.get(), text.c_str());
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK)
            std::fprintf(stderr, "postgresql: %s", PQerrorMessage(conn.get()));
        if (st == PGRES_TUPLES_OK && PQntuples(r) > 0) last = PQgetvalue(r, PQntuples(r) - 1, 0);
        PQclear(r);
        return last;
    };
}

std::unique_ptr<gameserver::store::Store> open(const std::string& engine, const std::string& where) {
    std::string error;
    auto store = engine == "sqlite" ? gameserver::store::openSqliteStore(where, error)
                                    : gameserver::store::openPostgresStore(where, error);
    if (!store) std::fprintf(stderr, "cannot open the store: %s\n", error.c_str());
    return store;
}

struct Times {
    double median;
    double worst;
};

Times timeOf(int runs, const std::function<void()>& once) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        once();
        ms.push_back(millisSince(start));
    }
    std::sort(ms.begin(), ms.end());
    return Times{ms[ms.size() / 2], ms.back()};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "sqlite" && std::string(argv[1]) != "postgresql")) {
        std::fprintf(stderr, "usage: %s sqlite FILE | postgresql CONNINFO\n", argv[0]);
        return 2;
    }
    const std::string engine = argv[1];
    const std::string where = argv[2];
    auto sql = rawSql(engine, where);
    {
        auto store = open(engine, where); // makes the schema
        if (!store) return 1;
        store->close();
    }
    // Scores from a fixed spread of the name's number: no draw, the same
    // every run.
    const std::string names = std::to_string(kNames);
    const auto fillStart = Clock::now();
    if (engine == "sqlite") {
        sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + names +
            " - 1) INSERT INTO leaderboard (player, score) SELECT 'P' || i, (i * 2654435761) % 10000000 FROM n");
    } else {
        sql("INSERT INTO leaderboard (player, score) SELECT 'P' || i, (i * 2654435761) % 10000000 FROM "
            "generate_series(0, " +
            names + " - 1) AS i");
        sql("ANALYZE leaderboard");
    }
    sql("UPDATE totals SET value = " + names + " WHERE name = 'leaderboard'");
    sql("DROP TABLE score_buckets");
    sql("DELETE FROM schema_version WHERE version = 2");
    std::printf("%s: %s names written in %.0f ms\n", engine.c_str(), names.c_str(), millisSince(fillStart));

    const auto migrateStart = Clock::now();
    auto store = open(engine, where);
    if (!store) return 1;
    std::printf("migration filling the buckets: %.0f ms (%s buckets)\n", millisSince(migrateStart),
                sql("SELECT count(*) FROM score_buckets").c_str());

    struct Probe {
        const char* name;
        long long score;
    };
    const Probe probes[] = {{"top", 9999990}, {"middle", 5000000}, {"bottom", 10}};
    for (const Probe& p : probes) {
        long long rank = 0;
        const Times buckets = timeOf(
            200, [&] { store->read([&](gameserver::store::Reader& r) { return r.scoresAbove(p.score, rank); }); });
        const std::string count = "SELECT count(*) FROM leaderboard WHERE score > " + std::to_string(p.score);
        std::string counted;
        const Times plain = timeOf(20, [&] { counted = sql(count); });
        std::printf("%-6s score %8lld: %7lld above | buckets median %.3f ms, worst %.3f ms | index count median "
                    "%.3f ms, worst %.3f ms (%s)\n",
                    p.name, p.score, rank, buckets.median, buckets.worst, plain.median, plain.worst, counted.c_str());
    }
    store->close();
    return 0;
}
