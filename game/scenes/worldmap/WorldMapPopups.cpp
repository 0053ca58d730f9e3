// Popups over the world map: one opening procedure with the shared dim, a
// slot per popup, the events the popups post and the map's reaction to each,
// the closing procedure that brings the HUD (or the popup underneath) back,
// and the start of a droid's level.

#include "engine/base/EventCustom.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "game/services/analytics/AnalyticsBridge.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/services/analytics/AnalyticsEntryPoints.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/level/hud/MachinePartsIndicator.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/scenes/popups/PopupChallenge.h"
#include "game/scenes/popups/PopupConfirmNewChallenge.h"
#include "game/scenes/popups/PopupNotEnoughResources.h"
#include "game/scenes/popups/PopupZombiesOnMap.h"
#include "game/catalogues/shop/ShopIds.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/popups/SlotMachine.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/scenes/worldmap/PopupDroid.h"
#include "game/scenes/worldmap/PopupWatchVideo.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/services/analytics/AnalyticsEntryPoints.h"
#include "game/scenes/worldmap/WorldMapSearchProgress.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/PopupListeners.h"
#include "game/catalogues/zombies/ZombieIds.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <algorithm>

// Opens in the middle of the screen with the plain entrance animation. Callers fill the popup's
// slot first, since closingProcedure() recognises a popup by its slot.
void WorldMap::openPopup(const std::shared_ptr<PopupController>& popup) {
    openPopupWithPopupController(popup, gx::Vec2(0, 0), true);
}

// Here the popup grows from the given point, usually the widget that was tapped, towards the
// middle.
void WorldMap::openPopupFromPoint(const std::shared_ptr<PopupController>& popup, const gx::Vec2& point) {
    openPopupWithPopupController(popup, point, false);
}

// The one path by which popups reach the map. A null popup is logged before any state changes, so
// the HUD and the tutorial stay as they were. The flag animated picks the plain entrance; without
// it the popup starts at point and travels to the origin.
void WorldMap::openPopupWithPopupController(const std::shared_ptr<PopupController>& popup, const gx::Vec2& point,
                                            bool animated) {
    if (!popup) {
        gx::logAt(gx::LogLevel::Warning, "world map: a popup could not be built; nothing opens");
        return;
    }
    if (_snowIntroPending && _tutorialLayer) _tutorialLayer->hideUiArrow();
    if (_beachIntroPending) {
        if (_tutorialLayer) _tutorialLayer->hideUiArrow();
        trackTutorialTask(7, 1);
    }
    // While this is set, update() leaves the tutorial arrows alone. closingProcedure() clears it
    // when no counted popup remains.
    _popupOpen = true;
    hideUI();
    // The popup centres its own frame on the screen: placed at the origin it
    // shows in the middle.
    addChild(popup.get(), 800);
    popup->setPosition(animated ? gx::Vec2::ZERO : point);
    // There is one dim for all popups. A popup gets it only if it is not already showing, so one
    // opened on top of another goes without. A hand-over that wants the next popup to own the dim
    // must hide it first.
    if (_dimLayer && !_dimLayer->isVisible()) popup->setDimLayer(_dimLayer);
    // Listeners are in place before the animation starts, so nothing the popup posts while
    // entering is missed.
    registerPopupListeners(popup);
    if (animated) {
        popup->animateIn();
    } else {
        gx::Vec2 target = gx::Vec2::ZERO;
        popup->animateInFromPosition(point, target);
    }
}

