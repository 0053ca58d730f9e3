/*
 * Declares a base class that drives one property of an audio object, and a subclass for each
 * pairing of target and property. A caller creates the subclass that fits, then calls modify with
 * a growing fraction; the base works out the value and the subclass applies it. Curve type, bounds
 * and the stop flag may be changed between calls, and the next modify uses the new settings.
 */
#pragma once
// Gradual changes of one property of an audio object: an interpolator maps a
// fraction 0..1 onto a curve between two values, and a modifier applies the
// value to its target each time its caller reports progress.
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace gx {

// Forward declarations are enough because the targets appear here only as pointers; the casts in
// the cpp file need the full types.
class SXSoundSource;
class SXSoundEngine;
class SXLongAudioSource;

// Keeps no progress of its own: the result depends only on the fields and t, so fractions may be
// skipped, repeated or run backwards.
class SXFloatInterpolator {
public:
    // The type travels as a plain int. For a value outside these three, interpolate returns 0
    // until t reaches 1, and then the end value.
    enum Type { kIT_Linear = 0, kIT_SCurve = 1, kIT_Exponential = 2 };

    SXFloatInterpolator(int type, float startVal, float endVal);
    float interpolate(float t) const;

    float start() const { return _start; }
    void setStart(float value) { _start = value; }
    float end() const { return _end; }
    void setEnd(float value) { _end = value; }
    int interpolationType() const { return _interpolationType; }
    void setInterpolationType(int type) { _interpolationType = type; }

private:
    float _start;
    float _end;
    int _interpolationType;
};

// Holds the curve and the target, and leaves to its subclasses how the property is set, read and
// stopped.
class SXPropertyModifier : public Ref {
public:
    /** Retains the target. */
    SXPropertyModifier(Ref* target, int interpolationType, float startVal, float endVal);
    ~SXPropertyModifier() override;

    /** Sets the property for fraction t; at 1 or more, the end value (and stops the target when asked). */
    void modify(float t);

    float startValue() const { return _startValue; }
    void setStartValue(float value);
    float endValue() const { return _endValue; }
    void setEndValue(float value);
    int interpolationType() const { return _interpolator.interpolationType(); }
    void setInterpolationType(int type) { _interpolator.setInterpolationType(type); }
    bool stopTargetWhenComplete() const { return _stopTargetWhenComplete; }
    void setStopTargetWhenComplete(bool stop) { _stopTargetWhenComplete = stop; }

    // The defaults do nothing, so a subclass has to override this one for modify to have an effect
    // on its target.
    virtual void _setTargetProperty(float value) {}
    // modify does not call this; it is there for callers that want the property's present value.
    virtual float _getTargetProperty() { return 0.0f; }
    virtual void _stopTarget() {}

protected:
    SXFloatInterpolator _interpolator;
    // These repeat the interpolator's bounds; setStartValue and setEndValue write both places to
    // keep them equal.
    float _startValue;
    float _endValue;
    // Keeps the target alive for as long as the modifier exists. When it is null, modify returns
    // without doing anything.
    RefPtr<Ref> _target;
    bool _stopTargetWhenComplete = false;
};

class SXSoundSourceFader : public SXPropertyModifier {
public:
    SXSoundSourceFader(SXSoundSource* target, int type, float startVal, float endVal);
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
};

class SXSoundSourcePanner : public SXPropertyModifier {
public:
    SXSoundSourcePanner(SXSoundSource* target, int type, float startVal, float endVal);
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
};

class SXSoundSourcePitchBender : public SXPropertyModifier {
public:
    SXSoundSourcePitchBender(SXSoundSource* target, int type, float startVal, float endVal);
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
};

// Works on the master gain, and its _stopTarget calls stopAllSounds, so a completed fade with the
// stop flag set affects more than one sound.
class SXSoundEngineFader : public SXPropertyModifier {
public:
    SXSoundEngineFader(SXSoundEngine* target, int type, float startVal, float endVal);
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
};

// Its _stopTarget calls pause, not stop, unlike the modifiers for SXSoundSource.
class SXLongAudioSourceFader : public SXPropertyModifier {
public:
    SXLongAudioSourceFader(SXLongAudioSource* target, int type, float startVal, float endVal);
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
};

} // namespace gx
