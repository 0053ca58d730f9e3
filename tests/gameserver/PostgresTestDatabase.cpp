/*
 * Creates a uniquely named PostgreSQL database in the constructor and drops it in the destructor,
 * with a fresh connection for each statement. Failed setup leaves _name empty, so the destructor
 * drops nothing. Check error() before query(): _conninfo is then empty too, and libpq would
 * connect with its defaults.
 */
#include "gameserver/PostgresTestDatabase.h"

#include <libpq-fe.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace gx::test {
namespace {

// Runs one statement; false with the server's message.
bool runOnPostgres(const std::string& conninfo, const std::string& sql, std::string& firstValue, std::string& error) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    bool ok = false;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = PQerrorMessage(conn);
    } else {
        // Dropping a database that does not exist raises a notice, which libpq would print to
        // stderr.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        PGresult* r = PQexec(conn, sql.c_str());
        ExecStatusType status = PQresultStatus(r);
        ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok) error = PQresultErrorMessage(r);
        // The value belongs to r, so it is copied before PQclear; SQL NULL reads as "".
        if (ok && PQntuples(r) > 0 && PQnfields(r) > 0) firstValue = PQgetvalue(r, 0, 0);
        PQclear(r);
    }
    // Needed after a failed connect too, since PQconnectdb still allocates the object.
    PQfinish(conn);
    return ok;
}

} // namespace

PostgresTestDatabase::PostgresTestDatabase() {
    const char* cluster = std::getenv("ZOMBIEHUNT_TEST_PG");
    if (!cluster || !*cluster) {
        _error = "ZOMBIEHUNT_TEST_PG is not set: run the test through ctest, which starts the cluster";
        return;
    }
    _cluster = cluster;
    static std::atomic<int> counter{0};
    // The second object in process 4211 gets zh_test_4211_1.
    _name = "zh_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    std::string ignored;
    // A name left by an earlier process with the same id is taken over.
    runOnPostgres(_cluster, "DROP DATABASE IF EXISTS " + _name + " WITH (FORCE)", ignored, ignored);
    if (!runOnPostgres(_cluster, "CREATE DATABASE " + _name, ignored, _error)) {
        _name.clear();
        return;
    }
    // A keyword given twice counts with its last value.
    _conninfo = _cluster + " dbname=" + _name;
}

PostgresTestDatabase::~PostgresTestDatabase() {
    if (_name.empty()) return;
    std::string ignored;
    // FORCE ends sessions still open on the database, which would otherwise block the drop.
    runOnPostgres(_cluster, "DROP DATABASE IF EXISTS " + _name + " WITH (FORCE)", ignored, ignored);
}

std::string PostgresTestDatabase::query(const std::string& sql) {
    std::string value;
    std::string error;
    if (!runOnPostgres(_conninfo, sql, value, error)) return "error: " + error;
    return value;
}

} // namespace gx::test
