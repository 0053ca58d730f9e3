#pragma once
// What the server's start takes from its options: the HTTP service's limits
// and the store (openStore, declared with the server).

#include "tools/gameserver/GameServer.h"
#include "tools/localhttp/EventServer.h"

namespace gameserver {

// The connection, worker, time and memory limits of the options; the body
// limit is the server's own and is set apart.
localhttp::ServiceLimits serviceLimitsFor(const ServerOptions& options);

} // namespace gameserver
