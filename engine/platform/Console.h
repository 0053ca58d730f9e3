#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace gx {

/**
 * The developer console: a table of named text commands that inspect and drive the running
 * engine (scene graph, textures, file search paths, director, projection, resolution, simulated
 * touches, file upload) and write their answers to a client connection given as a socket
 * descriptor. Nothing here listens or accepts: a transport hands a descriptor and the argument
 * text to a command's callback. Work that touches the engine is queued for the main thread
 * through the director's scheduler; the answers that need it are written from there.
 */
class Console : public Ref {
public:
    struct Command {
        std::string name;
        std::string help;
        std::function<void(int fd, const std::string& args)> callback;
    };

    /** Fills the command table; takes every engine log line (kept only while forwarding). */
    Console();
    ~Console() override;

    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    /** The commands in name order (byte-wise). */
    const std::map<std::string, Command>& getCommands() const { return _commands; }
    /** Runs the named command for the client; false for a name not in the table. */
    bool runCommand(int fd, const std::string& name, const std::string& args);

    /** Keeps a copy of the line while debug messages are forwarded. */
    void log(const std::string& line);
    bool isForwardingDebugMessages() const { return _sendDebugStrings; }
    /** The lines kept since forwarding was switched on. */
    std::vector<std::string> getPendingDebugStrings();

    /** printf-style into at most 16386 bytes, sent without a terminating zero; a failed send is ignored. */
    static void sendFormatted(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));
    /** Sends the bytes as they are. */
    static void sendBytes(int fd, const void* bytes, size_t length);

    void commandAllocator(int fd, const std::string& args);
    void commandConfig(int fd, const std::string& args);
    void commandDirector(int fd, const std::string& args);
    void commandExit(int fd, const std::string& args);
    void commandFileUtils(int fd, const std::string& args);
    void commandHelp(int fd, const std::string& args);
    void commandProjection(int fd, const std::string& args);
    void commandResolution(int fd, const std::string& args);
    void commandSceneGraph(int fd, const std::string& args);
    void commandTextures(int fd, const std::string& args);
    void commandTouch(int fd, const std::string& args);
    /** Reads "name base64..." from the connection itself and writes the file into the writable folder. */
    void commandUpload(int fd);

    /** The client descriptors the console knows (exit removes one). */
    void addClient(int fd) { _clients.push_back(fd); }
    const std::vector<int>& getClients() const { return _clients; }
    intptr_t getTouchId() const { return _touchId; }

private:
    void addCommand(const std::string& name, const std::string& help,
                    std::function<void(int, const std::string&)> callback);
    // Queues work for the main thread (after the next scheduler tick).
    static void defer(std::function<void()> work);

    std::vector<int> _clients;
    std::map<std::string, Command> _commands;
    bool _sendDebugStrings = false;
    std::mutex _debugStringsMutex;
    std::vector<std::string> _debugStrings;
    intptr_t _touchId = 0;
    std::function<void(const std::string&)> _previousForwarder;
};

} // namespace gx