// Every popup gets the same full set of reactions, whichever of the events it really posts. The
// handlers find their popups through the map's slots, so an event works the same from any sender.
void WorldMap::registerPopupListeners(const std::shared_ptr<PopupController>& popup) {
    PopupListeners(popup)
        .onAnimatedOut([this](PopupController* closed) { closingProcedure(closed); })
        .on("CASH_AMOUNT_UPDATED",
            [this] {
                if (_currencyIndicator) _currencyIndicator->updateAmounts();
                if (_machinePartsIndicator) _machinePartsIndicator->updateAmounts();
            })
        .onShortfall("NOT_ENOUGH_RESOURCES",
                     [this](const ResourcesShortfall* shortfall) {
                         // The offer opens over the popup that asked for it, which stays in its
                         // slot and is maximized again when the offer closes.
                         if (!shortfall) return;
                         auto offer = PopupNotEnoughResources::create(shortfall->amount, shortfall->kind, false);
                         if (!offer) return;
                         _notEnoughResourcesPopup = offer;
                         openPopup(offer);
                     })
        .onShortfall("OPEN_SHOP_TO_BUY_RESOURCES",
                     [this](const ResourcesShortfall* shortfall) {
                         // Without shortfall data, -1 selects the general currency view. The
                         // remembered droid is dropped afterwards, so closing this shop does not
                         // bring the droid popup back.
                         openShopForResource(shortfall ? shortfall->kind : -1);
                         _droidToReopen.reset();
                     })
        .on("START_ANIMATING_OUT",
            [this] {
                // With a droid waiting, the shop lets go of the shared dim as it starts to leave,
                // because the reopened droid popup will take it over.
                if (_shopPopup && _droidToReopen) _shopPopup->clearDimLayer();
            })
        .on("CHANGED_VIEW", [this] { _droidToReopen.reset(); })
        .onGameEvent("DROID_BOUGHT", [this] { addNewDroids(); })
        .onEvent("WANTS_TO_UPGRADE_EQUIPMENT",
                 [this](gx::EventCustom* event) {
                     // The event carries a pointer to the equipment id. Without one the equipment
                     // view opens on tab 0.
                     auto* equipment = static_cast<int*>(event->getUserData());
                     droidPopupHandOver(ShopViews::Equipment, equipment ? shopTabIdForEquipment(*equipment) : 0, true);
                 })
        .on("WANTS_TO_BUY_ACCESSORY", [this] { droidPopupHandOver(ShopViews::Accessories, 0, false); })
        .onEvent("PLAYER_WENT_TO_DROID_LEVEL",
                 [this](gx::EventCustom* event) {
                     if (auto* values = static_cast<int*>(event->getUserData())) startDroidLevel(values[0]);
                 })
        .onEvent("DROID_SWAPPED_TO_OTHER_THEME",
                 [this](gx::EventCustom* event) {
                     // The event data must point to at least two integers: the droid number, then
                     // the target area.
                     if (auto* values = static_cast<int*>(event->getUserData())) swapDroidToArea(values[0], values[1]);
                 })
        .onGameEvent("CHALLENGE_REWARD_CLAIMED",
                     [this] {
                         // The slot machine's callback holds the tutorial layer weakly, so it does
                         // not keep the layer alive and does nothing once the layer is gone.
                         std::weak_ptr<TutorialLayer> tutorial = _tutorialLayer;
                         auto slot = PopupSlotMachine::createWithTutorialLayer([tutorial](int conversation) {
                             if (auto layer = tutorial.lock()) layer->startConversation(conversation);
                         });
                         if (!slot) return;
                         _slotMachinePopup = slot;
                         if (_currencyIndicator) slot->setCurrencyIndicator(_currencyIndicator);
                         if (_machinePartsIndicator) slot->setMachinePartsIndicator(_machinePartsIndicator);
                         openPopup(slot);
                         // These three steps make way for the slot machine: the parts indicator
                         // leaves, the challenge popup shrinks and the music drops to a tenth.
                         // closingProcedure() undoes each of them, so a change here needs its
                         // counterpart there.
                         if (_machinePartsIndicator) _machinePartsIndicator->animateOut();
                         if (_challengePopup) _challengePopup->minimizePopup();
                         SoundPlayer::getInstance()->setMusicVolumeRatio(0.1f);
                     })
        .onGameEvent("CHALLENGE_CHANGE",
                     [this] {
                         auto confirm = PopupConfirmNewChallenge::create();
                         if (!confirm) return;
                         _confirmNewChallengePopup = confirm;
                         openPopup(confirm);
                     })
        .onEvent("DROID_WATCHED_VIDEO",
                 [this](gx::EventCustom* event) {
                     auto* area = static_cast<int*>(event->getUserData());
                     if (!area) return;
                     // If the game returned from the background during the video, the reward is
                     // kept for the next map; otherwise the search ends here. The check uses the
                     // flag up, so it must run once per reward.
                     if (takeVideoReturn())
                         keepVideoRewardForNextMap(*area);
                     else
                         finishSearchWithVideo(*area);
                 })
        // The game data names no equipment to upgrade yet: the view opens on
        // its first tab.
        .on("OPEN_SHOP_TO_BUY_EQUIPMENT",
            [this] {
                powerUpHandOver(ShopViews::Equipment,
                                shopTabIdForEquipment(GameData::getInstance()->getEquipmentToUpgrade()), true);
            })
        .on("OPEN_SHOP_TO_BUY_ITEM", [this] { powerUpHandOver(ShopViews::Consumables, 0, false); })
        .on("OPEN_SHOP_TO_BUY_ACCESSORY",
            [this] {
                powerUpHandOver(ShopViews::Accessories,
                                shopTabIdForAccessory(GameData::getInstance()->getAccessoryToBuy()), true);
            })
        .on("EVENT_ProfilePopupBind", [this] {
            // A filled slot means the popup is already open, so a repeated event does not stack a
            // second one.
            if (_profileBindPopup) return;
            _profileBindPopup = ProfilePopupBind::create();
            if (_profileBindPopup) openPopup(_profileBindPopup);
        });
}

