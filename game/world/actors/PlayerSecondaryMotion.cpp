// The player's antennae and the dangling parts of its accessory follow the
// body with damped springs: they lag, bounce and swing as it runs, jumps and
// swims. Purely visual: sprites move, turn, scale and skew; the bodies are
// never touched.

#include "engine/scene/Sprite.h"
#include "game/world/actors/AnimationPoint.h"
#include "game/world/actors/Player.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

// One step of a damped spring at frame factor f: the stiffness and damping
// are per 1/60 s and are raised to 1/f.
void springStep(gx::Vec2& value, gx::Vec2& velocity, const gx::Vec2& target, float k, float c, float f) {
    // With f = 1 the constants apply as given; at f = 2 a stiffness of 0.15 becomes about 0.39 and
    // a damping of 0.88 about 0.94. The division means f must be above zero, which
    // updateSecondaryMotion checks before any spring runs.
    const float a = std::pow(k, 1.0f / f), d = std::pow(c, 1.0f / f);
    // The velocity is a distance per step, not per second, so it is added whole. From 0 toward 10
    // with k = 0.15, c = 0.88 and f = 1, the first step moves 1.5 and the second 1.275 + 1.32 =
    // 2.595, which gives 4.095.
    velocity = (target - value) * a + velocity * d;
    value = value + velocity;
}

void springSprite(const std::shared_ptr<gx::Sprite>& sprite, gx::Vec2& velocity, const gx::Vec2& target, float k,
                  float c, float f) {
    // A part that was not built is skipped, and its stored velocity stays as it was.
    if (!sprite) return;
    gx::Vec2 at = sprite->getPosition();
    springStep(at, velocity, target, k, c, f);
    sprite->setPosition(at);
}

// A stalk points from its foot to its ball and stretches to reach it.
void pointStalk(const std::shared_ptr<gx::Sprite>& stalk, const std::shared_ptr<gx::Sprite>& ball, float perPoint) {
    if (!stalk || !ball) return;
    const gx::Vec2 s = stalk->getPosition(), b = ball->getPosition();
    // A ball straight above the foot gives atan2 = -90 degrees, negated to 90, less 90 = 0, so the
    // unturned sprite stands upright. A ball to the right gives -270, the same as a quarter turn
    // clockwise.
    stalk->setRotation(std::atan2(s.y - b.y, s.x - b.x) * -kDegreesPerRadian - 90);
    // perPoint is one over the length at which the stalk has scale 1: 0.125 means 8 points, 1/11
    // means 11.
    stalk->setScaleY(s.distance(b) * perPoint);
}

void turn(const std::shared_ptr<gx::Sprite>& sprite, float degrees) {
    if (sprite) sprite->setRotation(degrees);
}

// The swing amount grows while the player runs and shrinks at rest.
void swingAmount(float& amount, float vx, float grow, float shrink) {
    // The amount stays within 0..1. With steps of 0.03 and 0.05 it fills in 34 calls and empties
    // in 20, so the swing starts more slowly than it dies away.
    if (std::fabs(vx) > 0.5f)
        amount = std::min(1.0f, amount + grow);
    else
        amount = std::max(0.0f, amount - shrink);
}

} // namespace

