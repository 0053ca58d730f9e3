#pragma once
// The store on a PostgreSQL server (libpq): several game server processes
// may share one database. Reads run on a small pool of connections, each in
// a read-only snapshot; writes go through one connection of this process,
// batched into one transaction per commit (group commit). Opening the store
// brings the schema to the latest version, one process at a time.

#include "tools/gameserver/store/Store.h"

#include <memory>
#include <string>

namespace gameserver::store {

// Opens the store on the database a libpq connection string names: a URI
// ("postgresql://user@host/db") or "key=value" pairs ("host=/run/pg
// dbname=zh"). Null with a reason (never the password) when the server
// cannot be reached, the schema cannot be made or the database was made by
// a newer server.
std::unique_ptr<Store> openPostgresStore(const std::string& conninfo, std::string& error);

} // namespace gameserver::store
