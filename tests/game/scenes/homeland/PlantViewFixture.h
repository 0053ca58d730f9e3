#pragma once

// The plant views over the real game data: a device clock the test moves,
// a home record in the temporary data folder, workers made by content, and
// every view released at the end so that no picture outlives its test.

#include "game/scenes/homeland/PlantRoomFixture.h"

#include "game/core/shell/Clock.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/homeland/PlantView.h"

#include <memory>

namespace gx::test {

class PlantViewTest : public PlantRoomTest {
protected:
    void SetUp() override {
        PlantRoomTest::SetUp();
        setDeviceClock([this] { return _now; });
        data = GameData::getInstance();
    }
    void TearDown() override {
        for (int type = 0; type < PlantView::kPlantCount; ++type)
            if (PlantView* view = PlantView::forType(type)) view->releasePlantView();
        data.reset();
        PlantRoomTest::TearDown();
        setDeviceClock({});
    }
    // A zombie of the collection: kind, card id, quality 1, level 1, its own
    // stat for the plant `match` and the others `other`.
    static std::shared_ptr<StoredZombiesDataObject> zombie(int kind, int card, int match = 10, int other = 4,
                                                           int plant = 0) {
        auto z = std::make_shared<StoredZombiesDataObject>();
        z->type = kind;
        z->number = card;
        z->quality = 1;
        z->level = 1;
        int* stats[5] = {&z->strength, &z->power, &z->intelligence, &z->agile, &z->master};
        for (int k = 0; k < 5; ++k) *stats[k] = k == plant ? match : other;
        return z;
    }
    FactoryDataObject& factory(int type) { return *data->getHomeData()->factories[type]; }
    // Builds a view at a level into the test scene.
    gx::Node* build(int type, int level) {
        PlantView* view = PlantView::forType(type);
        EXPECT_NE(view, nullptr);
        if (!view) return nullptr;
        gx::Node* root = view->createPlantView(level);
        EXPECT_NE(root, nullptr);
        if (root) scene->addChild(root);
        return root;
    }
    void setNow(double seconds) { _now = seconds; }
    double now() const { return _now; }

    std::shared_ptr<GameData> data;

private:
    double _now = 1.7e9;
};

} // namespace gx::test
