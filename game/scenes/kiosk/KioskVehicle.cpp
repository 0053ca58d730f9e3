/*
 * Stacks the sprites of one vehicle inside a bobbing body, then animates it by two means: endless
 * actions for bob and pulse, and per-frame springs for lean and swing. Creation draws a model and
 * a customer, and the build step makes the layers and starts the updates. The springs take their
 * speed from how far the node moved since the last frame, so the scene only has to set the
 * position.
 */
#include "game/scenes/kiosk/KioskVehicle.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"

#include <algorithm>

namespace {

// Marks that no position is recorded yet. The first update then takes the current position as the
// previous one, so placing the vehicle in the scene does not count as a huge move and kick the
// springs.
constexpr float kUnknownHeight = -1000;

std::shared_ptr<gx::Sprite> kioskVehicleEmptySprite() {
    auto sprite = QMUtils::createSpriteFromFrame("empty_kiosk.png");
    if (sprite) sprite->setAnchorPoint(gx::Vec2::ZERO);
    return sprite;
}

// The back layers share backY. A null back means the model has no such layer. flameY is read only
// for the second and third models, since the first hangs its flame on the motor.
struct Model {
    const char* backTint;
    const char* back;
    const char* frontTint;
    const char* front;
    float backY;
    float flameY;
    float shadowScaleX;
};

const Model kModels[3] = {
    {"vehicle_1_back_tint.png", "vehicle_1_back.png", "vehicle_1_front_tint.png", "vehicle_1_front.png", -1, 0, 1.0f},
    {"vehicle_2_back_tint.png", "vehicle_2_back.png", "vehicle_2_front_tint.png", "vehicle_2_front.png", 0, -34, 0.8f},
    {"vehicle_3_back_tint.png", nullptr, "vehicle_3_front_tint.png", "vehicle_3_front.png", 0, -42, 1.15f},
};

gx::ActionInterval* pulse(float high, float lowX, float lowY) {
    return gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.25f, high, 1)),
                             gx::EaseSineInOut::create(gx::ScaleTo::create(0.35f, lowX, lowY)), nullptr));
}

} // namespace

// Kind 4 has no case of its own, so it gets the same picture as 0, as does any other unlisted
// number.
const char* KioskVehicle::customerImage(int kind) {
    switch (kind) {
    case 1:
        return "customer_2.png";
    case 2:
        return "customer_3.png";
    case 3:
        return "customer_4.png";
    case 5:
        return "customer_5.png";
    case 6:
        return "customer_dog.png";
    default:
        return "customer_1.png";
    }
}

std::shared_ptr<KioskVehicle> KioskVehicle::create(int previousKind) {
    auto vehicle = qm_node_allocator<KioskVehicle>::create();
    if (!vehicle || !vehicle->initWithSpriteFrameName("empty_kiosk.png")) return nullptr;
    vehicle->setAnchorPoint(gx::Vec2::ZERO);
    vehicle->initWithPreviousKind(previousKind);
    return vehicle;
}

// Kinds 5 and 6 come only from narrow bands of r, 0.08 and 0.02 wide. A redraw uses the common
// range alone: with previousKind 5 and r at 0.95 the kind is first 5, then one redraw settles it.
// A previousKind of -1 matches nothing, so nothing is redrawn.
void KioskVehicle::initWithPreviousKind(int previousKind) {
    const int model = static_cast<int>(randomIntBetween(0, 2));
    const int c = static_cast<int>(randomIntBetween(0, 3));
    const float r = randomUnit();
    int kind = c;
    if (r > 0.92f)
        kind = 5;
    else if (r > 0.5f && r < 0.52f)
        kind = 6;
    for (int draws = 0; kind == previousKind && draws < 30; ++draws) kind = static_cast<int>(randomIntBetween(0, 3));
    buildVehicle(model, kind);
}

