#include "engine/renderer/Renderer.h"

#include "engine/core/Director.h"
#include "engine/core/Geometry.h"
#include "engine/core/Mat4.h"
#include "engine/core/Vec3.h"
#include "engine/core/Types.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace gx {

template <class F>
void Renderer::recordState(F&& record)
{
    // The default block mirrors GL for code that restores the defaults later.
    if (RenderState::StateBlock* state = RenderState::StateBlock::getDefaultState())
        record(state);
}

Renderer::Renderer()
{
    _groupCommandManager = new (std::nothrow) GroupCommandManager(this);
    _commandGroupStack.push_back(0);
    _renderGroups.emplace_back();
}

Renderer::~Renderer()
{
    _renderGroups.clear();
    if (_groupCommandManager)
    {
        _groupCommandManager->setRenderer(nullptr);
        _groupCommandManager->release();
        _groupCommandManager = nullptr;
    }
}

void Renderer::initGLView()
{
    _glViewAssigned = true;
}

void Renderer::addCommand(RenderCommand* command)
{
    addCommand(command, _commandGroupStack.back());
}

void Renderer::addCommand(RenderCommand* command, int renderQueueID)
{
    if (!command || renderQueueID < 0 || static_cast<size_t>(renderQueueID) >= _renderGroups.size())
        return;
    _renderGroups[static_cast<size_t>(renderQueueID)].push_back(command);
}

void Renderer::pushGroup(int renderQueueID)
{
    _commandGroupStack.push_back(renderQueueID);
}

void Renderer::popGroup()
{
    // The main queue stays at the bottom: an unbalanced pop must not leave
    // addCommand without a queue.
    if (_commandGroupStack.size() > 1)
        _commandGroupStack.pop_back();
}

int Renderer::getCurrentRenderQueueID() const
{
    return _commandGroupStack.back();
}

int Renderer::createRenderQueue()
{
    _renderGroups.emplace_back();
    return static_cast<int>(_renderGroups.size()) - 1;
}

void Renderer::render()
{
    // A render asked for from inside a command would walk the queue that is
    // being walked (and run that command again, without end). The commands
    // queued so far are drawn by the render already running, in order.
    if (_isRendering)
        return;
    _isRendering = true;
    if (_glViewAssigned)
    {
        for (auto& queue : _renderGroups)
            queue.sort();
        visitRenderQueue(0);
    }
    clean();
    _isRendering = false;
}

void Renderer::clean()
{
    for (auto& queue : _renderGroups)
        queue.clear();
    _lastMaterialID = 0;
}

