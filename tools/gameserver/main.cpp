// zombiehunt-server: the local game server as a program. It listens (on
// 127.0.0.1 unless told otherwise) at once and answers "starting" until its
// database is open; it runs until SIGINT or SIGTERM. Then it stops taking
// connections, answers the requests already read within about a second and
// ends: every change it answered is committed already.
// With --export or --import it moves the state to or from a JSON file and
// ends, without serving.

#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/Rules.h"
#include "tools/gameserver/StateImport.h"
#include "tools/gameserver/store/Store.h"

#include <malloc.h>

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>

namespace {

const char* const kUsage = "usage: zombiehunt-server [options]\n"
                           "  --port N              port to listen on (default 0: a free port, printed at start)\n"
                           "  --listen ADDRESS      IPv4 address to listen on (default 127.0.0.1; 0.0.0.0: every one)\n"
                           "  --state FILE          SQLite database with accounts, sessions, profiles, orders and\n"
                           "                        the leaderboard, made when missing; an older server's state\n"
                           "                        file (and its log) there is imported once and kept aside\n"
                           "                        (default: a temporary database, removed at the end)\n"
                           "  --database CONNINFO   keep the state in PostgreSQL instead (postgresql://... or\n"
                           "                        \"host=... dbname=...\"); servers on one database share it\n"
                           "  --export FILE         write the whole state to FILE as JSON and exit\n"
                           "  --import FILE         read a JSON state (an export, or an older state file) and exit\n"
                           "  --rules FILE          JSON file with prices and rewards (default: the built-in rules)\n"
                           "  --clock-offset S      seconds added to the server clock (may be negative)\n"
                           "  --tls-cert FILE       serve https with this PEM certificate ...\n"
                           "  --tls-key FILE        ... and this PEM private key\n"
                           "  --print-rules         print the built-in rules (a start for --rules) and exit\n"
                           "  --max-connections N   connections open at once (default 1000)\n"
                           "  --per-peer N          connections one address may hold (default: half of the above)\n"
                           "  --memory-budget-mb N  request bodies and replies held at once, in MB (default 64);\n"
                           "                        a larger body is answered 503\n"
                           "  --quiet               no line per request (failures are still written)\n"
                           "  --help                this text\n"
                           "The leaderboard salt comes from the environment variable ZOMBIEHUNT_LEADERBOARD_SALT\n"
                           "when it is set, else the game's built-in value.\n";

bool wholeNumber(const char* text, long long min, long long max, long long& out) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (errno || end == text || *end || v < min || v > max) return false;
    out = v;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // A few allocator arenas for all the worker threads: one per thread
    // would hold on to memory each one freed.
    mallopt(M_ARENA_MAX, 2);
    // Large buffers (bodies, replies, profiles) are mapped on their own and
    // given back when freed, whatever sizes came before.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
    gameserver::ServerOptions options;
    bool quiet = false;
    std::string exportFile, importFile;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n%s", name, kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        long long n;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--port") {
            if (!wholeNumber(value("--port"), 0, 65535, n)) {
                std::fprintf(stderr, "--port needs a number from 0 to 65535\n");
                return 2;
            }
            options.port = static_cast<uint16_t>(n);
        } else if (arg == "--state") {
            options.stateFile = value("--state");
        } else if (arg == "--database") {
            options.database = value("--database");
        } else if (arg == "--listen") {
            options.listenAddress = value("--listen");
        } else if (arg == "--export") {
            exportFile = value("--export");
        } else if (arg == "--import") {
            importFile = value("--import");
        } else if (arg == "--rules") {
            options.rulesFile = value("--rules");
        } else if (arg == "--clock-offset") {
            if (!wholeNumber(value("--clock-offset"), -100LL * 365 * 86400, 100LL * 365 * 86400, n)) {
                std::fprintf(stderr, "--clock-offset needs a whole number of seconds\n");
                return 2;
            }
            options.clockOffsetSeconds = n;
        } else if (arg == "--tls-cert") {
            options.tlsCertFile = value("--tls-cert");
        } else if (arg == "--tls-key") {
            options.tlsKeyFile = value("--tls-key");
        } else if (arg == "--print-rules") {
            std::printf("%s\n", gameserver::defaultRulesText());
            return 0;
        } else if (arg == "--max-connections" || arg == "--per-peer" || arg == "--memory-budget-mb") {
            const std::string name = arg;
            if (!wholeNumber(value(name.c_str()), name == "--per-peer" ? 0 : 1, 1000000, n)) {
                std::fprintf(stderr, "%s needs a whole number\n", name.c_str());
                return 2;
            }
            if (name == "--max-connections")
                options.maxConnections = static_cast<size_t>(n);
            else if (name == "--per-peer")
                options.maxPerPeer = static_cast<size_t>(n);
            else
                options.memoryBudget = static_cast<size_t>(n) << 20;
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            std::fprintf(stderr, "unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (const char* salt = std::getenv("ZOMBIEHUNT_LEADERBOARD_SALT"); salt && *salt) options.leaderboardSalt = salt;
    if (!options.database.empty() && !options.stateFile.empty()) {
        std::fprintf(stderr, "--state and --database name two places for one state: give one\n");
        return 2;
    }
    if (!exportFile.empty() || !importFile.empty()) {
        if (!exportFile.empty() && !importFile.empty()) {
            std::fprintf(stderr, "--export and --import are run one at a time\n");
            return 2;
        }
        if (options.database.empty() && options.stateFile.empty()) {
            std::fprintf(stderr, "--export and --import need --state or --database\n");
            return 2;
        }
        std::string temporary, error;
        auto db = gameserver::openStore(
            options, temporary, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }, error);
        const bool ok = db && (exportFile.empty() ? gameserver::importState(*db, importFile, error)
                                                  : gameserver::exportState(*db, exportFile, error));
        if (db) db->close();
        if (!ok) {
            std::fprintf(stderr, "zombiehunt-server: %s\n", error.c_str());
            return 1;
        }
        std::printf("zombiehunt-server: %s %s\n", exportFile.empty() ? "imported" : "exported",
                    (exportFile.empty() ? importFile : exportFile).c_str());
        return 0;
    }
    auto stamped = [](const std::string& line) {
        char stamp[32];
        std::time_t t = std::time(nullptr);
        tm parts{};
        localtime_r(&t, &parts);
        std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &parts);
        std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
    };
    // Failures are written whatever --quiet says; it leaves out the line
    // per request and the notes of the service (refused bodies, sweeps).
    options.errorLog = stamped;
    if (!quiet) options.log = stamped;

    // Wait for a stop signal on this thread; the server's threads never see it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    options.listening = [](const std::string& url) {
        std::printf("zombiehunt-server listening on %s\n", url.c_str());
        std::fflush(stdout);
    };
    // The server is started on a thread of its own, so that a stop signal
    // is taken while a large state is still being read.
    static gameserver::GameServer server(options);
    std::thread starter([] {
        std::string error;
        if (!server.start(&error)) {
            std::fprintf(stderr, "zombiehunt-server: %s\n", error.c_str());
            std::fflush(stderr);
            ::_exit(1);
        }
    });
    int sig = 0;
    sigwait(&stopSignals, &sig);
    // Every change is answered only once it is committed: ending at any
    // point loses nothing acknowledged. Before the database is open nothing
    // was.
    if (server.ready()) {
        starter.join();
        server.stopForExit();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(0);
}
