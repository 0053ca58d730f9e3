#include "game/world/actors/ActorPhysics.h"

#include "game/world/actors/ActorBodyPart.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <map>
#include <vector>

namespace ActorPhysics {
namespace {

std::vector<PhysicsHolder*>& holders() {
    static std::vector<PhysicsHolder*> list;
    return list;
}

// Bodies and joints whose destruction waits for the end of a step: asked
// twice, they are destroyed once.
std::vector<void*>& pendingObjects() {
    static std::vector<void*> list;
    return list;
}

bool markPending(void* object) {
    auto& list = pendingObjects();
    if (std::find(list.begin(), list.end(), object) != list.end()) return false;
    list.push_back(object);
    return true;
}

// False when the object is no longer pending (destroyed with its body).
bool unmarkPending(void* object) {
    auto& list = pendingObjects();
    auto it = std::find(list.begin(), list.end(), object);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

std::map<b2World*, std::vector<std::function<void()>>>& queues() {
    static std::map<b2World*, std::vector<std::function<void()>>> map;
    return map;
}

void tellJoint(b2Joint* joint) {
    const std::vector<PhysicsHolder*> copy = holders();
    for (PhysicsHolder* holder : copy)
        if (std::find(holders().begin(), holders().end(), holder) != holders().end()) holder->jointDestroyed(joint);
}

void tellHoldersOfBody(b2Body* body) {
    const std::vector<PhysicsHolder*> copy = holders();
    for (PhysicsHolder* holder : copy)
        if (std::find(holders().begin(), holders().end(), holder) != holders().end()) holder->bodyDestroyed(body);
}

void tellBody(b2Body* body) {
    if (auto* node = reinterpret_cast<gx::Node*>(body->GetUserData().pointer)) {
        if (auto* part = dynamic_cast<ActorBodyPart*>(node)) {
            if (part->_body == body) part->_body = nullptr;
            if (part->_linkedBody == body) part->_linkedBody = nullptr;
        }
    }
    tellHoldersOfBody(body);
}

class Listener : public b2DestructionListener {
public:
    void SayGoodbye(b2Joint* joint) override { tellJoint(joint); }
    void SayGoodbye(b2Fixture*) override {}
};

} // namespace

void addHolder(PhysicsHolder* holder) {
    if (holder && std::find(holders().begin(), holders().end(), holder) == holders().end()) holders().push_back(holder);
}

void removeHolder(PhysicsHolder* holder) {
    holders().erase(std::remove(holders().begin(), holders().end(), holder), holders().end());
}

b2DestructionListener* destructionListener() {
    static Listener listener;
    return &listener;
}

void installWorldHooks(b2World* world) {
    if (world) world->SetDestructionListener(destructionListener());
}

void destroyJoint(b2World* world, b2Joint* joint) {
    if (!world || !joint) return;
    if (world->IsLocked()) {
        // The holders forget it now; the world lets go of it after the step.
        if (!markPending(joint)) return;
        tellJoint(joint);
        queues()[world].push_back([world, joint] {
            if (unmarkPending(joint)) world->DestroyJoint(joint);
        });
        return;
    }
    tellJoint(joint);
    world->DestroyJoint(joint);
}

void destroyBody(b2World* world, b2Body* body) {
    if (!world || !body) return;
    if (world->IsLocked() && !markPending(body)) return;
    tellBody(body);
    for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next) tellJoint(edge->joint);
    if (world->IsLocked()) {
        queues()[world].push_back([world, body] {
            if (!unmarkPending(body)) return;
            // A joint of the body queued on its own is destroyed with it.
            for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next) unmarkPending(edge->joint);
            world->DestroyBody(body);
        });
        return;
    }
    // The listener would tell the holders again; they have forgotten already.
    world->DestroyBody(body);
}

void destroyHeldBody(b2World* world, b2Body*& body) {
    b2Body* gone = body;
    body = nullptr;
    if (!world || !gone) return;
    const bool waits = world->IsLocked();
    destroyBody(world, gone);
    if (waits) gone->GetUserData().pointer = 0;
}

void runAfterStep(b2World* world, std::function<void()> work) {
    if (!work) return;
    if (!world || !world->IsLocked()) {
        work();
        return;
    }
    queues()[world].push_back(std::move(work));
}

void flushAfterStep(b2World* world) {
    auto it = queues().find(world);
    if (it == queues().end()) return;
    // Work may queue more work: take the list out each round.
    while (true) {
        it = queues().find(world);
        if (it == queues().end() || it->second.empty()) break;
        std::vector<std::function<void()>> work;
        work.swap(it->second);
        for (auto& w : work) w();
    }
    queues().erase(world);
}

std::size_t pendingAfterStep(b2World* world) {
    auto it = queues().find(world);
    return it == queues().end() ? 0 : it->second.size();
}

void forgetWorld(b2World* world) {
    queues().erase(world);
    if (!world) return;
    // Deleting the world frees every body and joint it still has. Whatever
    // outlives it (an actor someone still holds, the harpoon stuck in it)
    // forgets them now, or it would destroy freed memory when it goes. Only
    // the holders are told: a body's user data may name a node already gone.
    for (b2Joint* joint = world->GetJointList(); joint; joint = joint->GetNext()) {
        unmarkPending(joint);
        tellJoint(joint);
    }
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        unmarkPending(body);
        tellHoldersOfBody(body);
    }
}

} // namespace ActorPhysics
