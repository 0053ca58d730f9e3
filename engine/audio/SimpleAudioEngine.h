#pragma once
// The older, simpler audio interface: one background-music channel and
// fire-and-forget effects by file name, over the older audio layer.
#include "engine/audio/SXAudioProtocols.h"

#include <string>

namespace gx {

class SXSoundSource;

class SimpleAudioEngine : public SXAudioInterruptProtocol {
public:
    /** The effect id of an effect that was not played. */
    static constexpr int kEffectNotPlayed = 0xFEEDBAB;

    static SimpleAudioEngine* sharedEngine();
    /** Tears the engine, the manager and the sound engine down; the next sharedEngine builds them again. */
    static void end();

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    bool willPlayBackgroundMusic() const;

    int playEffect(const std::string& filePath, bool loop);
    int playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    void stopEffect(int effectId);
    void pauseEffect(int effectId);
    void resumeEffect(int effectId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);

    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;

    float backgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);
    float effectsVolume() const;
    void setEffectsVolume(float volume);

    /** A held source for the file (autoreleased), or nullptr when it cannot be loaded. */
    SXSoundSource* soundSourceForFile(const std::string& filePath);

private:
    SimpleAudioEngine();
    ~SimpleAudioEngine() override;

    bool _mute = false;
    bool _enabled = true;
};

} // namespace gx
