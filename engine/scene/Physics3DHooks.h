#pragma once

#include "engine/base/Ref.h"

namespace gx {

class Renderer;

/**
 * What a scene needs of a 3-D physics world: a step per frame and, when its debug drawing is on,
 * its debug lines queued after the cameras. The rigid-body engine behind it is not part of this
 * engine; a world plugs in by deriving from this.
 */
class Physics3DWorld : public Ref {
public:
    /** Pushes node poses in, steps the world by dt, pulls poses out and reports collisions. */
    virtual void stepSimulate(float dt) = 0;
    virtual bool isDebugDrawEnabled() const = 0;
    /** Queues the world's debug lines on the renderer. */
    virtual void debugDraw(Renderer* renderer) = 0;
};

/**
 * What a scene needs of a navigation mesh: its agents, obstacles, crowd and tile cache advanced
 * every frame, and its debug view queued during the pass of its debug camera.
 */
class NavMesh : public Ref {
public:
    virtual void update(float dt) = 0;
    /** Queues the debug view (when switched on) on the renderer. */
    virtual void debugDraw(Renderer* renderer) = 0;
};

} // namespace gx
