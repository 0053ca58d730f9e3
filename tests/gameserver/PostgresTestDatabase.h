#pragma once
// A database of its own for one test on the tests' PostgreSQL cluster
// (started by CTest; its connection string is in ZOMBIEHUNT_TEST_PG), made
// empty and dropped at the end, so that test programs running at once never
// see each other's rows.

#include <string>

namespace gx::test {

class PostgresTestDatabase {
public:
    PostgresTestDatabase();
    ~PostgresTestDatabase();
    PostgresTestDatabase(const PostgresTestDatabase&) = delete;
    PostgresTestDatabase& operator=(const PostgresTestDatabase&) = delete;

    // Empty when the database is there; otherwise why not.
    const std::string& error() const { return _error; }
    // The libpq connection string of the new database.
    const std::string& conninfo() const { return _conninfo; }
    // Runs SQL on the database outside any store (setting up old states,
    // looking at rows); the first column of the first row, or "" .
    std::string query(const std::string& sql);

private:
    std::string _cluster;
    std::string _name;
    std::string _conninfo;
    std::string _error;
};

} // namespace gx::test