// A filled slot counts as an open popup, including one minimized under another. closingProcedure()
// uses this to decide whether the HUD may return, so a slot in this list that is never emptied
// would keep the HUD hidden.
std::shared_ptr<PopupController> WorldMap::anyCountedPopup() const {
    for (const auto& popup :
         {_droidPopup, _shopPopup, _notEnoughResourcesPopup, _watchVideoPopup, _competitionPopup, _challengePopup,
          _slotMachinePopup, _confirmNewChallengePopup, _powerUpPopup, _bossChallengePopup})
        if (popup) return popup;
    return nullptr;
}

// Runs when a popup has finished animating out. It finds the popup's slot by pointer, empties it,
// restores whatever lies underneath, and brings the HUD back only if no counted popup is left.
void WorldMap::closingProcedure(PopupController* popup) {
    // Keep the popup alive while its listeners go.
    std::shared_ptr<PopupController> keep = popup->shared_from_this();
    popup->openerListeners().clear();
    auto matches = [popup](const std::shared_ptr<PopupController>& slot) { return slot.get() == popup; };
    if (matches(_shopPopup)) {
        _shopPopup.reset();
        if (_droidPopup) _droidPopup->maximizePopup();
        // The shop was opened from a droid popup, so that droid's popup comes back. The dim is
        // hidden first so that the new popup can take it, and the record is cleared before opening
        // so that the next shop closing does not repeat this. The refilled droid slot keeps the
        // HUD hidden below.
        if (_droidToReopen) {
            if (_dimLayer) _dimLayer->setVisible(false);
            auto record = _droidToReopen;
            _droidToReopen.reset();
            openDroidPopup(record, nullptr);
        }
        if (QMNSUD::getBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_1")) {
            hideHudForTutorial();
            pointAtNewestDroid();
        }
    } else if (matches(_watchVideoPopup)) {
        _watchVideoPopup.reset();
    } else if (matches(_droidPopup)) {
        _droidPopup.reset();
    } else if (matches(_notEnoughResourcesPopup) || matches(_profileBindPopup)) {
        (matches(_notEnoughResourcesPopup) ? _notEnoughResourcesPopup : _profileBindPopup).reset();
        // The shop is tried before the droid popup and only one of them is maximized.
        if (_shopPopup)
            _shopPopup->maximizePopup();
        else if (_droidPopup)
            _droidPopup->maximizePopup();
    } else if (matches(_competitionPopup)) {
        _competitionPopup.reset();
    } else if (matches(_challengePopup)) {
        _challengePopup.reset();
        // The current challenge may have changed while the popup was open, so the bar is given it
        // afresh.
        if (_challengeProgressBar) _challengeProgressBar->setChallenge(GameData::getInstance()->getCurrentChallenge());
    } else if (matches(_slotMachinePopup)) {
        _slotMachinePopup.reset();
        if (_machinePartsIndicator) _machinePartsIndicator->animateIn();
        if (_challengePopup) _challengePopup->maximizePopup();
        SoundPlayer::getInstance()->setMusicVolumeRatio(1.0f);
    } else if (matches(_confirmNewChallengePopup)) {
        if (auto challenge = std::dynamic_pointer_cast<PopupChallenge>(_challengePopup)) {
            // The answer is read from the closing popup itself, which keep still holds. The
            // challenge popup is marked before it is maximized, so it already knows of the change
            // when it comes back.
            auto confirm = std::dynamic_pointer_cast<PopupConfirmNewChallenge>(keep);
            if (confirm && confirm->isConfirmed()) challenge->markChallengeChanged();
            challenge->maximizePopup();
        }
        _confirmNewChallengePopup.reset();
    } else if (matches(_powerUpPopup)) {
        _powerUpPopup.reset();
    } else if (matches(_bossChallengePopup)) {
        _bossChallengePopup.reset();
    }
    // Reached after every closing, including those that opened or uncovered another popup. In a
    // hand-over from droid to shop, the droid popup ends here while the shop's slot is filled, so
    // the HUD does not flash up between the two.
    if (!anyCountedPopup()) {
        showUI();
        _popupOpen = false;
        if (_hudHiddenForTutorial) {
            _hudHiddenForTutorial = false;
            showHudAfterTutorial();
        }
    }
}

