// A newcomer's first session in one run: a fresh data folder, the local game
// server, and only what a person does (taps and drags where the game shows
// them, keys to walk, jump and fire in a level) with the game's own clock.
// The player follows the game's hints: a conversation is tapped on, an arrow
// or a finger is tapped where it points; where no hint shows, the player
// works the open mission (feeds machine 1, fetches zombies from the map's
// finds). It plays on until the homeland. At each step the test checks that
// the next scene or popup is on the screen and keeps a picture of it in the
// build folder ("playthrough/").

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
namespace {

// The pictures go beside the generated resources, in the build folder.
std::string pictureFolder() {
    return buildPictureFolder("playthrough");
}

class NewcomerPlaythrough : public PlayerTest {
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
        const std::string path = pictureFolder() + prefix + name + ".png";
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

    // One frame of a player in a level, by keys only: walk to the nearest
    // free zombie and fire fully charged shots at it; with none out, throw a
    // bait near a hole and step back.
    // A blocked walk: jump and hold the jump (the jetpack flies over what a
    // jump does not clear), with the walk key pressed anew; blocked for long,
    // walk the other way a moment and come back.
    void playLevelFrame(GameScene* scene) {
        const auto& player = scene->getPlayer();
        const auto& level = scene->getLevel();
        const auto& controls = scene->getControls();
        ++_levelFrame;
        if (!player || !level || !controls || !controls->controlsShown) {
            _keys.releaseAll();
            _firing = false;
            return;
        }
        const Vec2 me = player->getPosition();
        const std::shared_ptr<Zombie> target = GameSceneBot::nearestFreeZombie(*level, me);
        int move = 0;
        bool fire = false, bait = false;
        if (target) {
            const float dx = target->getPositionX() - me.x;
            // Shots at one zombie that keep missing (it stands where the
            // harpoon's path passes over it, or too near for the harpoon to
            // come down on it): a run away from it, then back in.
            if (target.get() != _target) {
                _target = target.get();
                _shotsAtTarget = 0;
            }
            if (_shotsAtTarget >= kShotsBeforeRepositioning && _levelFrame >= _backOffUntil) {
                _shotsAtTarget = 0;
                _backOffMove = dx > 0 ? -1 : 1;
                _backOffUntil = _levelFrame + kRepositionFrames;
            }
            // Standing on something high (a stump, a tree's roots) above a
            // zombie on the ground, the harpoon flies over its head: the
            // player walks on toward it and so comes down.
            const bool above = me.y - target->getPositionY() > kAboveTarget;
            // Too near, the harpoon leaves the gun beyond the zombie: a few
            // steps away first.
            if (std::fabs(dx) < kTooNear && !above) _stepAway = true;
            if (_stepAway && (std::fabs(dx) > kFarEnough || above)) _stepAway = false;
            if (_stepAway)
                move = dx > 0 ? -1 : 1;
            else if (std::fabs(dx) > (above ? 40 : 380))
                move = dx > 0 ? 1 : -1;
            const bool facing = (dx > 0) == player->_facingRight;
            if (!facing && move == 0) move = dx > 0 ? 1 : -1;
            // The fire key pressed once the gun can shoot again, held while
            // the harpoon charges and let go once the charge is full: the
            // shot goes then, fast and far, as a player's full-power shot.
            const bool inRange = std::fabs(dx) < 600 && facing && !_stepAway;
            if (_firing) {
                const bool charged = player->chargeTime >= player->chargeTimeMax;
                if (charged || !inRange || _levelFrame - _fireStart > 90) {
                    _firing = false;
                    ++_shotsAtTarget;
                }
            } else if (inRange && player->weapon && player->weapon->canShoot()) {
                _firing = true;
                _fireStart = _levelFrame;
            }
            fire = _firing;
        } else {
            _firing = false;
            _stepAway = false;
            float nearest = 1e9f;
            const std::shared_ptr<SpawnPoint> hole = GameSceneBot::nearestActiveHole(*level, me, nearest);
            if (hole) {
                const int toHole = hole->spawnPosition.x > me.x ? 1 : -1;
                // A bait far from the hole lures nobody out of it: the
                // player goes and throws another there. So does one that
                // lured nobody out for long (it lies where the hole does not
                // see it), while the slot has baits.
                const bool stale = _levelFrame - _lastBait > kBaitLuresFor && !controls->isBaitSlotExhausted();
                if (stale || !GameSceneBot::baitNearHole(*level, *hole)) {
                    if (nearest > 200 || (toHole > 0) != player->_facingRight)
                        move = toHole;
                    else
                        bait = _levelFrame - _lastBait > 300;
                } else if (nearest < 650) {
                    move = -toHole;
                } else if ((toHole > 0) != player->_facingRight) {
                    move = toHole;
                }
            }
        }
        // Blocked for long at one place, or missing one zombie: a few steps
        // back, then on again.
        if (_levelFrame < _backOffUntil && (move != 0 || target)) move = _backOffMove;
        // A blocked walk: jump, and press the walk key anew.
        bool jump = false, pressAgain = false;
        if (move != 0) {
            if (move != _trailMove) _trail.clear();
            _trail.push_back(me.x);
            if (_trail.size() > 12) _trail.erase(_trail.begin());
            if (_trail.size() == 12 && (_trail.back() - _trail.front()) * move < 4) {
                jump = pressAgain = true;
                _trail.clear();
                if (std::fabs(me.x - _blockedAt) > 40) {
                    _blockedAt = me.x;
                    _blockedTimes = 0;
                }
                if (++_blockedTimes >= 20 && _levelFrame >= _backOffUntil) {
                    _blockedTimes = 0;
                    _backOffMove = -move;
                    _backOffUntil = _levelFrame + 45;
                }
            }
        }
        _trailMove = move;
        if (bait) _lastBait = _levelFrame;
        _keys.hold(SDLK_LEFT, move < 0 && !pressAgain);
        _keys.hold(SDLK_RIGHT, move > 0 && !pressAgain);
        _keys.hold(SDLK_UP, jump || (_keys.isHeld(SDLK_UP) && _levelFrame - _jumpFrame < 40));
        if (jump) _jumpFrame = _levelFrame;
        _keys.hold(SDLK_f, fire);
        _keys.hold(SDLK_b, bait);
    }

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

