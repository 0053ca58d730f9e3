/*
 * Drives one OpenAL source through its id and lets a group pass mute and enabled states on to many
 * targets. Settings and transport calls go straight to OpenAL and leave its error code in
 * _lastError, while attaching a sound and asking its duration go through the engine. Mute works by
 * setting the gain to zero, so a muted source keeps playing; disabling stops it.
 */
#include "engine/audio/linux/SXSoundSource.h"

#include "engine/audio/linux/SXSoundEngine.h"

#include <AL/alc.h>

#include <algorithm>

namespace gx {

SXSoundSource::SXSoundSource(ALuint sourceId, int sourceIndex, SXSoundEngine* engine)
    : _sourceId(sourceId), _sourceIndex(sourceIndex), _engine(engine) {
    _enabled = true;
    _mute = false;
    ALfloat gain = 1.0f;
    // The 1.0 set above remains if this query fails.
    alGetSourcef(_sourceId, AL_GAIN, &gain);
    _lastError = alGetError();
    _preMuteGain = gain;
}

SXSoundSource::~SXSoundSource() {
    if (_engine) _engine->_soundSourcePreRelease(this);
}

void SXSoundSource::setPitch(float pitch) {
    alSourcef(_sourceId, AL_PITCH, pitch);
    _lastError = alGetError();
}

float SXSoundSource::pitch() {
    ALfloat value = 0.0f;
    alGetSourcef(_sourceId, AL_PITCH, &value);
    _lastError = alGetError();
    return value;
}

void SXSoundSource::setPan(float pan) {
    // Pan is the x coordinate of the source's position, with y and z held at zero; pan() reads x
    // back.
    alSource3f(_sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    _lastError = alGetError();
}

float SXSoundSource::pan() {
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    alGetSource3f(_sourceId, AL_POSITION, &x, &y, &z);
    _lastError = alGetError();
    return x;
}

void SXSoundSource::setGain(float gain) {
    // While muted, the new gain is only remembered, and setMute(false) applies it.
    if (_mute) {
        _preMuteGain = gain;
        return;
    }
    alSourcef(_sourceId, AL_GAIN, gain);
    _lastError = alGetError();
}

float SXSoundSource::gain() {
    if (_mute) return _preMuteGain;
    ALfloat value = 0.0f;
    alGetSourcef(_sourceId, AL_GAIN, &value);
    _lastError = alGetError();
    return value;
}

void SXSoundSource::setLooping(bool looping) {
    alSourcei(_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    _lastError = alGetError();
}

bool SXSoundSource::looping() {
    ALint value = 0;
    alGetSourcei(_sourceId, AL_LOOPING, &value);
    _lastError = alGetError();
    return value != 0;
}

bool SXSoundSource::isPlaying() {
    ALint state = 0;
    alGetSourcei(_sourceId, AL_SOURCE_STATE, &state);
    _lastError = alGetError();
    return state == AL_PLAYING;
}

bool SXSoundSource::play() {
    if (!_enabled) return false;
    // Clears any older error, so that the code read after the call belongs to that call; stop,
    // pause and rewind do the same.
    alGetError();
    alSourcePlay(_sourceId);
    _lastError = alGetError();
    if (_lastError != AL_NO_ERROR) {
        // The notification is posted only when the failure comes with no current context; other
        // errors just return false.
        if (alcGetCurrentContext() == nullptr) SXNotificationCenter::post(kSXBadAlContext);
        return false;
    }
    return true;
}

bool SXSoundSource::stop() {
    alGetError();
    alSourceStop(_sourceId);
    _lastError = alGetError();
    return _lastError == AL_NO_ERROR;
}

bool SXSoundSource::pause() {
    alGetError();
    alSourcePause(_sourceId);
    _lastError = alGetError();
    return _lastError == AL_NO_ERROR;
}

bool SXSoundSource::rewind() {
    alGetError();
    alSourceRewind(_sourceId);
    _lastError = alGetError();
    return _lastError == AL_NO_ERROR;
}

void SXSoundSource::setSoundId(int soundId) {
    if (_engine) _engine->_soundSourceAttachToBuffer(this, soundId);
}

float SXSoundSource::durationInSeconds() const {
    return _engine ? _engine->bufferDurationInSeconds(_soundId) : -1.0f;
}

void SXSoundSource::setMute(bool mute) {
    if (mute == _mute) return;
    if (mute) {
        // Must be read before _mute is set, since gain() answers _preMuteGain once muted.
        _preMuteGain = gain();
        alSourcef(_sourceId, AL_GAIN, 0.0f);
        _lastError = alGetError();
        _mute = true;
    } else {
        // Cleared first, or setGain would only store the value and the source would stay silent.
        _mute = false;
        setGain(_preMuteGain);
    }
}

void SXSoundSource::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    // Enabling again does not restart the sound; play() must be called.
    if (!enabled) stop();
}

SXAudioInterruptTargetGroup::SXAudioInterruptTargetGroup() {
    _children.reserve(32);
}

SXAudioInterruptTargetGroup::~SXAudioInterruptTargetGroup() {
    // Targets that are not Refs are merely borrowed, so they must stay alive as long as they are
    // in the group.
    for (auto* child : _children)
        if (auto* ref = dynamic_cast<Ref*>(child)) ref->release();
}

void SXAudioInterruptTargetGroup::addAudioInterruptTarget(SXAudioInterruptProtocol* target) {
    if (!target) return;
    target->setMute(_mute);
    target->setEnabled(_enabled);
    if (auto* ref = dynamic_cast<Ref*>(target)) ref->retain();
    // Duplicates are not filtered: a Ref added twice is retained twice and needs two removals.
    _children.push_back(target);
}

void SXAudioInterruptTargetGroup::removeAudioInterruptTarget(SXAudioInterruptProtocol* target) {
    auto it = std::find(_children.begin(), _children.end(), target);
    if (it == _children.end()) return;
    // Erased before the release, which may destroy the target.
    _children.erase(it);
    if (auto* ref = dynamic_cast<Ref*>(target)) ref->release();
}

void SXAudioInterruptTargetGroup::setMute(bool mute) {
    // A repeated value is not passed on, so a child changed on its own keeps its state until the
    // group's value changes.
    if (mute == _mute) return;
    _mute = mute;
    for (auto* child : _children) child->setMute(mute);
}

void SXAudioInterruptTargetGroup::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    for (auto* child : _children) child->setEnabled(enabled);
}

} // namespace gx