// Kind 0 opens the coins, kind 1 the plutonium, and any other value, -1 included, the general
// currency view.
void WorldMap::openShopForResource(int resourceKind) {
    const int view = resourceKind == 0   ? ShopViews::Coins
                     : resourceKind == 1 ? ShopViews::Plutonium
                                         : ShopViews::Currency;
    // A shop that is already open only changes its view. A second one would replace it in the
    // slot, and the first could no longer be matched when it closes.
    if (auto shop = std::dynamic_pointer_cast<ShopScreen>(_shopPopup)) {
        shop->changeView(view);
        return;
    }
    auto shop = ShopScreen::createWithShopViewId(view, _tutorialLayer);
    if (!shop) return;
    _shopPopup = shop;
    openPopupFromPoint(shop,
                       _currencyShopButton ? _currencyShopButton->convertToWorldSpace(gx::Vec2(0, 0)) : gx::Vec2(0, 0));
}

// Gives null both when the slot is empty and when it holds some other kind of popup.
PopupDroid* WorldMap::getDroidPopup() const {
    return dynamic_cast<PopupDroid*>(_droidPopup.get());
}

// Without an origin the popup opens in the middle, as when it returns after a shop visit. With one
// it grows from that node's place on the screen.
void WorldMap::openDroidPopup(const std::shared_ptr<GameDataForDroids>& droid,
                              const std::shared_ptr<gx::Node>& origin) {
    auto popup = PopupDroid::create(droid, _tutorialLayer);
    if (!popup) {
        gx::logAt(gx::LogLevel::Warning, "world map: the droid popup could not be built");
        return;
    }
    _droidPopup = popup;
    if (origin)
        openPopupFromPoint(popup, origin->convertToWorldSpace(gx::Vec2(0, 0)));
    else
        openPopup(popup);
    // The snow intro ends once a droid popup opens outside its equipment view. The stored flag
    // records this, and clearing the pending state stops update() from moving the arrow.
    if (!popup->isEquipmentView() && _snowIntroPending) {
        _snowIntroPending = false;
        GameData::getInstance()->addDoneFlag("jjdibdsf25");
        if (_tutorialLayer) _tutorialLayer->hideUiArrow();
    }
}

