#pragma once

// A newcomer as the program-level tests play one: a fresh data folder, the
// local game server, and only what a person does (taps and drags where the
// game shows them) with the game's own clock. The player follows the game's
// hints: a conversation is tapped on, an arrow or a finger is tapped where it
// points; where no hint shows, the player works the open mission (feeds
// machine 1, fetches zombies from the map's finds). How a level is played
// with the keys is the test's own (playLevelFrame).

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/platform/Screenshot.h"
#include "game/world/actors/Player.h"
#include "game/world/actors/Weapon.h"
#include "game/data/save/GameState.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/data/save/GameData.h"
#include "game/scenes/homeland/HomeLand.h"
#include "game/level/hud/Controls.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/level/play/GameSceneBot.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/data/missions/MissionData.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/PopupController.h"
#include "game/ui/popups/PopupLevelup.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/scenes/worldmap/PopupDroid.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/services/online/GameDataNew.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/scenes/popups/ZombieListCards.h"
#include "game/world/zombies/Zombie.h"
#include "game/world/objects/CageShip.h"
#include "HeldKeys.h"
#include "ProgramTestSupport.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/stat.h>
#include <typeinfo>

namespace gx::test {

class NewcomerPlayer : public PlayerTest {
protected:
    GameScene* gameScene() const { return dynamic_cast<GameScene*>(runningScene()); }
    KioskScene* kiosk() const { return dynamic_cast<KioskScene*>(runningScene()); }
    // A level's end screen is up with its buttons to press.
    bool endScreenShown() const {
        GameScene* scene = gameScene();
        return scene && scene->getEndingPopup() && scene->getEndingPopup()->areButtonsShown();
    }

    // A picture of the screen for a person to look at.
    void picture(const std::string& name) {
        int width = 0, height = 0;
        runFrames(1);
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%02d-", ++_pictures);
        const std::string path = buildPictureFolder(_pictureFolder) + prefix + name + ".png";
        EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
        // A player reads the game's words, never the keys of its text table.
        for (const std::string& key : shownTextKeys()) ADD_FAILURE() << name << " shows the text key " << key;
        const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count() / 60.0;
        std::printf("playthrough: %s after %.1f min, game time %.0f s\n", path.c_str(), minutes, _gameSeconds);
    }

    // The tutorial overlay of the running scene that shows something now.
    TutorialLayer* activeTutorial() const {
        return dynamic_cast<TutorialLayer*>(findNode([](Node* node) {
            auto* layer = dynamic_cast<TutorialLayer*>(node);
            return layer && layer->isVisible() &&
                   (layer->isConversationRunning() || layer->isUiArrowShown() || layer->isUiFingerShown() ||
                    layer->isDragFingerShown());
        }));
    }

    // One frame of a level, by keys only; called by actOnce while a level runs.
    virtual void playLevelFrame(GameScene* scene) = 0;

    // What a newcomer does in one moment: taps a conversation on, taps where
    // an arrow or a finger points, plays a level with the keys; else waits.
    void actOnce() {
        if (TutorialLayer* layer = activeTutorial()) {
            if (layer->isConversationRunning()) {
                _keys.releaseAll();
                if (layer->isWaitingForTap()) {
                    tap(Vec2(568, 320));
                    step(0.3);
                    return;
                }
                step(1.0 / 60);
                return;
            }
            if (layer->isUiFingerShown() && layer->getUiFingerHolder()) {
                tapHint(layer->getUiFingerHolder().get());
                return;
            }
            if (layer->isUiArrowShown() && layer->getUiArrowHolder()) {
                tapHint(layer->getUiArrowHolder().get());
                return;
            }
            if (layer->isDragFingerShown() && layer->getDragFingerHolder()) {
                dragAsShown(layer);
                return;
            }
        }
        if (GameScene* scene = gameScene()) {
            // The end screen: the button the game makes pulse, else the kiosk.
            // Once the button has come onto the screen.
            if (const auto& popup = scene->getEndingPopup(); popup && popup->areButtonsShown()) {
                _keys.releaseAll();
                const int id = popup->pulsesMapButton() ? GameplayPopup::kMapButton : GameplayPopup::kKioskButton;
                const auto button = popup->findButton(id);
                if (button && button->getGraphics() &&
                    whyUntouchable(button->getGraphics().get(), buttonPoint(button.get())).empty()) {
                    tapButton(button.get());
                    step(1.0);
                    return;
                }
            }
            playLevelFrame(scene);
            step(1.0 / 60);
            return;
        }
        _keys.releaseAll();
        if (KioskScene* scene = kiosk()) {
            // The level-up popup: its close button.
            if (auto* shop = dynamic_cast<ShopScreen*>(scene->getOpenPopup())) {
                // The buy button the shop makes pulse for a mission; once the
                // jetpack is bought, the close button.
                const auto jetpack = GameData::getInstance()->getEquipmentData(20);
                if (jetpack && jetpack->bought) {
                    if (tapIfTouchable(shop->getButtonDataWithId(PopupController::kCloseButtonId).get())) return;
                } else if (const auto buy = shop->getButtonDataWithId(ShopScreen::kBuyButtonId);
                           buy && buy->pulsing && tapIfTouchable(buy.get())) {
                    return;
                }
            } else if (auto* levelUp = dynamic_cast<PopupLevelup*>(scene->getOpenPopup())) {
                if (tapIfTouchable(levelUp->getButtonDataWithId(PopupController::kCloseButtonId).get())) return;
            } else if (auto* list = dynamic_cast<ZombieListDialog*>(scene->getOpenPopup())) {
                if (feedFromList(list)) return;
            } else if (!scene->getOpenPopup() && scene->getKioskLevelUpButton() &&
                       scene->getKioskLevelUpButton()->isVisible()) {
                // The level-up button the stand shows once the missions are
                // done; from a floor below, a flick down brings the stand back.
                if (tapIfTouchable(scene->buttonWithId(KioskScene::kLevelUpButtonId))) return;
                if (scene->areButtonsEnabled() && scene->getCurrentPage() != 0) {
                    drag(Vec2(800, 300), Vec2(800, 150), 6);
                    step(1.0);
                    return;
                }
            } else if (!scene->getOpenPopup() && scene->areButtonsEnabled() && workForTheMission(scene)) {
                return;
            }
        }
        if (auto* map = dynamic_cast<WorldMap*>(runningScene()); map && findMoreZombies(map)) return;
        step(1.0 / 60);
    }

