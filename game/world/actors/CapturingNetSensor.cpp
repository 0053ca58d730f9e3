/*
 * Builds the node that marks a net's arm and leads from it back to the net. The factory stores the
 * link and the circle's centre once the sprite is set up; the lookup tries the weak link first and
 * the scene parent second.
 */
#include "game/world/actors/CapturingNetSensor.h"

#include "game/world/actors/CapturingNet.h"

std::shared_ptr<CapturingNetSensor> CapturingNetSensor::create(const std::shared_ptr<CapturingNet>& net,
                                                               const gx::Vec2& centreMetres) {
    auto* object = new (std::nothrow) qm_node_allocator<CapturingNetSensor>();
    if (!object) return nullptr;
    std::shared_ptr<CapturingNetSensor> held = qm_node_allocator<CapturingNetSensor>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithSpriteFrameName("empty.png")) return nullptr;
    held->setAnchorPoint(gx::Vec2(0, 0));
    held->_net = net;
    held->_localCentre = centreMetres;
    return held;
}

std::shared_ptr<CapturingNet> CapturingNetSensor::net() {
    if (auto held = _net.lock()) return held;
    // A dynamic_cast of a null parent yields null, so a detached sensor whose weak link has
    // expired returns null as well.
    auto* parent = dynamic_cast<CapturingNet*>(getParent());
    return parent ? qm_node_allocator<CapturingNet>::hold(parent) : nullptr;
}
