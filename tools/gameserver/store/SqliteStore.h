#pragma once
// The store in an SQLite file: WAL, so that reads never wait for a write and
// see the last commit; synchronous=FULL, so that a commit is on disk before
// `write` returns. One thread writes: the work of concurrent callers goes in
// one transaction (a savepoint each) and one flush.

#include "tools/gameserver/store/Store.h"

#include <memory>
#include <string>

namespace gameserver::store {

// Opens (or makes, readable by its owner only) the database file and brings
// its schema to the latest version. Null with a reason when the file cannot
// be opened, is no database, or holds a newer schema than this server knows.
std::unique_ptr<Store> openSqliteStore(const std::string& path, std::string& error);

} // namespace gameserver::store
