#include "game/objects/LevelObjects.h"

#include "game/actors/Actor.h"
#include "game/actors/RopeDrawData.h"
#include "game/actors/ActorPhysics.h"
#include "game/actors/ItemsInfo.h"
#include "game/app/QMUtils.h"
#include "game/app/SoundPlayer.h"
#include "game/objects/ActorBodyPart.h"

#include <box2d/box2d.h>

#include <cmath>

std::shared_ptr<SpawnPoint> SpawnPoint::create(const gx::Vec2& levelPosition, const gx::Vec2& holeOffset, bool big) {
    auto point = qm_node_allocator<SpawnPoint>::create();
    if (!point) return nullptr;
    point->levelPosition = levelPosition;
    point->holeOffset = holeOffset;
    point->big = big;
    point->setPosition(levelPosition);
    return point;
}

void LevelObject::applyDamage(int damage, bool, const gx::Vec2&, float impulseFactor, const gx::Vec2& direction) {
    hitPoints = std::max(0, hitPoints - std::max(0, damage));
    if (body && body->GetType() == b2_dynamicBody)
        body->ApplyLinearImpulseToCenter(b2Vec2(direction.x * impulseFactor, direction.y * impulseFactor), true);
}

void Trap::catchActors(const std::vector<std::shared_ptr<Actor>>& actors) {
    for (const auto& actor : actors)
        if (actor) caughtActors.push_back(actor);
    hasCaught = true;
    armed = false;
}

void Trap::pushAwayFromPoint(float strength, const gx::Vec2& point) {
    if (trapKind == 26 || !body) return;
    const b2Vec2 p = body->GetPosition();
    gx::Vec2 away(p.x - units::toMetres(point.x), p.y - units::toMetres(point.y));
    const float len = away.length();
    if (len <= 0) return;
    away = away / len * strength;
    body->SetLinearVelocity(body->GetLinearVelocity() + b2Vec2(away.x, away.y));
}

std::shared_ptr<Bullet> Bullet::create(b2World* world, int kind, const gx::Vec2& position,
                                       const std::shared_ptr<Actor>& shooter, bool levelHasWater, float, float angle,
                                       float waterLevel) {
    if (!world) return nullptr;
    auto bullet = qm_node_allocator<Bullet>::create();
    if (!bullet) return nullptr;
    // A flying tesla trap's bolt is a tesla ball of its own speed.
    const bool fromTrap = kind == 19;
    if (fromTrap) kind = 7;
    bullet->firedByTrap = fromTrap;
    bullet->world = world;
    bullet->kind = kind;
    bullet->isHarpoon = kind >= 0 && kind <= 3;
    bullet->isNet = kind == 4;
    bullet->shooter = shooter;
    bullet->setPosition(position);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.bullet = true;
    def.position.Set(units::toMetres(position.x), units::toMetres(position.y));
    def.angle = std::isfinite(angle) ? angle : 0.0f;
    // Every shot flies off at its kind's speed from the catalogue along the
    // angle (a harpoon's shooter then sets its own); a dart that starts under
    // the water flies at three quarters of it.
    float speed = fromTrap ? 20.0f : ItemsInfo::weaponInfoWithId(kind)->speed;
    if (levelHasWater && kind == 5 && position.y < waterLevel) speed *= 0.75f;
    bullet->speed = speed;
    def.linearVelocity.Set(speed * std::cos(def.angle), speed * std::sin(def.angle));
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(bullet.get()));
    if (world->IsLocked()) return nullptr;
    bullet->mainBody = world->CreateBody(&def);
    b2CircleShape tip;
    tip.m_radius = units::toMetres(4);
    b2FixtureDef fd;
    fd.shape = &tip;
    fd.density = 1.0f;
    fd.filter.categoryBits = 0x0040;
    fd.filter.maskBits = 0xFFFF;
    bullet->tipFixture = bullet->mainBody->CreateFixture(&fd);
    return bullet;
}

Bullet::~Bullet() {
    if (mainBody && world && !world->IsLocked()) ActorPhysics::destroyBody(world, mainBody);
}

