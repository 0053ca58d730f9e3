#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "support/DirectorTest.h"

namespace gx {
class Director;
class Scene;
class ManualFrameClock;
namespace test {
class GLTestContext;
}
} // namespace gx

namespace gx::test {

// Writes what happens to it into a shared log: life-cycle steps (through the
// owner callbacks and a cleanup override) and draws.
class RecordingNode : public gx::Node {
public:
    static RecordingNode* create(const std::string& id, std::vector<std::string>* log);

    void cleanup() override;
    void draw(gx::Renderer* renderer, const gx::Mat4& transform, uint32_t flags) override;
    using gx::Node::draw;
    void update(float delta) override;

    const std::string& id() const { return _id; }
    int updates() const { return _updates; }
    uint32_t lastDrawFlags() const { return _lastDrawFlags; }
    const gx::Mat4& lastDrawTransform() const { return _lastDrawTransform; }

    // Exposes the dirty state of the matrix cache.
    bool transformDirtyFlag() const { return _transformDirty; }
    bool transformUpdatedFlag() const { return _transformUpdated; }
    bool inverseDirtyFlag() const { return _inverseDirty; }

private:
    std::string _id;
    std::vector<std::string>* _log = nullptr;
    int _updates = 0;
    uint32_t _lastDrawFlags = 0;
    gx::Mat4 _lastDrawTransform;
};

} // namespace gx::test
