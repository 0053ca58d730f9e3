#pragma once

// A customer's hovering vehicle: one of three models in a random tint,
// carrying one of six customers, bobbing above its shadow with a pulsing
// motor or a flickering flame. While the scene moves it the customer leans
// with the motion, the motor swings or the flame bends (springs stepped once
// per frame), and the shadow darkens and lightens with the bobbing.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class KioskVehicle : public QMBase<gx::Sprite> {
public:
    // `previousKind`: the customer of the vehicle in front in the queue, or
    // -1; a neighbour never repeats it unless thirty redraws all do. Null when
    // the kiosk sheet's empty frame is missing.
    static std::shared_ptr<KioskVehicle> create(int previousKind);
    void initWithPreviousKind(int previousKind);
    void buildVehicle(int model, int customerKind);

    int getCustomerKind() const { return _customerKind; }
    int getModel() const { return _model; }
    void update(float dt) override;

    static const char* customerImage(int kind);

    gx::Sprite* getCustomer() const { return _customer.get(); }
    gx::Sprite* getBody() const { return _body.get(); }
    gx::Sprite* getShadow() const { return _shadow.get(); }
    gx::Sprite* getMotor() const { return _motor.get(); }
    gx::Sprite* getFlameHolder() const { return _flameHolder.get(); }

protected:
    KioskVehicle() = default;

private:
    std::shared_ptr<gx::Sprite> _flameHolder;
    std::shared_ptr<gx::Sprite> _motor;
    std::shared_ptr<gx::Sprite> _customer;
    std::shared_ptr<gx::Sprite> _body;
    std::shared_ptr<gx::Sprite> _shadow;
    float _baseHeight = 80;
    float _bobHeight = 10;
    gx::Vec2 _lastPosition{0, -1000};
    float _leanSpeed = 0;
    float _flameSpeed = 0;
    float _motorSpeed = 0;
    int _model = 0;
    int _customerKind = -1;
};
