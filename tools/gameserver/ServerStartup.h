#pragma once
// What the server's start takes from its options: the HTTP service's limits
// and the store (openStore, declared with the server).

#include "tools/gameserver/GameServer.h"
#include "tools/localhttp/EventServer.h"

namespace gameserver {

// The connection, worker, time and memory limits of the options; the body
// limit is the server's own and is set apart.
localhttp::ServiceLimits serviceLimitsFor(const ServerOptions& options);

// A store failure named by what happened, for the log and the player:
// `what` is a short text of its kind ("the server's disk is full", "the
// server's database cannot be reached", "the server's database does not
// answer", "the server's database failed"), `line` that and the engine's
// own words. A SQLite file's disk is looked at: an I/O error on a disk with
// no room left is a full disk.
struct NamedFailure {
    std::string what;
    std::string line;
};
NamedFailure nameStoreFailure(const ServerOptions& options, const std::string& reason);

} // namespace gameserver
