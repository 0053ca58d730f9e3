// The humanoid's pose reaction to a hit.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
#include "game/world/actors/Humanoid.h"

namespace {
constexpr int kHitReactionTag = 0x4854;
}

void Humanoid::playHitReaction() {
    // Thrown back against the facing, then upright again; a reaction that
    // is still running starts over.
    stopActionByTag(kHitReactionTag);
    const float back = _facingRight ? 20.0f : -20.0f;
    const char* key = "upperBodyRotationFromMeleeAttack";
    auto* reaction = gx::Sequence::create(gx::EaseOut::create(gx::ActionTween::create(0.1f, key, 0, back), 2),
                                          gx::EaseIn::create(gx::ActionTween::create(0.3f, key, back, 0), 2), nullptr);
    reaction->setTag(kHitReactionTag);
    runAction(reaction);
}