    // The product mission of the stand, as a player works it once the lessons
    // let go: machine 1 idle with zombies enough for a run is fed (its floor
    // brought up first); with too few zombies, and nothing more to sell, the
    // catch button leads to the map for more. Whether something was done.
    bool workForTheMission(KioskScene* scene) {
        const auto data = GameData::getInstance();
        if (data->getPlayerLevel() != 3 || LevelProgressionInfo::getInstance()->areAllMissionsCompleted()) return false;
        ZombieMachine* machine = scene->machineWithId(1);
        if (!machine || machine->isProducing()) return false;
        const int needed = machine->getMachineInfo()->zombiesNeeded[0];
        if (data->countZombiesOfKind(101) >= needed) {
            if (scene->getCurrentPage() != KioskScene::floorForMachine(1)) {
                // A flick up brings the machine's floor into view.
                drag(Vec2(800, 150), Vec2(800, 300), 6);
                step(1.0);
                return true;
            }
            if (!whyUntouchable(machine->getBody(), screenPointOf(machine->getBody())).empty()) return false;
            tapNode(machine->getBody());
            step(0.8);
            return true;
        }
        if (scene->getCounterProductCount() > 0) return false;
        if (tapIfTouchable(scene->buttonWithId(KioskScene::kCatchButtonId))) return true;
        // The heads-up buttons stand on the surface: a flick down.
        if (scene->getCurrentPage() != 0) {
            drag(Vec2(800, 300), Vec2(800, 150), 6);
            step(1.0);
            return true;
        }
        return false;
    }

    // The zombie list of machine 1: the first cards picked, then fed.
    bool feedFromList(ZombieListDialog* list) {
        ZombieMachine* machine = kiosk()->machineWithId(1);
        const size_t needed = machine ? static_cast<size_t>(machine->getMachineInfo()->zombiesNeeded[0]) : 3;
        const auto shown = list->getShownList();
        // The cards in their order, one a moment.
        if (list->_selection.size() < needed) {
            const size_t next = list->_selection.size();
            if (next >= shown.size()) return false;
            ZombieListScrollButton* card = list->cardFor(shown[next].get());
            if (!card || !whyUntouchable(card, screenPointOf(card)).empty()) return false;
            tapNode(card);
            step(0.2);
            return true;
        }
        return tapIfTouchable(list->getButtonDataWithId(ZombieListDialog::kProductionButtonId).get());
    }

    // On the map after the lessons: a landed droid's find is played (its
    // popup's start button), else the search finished at once for jewels when
    // the player has them; else the player waits for the search.
    bool findMoreZombies(WorldMap* map) {
        if (activeTutorial()) return false;
        if (PopupDroid* popup = map->getDroidPopup())
            return tapIfTouchable(popup->getButtonDataWithId(PopupDroid::kStartButtonId).get());
        if (!map->isTouchEnabled() || map->getShopPopup() || map->isPurchasePending()) return false;
        for (const auto& droid : map->getDroids())
            if (droid->isLanded() && droid->getBody() &&
                whyUntouchable(droid->getBody(), screenPointOf(droid->getBody())).empty()) {
                tapNode(droid->getBody());
                step(0.8);
                return true;
            }
        if (_finishTaps > 0) return false;
        const auto finish = map->findButton(50);
        auto* price = finish ? dynamic_cast<BuyButton*>(finish->graphics.get()) : nullptr;
        if (!price || GameDataNew::getInstance()->accountData->jewel_nums < price->price) return false;
        if (!tapIfTouchable(finish.get())) return false;
        ++_finishTaps;
        return true;
    }

