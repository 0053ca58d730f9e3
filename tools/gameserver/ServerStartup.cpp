#include "tools/gameserver/ServerStartup.h"

#include "tools/gameserver/StateImport.h"
#include "tools/gameserver/store/PostgresStore.h"
#include "tools/gameserver/store/SqliteStore.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>

namespace gameserver {

localhttp::ServiceLimits serviceLimitsFor(const ServerOptions& options) {
    localhttp::ServiceLimits limits;
    limits.maxConnections = options.maxConnections;
    limits.workers = options.workers;
    limits.bulkWorkers = options.bulkWorkers;
    limits.readTimeout = options.readTimeout;
    limits.idleTimeout = options.idleTimeout;
    limits.writeTimeout = options.readTimeout;
    limits.drainTime = options.drainTime;
    limits.memoryBudget = options.memoryBudget;
    limits.maxPerPeer = options.maxPerPeer;
    limits.busyIdleTimeout = options.busyIdleTimeout;
    return limits;
}

// PostgreSQL when a database is named; otherwise SQLite in the state file
// (a temporary one when there is none), after a one-time import of an older
// server's state there.
std::unique_ptr<store::Store> openStore(const ServerOptions& options, std::string& temporary,
                                        const std::function<void(const std::string&)>& say, std::string& error) {
    if (!options.database.empty()) return store::openPostgresStore(options.database, error);
    std::string path = options.stateFile;
    if (path.empty()) {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/zombiehunt-server.XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            error = "cannot make a temporary database";
            return nullptr;
        }
        ::close(fd);
        temporary = path = pattern;
    }
    std::string line;
    if (!importOlderStateOnce(path, line, error)) return nullptr;
    if (!line.empty()) say(line);
    return store::openSqliteStore(path, error);
}

} // namespace gameserver