void Player::updateSecondaryMotion() {
    const float f = frameFactor();
    // Written as a negation so that a NaN factor leaves here too, not just zero or a negative one.
    if (!(f > 0)) return;
    b2Vec2 v(0, 0);
    if (_mainBody) v = _mainBody->GetLinearVelocity();
    const float vx = v.x, vy = v.y;
    // Running forward makes vx * dir negative for both facings: 4 * -1 facing right, -4 * 1 facing
    // left. One set of offsets therefore trails behind the player either way.
    const float dir = _facingRight ? -1.0f : 1.0f;
    const bool swimming = _levelHasWater && _inWater;

    // 1. The robot's antenna alone.
    if (_bodyType == 10) {
        // Water makes the spring stiffer, keeps less of its velocity and shrinks the offset, so
        // the antenna swings less.
        const float k = swimming ? 0.225f : 0.15f, c = swimming ? 0.704f : 0.88f, s = swimming ? 0.4f : 1.0f;
        gx::Vec2 offset(vx * s * dir, -s * (vy + std::fabs(0.5f * vx)));
        const float length = offset.length();
        // The offset is shortened without changing its direction. At vx = 6, vy = 0, facing right
        // on land, (-6, -3) is 6.7 long and becomes about (-4.9, -2.5).
        if (length > 5.5f) offset = offset * (5.5f / length);
        springSprite(_robotAntennaBall, _robotAntennaVelocity, _robotAntennaRestPosition + offset, k, c, f);
        // The ball has to move first, as the stalk is aimed at its new position.
        pointStalk(_robotAntennaLine, _robotAntennaBall, 0.125f);
        // This body type never reaches the accessory or alien steps below.
        return;
    }

    const float phase = _footPoint1 ? _footPoint1->phase : 0.0f;
    // The bob swings between one and two times the speed, with two waves per unit of foot phase:
    // at vx = 4 it runs from 4 to 8. Without a foot point the phase is 0 and the bob stays at 1.5
    // times the speed.
    const float bob = 1.5f * std::fabs(vx) + 0.5f * std::fabs(vx) * std::sin(-4.0f * float(M_PI) * phase);

    // 2. The accessory's spring and the parts it moves.
    if (_accessoryId != 0) {
        // One spring drives whichever accessory is worn; the cases only weigh its offset
        // differently. At vx = 4, vy = 0, facing right and phase 0, the target is (-1, -3).
        springStep(_accessorySwingOffset, _accessorySwingVelocity,
                   gx::Vec2(-0.5f * (vx * dir + bob), -0.5f * (vy + bob)), 0.15f, 0.88f, f);
        const float sx = _accessorySwingOffset.x, sy = _accessorySwingOffset.y;
        const float p = _accessorySwingSpeed;
        // A reference, so that swingAmount changes the field itself and the amount carries over to
        // the next update.
        float& a = _accessorySwingAmount;
        switch (_accessoryId) {
        case 1:
            turn(_accessoryHunterHat2, -5 * sx - 1.5f * vy);
            turn(_accessoryHunterHat3, 0.7f * vy - sx);
            break;
        case 3:
            if (_accessoryScarf2) {
                _accessoryScarf2->setScaleY(1 + 0.01f * sy);
                _accessoryScarf2->setRotation(-5 * sx - 1.5f * vy);
            }
            break;
        case 5:
            turn(_accessoryCook2, 2 * sy);
            turn(_accessoryCook3, -2 * sy);
            break;
        case 6:
            turn(_accessoryChicken3, -2 * sy);
            if (_accessoryChicken2) _accessoryChicken2->setScaleY(0.9f + 0.02f * sy);
            break;
        case 7:
            turn(_accessorySpider3, 0.7f * vy - sx);
            turn(_accessorySpider4, -3 * sx - vy);
            turn(_accessorySpider5, -3.5f * sx - 1.1f * vy);
            turn(_accessorySpider6, -4 * sx - 1.2f * vy);
            break;
        case 8:
            turn(_accessoryGoblin2, 2 * sy);
            turn(_accessoryGoblin3, -2 * sy);
            break;
        case 10:
            turn(_accessoryWolf1, sx);
            if (_accessoryWolf2) _accessoryWolf2->setSkewX(-3 * sx);
            break;
        case 11:
            turn(_accessoryDevil3, 1.4f * sy);
            break;
        case 13:
            if (_accessoryGoat2) {
                // The skew reaches its limit of 20 degrees once sx passes about 2.9 either way.
                _accessoryGoat2->setSkewX(std::max(-20.0f, std::min(20.0f, -7 * sx)));
                _accessoryGoat2->setScaleY(1 - 0.07f * sy);
                // Takes the opposite of the front layer's rotation, so the two add up to zero.
                _accessoryGoat2->setRotation(_frontLayer ? -_frontLayer->getRotation() : 0.0f);
            }
            break;
        case 14:
            turn(_accessoryDragon3, 2 * sy);
            turn(_accessoryDragon4, 2.5f * sy);
            break;
        case 15:
            turn(_accessoryFastFood3, 0.7f * vy - 2 * sx);
            turn(_accessoryFastFood6, -1.5f * sx - 0.4f * vy);
            turn(_accessoryFastFood4, -3 * sx - vy);
            turn(_accessoryFastFood5, 1.5f * sy);
            break;
        case 16:
            swingAmount(a, vx, 0.03f * f, 0.05f * f);
            turn(_accessoryStalker1, sx - 5 * a * p);
            // Copies the angle just set on the first part, so it must come after that turn.
            if (_accessoryStalker1) turn(_accessoryStalker2, _accessoryStalker1->getRotation());
            break;
        case 19:
            swingAmount(a, vx, 0.025f * f, 0.05f * f);
            turn(_accessorySausage1, -sy);
            if (_accessorySausage2) {
                _accessorySausage2->setRotation(2 * sx - 20 * a * p);
                // Placed from the rest position rather than from the last one, so nothing builds
                // up; when the amount falls to 0 the part is back at rest.
                _accessorySausage2->setPosition(_sausageRestPosition.x + 4 * a + 6 * a * p, _sausageRestPosition.y);
            }
            if (_accessorySausage2 && _accessorySausage3) {
                const gx::Vec2 s2 = _accessorySausage2->getPosition(), s3 = _accessorySausage3->getPosition();
                // The third part stretches from its own position to the second part, which must
                // already have been moved above. With the second straight below, the angle is -90
                // + 90 = 0; a gap of 20 points gives scale 1.
                _accessorySausage3->setRotation(std::atan2(s3.y - s2.y, s3.x - s2.x) * -kDegreesPerRadian + 90);
                _accessorySausage3->setScaleY(s3.distance(s2) / 20);
            }
            break;
        case 23:
            // The lantern's amount moves by a fixed step per control step.
            swingAmount(a, vx, 0.03f, 0.05f);
            turn(_accessoryLantern, sx - 5 * a * p);
            break;
        case 27:
            turn(_accessorySeamonster3, -2 * sy);
            break;
        default:
            break;
        }
    }

    // 3. The alien's antennae (or the cap's dangles in their place), while
    // the front one shows.
    if (_bodyType == 9 && _antennaBallFront && _antennaBallFront->isVisible()) {
        const float k = swimming ? 0.225f : 0.15f, c = swimming ? 0.704f : 0.88f;
        // The back ball gets nine tenths of the front ball's offset, so the two do not move in
        // lockstep.
        const float sFront = swimming ? 0.2f : 0.5f, sBack = swimming ? 0.18f : 0.45f;
        auto target = [&](const gx::Vec2& rest, float s) {
            // Rising lowers the target and falling raises it. At vx = 4, vy = 0, facing right and
            // phase 0, the front ball aims 2 points behind and 3 below its rest place.
            return gx::Vec2(rest.x + vx * s * dir, rest.y - s * (0.6f * vy + bob));
        };
        springSprite(_antennaBallFront, _antennaBallFrontVelocity, target(_antennaBallFrontRestPosition, sFront), k, c,
                     f);
        springSprite(_antennaBallBack, _antennaBallBackVelocity, target(_antennaBallBackRestPosition, sBack), k, c, f);
        pointStalk(_antennaLineFront, _antennaBallFront, 1.0f / 11);
        pointStalk(_antennaLineBack, _antennaBallBack, 1.0f / 11);
    }
}
