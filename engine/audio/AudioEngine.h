#pragma once
// The engine's sound interface: a file path goes in, an audio id comes out, and
// the id then changes the volume of, pauses, resumes or stops that one sound.
// All operations are for the main thread.
#include <functional>
#include <list>
#include <string>
#include <unordered_map>

namespace gx {
namespace experimental {

class AudioEngineImpl;
class AudioEngineThreadPool;

/** Limits for a family of sounds that share a name. */
class AudioProfile {
public:
    std::string name;
    /** At most this many live sounds of the profile; 0 = no limit. */
    unsigned int maxInstances = 0;
    /** Seconds that must pass between two plays of the profile; 0.0001 or less = no limit. */
    double minDelay = 0.0;
};

class AudioEngine {
public:
    enum class AudioState {
        ERROR = -1, // what getState answers for an id that is not live
        INITIALIZING = 0,
        PLAYING = 1,
        PAUSED = 2,
    };

    static const int INVALID_AUDIO_ID;
    static const unsigned int MAX_INSTANCES;
    static const double TIME_DELAY_PRECISION;

    /** Plays the file once or looped; the audio id, or INVALID_AUDIO_ID when nothing plays. */
    static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f,
                      const AudioProfile* profile = nullptr);
    static void setVolume(int audioID, float volume);
    static void pause(int audioID);
    static void resume(int audioID);
    static void pauseAll();
    static void resumeAll();
    static void stop(int audioID);
    static void stopAll();

    /** The live id's state; ERROR when the id is not live. */
    static AudioState getState(int audioID);
    static float getVolume(int audioID);
    static bool isLoop(int audioID);
    /** Number of live ids (a sound stays live until its source has played out, in real time). */
    static int getPlayingAudioCount();
    /** Sounds started since the program began: every play2d that handed out an id. Unlike the live
     * count it does not fall when a sound plays out, so it does not depend on how fast frames run. */
    static unsigned long getStartedAudioCount();

    /** Forgets a live id (stop and the implementation's update use it). */
    static void remove(int audioID);
    /** Queues a task on the audio decoding threads. */
    static void addTask(const std::function<void()>& task);
    /** Creates the implementation and the decoding threads when they are missing. */
    static bool lazyInit();

    /**
     * Stops everything, waits for the decoding threads to go idle and destroys the
     * implementation with its device and caches; the next play starts afresh.
     * The decoding threads stay for the run.
     */
    static void end();
    /** The implementation, or nullptr before initialisation. */
    static AudioEngineImpl* getImpl() { return _audioEngineImpl; }

protected:
    struct ProfileTracker {
        AudioProfile profile;
        std::list<int> audioIDs;
        double lastPlayTime = 0.0;
    };

    struct AudioInfo {
        const std::string* filePath = nullptr;
        ProfileTracker* profileHelper = nullptr;
        float volume = 1.0f;
        bool loop = false;
        AudioState state = AudioState::INITIALIZING;
    };

    static std::unordered_map<int, AudioInfo> _audioIDInfoMap;
    static std::unordered_map<std::string, std::list<int>> _audioPathIDMap;
    static std::unordered_map<std::string, ProfileTracker> _audioPathProfileHelperMap;
    static AudioEngineImpl* _audioEngineImpl;
    static AudioEngineThreadPool* s_threadPool;

    friend class AudioEngineImpl;
};

} // namespace experimental
} // namespace gx
