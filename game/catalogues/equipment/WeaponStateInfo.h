#pragma once

// One gun kind's ammunition and cooldown, with its graphics container.

#include "game/core/shell/Allocators.h"

#include <memory>

class WeaponStateInfo {
public:
    static std::shared_ptr<WeaponStateInfo> create(const std::shared_ptr<gx::Node>& container) {
        auto info = std::make_shared<WeaponStateInfo>();
        info->container = container;
        return info;
    }
    bool loaded = false;
    int ammo = 0;
    int maxAmmo = 0;
    float cooldownRemaining = 0;
    int cooldownTotal = 0;
    std::shared_ptr<gx::Node> container;
};