void KioskVehicle::buildVehicle(int model, int customerKind) {
    _flameHolder.reset();
    _motor.reset();
    _customer.reset();
    _body.reset();
    _shadow.reset();
    _baseHeight = 80;
    _bobHeight = 10;
    _leanSpeed = _flameSpeed = _motorSpeed = 0;
    _lastPosition = gx::Vec2(0, kUnknownHeight);
    // Keeps the index inside kModels: a model of 7 becomes 2.
    _model = std::clamp(model, 0, 2);
    _customerKind = customerKind;
    const Model& look = kModels[_model];

    const auto red = static_cast<uint8_t>(randomUnit() * 255);
    const auto green = static_cast<uint8_t>(randomUnit() * 255);
    const auto blue = static_cast<uint8_t>(randomUnit() * 255);
    const gx::Color3B tint(red, green, blue);

    _shadow = QMUtils::createSpriteFromFrame("vehicle_shadow.png");
    if (_shadow) {
        addChild(_shadow);
        _shadow->setPosition(0, 0);
        _shadow->setScaleX(look.shadowScaleX);
    }
    _body = kioskVehicleEmptySprite();
    // Without a body there is nothing to hang the layers on, and updates are never scheduled.
    if (!_body) return;
    addChild(_body);
    _body->setPosition(0, _baseHeight);
    // Each half of the bob gets its own random length from 1 second up to 1.2, so vehicles side by
    // side drift out of step.
    const float t = 1 + 0.2f * randomUnit();
    _body->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::MoveTo::create(t, gx::Vec2(0, _baseHeight + _bobHeight))),
                             gx::EaseSineInOut::create(gx::MoveTo::create(t, gx::Vec2(0, _baseHeight))), nullptr)));

    // Yields null for a null frame name or a missing sprite, which makes every layer optional. The
    // order of the calls below is the drawing order: the customer sits over the back and under the
    // front.
    auto add = [this](const char* frame, const gx::Vec2& at) -> std::shared_ptr<gx::Sprite> {
        if (!frame) return nullptr;
        auto sprite = QMUtils::createSpriteFromFrame(frame);
        if (!sprite) return nullptr;
        _body->addChild(sprite.get());
        sprite->setPosition(at);
        return sprite;
    };
    if (auto backTint = add(look.backTint, gx::Vec2(0, look.backY))) backTint->setColor(tint);
    add(look.back, gx::Vec2(0, look.backY));
    _customer = add(customerImage(_customerKind), gx::Vec2::ZERO);
    if (auto frontTint = add(look.frontTint, gx::Vec2::ZERO)) frontTint->setColor(tint);
    add(look.front, gx::Vec2::ZERO);

    auto flame = QMUtils::createSpriteFromFrame("vehicle_flame.png");
    if (_model == 0) {
        _motor = QMUtils::createSpriteFromFrame("vehicle_motor_1.png");
        if (_motor) {
            _body->addChild(_motor.get());
            _motor->setPosition(0, -20);
            _motor->runAction(pulse(1, 0.92f, 1));
            if (flame) {
                const gx::Size size = _motor->getContentSize();
                _motor->addChild(flame.get(), -1);
                // A child's position counts from the lower left corner of the motor, so half the
                // size centres the flame before it drops 26 points.
                flame->setPosition(size.width / 2, size.height / 2 - 26);
            }
        }
    } else {
        _flameHolder = kioskVehicleEmptySprite();
        if (_flameHolder) {
            _body->addChild(_flameHolder.get(), -1);
            _flameHolder->setPosition(0, look.flameY);
            if (flame) _flameHolder->addChild(flame.get());
        }
    }
    // A flame whose motor or holder could not be made has no parent; it gets no action and is
    // released on return.
    if (flame && flame->getParent()) {
        flame->runAction(gx::RepeatForever::create(
            gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.25f, 1)),
                                 gx::EaseSineInOut::create(gx::ScaleTo::create(0.35f, 0.8f)), nullptr)));
    }
    scheduleUpdate();
}

// The springs ignore dt and step once per call. Moving left makes dx positive: at 1 point per
// frame the lean target is 4, so from rest the skew goes to 0.4, then 1.12. From 1.5 points per
// frame the target stays at 6.
void KioskVehicle::update(float dt) {
    gx::Sprite::update(dt);
    const gx::Vec2 now = getPosition();
    if (_lastPosition.y == kUnknownHeight) _lastPosition = now;
    const float dx = _lastPosition.x - now.x;
    if (_customer) {
        const float target = std::clamp(4 * dx, -6.0f, 6.0f);
        const float k = _customer->getSkewX();
        // Past a skew of 3 the pull doubles and less of the old speed is kept, so a strong
        // positive lean is corrected faster.
        const float stiffness = k > 3 ? 0.2f : 0.1f;
        _leanSpeed = stiffness * (target - k) + (1 - stiffness) * _leanSpeed;
        _customer->setSkewX(k + _leanSpeed);
    }
    if (_model == 0 && _motor) {
        const float target = std::clamp(-14 * dx, -50.0f, 50.0f);
        // The smallest pull of the springs, so the motor lags behind the customer and swings
        // longer. Its target has the opposite sign to the lean.
        _motorSpeed = 0.05f * (target - _motor->getRotation()) + 0.95f * _motorSpeed;
        _motor->setRotation(_motor->getRotation() + _motorSpeed);
    } else if (_flameHolder) {
        const float target = std::clamp(-10 * dx, -25.0f, 25.0f);
        _flameSpeed = 0.1f * (target - _flameHolder->getSkewX()) + 0.9f * _flameSpeed;
        _flameHolder->setSkewX(_flameHolder->getSkewX() + _flameSpeed);
    }
    _lastPosition = now;
    if (_shadow && _body) {
        // The shadow is strongest at the bottom of the bob: ratio 0.7, opacity 178. At the top it
        // falls to 0.4, about 102.
        const float ratio = (_body->getPositionY() - _baseHeight) / _bobHeight * -0.3f + 0.7f;
        _shadow->setOpacity(static_cast<uint8_t>(std::clamp(static_cast<int>(ratio * 255), 0, 255)));
    }
}
