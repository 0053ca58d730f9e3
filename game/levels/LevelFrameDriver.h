#pragma once

// One gameplay frame for a level's world and characters, in the scene's
// order: the controls step, the upper-body poses, the world step (1/60 s
// times the frame factor, 12 and 6 iterations times the factor), the work
// queued during the step, the movement pass (each actor's update), the
// ground, jump and net bookkeeping, and the placement of each character on
// its main body.

#include <functional>
#include <memory>
#include <vector>

class Actor;
class Bullet;
class b2World;

class LevelFrameDriver {
public:
    explicit LevelFrameDriver(b2World* world) : _world(world) {}

    std::vector<std::shared_ptr<Actor>> actors;
    std::vector<std::weak_ptr<Bullet>> bullets;
    // Called first each frame (the player's controls).
    std::function<void()> controlStep;

    void frame();
    int frameCount() const { return _frames; }

private:
    b2World* _world;
    int _frames = 0;
};
