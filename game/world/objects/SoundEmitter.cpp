/*
 * Starts one looping effect at volume 0, pauses it, and from then on sets its volume and paused
 * state from the listener positions passed in. The sound handle is the shared state: while it is
 * null, because none came back or stopSound() dropped it, later calls return at once.
 */
#include "game/world/objects/SoundEmitter.h"

#include "game/core/shell/SoundPlayer.h"

std::shared_ptr<SoundEmitter> SoundEmitter::create(const std::string& file, bool updatedByLevel, float volume,
                                                   float radius, float fadeWidth) {
    auto* object = new (std::nothrow) qm_node_allocator<SoundEmitter>();
    if (!object) return nullptr;
    std::shared_ptr<SoundEmitter> held = qm_node_allocator<SoundEmitter>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithSound(file, updatedByLevel, volume, radius, fadeWidth)) return nullptr;
    return held;
}

bool SoundEmitter::init() {
    if (!QMBase<gx::Node>::init()) return false;
    setVisible(false);
    return true;
}

bool SoundEmitter::initWithSound(const std::string& file, bool updatedByLevel, float volume, float radius,
                                 float fadeWidth) {
    if (!init()) return false;
    _updatedByLevel = updatedByLevel;
    _volume = volume;
    _radius = radius;
    _fadeWidth = fadeWidth;
    _sound = SoundPlayer::getInstance()->playLoopingEffect(file, 0.0f);
    // A missing sound does not fail the node.
    if (_sound) _sound->setPaused(true);
    return true;
}

void SoundEmitter::updateVolumeForListener(const gx::Vec2& listener) {
    if (!_sound) return;
    const float d = getPosition().distance(listener);
    const float inner = _radius - _fadeWidth;
    if (d <= inner) {
        if (_sound->isPaused()) _sound->setPaused(false);
        _currentVolume = _volume;
    } else if (d < _radius) {
        if (_sound->isPaused()) _sound->setPaused(false);
        // With radius 300, fade width 100 and volume 0.8, inner is 200; at distance 250 the factor
        // is 1 - 50/100, giving 0.4. At width 0 this branch cannot be reached, so nothing divides
        // by zero.
        _currentVolume = (1.0f - (d - inner) / _fadeWidth) * _volume;
    } else {
        // Leaving the radius is handled once; later calls out there stop here.
        if (_sound->isPaused()) return;
        _currentVolume = 0.0f;
        _sound->setVolume(0.0f);
        _sound->setPaused(true);
        return;
    }
    _sound->setVolume(_currentVolume);
}

void SoundEmitter::stopSound() {
    if (!_sound) return;
    _sound->stop();
    _sound.reset();
}
