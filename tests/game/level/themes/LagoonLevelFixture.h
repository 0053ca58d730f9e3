#pragma once

// A lagoon level in the theme fixture: a catalogue level built as the scene
// builds it, or a staged lagoon definition (water at 560) with the bounds and
// end heights the test chooses; a lagoon that records its layout calls; and
// the camera a scene would hand it.

#include "game/level/themes/ThemeLevelFixture.h"

#include "game/level/hud/CameraHelper.h"
#include "game/world/objects/WaterArea.h"
#include "game/level/themes/Catch_lagoon.h"

#include <string>
#include <vector>

namespace gx::test {

// A lagoon that records its ground, obstacle and area calls in order.
class RecordingLagoon : public Catch_lagoon {
public:
    struct Call {
        std::string what;
        int id;
        Vec2 position;
        float extra;
    };
    std::vector<Call> calls;
    void addGroundBlockWithId(int id, const Vec2& position, bool mirrored) override {
        calls.push_back({"block", id, position, mirrored ? 1.0f : 0.0f});
        Catch_lagoon::addGroundBlockWithId(id, position, mirrored);
    }
    void addObstacleWithSize(int sizeClass, const Vec2& position, float extraWidth) override {
        calls.push_back({"obstacle", sizeClass, position, extraWidth});
        Catch_lagoon::addObstacleWithSize(sizeClass, position, extraWidth);
    }
};

class LagoonFixture : public ThemeLevelFixture {
protected:
    static constexpr float kWater = 560.0f;

    void TearDown() override {
        camera.reset();
        ThemeLevelFixture::TearDown();
    }

    std::shared_ptr<Catch_lagoon> buildLagoon(int number) {
        return std::dynamic_pointer_cast<Catch_lagoon>(buildCatalogueLevel(number));
    }
    // A staged lagoon from left to right with the two end heights.
    std::shared_ptr<Catch_lagoon> stagedLagoon(float left, float right, float leftEnd = 600, float rightEnd = 600,
                                               int number = kStagedLevel) {
        stageWide(4, left, right, number);
        info->waterLevel = kWater;
        info->hasWater = true;
        info->leftEdgeHeight = leftEnd;
        info->rightEdgeHeight = rightEnd;
        return std::dynamic_pointer_cast<Catch_lagoon>(build());
    }
    // The camera the scene hands the level, looking at the world's origin.
    void giveCamera(Catch_lagoon& lagoon) {
        camera = CameraHelper::create();
        ASSERT_NE(camera, nullptr);
        lagoon.setCameraHelper(camera);
    }
    // The water spans as (left, right) pairs.
    static std::vector<std::pair<float, float>> spans(const Catch_lagoon& lagoon) {
        std::vector<std::pair<float, float>> result;
        for (const Vec2& span : lagoon._waterSpans) result.emplace_back(span.x, span.x + span.y);
        return result;
    }

    std::shared_ptr<CameraHelper> camera;
};

} // namespace gx::test
