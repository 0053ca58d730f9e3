#pragma once

// What the level's own bodies (its ground and walls) are to the rays that look
// through the world: a ray stops there. The level's node is one; a ray's
// callback asks dynamic_cast<const LevelGround*>(node) of a body's node.
class LevelGround {
protected:
    ~LevelGround() = default;
};
