/*
 * Declares the easing family in layers: a base that owns the inner action and forwards start, stop
 * and time to it, two middle classes that add a rate or a period, and the concrete curves on top.
 * A concrete class supplies its own create, clone, reverse and update, and inherits the rest. The
 * rate, sine and back classes have identical shapes, so macros declare them and are undefined
 * straight after use.
 */
#pragma once

#include "engine/base/RefPtr.h"

#include "engine/scene/Action.h"

namespace gx {

// Wraps one interval action and passes its normalised time through a tween
// function. The inner action is only updated, never stepped.
class ActionEase : public ActionInterval {
public:
    virtual ~ActionEase();

    // The returned pointer is still owned by the ease, so a caller that keeps it longer must
    // retain it.
    virtual ActionInterval* getInnerAction();

    // The base knows no curve to copy, so it answers null; a concrete ease has to override both
    // clone and reverse to be usable in copies.
    ActionEase* clone() const override { return nullptr; }
    ActionEase* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    // Must succeed before start, stop or update is called, since those use _inner without a check.
    [[nodiscard]] bool initWithAction(ActionInterval* action);

protected:
    RefPtr<ActionInterval> _inner;
};

class EaseRateAction : public ActionEase {
public:
    // The curve reads the rate on each update, so a change during a run shows from the next update
    // on.
    void setRate(float rate) { _rate = rate; }
    float getRate() const { return _rate; }

    // Hides the one-argument form of the base, so the rate can't be left out by accident on these
    // classes.
    [[nodiscard]] bool initWithAction(ActionInterval* action, float rate);

protected:
    float _rate = 0;
};

class EaseElastic : public ActionEase {
public:
    // Like the rate, the period is read on each update.
    float getPeriod() const { return _period; }
    void setPeriod(float fPeriod) { _period = fPeriod; }

    [[nodiscard]] bool initWithAction(ActionInterval* action, float period = 0.3f);

protected:
    float _period = 0.3f;
};

// Here reverse can return the class itself, because the reverse is the same class with another or
// the same rate.
#define GX_DECLARE_EASE_RATE(NAME)                                                                                     \
    class NAME : public EaseRateAction {                                                                               \
    public:                                                                                                            \
        [[nodiscard]] static NAME* create(ActionInterval* action, float rate);                                         \
        NAME* clone() const override;                                                                                  \
        NAME* reverse() const override;                                                                                \
        void update(float time) override;                                                                              \
    };

GX_DECLARE_EASE_RATE(EaseIn)
GX_DECLARE_EASE_RATE(EaseOut)
GX_DECLARE_EASE_RATE(EaseInOut)
#undef GX_DECLARE_EASE_RATE

#define GX_DECLARE_EASE(NAME, REVERSE)                                                                                 \
    class NAME : public ActionEase {                                                                                   \
    public:                                                                                                            \
        [[nodiscard]] static NAME* create(ActionInterval* action);                                                     \
        NAME* clone() const override;                                                                                  \
        REVERSE* reverse() const override;                                                                             \
        void update(float time) override;                                                                              \
    };

GX_DECLARE_EASE(EaseSineIn, ActionEase)
GX_DECLARE_EASE(EaseSineOut, ActionEase)
GX_DECLARE_EASE(EaseSineInOut, ActionEase)
GX_DECLARE_EASE(EaseBackIn, ActionEase)
GX_DECLARE_EASE(EaseBackOut, ActionEase)
#undef GX_DECLARE_EASE

class EaseElasticIn : public EaseElastic {
public:
    // The period has to be given here; only EaseElasticOut has a create that fills it in.
    [[nodiscard]] static EaseElasticIn* create(ActionInterval* action, float period);
    EaseElasticIn* clone() const override;
    // Returns the shared base because a covariant return type must be complete, and EaseElasticOut
    // is declared only further down.
    EaseElastic* reverse() const override;
    void update(float time) override;
};

class EaseElasticOut : public EaseElastic {
public:
    [[nodiscard]] static EaseElasticOut* create(ActionInterval* action);
    [[nodiscard]] static EaseElasticOut* create(ActionInterval* action, float period);
    EaseElasticOut* clone() const override;
    EaseElastic* reverse() const override;
    void update(float time) override;
};

} // namespace gx
