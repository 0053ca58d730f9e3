#pragma once
// One OpenAL source of the sound engine held for as long as the object lives,
// so that one sound can be controlled continuously; and a group that mutes
// and enables many interruptible objects at once.
#include "engine/audio/SXAudioProtocols.h"
#include "engine/base/Ref.h"

#include <AL/al.h>

#include <vector>

namespace gx {

class SXSoundEngine;

class SXSoundSource : public Ref, public SXAudioInterruptProtocol, public SXAudioTransportProtocol {
public:
    SXSoundSource(ALuint sourceId, int sourceIndex, SXSoundEngine* engine);
    ~SXSoundSource() override;

    void setPitch(float pitch);
    float pitch();
    void setPan(float pan);
    float pan();
    void setGain(float gain);
    float gain();
    void setLooping(bool looping);
    bool looping();
    bool isPlaying();

    bool play() override;
    bool pause() override;
    bool stop() override;
    bool rewind() override;

    void setSoundId(int soundId);
    int soundId() const { return _soundId; }
    float durationInSeconds() const;

    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;

    ALenum lastError() const { return _lastError; }
    ALuint sourceId() const { return _sourceId; }
    int sourceIndex() const { return _sourceIndex; }

    /** The engine records the attached sound. */
    void _setSoundIdOnly(int soundId) { _soundId = soundId; }

private:
    ALenum _lastError = AL_NO_ERROR;
    ALuint _sourceId = 0;
    int _sourceIndex = 0;
    SXSoundEngine* _engine = nullptr;
    int _soundId = -1;
    float _preMuteGain = 1.0f;
    bool _enabled = true;
    bool _mute = false;
};

class SXAudioInterruptTargetGroup : public Ref, public SXAudioInterruptProtocol {
public:
    SXAudioInterruptTargetGroup();
    ~SXAudioInterruptTargetGroup() override;

    /** Gives the target the group's mute and enabled values, then keeps it (retained when it is a Ref). */
    void addAudioInterruptTarget(SXAudioInterruptProtocol* target);
    /** Takes out that very object; its state stays as it is. */
    void removeAudioInterruptTarget(SXAudioInterruptProtocol* target);

    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;

private:
    bool _mute = false;
    bool _enabled = true;
    std::vector<SXAudioInterruptProtocol*> _children;
};

} // namespace gx
