#pragma once
// The top of the older audio layer: chooses how sound mixes with other
// applications from a mode, owns the sound engine and two long-audio channels
// (the first is the background music), mutes and enables everything at once,
// and follows the application going inactive and being interrupted.
#include "engine/audio/SXAudioProtocols.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <AL/al.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gx {

class SXSoundEngine;
class SXLongAudioSource;

class SXLongAudioSourceDelegate {
public:
    virtual ~SXLongAudioSourceDelegate() = default;
    virtual void sxAudioSourceDidFinishPlaying(SXLongAudioSource* audioSource) {}
    virtual void sxAudioSourceFileDidChange(SXLongAudioSource* audioSource) {}
};

/**
 * A long sound (music) played from a file on an OpenAL source of its own,
 * decoded whole when loaded. Loop count -1 loops for ever, n plays n + 1 times.
 */
class SXLongAudioSource : public Ref, public SXAudioInterruptProtocol, public SXAudioTransportProtocol {
public:
    SXLongAudioSource();
    ~SXLongAudioSource() override;

    void load(const std::string& filePath);
    bool play() override;
    bool stop() override;
    bool pause() override;
    bool rewind() override;
    void resume();
    bool isPlaying() const;

    float volume() const { return _volume; }
    void setVolume(float volume);
    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;
    long long numberOfLoops() const { return _numberOfLoops; }
    void setNumberOfLoops(long long loops);

    const std::string& audioSourceFilePath() const { return _filePath; }
    /** Whether a player exists (the file could be opened). */
    bool hasPlayer() const { return _buffer != 0; }
    SXLongAudioSourceDelegate* delegate() const { return _delegate; }
    void setDelegate(SXLongAudioSourceDelegate* delegate) { _delegate = delegate; }
    bool backgroundMusic() const { return _backgroundMusic; }
    void setBackgroundMusic(bool backgroundMusic) { _backgroundMusic = backgroundMusic; }
    bool paused() const { return _paused; }
    bool stopped() const { return _stopped; }
    bool systemPaused() const { return _systemPaused; }
    void setSystemPaused(bool systemPaused) { _systemPaused = systemPaused; }
    bool loaded() const { return _state == 1; }
    ALuint sourceId() const { return _source; }

    /** Notices the end of playback (polled by the manager's update). */
    void update();

private:
    void applyPlayerSettings();
    bool startPlayer();
    void stopPlayer();

    ALuint _source = 0;
    ALuint _buffer = 0;
    std::string _filePath;
    long long _numberOfLoops = 0;
    float _volume = 1.0f;
    SXLongAudioSourceDelegate* _delegate = nullptr;
    bool _mute = false;
    bool _enabled = true;
    bool _backgroundMusic = false;
    bool _paused = false;
    bool _stopped = false;
    bool _systemPaused = false;
    int _state = 0;
    bool _playerRunning = false; // the player was started and has not been seen to finish
};

/** Maps effect file paths to the engine's sound ids; released ids are reused, the latest first. */
class SXBufferManager : public Ref {
public:
    explicit SXBufferManager(SXSoundEngine* engine);
    ~SXBufferManager() override;
    int bufferForFile(const std::string& filePath, bool create);
    void releaseBufferForFile(const std::string& filePath);

private:
    std::unordered_map<std::string, int> _loadedBuffers;
    std::vector<int> _freedBuffers;
    RefPtr<SXSoundEngine> _soundEngine;
    int _nextBufferId = 0;
};

enum class SXAudioSessionCategory { Ambient, SoloAmbient, Playback, PlayAndRecord };

class SXAudioManager : public Ref, public SXAudioInterruptProtocol, public SXLongAudioSourceDelegate {
public:
    enum Mode {
        kAMM_FxOnly = 0,
        kAMM_FxPlusMusic = 1,
        kAMM_FxPlusMusicIfNoOtherAudio = 2,
        kAMM_MediaPlayback = 3,
        kAMM_PlayAndRecord = 4,
    };
    enum ResignBehavior { kAMRBDoNothing = 0, kAMRBStopPlay = 1, kAMRBStop = 2 };
    enum ManagerState { kAMStateUninitialised = 0, kAMStateInitialising = 1, kAMStateInitialised = 2 };
    enum Channel { kASC_Left = 0, kASC_Right = 1 };

    static SXAudioManager* sharedManager();
    static int sharedManagerState();
    /** Creates the manager on a thread of its own (only when it does not exist yet). */
    static void initAsynchronously(int mode);
    static void waitForAsynchronousInit();
    static void configure(int mode);
    static void end();

    /** Whether other audio plays: this platform cannot tell, so no unless a probe is set. */
    static void setOtherAudioPlayingProbe(const std::function<bool()>& probe);

    void setMode(int mode);
    bool isOtherAudioPlaying() const;
    bool isDeviceMuted() const;
    bool audioSessionSetActive(bool active);
    bool audioSessionSetCategory(SXAudioSessionCategory category);
    SXAudioSessionCategory audioSessionCategory() const { return _audioSessionCategory; }
    bool audioSessionActive() const { return _audioSessionActive; }
    int mode() const { return _mode; }

    SXSoundEngine* soundEngine() const { return _soundEngine; }
    SXLongAudioSource* audioSourceForChannel(int channel) const;
    SXLongAudioSource* audioSourceLoad(const std::string& filePath, int channel);
    SXLongAudioSource* backgroundMusic() const { return _backgroundMusic; }
    bool willPlayBackgroundMusic() const { return _willPlayBackgroundMusic; }
    bool isBackgroundMusicPlaying() const;
    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    void setBackgroundMusicCompletionListener(const std::function<void()>& listener);

    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;

    void setResignBehavior(int behavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    bool resigned() const { return _resigned; }

    void beginInterruption();
    void endInterruption();
    void audioSessionInterrupted();
    void audioSessionResumed();
    void badAlContextHandler();
    bool interrupted() const { return _interrupted; }

    void sxAudioSourceDidFinishPlaying(SXLongAudioSource* audioSource) override;

    /** Notices channels that finished (the manager schedules it on the director when one exists). */
    void update(float dt);

private:
    explicit SXAudioManager(int mode);
    ~SXAudioManager() override;

    RefPtr<SXSoundEngine> _soundEngine;
    SXLongAudioSource* _backgroundMusic = nullptr;
    std::vector<SXLongAudioSource*> _audioSourceChannels;
    SXAudioSessionCategory _audioSessionCategory = SXAudioSessionCategory::SoloAmbient;
    int _mode = kAMM_FxPlusMusicIfNoOtherAudio;
    std::function<void()> _backgroundMusicCompletionListener;
    bool _willPlayBackgroundMusic = false;
    bool _mute = false;
    bool _resigned = false;
    bool _interrupted = false;
    bool _audioSessionActive = false;
    bool _enabled = true;
    bool _isObservingAppEvents = false;
    int _resignBehavior = kAMRBDoNothing;
};

} // namespace gx