void Renderer::clear()
{
    glDepthMask(GL_TRUE);
    glClearColor(_clearColor[0], _clearColor[1], _clearColor[2], _clearColor[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    recordState([](RenderState::StateBlock* state) { state->setDepthWrite(false); });
}

void Renderer::setClearColor(const Color4F& clearColor)
{
    _clearColor[0] = clearColor.r;
    _clearColor[1] = clearColor.g;
    _clearColor[2] = clearColor.b;
    _clearColor[3] = clearColor.a;
}

Color4F Renderer::getClearColor() const
{
    return Color4F(_clearColor[0], _clearColor[1], _clearColor[2], _clearColor[3]);
}

void Renderer::setDepthTest(bool enable)
{
    if (enable)
    {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        recordState([](RenderState::StateBlock* state) {
            state->setDepthTest(true);
            state->setDepthFunction(GL_LEQUAL);
        });
    }
    else
    {
        glDisable(GL_DEPTH_TEST);
        recordState([](RenderState::StateBlock* state) { state->setDepthTest(false); });
    }
    _isDepthTestFor2D = enable;
}

void Renderer::setup2DRenderState()
{
    if (_isDepthTestFor2D)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }
    else
    {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    glEnable(GL_BLEND);
    const bool depth = _isDepthTestFor2D;
    recordState([depth](RenderState::StateBlock* state) {
        state->setDepthTest(depth);
        state->setDepthWrite(depth);
        state->setBlend(true);
    });
}

void Renderer::visitRenderQueue(int renderQueueID)
{
    // A queue reached again while it is being walked (a group command queued
    // into its own group, directly or through others) would recurse forever.
    for (int id : _visitingQueues)
        if (id == renderQueueID)
            return;
    _visitingQueues.push_back(renderQueueID);

    RenderQueue& queue = _renderGroups[static_cast<size_t>(renderQueueID)];
    queue.saveRenderState();

    // By index, re-reading the size: a command's callback may queue more
    // commands (appended to this very list) or run a nested render() that
    // empties the queues; neither may leave this loop on a stale iterator.
    auto run = [this](const std::vector<RenderCommand*>& commands) {
        for (size_t i = 0; i < commands.size(); ++i)
            processRenderCommand(commands[i]);
        flush();
    };

    const auto& negative = queue.getSubQueue(RenderQueue::GLOBALZ_NEG);
    if (!negative.empty())
    {
        setup2DRenderState();
        run(negative);
    }

    const auto& opaque = queue.getSubQueue(RenderQueue::OPAQUE_3D);
    if (!opaque.empty())
    {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        recordState([](RenderState::StateBlock* state) {
            state->setDepthTest(true);
            state->setDepthWrite(true);
            state->setBlend(false);
        });
        run(opaque);
    }

    const auto& transparent = queue.getSubQueue(RenderQueue::TRANSPARENT_3D);
    if (!transparent.empty())
    {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        recordState([](RenderState::StateBlock* state) {
            state->setDepthTest(true);
            state->setDepthWrite(false);
            state->setBlend(true);
        });
        run(transparent);
    }

    const auto& zero = queue.getSubQueue(RenderQueue::GLOBALZ_ZERO);
    if (!zero.empty())
    {
        setup2DRenderState();
        run(zero);
    }

    const auto& positive = queue.getSubQueue(RenderQueue::GLOBALZ_POS);
    if (!positive.empty())
    {
        setup2DRenderState();
        run(positive);
    }

    queue.restoreRenderState();
    recordState([&queue](RenderState::StateBlock* state) {
        state->setCullFace(queue.isCullEnabled());
        state->setDepthTest(queue.isDepthEnabled());
        state->setDepthWrite(queue.isDepthWrite());
    });
    _visitingQueues.pop_back();
}

void Renderer::processRenderCommand(RenderCommand* command)
{
    switch (command->getType())
    {
    case RenderCommand::Type::CUSTOM_COMMAND:
        flush();
        static_cast<CustomCommand*>(command)->execute();
        break;
    case RenderCommand::Type::GROUP_COMMAND:
    {
        flush();
        const int id = static_cast<GroupCommand*>(command)->getRenderQueueID();
        // A group command that lost its queue (its renderer went away) is skipped.
        if (id >= 0 && static_cast<size_t>(id) < _renderGroups.size())
            visitRenderQueue(id);
        break;
    }
    default:
        // Batched geometry and self-drawing commands are handled by the
        // batching renderer; unknown types are skipped.
        break;
    }
}

void Renderer::flush()
{
    flush2D();
    flush3D();
}

void Renderer::flush2D()
{
    // No batched quads or triangles yet: nothing is ever pending.
}

void Renderer::flush3D()
{
    // No mesh batches yet.
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size)
{
    // Only the running scene's default camera culls: extra cameras, and
    // drawing outside the camera passes (render textures), see everything.
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    const Camera* camera = Camera::getVisitingCamera();
    if (!scene || !camera || camera != scene->getDefaultCamera())
        return true;

    Rect visibleRect(director->getVisibleOrigin(), director->getVisibleSize());

    const float hSizeX = size.width / 2;
    const float hSizeY = size.height / 2;
    Vec3 v3p(hSizeX, hSizeY, 0);
    transform.transformPoint(&v3p);
    const Vec2 v2p = camera->projectGL(v3p);

    // The rectangle's half extents after the transform, per axis.
    const float wshw = std::max(std::fabs(hSizeX * transform.m[0] + hSizeY * transform.m[4]),
                                std::fabs(hSizeX * transform.m[0] - hSizeY * transform.m[4]));
    const float wshh = std::max(std::fabs(hSizeX * transform.m[1] + hSizeY * transform.m[5]),
                                std::fabs(hSizeX * transform.m[1] - hSizeY * transform.m[5]));

    visibleRect.origin.x -= wshw;
    visibleRect.origin.y -= wshh;
    visibleRect.size.width += wshw * 2;
    visibleRect.size.height += wshh * 2;
    return visibleRect.containsPoint(v2p);
}

} // namespace gx