    // The level player's shots: the press under way and when it began, and
    // the shots at the zombie aimed at now; it steps away from one standing
    // nearer than kTooNear until it is kFarEnough away, and after
    // kShotsBeforeRepositioning shots at one zombie runs away from it for
    // kRepositionFrames and comes back.
    static constexpr float kTooNear = 110;
    static constexpr float kFarEnough = 240;
    static constexpr int kShotsBeforeRepositioning = 12;
    static constexpr int kRepositionFrames = 75;
    // How much higher than a zombie the player stands before it walks on
    // to come down, and how long a bait is waited on.
    static constexpr float kAboveTarget = 60;
    static constexpr int kBaitLuresFor = 60 * 20;
    bool _firing = false;
    int _fireStart = 0;
    int _shotsAtTarget = 0;
    bool _stepAway = false;
    const Zombie* _target = nullptr; // compared only, never used
    int _pictures = 0;
    int _finishTaps = 0;
    double _gameSeconds = 0;
    int _levelFrame = 0;
    int _lastBait = -1000;
    int _jumpFrame = -1000;
    int _trailMove = 0;
    std::vector<float> _trail;
    float _blockedAt = 0;
    int _blockedTimes = 0;
    int _backOffMove = 0;
    int _backOffUntil = 0;
    HeldKeys _keys{[this](int key, bool down) { down ? keyDown(key) : keyUp(key); }};
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

TEST_F(NewcomerPlaythrough, FromAFreshInstallToTheHomeland) {
    // One seed, so every run meets the same levels (the droid's find among
    // them): a seed from the clock gave the scripted player a different
    // level each run, some of which it could not always finish.
    const ScopedLaunchSeed seed("20261217");
    ASSERT_TRUE(launch());
    const auto data = GameData::getInstance();

    // The splash over the title screen.
    ASSERT_NE(mainMenu(), nullptr);
    ASSERT_NE(mainMenu()->getSplashContainer(), nullptr);
    EXPECT_TRUE(mainMenu()->getSplashContainer()->isVisible());
    picture("splash");

    // A new player is taken to the kiosk, whose intro plays.
    ASSERT_TRUE(playUntil([this] { return kiosk() != nullptr; }, 30)) << where();
    picture("kiosk-intro");

    // The intro's conversation, tapped through, leads into the first level.
    ASSERT_TRUE(playUntil([this] { return gameScene() != nullptr; }, 90)) << where();
    EXPECT_EQ(GameState::getInstance()->currentLevel, 197);
    ASSERT_TRUE(playUntil([this] { return gameScene()->getControls()->controlsShown; }, 60)) << where();
    picture("level-197");

    // The level played to its end: the next level starts.
    ASSERT_TRUE(playUntil([data] { return data->hasDoneFlag("jjdibdsf0"); }, 300)) << where();
    picture("level-197-done");
    ASSERT_TRUE(
        playUntil([this] { return gameScene() != nullptr && GameState::getInstance()->currentLevel == 198; }, 120))
        << where();
    picture("level-198");

    // The second level played to its end screen.
    ASSERT_TRUE(playUntil([this] { return endScreenShown(); }, 400)) << where();
    EXPECT_TRUE(data->hasDoneFlag("jjdibdsf1"));
    runSeconds(0.5); // its buttons slide in from below
    picture("level-198-end-screen");

    // The end screen leads back to the kiosk, whose next lesson feeds the
    // caught zombies to a machine.
    ASSERT_TRUE(playUntil([this] { return kiosk() != nullptr; }, 60)) << where();
    picture("kiosk-zombie-lesson");
    ASSERT_TRUE(playUntil([data] { return data->hasDoneFlag("jjdibdsf3"); }, 300)) << where();
    picture("kiosk-fed");

    // The first product is sold: a customer drives up and pays.
    const int cashBeforeSale = data->getCash();
    ASSERT_TRUE(playUntil([data, cashBeforeSale] { return data->getCash() > cashBeforeSale; }, 120)) << where();
    // Its coins pop up over the counter (0.15 s) before they fly to the
    // cash counter: taken at the sale itself, the picture showed the amount
    // a few pixels tall.
    runSeconds(0.15);
    picture("kiosk-sold");

    // The first missions done, the stand's level-up button opens the
    // level-up popup; closed, the jetpack lesson starts.
    ASSERT_TRUE(playUntil([this] { return kiosk() && kiosk()->getLesson() == KioskScene::Lesson::Jetpack; }, 60))
        << where();
    // Its talk begins: the picture shows the speaker's first bubble.
    EXPECT_TRUE(runGameUntil(
        [this] {
            TutorialLayer* layer = activeTutorial();
            return layer && layer->isConversationRunning() && layer->isWaitingForTap();
        },
        5))
        << where();
    picture("kiosk-jetpack-lesson");

    // The shop, where the jetpack is bought.
    ASSERT_TRUE(playUntil([data] { return data->hasDoneFlag("jjdibdsf4"); }, 90)) << where();
    picture("shop-jetpack-bought");

    // The free catching lesson: its arrow leads to the world map.
    ASSERT_TRUE(playUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 240)) << where();
    picture("world-map");

