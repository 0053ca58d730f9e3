// What the level tells the HUD beyond the catch counts: the boss's health
// counter and the aim hint of the first level.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "game/level/hud/Controls.h"

void Controls::setBossHealth(int value, int maximum) {
    _bossHealth = value;
    _bossHealthMax = maximum;
}

void Controls::clearBossHealth() {
    _bossHealth = -1;
    _bossHealthMax = 0;
}

void Controls::markBossBeaten(int zombieId) {
    _beatenBossId = zombieId;
}

void Controls::startAimHintPulse() {
    if (_aimHintPulsing || !_shootButton) return;
    _aimHintPulsing = true;
    auto* grow = gx::EaseInOut::create(gx::ScaleTo::create(0.4f, 1.15f * _hudScale), 2.0f);
    auto* shrink = gx::EaseInOut::create(gx::ScaleTo::create(0.4f, 0.95f * _hudScale), 2.0f);
    _shootButton->runAction(gx::RepeatForever::create(gx::Sequence::create(grow, shrink, nullptr)));
}
