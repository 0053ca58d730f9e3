#pragma once

// The HUD's widgets on the real engine: the shared headless view, the
// generated sheets that a level, the kiosk and the world map load, the real
// game data saving into a temporary folder, the game's seeded generator, and
// a record of every effect asked for. Fails a test that asked for a frame,
// sound or text the resources lack.

#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/Clock.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gx::test {

class HudWidgetTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        saved = std::make_unique<SavedGameScope>();
        for (const char* sheet : {"hud_assets.plist", "competition_assets.plist", "game_assets.plist",
                                  "resources-hd/worldmap/world_map_assets.plist"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        GameState::destroyInstance();
        _sceneBefore = SceneInfo::getInstance()->previousSceneId;
        SceneInfo::getInstance()->previousSceneId = SceneIds::Gameplay;
        std::srand(7);
        // The game's clock stands still unless a test moves it.
        clockNow = getDeviceTime();
        setDeviceClock([this] { return clockNow; });
        SoundPlayer::setEffectObserver(
            [this](const std::string& file, float volume) { effects.emplace_back(file, volume); });
    }
    void TearDown() override {
        setDeviceClock({});
        SoundPlayer::setEffectObserver({});
        keep.clear();
        PopupTest::TearDown();
        GameState::destroyInstance();
        SceneInfo::getInstance()->previousSceneId = _sceneBefore;
        saved.reset();
    }

    // The node added to the running scene and kept for the test.
    template <class T>
    std::shared_ptr<T> placed(std::shared_ptr<T> node, Node* parent = nullptr) {
        EXPECT_NE(node, nullptr);
        if (!node) return node;
        (parent ? parent : scene)->addChild(node.get());
        keep.push_back(node);
        return node;
    }
    int effectCount(const std::string& file) const {
        int n = 0;
        for (const auto& e : effects) n += e.first == file;
        return n;
    }
    Action* actionByTag(Node* node, int tag) const { return director->getActionManager()->getActionByTag(tag, node); }
    std::size_t runningActions(Node* node) const {
        return director->getActionManager()->getNumberOfRunningActionsInTarget(node);
    }
    // A challenge made the game data's current one, in `state`.
    static std::shared_ptr<GameDataForChallengeItem> currentChallenge(int type, int state, int progress, int target,
                                                                      int duration = 3600) {
        auto data = GameData::getInstance();
        auto item = std::make_shared<GameDataForChallengeItem>();
        item->type = type;
        item->target = target;
        item->progress = progress;
        item->duration = duration;
        data->getCompetitionInfo()->currentChallenge = item;
        if (state == 4)
            data->startChallenge(item);
        else
            item->state = state;
        data->refreshChallengeFlags();
        return item;
    }

    std::unique_ptr<SavedGameScope> saved;
    double clockNow = 0;
    std::vector<std::pair<std::string, float>> effects;
    std::vector<std::shared_ptr<Node>> keep;

private:
    int _sceneBefore = 0;
};

} // namespace gx::test