    // The first droid search ends; the droid found zombies and its level
    // starts.
    ASSERT_TRUE(playUntil([this] { return gameScene() != nullptr; }, 180)) << where();
    const int droidLevel = GameState::getInstance()->currentLevel;
    playUntil([] { return false; }, 8);
    picture("droid-level-start");

    // The droid's level played to its end screen.
    ASSERT_TRUE(playUntil([this] { return endScreenShown(); }, 400)) << where();
    EXPECT_EQ(GameState::getInstance()->currentLevel, droidLevel);
    runSeconds(0.5); // its buttons slide in from below
    picture("droid-level-end-screen");

    // Its kiosk button leads back to the kiosk.
    const auto endScreen = gameScene()->getEndingPopup();
    const auto kioskButton = endScreen->findButton(GameplayPopup::kKioskButton);
    ASSERT_TRUE(kioskButton && kioskButton->getGraphics());
    const auto kioskButtonReason = [&] {
        return whyUntouchable(kioskButton->getGraphics().get(), buttonPoint(kioskButton.get()));
    };
    for (int frame = 0; frame < 300 && !kioskButtonReason().empty(); ++frame) step(1.0 / 60);
    EXPECT_EQ(kioskButtonReason(), "") << "the end screen's kiosk button never came onto the screen";
    ASSERT_TRUE(playUntil([this] { return kiosk() != nullptr; }, 60)) << where();
    picture("kiosk-after-droid-level");
    // With caught zombies of the first kind stored, the kiosk talks about
    // the first free catching first (the player taps through it); either
    // way it then takes touches.
    ASSERT_TRUE(playUntil(
        [this] {
            TutorialLayer* layer = activeTutorial();
            return kiosk() && kiosk()->areButtonsEnabled() && (!layer || !layer->isConversationRunning());
        },
        60))
        << where();
    if (data->countZombiesOfKind(101) > 0) {
        EXPECT_TRUE(data->hasDoneFlag("jjdibdsf7")) << where();
    }
    picture("kiosk-first-mission");