    // A drag as the moving finger shows it: watched through one of its
    // moves, then made from where it starts to where it ends.
    void dragAsShown(TutorialLayer* layer) {
        const auto placeOf = [layer] {
            Node* holder = layer->getDragFingerHolder().get();
            return holder && holder->getParent() ? holder->getParent()->convertToWorldSpace(holder->getPosition())
                                                 : Vec2(-1, -1);
        };
        Vec2 from = placeOf(), to = from;
        for (int i = 0; i < 90 && layer->isDragFingerShown(); ++i) {
            step(1.0 / 60);
            const Vec2 at = placeOf();
            if (at.distance(from) > to.distance(from)) to = at;
        }
        if (to.distance(from) > 10) drag(from, to, 20);
        step(0.5);
    }

    // A tap on a button a person can touch now; whether it was made.
    bool tapIfTouchable(const ButtonData* button) {
        if (!button || !button->getGraphics() ||
            !whyUntouchable(button->getGraphics().get(), buttonPoint(button)).empty())
            return false;
        tapButton(button);
        step(1.0);
        return true;
    }

    // A tap where a hint points: its holder's place on the screen.
    void tapHint(Node* holder) {
        const Vec2 at = holder->getParent() ? holder->getParent()->convertToWorldSpace(holder->getPosition())
                                            : holder->getPosition();
        tap(at);
        step(0.5);
    }

    void step(double seconds) {
        const int frames = std::max(1, static_cast<int>(seconds * 60 + 0.5));
        runFrames(frames);
        _gameSeconds += frames / 60.0;
    }

    // Acts as a newcomer until `reached` holds or `gameSeconds` of game time
    // have passed; whether it was reached.
    bool playUntil(const std::function<bool()>& reached, double gameSeconds) {
        const double until = _gameSeconds + gameSeconds;
        double report = _gameSeconds + 10;
        while (_gameSeconds < until) {
            if (reached()) return true;
            actOnce();
            if (HasFailure()) return false;
            if (_gameSeconds >= report) {
                report += 10;
                std::printf("playthrough: at %.0f s: %s\n", _gameSeconds, where().c_str());
            }
        }
        return reached();
    }