void WorldMap::openWatchVideoPopup(int area) {
    auto popup = PopupWatchVideo::create(area);
    if (!popup) return;
    _watchVideoPopup = popup;
    openPopup(popup);
}

void WorldMap::openZombiesOnMapPopup(int area, const std::shared_ptr<gx::Node>& origin) {
    auto popup = PopupZombiesOnMap::create(area);
    if (!popup) return;
    _zombiesOnMapPopup = popup;
    if (origin)
        openPopupFromPoint(popup, origin->convertToWorldSpace(gx::Vec2(0, 0)));
    else
        openPopup(popup);
}

void WorldMap::openChallengePopup() {
    auto popup = PopupChallenge::create(_tutorialLayer);
    if (!popup) return;
    _challengePopup = popup;
    // The popup grows from the progress bar, or from the origin when the map has no bar.
    openPopupFromPoint(popup, _challengeProgressBar ? _challengeProgressBar->convertToWorldSpace(gx::Vec2(0, 0))
                                                    : gx::Vec2(0, 0));
}

// Replaces the droid popup with a shop view. The droid's record is kept in _droidToReopen, and
// closingProcedure() reopens its popup when the shop closes.
void WorldMap::droidPopupHandOver(int view, int tab, bool withTab) {
    if (auto droidPopup = std::dynamic_pointer_cast<PopupDroid>(_droidPopup)) {
        // The leaving popup gives up the dim, and the dim is hidden below, because
        // openPopupWithPopupController() hands it only to a popup that finds it invisible.
        droidPopup->clearDimLayer();
        droidPopup->animateOut();
        _droidToReopen = droidPopup->getDroidData();
    }
    if (_dimLayer) _dimLayer->setVisible(false);
    auto shop = withTab ? ShopScreen::createWithShopViewIdAndTab(view, _tutorialLayer, tab)
                        : ShopScreen::createWithShopViewId(view, _tutorialLayer);
    if (!shop) return;
    _shopPopup = shop;
    openPopup(shop);
}

// Unlike the droid hand-over this remembers nothing to reopen, so closing the shop leads back to
// the map. The shop's slot keeps the HUD hidden while the power-up popup finishes leaving.
void WorldMap::powerUpHandOver(int view, int tab, bool withTab) {
    if (_powerUpPopup) _powerUpPopup->animateOut();
    auto shop = withTab ? ShopScreen::createWithShopViewIdAndTab(view, _tutorialLayer, tab)
                        : ShopScreen::createWithShopViewId(view, _tutorialLayer);
    if (!shop) return;
    _shopPopup = shop;
    openPopup(shop);
}

// Level 10 and below allow 10 zombies, level 71 and above 17. Between them the cap rises by one
// every ten levels through integer division: 11 to 20 give 11, 21 to 30 give 12, 61 to 70 give 16.
int WorldMap::zombieCapForPlayerLevel(int playerLevel) {
    if (playerLevel <= 10) return 10;
    if (playerLevel >= 71) return 17;
    return 11 + (playerLevel - 11) / 10;
}

