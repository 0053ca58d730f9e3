#pragma once

// What the contact rules ask of the player beyond the Actor operations. The
// player class implements it; the rules reach it by a type test on the actor.

class PlayerReactions {
public:
    virtual void poisonedByMud() = 0;
    virtual void hitByLightning() = 0;
    virtual void hitBySoundWave() = 0;

protected:
    ~PlayerReactions() = default;
};