void Bullet::attachActor(const std::shared_ptr<gx::Node>& actor) {
    if (!actor) return;
    heldActors.push_back(actor);
    heldActorCount = int(heldActors.size());
    if (heldActors.size() == 1) halt();
}

void Bullet::checkStopped() {
    guided = false;
    if (!mainBody) return;
    if (units::toPoints(mainBody->GetLinearVelocity().Length()) < 100.0f) stopped = true;
}

void Bullet::halt() {
    if (mainBody && mainBody->GetType() != b2_staticBody) {
        mainBody->SetLinearVelocity(b2Vec2(0, 0));
        mainBody->SetAngularVelocity(0);
    }
    stopped = true;
}

void Bullet::markHit() {
    if (hitRegistered) return;
    hitRegistered = true;
    guided = false;
}

void Bullet::deactivate() {
    if (kind == 5) SoundPlayer::getInstance()->playEffect("wpn_dartgun_generic_impact.aifc", 1.0f);
    if (kind != 8) {
        for (const auto& weak : heldActors)
            if (auto node = weak.lock())
                if (auto* actor = dynamic_cast<Actor*>(node.get())) actor->linkedEquipmentWasMadeIneffective(kind);
    }
    guided = false;
    if (tipFixture) {
        b2Filter filter = tipFixture->GetFilterData();
        filter.maskBits = 0x6E00;
        tipFixture->SetFilterData(filter);
    }
    deactivated = true;
}

void Poisons::scheduleSettle() {
    if (settleScheduled) return;
    settleScheduled = true;
    scheduleOnce(
        [this](float) {
            if (body) {
                body->SetLinearVelocity(b2Vec2(0, 0));
                body->SetAngularVelocity(0);
            }
            active = true;
        },
        2.2f, "poison_settle");
}

void ZombieBubble::pop() {
    if (popped) return;
    popped = true;
    SoundPlayer::getInstance()->playEffectAtPosition("big_bubble_pop.aifc", getPosition(), 1.0f);
    setVisible(false);
}

void Bullet::createRopeLayer(const std::shared_ptr<gx::Sprite>& holderRopeLayer) {
    if (ropeLayerSprite) ropeLayerSprite->removeFromParent();
    ropeLayerSprite = QMUtils::createSpriteFromFrame("empty.png");
    if (!ropeLayerSprite) return;
    ropeLayerSprite->setPosition(0, 0);
    ropeLayerSprite->setVisible(false);
    if (holderRopeLayer) holderRopeLayer->addChild(ropeLayerSprite.get());
}

void Bullet::prepareRope(const std::shared_ptr<gx::Sprite>& holderRopeLayer, int linkCount, float linkLengthPoints) {
    createRopeLayer(holderRopeLayer);
    for (const auto& drawer : ropeSegments)
        if (drawer) drawer->removeFromParent();
    ropeSegments.clear();
    segmentLengthPoints = linkLengthPoints;
    for (int i = 0; i <= linkCount; ++i) {
        auto drawer = RopeDrawData::create(gx::Vec2(0, 0), piecesPerSegment, 0);
        if (!drawer) continue;
        if (ropeLayerSprite) ropeLayerSprite->addChild(drawer.get());
        ropeSegments.push_back(drawer);
    }
    if (!ropeSegments.empty()) ropeSegments.back()->setVisible(false);
}

void Bullet::setTeslaPower(float power) {
    teslaPower = power;
    float share = 1.0f;
    if (power < 0.2f) {
        speedDamping = 0.93f;
        share = 0.56f;
    } else if (power < 0.9f) {
        speedDamping = 0.94f;
        share = 0.8f;
    } else {
        speedDamping = 0.95f;
    }
    speed *= share;
    if (mainBody) mainBody->SetLinearVelocity(share * mainBody->GetLinearVelocity());
}

void Bullet::launch(float speed, float angle) {
    this->speed = speed;
    if (!mainBody) return;
    mainBody->SetTransform(mainBody->GetPosition(), angle);
    mainBody->SetLinearVelocity(b2Vec2(speed * std::cos(angle), speed * std::sin(angle)));
    mainBody->SetAwake(true);
}
