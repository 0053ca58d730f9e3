#include "tools/gameserver/ServerStartup.h"

#include "tools/gameserver/StateImport.h"
#include "tools/gameserver/store/PostgresStore.h"
#include "tools/gameserver/store/SqliteStore.h"

#include <stdlib.h>
#include <sys/statvfs.h>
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

namespace {

bool mentions(const std::string& text, const char* words) {
    return text.find(words) != std::string::npos;
}

// Bytes free to this user on the disk of a file (or of its folder when it
// is not there yet); -1 when it cannot be told.
long long freeBytesBeside(const std::string& path) {
    struct statvfs vfs {};
    std::string at = path;
    if (::statvfs(at.c_str(), &vfs) != 0) {
        const size_t slash = at.rfind('/');
        at = slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : at.substr(0, slash));
        if (::statvfs(at.c_str(), &vfs) != 0) return -1;
    }
    return static_cast<long long>(vfs.f_bavail) * static_cast<long long>(vfs.f_frsize);
}

} // namespace

NamedFailure nameStoreFailure(const ServerOptions& options, const std::string& reason) {
    NamedFailure out;
    // Less than this free is no room for a page with its journal and index.
    constexpr long long kNoRoom = 1 << 20;
    const bool sqlite = options.database.empty();
    if (mentions(reason, "disk is full") || mentions(reason, "No space left on device") ||
        (sqlite && mentions(reason, "I/O error") && !options.stateFile.empty() &&
         freeBytesBeside(options.stateFile) >= 0 && freeBytesBeside(options.stateFile) < kNoRoom)) {
        out.what = "the server's disk is full";
    } else if (mentions(reason, "does not answer")) {
        out.what = "the server's database does not answer";
    } else if (mentions(reason, "connection was lost") || mentions(reason, "cannot connect") ||
               mentions(reason, "unable to open") || mentions(reason, "cannot open")) {
        out.what = "the server's database cannot be reached";
    } else {
        out.what = "the server's database failed";
    }
    out.line = out.what + " (" + reason + ")";
    return out;
}

} // namespace gameserver
