// The facades of the city's buildings, dressed once after the layout: an
// ambient sound from inside now and then, loose bricks, a grid of windows
// below the roof line and, on some buildings, one neon sign in place of two
// or three windows.

#include "game/level/themes/Catch_city.h"

#include "engine/scene/Sprite.h"
#include "game/core/shell/GameUtils.h"
#include "game/level/themes/BuildingWindow.h"
#include "game/level/themes/ThemeParts.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

struct Ambience {
    const char* file;
    float volume;
};

Ambience ambienceFor(float r) {
    if (r < 0.25f) return {"amb_cooking.mp3", 0.5f};
    if (r < 0.5f) return {"amb_houseparty-1.mp3", 0.5f};
    if (r < 0.75f) return {"amb_houseparty-2.mp3", 0.8f};
    return {"amb_tv_western.mp3", 0.25f};
}

float rowOffset(int windowType) {
    return windowType == 0 ? 42.0f : windowType == 1 ? 68.0f : 62.0f;
}

} // namespace

void Catch_city::decorateBuildings() {
    for (const auto& building : _buildings) {
        if (!building) continue;
        const float bx0 = building->x;
        const float w = building->width;
        const gx::Color3B colour = building->color;
        const float c = randomUnit();

        if (randomUnit() < 0.25f) {
            const float sx = bx0 + randomUnit() * w;
            const gx::Vec2 ground = groundPointAtX(gx::Vec2(sx, 0));
            const Ambience ambience = ambienceFor(randomUnit());
            addSoundEmitter(gx::Vec2(sx, ground.y), ambience.file, true, ambience.volume, 600, 600);
        }

        const int q = static_cast<int>(theme::nearest(w / 80));
        for (int i = 0; i < q + 1; ++i) {
            const float bx = bx0 + 60 + theme::nearest(randomUnit() * (w - 120));
            const gx::Vec2 ground = groundPointAtX(gx::Vec2(bx, 0));
            const float by = theme::nearest(randomUnit() * (ground.y + 240) - 300);
            auto brick = theme::frameSprite("city_building_brick_1.png", gx::Vec2(bx, by), gx::Vec2(0.5f, 0.5f));
            if (brick) brick->setColor(colour);
            theme::addTo(_backgroundNode, brick);
        }

        const int n = static_cast<int>(std::floor((w - 280) / 160));
        if (n < 1) continue;
        const float s = theme::nearest((w - 280) / static_cast<float>(n));
        const float o = rowOffset(building->windowType);
        std::array<std::vector<std::shared_ptr<BuildingWindow>>, 4> candidates;
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i <= n; ++i) {
                const float x = bx0 + 140 + static_cast<float>(i) * s;
                const float y = 160.0f * static_cast<float>(j) - 100 - o;
                const float top = 160.0f * static_cast<float>(j) - 40;
                std::shared_ptr<BuildingWindow> window;
                if (groundPointAtX(gx::Vec2(x - 40, y)).y >= top && groundPointAtX(gx::Vec2(x + 40, y)).y >= top) {
                    window = BuildingWindow::createWithType(static_cast<WindowTypes>(building->windowType));
                    if (window) {
                        window->setPosition(gx::Vec2(x, y));
                        theme::addTo(_backgroundNode, window);
                        if (randomUnit() < 0.3f) window->setVisible(false);
                    }
                }
                if (c < 0.3f && window) candidates[static_cast<size_t>(j)].push_back(window);
            }
        }
        if (c >= 0.3f) continue;
        for (auto& row : candidates) {
            shuffleWindows(row);
            if (row.empty()) continue;
            const auto& first = row.front();
            std::shared_ptr<BuildingWindow> n1;
            std::shared_ptr<BuildingWindow> n2;
            for (const auto& window : row) {
                if (!window->isVisible()) continue;
                if (std::fabs(window->getPositionX() - first->getPositionX()) != s) continue;
                if (!n1)
                    n1 = window;
                else if (!n2)
                    n2 = window;
            }
            if (n1 && n2 && randomUnit() < 0.5f) {
                first->setVisible(false);
                n1->setVisible(false);
                n2->setVisible(false);
                auto sign = BuildingNeonSign::createWithType(BuildingNeonSign::kDragon);
                if (sign) {
                    sign->setPosition(first->getPosition());
                    theme::addTo(_backgroundNode, sign);
                }
                break;
            }
            if (n1) {
                first->setVisible(false);
                n1->setVisible(false);
                auto sign = BuildingNeonSign::createWithType(randomUnit() < 0.5f ? BuildingNeonSign::kOpen
                                                                                 : BuildingNeonSign::kFood);
                if (sign) {
                    sign->setPosition(gx::Vec2(first->getPositionX() + (n1->getPositionX() - first->getPositionX()) / 2,
                                               first->getPositionY()));
                    theme::addTo(_backgroundNode, sign);
                }
                break;
            }
        }
    }
}
