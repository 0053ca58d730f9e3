#pragma once

// The game server started inside a test program on a loopback port, with the
// online settings pointing the game's client at it. Every request it serves
// is logged, so tests can count calls. Only the programs linked with the
// server's library include this.

#include "game/services/online/OnlineHooks.h"
#include "game/services/online/OnlineSettings.h"
#include "tools/gameserver/GameServer.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gx::test {

class LocalGameServer {
public:
    // Starts the server, points the settings at it and reports the network
    // as reachable; false (with the reason) when the server cannot start.
    bool start(gameserver::ServerOptions options, std::string* error) {
        options.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_logMutex);
            _log.push_back(line);
        };
        options.beforeReply = [this](const std::string& path) {
            std::unique_lock<std::mutex> lock(_holdMutex);
            if (_heldPath.empty() || path.find(_heldPath) == std::string::npos) return;
            ++_held;
            _holdChanged.notify_all();
            _holdChanged.wait(lock, [this] { return _heldPath.empty(); });
        };
        _options = options;
        _server = std::make_unique<gameserver::GameServer>(options);
        if (!_server->start(error)) return false;
        _options.port = _server->port();
        OnlineSettings settings;
        settings.gameServer = _server->baseUrl() + "/";
        OnlineSettings::set(settings);
        online::setNetworkTest([] { return true; });
        return true;
    }
    bool start(std::string* error) { return start(gameserver::ServerOptions(), error); }

    // Stops answering while the settings still point here: requests fail as
    // on a server that went down.
    void stopServing() {
        releaseReplies();
        if (_server) _server->stop();
    }

    // Serves again after stopServing, at the same address and from the same
    // state: a server that was down and came back. The state lasts only
    // when the options keep it in a file (`stateFile`).
    bool resumeServing(std::string* error) {
        if (!_server) return false;
        _server = std::make_unique<gameserver::GameServer>(_options);
        return _server->start(error);
    }

    // Replies to requests whose path contains `path` are held (the request
    // itself is served) until releaseReplies().
    void holdReplies(const std::string& path) {
        std::lock_guard<std::mutex> lock(_holdMutex);
        _heldPath = path;
        _held = 0;
    }
    void releaseReplies() {
        std::lock_guard<std::mutex> lock(_holdMutex);
        _heldPath.clear();
        _holdChanged.notify_all();
    }
    // How many replies are held now.
    int heldReplies() const {
        std::lock_guard<std::mutex> lock(_holdMutex);
        return _heldPath.empty() ? 0 : _held;
    }

    // Stops the server and gives the settings and reachability back.
    void stop() {
        releaseReplies();
        if (!_server) return;
        online::setNetworkTest(nullptr);
        OnlineSettings::set(OnlineSettings());
        _server->stop();
        _server.reset();
    }
    ~LocalGameServer() { stop(); }

    // How many requests the server has served whose log line names the path.
    int calls(const std::string& path) const {
        std::lock_guard<std::mutex> lock(_logMutex);
        int n = 0;
        for (const auto& line : _log) n += line.find(path) != std::string::npos;
        return n;
    }

    // The log lines of every request served so far.
    std::vector<std::string> log() const {
        std::lock_guard<std::mutex> lock(_logMutex);
        return _log;
    }

private:
    std::unique_ptr<gameserver::GameServer> _server;
    gameserver::ServerOptions _options;
    mutable std::mutex _logMutex;
    std::vector<std::string> _log;
    mutable std::mutex _holdMutex;
    std::condition_variable _holdChanged;
    std::string _heldPath;
    int _held = 0;
};

// Runs frames with real time between them (the client answers on another
// thread) until the condition holds or the time is up.
inline bool pumpFramesUntil(const std::function<void()>& frame, const std::function<bool()>& done,
                            double seconds = 15) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

} // namespace gx::test