    // The level-3 mission played out (machine 1 fed with zombies caught on
    // the map's finds, its products sold), and the level-up taken from the
    // stand's button. Finds that yield too few zombies send the player back
    // to the map, where a search without jewels to finish it takes its ten
    // minutes of game time.
    const bool levelFour = playUntil([data] { return data->getPlayerLevel() >= 4; }, 1500);
    if (!levelFour) picture("stuck-at-level-3");
    ASSERT_TRUE(levelFour) << where();
    // The level-up popup's tiles (what the new level brings) pop in one after
    // another; the picture waits until each has popped in and takes a finger,
    // instead of catching the first still small.
    auto* levelUp = kiosk() ? dynamic_cast<PopupLevelup*>(kiosk()->getOpenPopup()) : nullptr;
    ASSERT_NE(levelUp, nullptr) << where();
    ASSERT_FALSE(levelUp->getItems().empty());
    EXPECT_TRUE(runGameUntil(
        [levelUp] {
            for (size_t i = 0; i < levelUp->getItems().size(); ++i)
                if (!levelUp->getButtonDataWithId(PopupLevelup::kFirstItemButtonId + static_cast<int>(i))) return false;
            return true;
        },
        5))
        << "the level-up popup's tiles never all popped in";
    for (const auto& tile : levelUp->getItems()) EXPECT_FLOAT_EQ(tile->getScale(), 1.0f);
    picture("kiosk-level-4");

    // From player level 4 the kiosk shows its homeland button; the lesson
    // that follows the level-up points at it, and it leads to the homeland.
    ASSERT_TRUE(playUntil(
        [this] {
            ButtonData* button = kiosk() ? kiosk()->buttonWithId(KioskScene::kHomelandButtonId) : nullptr;
            return button && button->getGraphics() && isShown(button->getGraphics().get());
        },
        60))
        << where();
    picture("kiosk-homeland-button");
    ASSERT_TRUE(playUntil([this] { return dynamic_cast<HomeLand*>(runningScene()) != nullptr; }, 120)) << where();
    playUntil([] { return false; }, 2);
    auto* home = dynamic_cast<HomeLand*>(runningScene());
    ASSERT_NE(home, nullptr) << where();
    for (int plant = 0; plant < HomeLand::kPlantCount; ++plant) EXPECT_NE(home->plantHolder(plant), nullptr) << plant;
    picture("homeland");
}

} // namespace
} // namespace gx::test