    std::string where() const {
        Scene* scene = runningScene();
        std::string text = scene ? typeid(*scene).name() : "no scene";
        if (GameScene* scene = gameScene()) {
            text += " level " + std::to_string(GameState::getInstance()->currentLevel);
            if (const auto& player = scene->getPlayer()) {
                text += " player at " + std::to_string(int(player->getPositionX())) + "," +
                        std::to_string(int(player->getPositionY()));
                // Why a shot would not go: the gun's state (a harpoon still out
                // keeps its shot pending) and the charge.
                if (const auto& gun = player->weapon)
                    text += std::string(" gun") + (gun->ready ? " ready" : "") + (gun->shotPending ? " pending" : "") +
                            (gun->shooting ? " shooting" : "") + (gun->paused ? " paused" : "") + " charge " +
                            std::to_string(int(player->chargeTime)) + "/" + std::to_string(int(player->chargeTimeMax));
            }
            if (const auto& level = scene->getLevel()) {
                int free = 0, harpooned = 0, lifted = 0;
                for (const auto& zombie : level->_zombies) {
                    if (!zombie) continue;
                    if (zombie->_liftedToCage)
                        ++lifted;
                    else if (zombie->_harpooned)
                        ++harpooned;
                    else if (!zombie->_dead)
                        ++free;
                    text += " zombie at " + std::to_string(int(zombie->getPositionX())) + "," +
                            std::to_string(int(zombie->getPositionY())) + (zombie->_isFleeing ? " fleeing" : "") +
                            (zombie->_readyForHook ? " ready for the hook" : "") +
                            (zombie->_approachingHook ? " hooked" : "");
                }
                if (const auto& ship = level->_cageShip)
                    text += " ship at " + std::to_string(int(ship->getPositionX())) + "," +
                            std::to_string(int(ship->getPositionY())) + " catches " +
                            std::to_string(ship->_pendingCatches.size()) + (ship->_hasLoad ? " load" : "") +
                            (ship->_isHookUp ? " hook up" : "") + (ship->_isLoweringHook ? " lowering" : "") +
                            (ship->_isReelingIn ? " reeling" : "") + (ship->_inForeground ? "" : " background") +
                            (ship->_isChangingLayer ? " changing layer" : "") +
                            (ship->_isUnloading ? " unloading" : "");
                text += " free " + std::to_string(free) + " harpooned " + std::to_string(harpooned) + " lifted " +
                        std::to_string(lifted);
                int holes = 0;
                std::string holeText;
                for (const auto& hole : level->_spawnPoints)
                    if (hole && hole->active) {
                        ++holes;
                        holeText += " " + std::to_string(int(hole->spawnPosition.x)) + "," +
                                    std::to_string(int(hole->spawnPosition.y)) + (hole->readyToSpawn ? " ready" : "") +
                                    (hole->baitVisible ? " sees bait" : "") + (hole->playerNear ? " sees player" : "");
                    }
                text += " holes:" + holeText + "; baits:";
                for (const auto& bait : level->_baits)
                    if (bait)
                        text += " " + std::to_string(int(bait->getPositionX())) + "," +
                                std::to_string(int(bait->getPositionY()));
                if (const auto& controls = scene->getControls())
                    text += std::string(controls->isBaitSlotExhausted() ? " bait slot empty" : "") + " keys" +
                            (_keys.isHeld(SDLK_LEFT) ? " left" : "") + (_keys.isHeld(SDLK_RIGHT) ? " right" : "") +
                            (_keys.isHeld(SDLK_UP) ? " up" : "");
                if (const auto& player = scene->getPlayer())
                    text += player->_facingRight ? " facing right" : " facing left";
                text += " open holes " + std::to_string(holes) + " progress " + std::to_string(level->_progressCount) +
                        "+" + std::to_string(level->_progressOffset) + " escaped of " +
                        std::to_string(level->_progressTotal) + ", " + std::to_string(level->_remainingCount) +
                        " remaining";
            }
            text += scene->getControls() && scene->getControls()->controlsShown ? " controls" : " no controls";
        }
        if (KioskScene* scene = kiosk()) {
            text += " lesson " + std::to_string(static_cast<int>(scene->getLesson()));
            if (PopupController* popup = scene->getOpenPopup()) {
                text += std::string(" popup ") + typeid(*popup).name();
                if (auto* levelUp = dynamic_cast<PopupLevelup*>(popup)) {
                    const auto button = levelUp->getButtonDataWithId(PopupController::kCloseButtonId);
                    text += !button || !button->getGraphics()
                                ? " no button"
                                : " button: " + whyUntouchable(button->getGraphics().get(), buttonPoint(button.get()));
                }
            }
            text += scene->areButtonsEnabled() ? " buttons" : " no buttons";
            if (scene->getKioskLevelUpButton() && scene->getKioskLevelUpButton()->isVisible()) {
                const ButtonData* button = scene->buttonWithId(KioskScene::kLevelUpButtonId);
                text += " level-up button: " + (button && button->getGraphics()
                                                    ? whyUntouchable(button->getGraphics().get(), buttonPoint(button))
                                                    : std::string("no graphics"));
            }
            text += " page " + std::to_string(scene->getCurrentPage()) + " on the counter " +
                    std::to_string(scene->getCounterProductCount());
            const auto data = GameData::getInstance();
            for (int flag = 5; flag <= 8; ++flag)
                if (data->hasDoneFlag("jjdibdsf" + std::to_string(flag))) text += " done " + std::to_string(flag);
            text += " player level " + std::to_string(data->getPlayerLevel());
            for (const auto& mission : LevelProgressionInfo::getInstance()->getMissions())
                text += " mission " + std::to_string(mission->_progress) + "/" + std::to_string(mission->_goal);
            text += " zombies 101: " + std::to_string(data->countZombiesOfKind(101));
        }
        if (auto* map = dynamic_cast<WorldMap*>(runningScene()))
            text += std::string(" map") + (map->getDroidPopup() ? " droid popup" : "") +
                    (map->getShopPopup() ? " shop" : "");
        if (TutorialLayer* layer = activeTutorial())
            text += " conversation " + std::to_string(layer->getConversationId()) +
                    (layer->isConversationRunning() ? " running" : "") + (layer->isUiArrowShown() ? " arrow" : "") +
                    (layer->isUiFingerShown() ? " finger" : "");
        return text;
    }

    // Where pictures go, beside the generated resources in the build folder.
    std::string _pictureFolder = "playthrough";
    int _pictures = 0;
    int _finishTaps = 0;
    double _gameSeconds = 0;
    HeldKeys _keys{[this](int key, bool down) { down ? keyDown(key) : keyUp(key); }};
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

} // namespace gx::test