// Draws a base count from the level's range, adds a random part of the accessory bonus, then
// limits the sum twice. With a range of 3 to 6, a bonus of 2 and player level 15, a base of 5 and
// an extra of 2 make 7, which the range cuts to 6; the level cap of 11 changes nothing.
int WorldMap::droidLevelZombieCount(int low, int high, int bonus, int playerLevel) {
    if (high < low) std::swap(low, high);
    const int base = static_cast<int>(randomIntBetween(low, high));
    int extra = bonus;
    // The bonus may be negative, so its range is ordered around zero: -2 draws between -2 and 0.
    if (extra != 0) extra = static_cast<int>(randomIntBetween(std::min(0, bonus), std::max(0, bonus)));
    // The bonus can lift a low draw but not pass the level's own maximum. The player's cap comes
    // after it and may go lower still.
    int count = std::min(base + extra, high);
    return std::min(count, zombieCapForPlayerLevel(playerLevel));
}

// Turns a droid's find into a level. The zombies and their number are put into the game state
// before startLevel(), which starts the scene change. An unknown droid, or one without data,
// starts nothing.
void WorldMap::startDroidLevel(int droidNumber) {
    const auto state = GameState::getInstance();
    // Cleared before any early return, so a boss run from an earlier level cannot carry over; only
    // a complete boss start sets it again.
    state->bossRun = false;
    const auto droid = droidWithNumber(droidNumber);
    if (!droid || !droid->getDroidData()) return;
    const auto record = droid->getDroidData();
    // Radar level 7 is treated as area 0; other values are the area number itself.
    const int area = record->radarLevel == 7 ? 0 : record->radarLevel;
    const auto data = GameData::getInstance();
    if (record->kind == 1000) {
        // The boss comes first: without one the droid keeps its find.
        const auto list = data->randomBossForTheme(area);
        if (list.empty() || !list.front()) {
            gx::logAt(gx::LogLevel::Warning, "world map: no boss for area %d; the boss droid keeps its find", area);
            return;
        }
        // The boss table and the names are keyed by the boss's zombie id,
        // not by its gameplay kind.
        const int kind = list.front()->zombieId;
        const int level = LevelInfo::levelForBossId(kind);
        if (level <= 0) {
            gx::logAt(gx::LogLevel::Warning, "world map: boss %d has no level; the boss droid keeps its find", kind);
            return;
        }
        state->bossRun = true;
        // The find is spent only after both the boss and its level are known, so the early returns
        // above cost the player nothing.
        droid->clearFoundZombies();
        state->presetZombies = list;
        state->levelZombieCap = 1;
        trackMissionBegin(formatString("Boss %s", zombieNameForId(kind).c_str()));
        startLevel(level);
        return;
    }
    // No early return follows on this path, so the find can be cleared at once. Missing level data
    // falls back to a range of 1 to 1.
    droid->clearFoundZombies();
    const int level = LevelInfo::randomLevelForTheme(area);
    const auto info = LevelInfo::levelInfoForLevel(level);
    const int low = info ? info->minZombies : 1;
    const int high = info ? info->maxZombies : 1;
    const int count = droidLevelZombieCount(low, high, data->getAccessoryZombieBonus(), data->getPlayerLevel());
    state->levelZombieCap = count;
    // The search is asked for the same count that was stored as the cap, so both must come from
    // the one random draw above.
    state->presetZombies = data->zombiesForDroidSearch(area, count);
    startLevel(level);
}

// Areas outside 0 to 4 and droids without data are ignored. The record and the area rectangle are
// changed before the droid sets off, so it already has its new bounds, and the droids are then
// saved.
void WorldMap::swapDroidToArea(int droidNumber, int area) {
    const auto droid = droidWithNumber(droidNumber);
    if (!droid || !droid->getDroidData() || area < 0 || area > 4) return;
    droid->getDroidData()->setRadarLevel(area);
    droid->setAreaRect(getAreaRect(area));
    droid->rushToNewArea();
    GameData::getInstance()->saveDroids();
    // All search widgets are brought up to date, because the move affects the area the droid left
    // as well as the one it joins.
    for (const auto& widget : _searchProgressBars) widget->updateButtons();
    for (const auto& widget : _searchProgressBars) widget->refresh();
}
