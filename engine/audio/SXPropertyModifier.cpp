/*
 * Moves a property of an audio object along a curve as progress is reported. modify gets the value
 * for the given fraction from the interpolator and hands it to _setTargetProperty, which the
 * classes made by the macro forward to a setter of their target. Nothing here keeps time; the
 * caller supplies the fraction.
 */
#include "engine/audio/SXPropertyModifier.h"

#include "engine/audio/linux/SXAudioManager.h"
#include "engine/audio/linux/SXSoundEngine.h"
#include "engine/audio/linux/SXSoundSource.h"

#include <cmath>

namespace gx {

SXFloatInterpolator::SXFloatInterpolator(int type, float startVal, float endVal)
    : _start(startVal), _end(endVal), _interpolationType(type) {}

float SXFloatInterpolator::interpolate(float t) const {
    // Gives the end value exactly, where the exponential formulas would only come within about a
    // thousandth of the range.
    if (t >= 1.0f) return _end;
    switch (_interpolationType) {
    case kIT_Linear:
        return _start + (_end - _start) * t;
    case kIT_SCurve:
        // Slow at both ends: from 0 to 10, t = 0.25 gives 1.5625 and t = 0.5 gives 5.
        return _start + t * t * (3.0f - 2.0f * t) * (_end - _start);
    case kIT_Exponential:
        if (_end > _start) {
            // At 0 the formula below yields 2^-10 - 0.001, which is slightly negative, so the
            // curve would begin just under the start value.
            if (t == 0.0f) return _start;
            return _start + (std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f) * (_end - _start);
        }
        // A falling curve drops fast at first: from 1 to 0, t = 0.5 already gives 0.03125. Equal
        // start and end values also come here and give that same value.
        return _start + (_end - _start) * (1.0f - std::pow(2.0f, -10.0f * t));
    default:
        return 0.0f;
    }
}

SXPropertyModifier::SXPropertyModifier(Ref* target, int interpolationType, float startVal, float endVal)
    : _interpolator(interpolationType, startVal, endVal), _startValue(startVal), _endValue(endVal), _target(target) {
    _stopTargetWhenComplete = false;
}

SXPropertyModifier::~SXPropertyModifier() = default;

void SXPropertyModifier::modify(float t) {
    if (!_target) return;
    if (t < 1.0f) {
        _setTargetProperty(_interpolator.interpolate(t));
    } else {
        _setTargetProperty(_endValue);
        if (_stopTargetWhenComplete) _stopTarget();
    }
}

void SXPropertyModifier::setStartValue(float value) {
    _startValue = value;
    _interpolator.setStart(value);
}

void SXPropertyModifier::setEndValue(float value) {
    // The end value is kept twice and both must change together: modify takes the values on the
    // way from the interpolator and the final one from this field.
    _endValue = value;
    _interpolator.setEnd(value);
}

// The base keeps the target as a plain Ref. The downcasts hold because each generated constructor
// accepts only its own TargetType.
#define GX_SX_MODIFIER(Class, TargetType, setter, getter, stopper)                                                     \
    Class::Class(TargetType* target, int type, float startVal, float endVal)                                           \
        : SXPropertyModifier(target, type, startVal, endVal) {}                                                        \
    void Class::_setTargetProperty(float value) {                                                                      \
        static_cast<TargetType*>(_target.get())->setter(value);                                                        \
    }                                                                                                                  \
    float Class::_getTargetProperty() {                                                                                \
        return static_cast<TargetType*>(_target.get())->getter();                                                      \
    }                                                                                                                  \
    void Class::_stopTarget() {                                                                                        \
        static_cast<TargetType*>(_target.get())->stopper();                                                            \
    }

GX_SX_MODIFIER(SXSoundSourceFader, SXSoundSource, setGain, gain, stop)
GX_SX_MODIFIER(SXSoundSourcePanner, SXSoundSource, setPan, pan, stop)
GX_SX_MODIFIER(SXSoundSourcePitchBender, SXSoundSource, setPitch, pitch, stop)
GX_SX_MODIFIER(SXSoundEngineFader, SXSoundEngine, setMasterGain, masterGain, stopAllSounds)
GX_SX_MODIFIER(SXLongAudioSourceFader, SXLongAudioSource, setVolume, volume, pause)

#undef GX_SX_MODIFIER

} // namespace gx
