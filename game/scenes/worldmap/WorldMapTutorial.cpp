// The world map's tutorial moments: which one a visit plays, what each does,
// what follows the end of every conversation, and the arrow that points at
// droids and buttons.

#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/data/save/GameState.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/services/online/ChartboostHelper.h"
#include "game/services/online/FyberHelper.h"
#include "game/services/online/GameDataNew.h"
#include "game/scenes/popups/PopupCompetition.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/catalogues/worldmap/DroidInfo.h"
#include "game/scenes/worldmap/WorldMap.h"

namespace {

bool worldMapTutorialStoreFlag(const char* key) {
    return QMNSUD::getBool(QMNSUD::getInstance(), key);
}

} // namespace

void WorldMap::chooseTutorialMoment() {
    const auto data = GameData::getInstance();
    const int level = data->getPlayerLevel();
    if (level > 3) data->addDoneFlag("jjdibdsf6");
    if (level > 8) {
        data->addDoneFlag("jjdibdsf17");
        data->addDoneFlag("jjdibdsf9");
    }
    if (level > 15) data->addDoneFlag("jjdibdsf15");
    if (level > 20) data->addDoneFlag("jjdibdsf16");

    const bool attention = data->needsDroidAttention();
    if (!data->hasDoneFlag("jjdibdsf6") && level < 4) {
        _firstVisitTutorial = true;
        resetLastArea();
        data->prepareFirstDroidSearch();
    } else if (!data->hasDoneFlag("jjdibdsf17") && data->getDroidCount(100) == 2 && level < 9) {
        resetLastArea();
        _showSecondDroneIntro = true;
        _secondDroidHeld = true;
    } else if (!data->hasDoneFlag("jjdibdsf9") && level < 9) {
        _swampSearchTutorial = !attention;
    } else if (!data->hasDoneFlag("jjdibdsf15") && level >= 13 && level <= 15 && !attention) {
        _iwoIntro1Pending = true;
    } else if (!data->hasDoneFlag("jjdibdsf16") && level >= 19 && level <= 20 && !attention &&
               data->getDroidCount(100) < data->maxDroidCount(100)) {
        _iwoIntro2Pending = true;
    } else if (level >= 11 && !attention) {
        const auto account = GameDataNew::getInstance()->accountData;
        if (!account || account->monthly_card.status != 10) {
            const auto ads = ChartboostHelper::getInstance();
            if (ads && ads->hasAdOnWorldMap()) ads->showAdOnWorldMap();
        }
    }
}

void WorldMap::playTutorialMoment() {
    const auto data = GameData::getInstance();
    if (_firstVisitTutorial) {
        trackTutorialBegin(5);
        _touchEnabled = false;
        scheduleOnce(
            [this](float) {
                if (_tutorialLayer) _tutorialLayer->startConversation(10);
            },
            0.3f, "show_map_intro_convo");
        hideHudForTutorial();
        _firstVisitLock = true;
    } else if (_unlockPending[1] || _unlockPending[2] || _unlockPending[3] || _unlockPending[4]) {
        const int area = _unlockPending[1] ? 1 : _unlockPending[2] ? 2 : _unlockPending[3] ? 3 : 4;
        unlockWorld(area);
        _touchEnabled = false;
        hideHudForTutorial();
    } else if (_snowIntroPending || _beachIntroPending) {
        pointAtFirstIdleDroid();
    } else if (_iwoIntro1Pending || _iwoIntro2Pending) {
        const int conversation = _iwoIntro1Pending ? 18 : 19;
        _touchEnabled = false;
        scheduleOnce(
            [this, conversation](float) {
                if (_tutorialLayer) _tutorialLayer->startConversation(conversation);
            },
            0.3f, _iwoIntro1Pending ? "show_iwo_intro_1_convo" : "show_iwo_intro_2_convo");
        hideHudForTutorial();
        if (_tutorialLayer) _tutorialLayer->showBlackBars(false);
    } else if (_showSecondDroneIntro) {
        showSecondDroneIntro();
    } else if (_swampSearchTutorial) {
        pointAtSwampSearchButton();
    } else if (worldMapTutorialStoreFlag("LEVEL_10_TUTORIALS_START")) {
        hideHudForTutorial();
        if (_tutorialLayer) _tutorialLayer->startConversation(84);
    } else if (worldMapTutorialStoreFlag("LEVEL_10_TUTORIALS_START_1")) {
        hideHudForTutorial();
        pointAtNewestDroid();
    } else {
        const auto state = GameState::getInstance();
        if (state->competitionPending) {
            state->competitionPending = false;
            openCompetitionPopup();
        }
        if (data->getPlayerLevel() >= GameData::videoAdsMinLevel()) FyberHelper::getInstance()->loadVideo();
    }
}

void WorldMap::tutorialLayerAnimatedOut() {
    if (_unlockPending[2] || _unlockPending[3] || _unlockPending[4] || _unlockPending[1]) {
        unlockConversationEnded();
        return;
    }
    const auto data = GameData::getInstance();
    if (_iwoIntro1Pending || _iwoIntro2Pending) {
        _touchEnabled = _droidTouchEnabled = true;
        if (_tutorialLayer) _tutorialLayer->hideBlackBars();
        showHudOnceBarsAreGone();
        pointAtDroidShopButton();
        data->addDoneFlag(_iwoIntro1Pending ? "jjdibdsf15" : "jjdibdsf16");
        return;
    }
    if (_firstVisitTutorial) {
        _touchEnabled = _droidTouchEnabled = true;
        if (data->needsDroidAttention()) pointAtFirstDroid();
        return;
    }
    if (_showSecondDroneIntro) {
        _touchEnabled = _droidTouchEnabled = true;
        if (_tutorialLayer) _tutorialLayer->hideBlackBars();
        showHudOnceBarsAreGone();
        data->addDoneFlag("jjdibdsf17");
        _showSecondDroneIntro = false;
        return;
    }
    const int conversation = _tutorialLayer ? _tutorialLayer->getConversationId() : 0;
    if (conversation >= 24 && conversation <= 27) return;
    if (conversation == 74) {
        _droidTouchEnabled = false;
        hideHudForTutorial();
        showUI();
        if (auto button = findButton(300))
            if (button->graphics) button->graphics->setVisible(true);
        if (_tutorialLayer) _tutorialLayer->showUiArrow(_homelandButtonHome, 0, 80);
        auto& store = QMNSUD::getInstance();
        QMNSUD::setBool(store, "kShopSubViewSecondaryWeapon", true);
        QMNSUD::setBool(store, "kConversationId_netgun_2", true);
        QMNSUD::setBool(store, "netgun", true);
        return;
    }
    if (conversation == 84) {
        showHudAfterTutorial();
        pointAtDroidShopButton();
        return;
    }
    if (conversation >= 88 && conversation <= 90) {
        if (_tutorialLayer) _tutorialLayer->clearHighlightContainer();
        _touchEnabled = false;
        return;
    }
    _touchEnabled = _droidTouchEnabled = true;
}

void WorldMap::showSecondDroneIntro() {
    _showSecondDroneIntro = true;
    _secondDroidHeld = true;
    _touchEnabled = false;
    scheduleOnce(
        [this](float) {
            _secondDroidHeld = false;
            if (_droids.size() < 2) addNewDroids();
            if (_tutorialLayer) _tutorialLayer->startConversation(22);
        },
        0.3f, "show_second_drone_intro");
    hideHudForTutorial();
    if (_tutorialLayer) _tutorialLayer->showBlackBars(false);
}

gx::Vec2 WorldMap::droidArrowPoint(const std::shared_ptr<Droid>& droid) const {
    return droid->convertToWorldSpaceAR(gx::Vec2(0, 50));
}

gx::Vec2 WorldMap::buttonArrowPoint(int id, const gx::Vec2& local) const {
    const auto button = findButton(id);
    if (!button || !button->graphics) return gx::Vec2(0, 0);
    return button->graphics->convertToWorldSpaceAR(local);
}

void WorldMap::pointAtFirstDroid() {
    if (_droids.empty() || !_tutorialLayer) return;
    _tutorialLayer->showUiArrow(droidArrowPoint(_droids.front()), 5, 40);
}

void WorldMap::pointAtFirstIdleDroid() {
    if (!_tutorialLayer) return;
    for (const auto& droid : _droids) {
        if (droid->getDroidData() && droid->getDroidData()->landed) continue;
        _tutorialLayer->showUiArrow(droidArrowPoint(droid), 5, 40);
        return;
    }
}

void WorldMap::pointAtNewestDroid() {
    if (_droids.empty() || !_tutorialLayer) return;
    _tutorialLayer->showUiArrow(droidArrowPoint(_droids.back()), 5, 40);
}

void WorldMap::pointAtSwampSearchButton() {
    if (auto button = findButton(50)) button->startPulsing();
    keepArrowOnSwampSearchButton();
}

void WorldMap::keepArrowOnSwampSearchButton() {
    if (!_tutorialLayer) return;
    const gx::Vec2 point = buttonArrowPoint(50, gx::Vec2(0, 20));
    if (_tutorialLayer->isUiArrowShown())
        _tutorialLayer->setUiArrowPosition(point);
    else
        _tutorialLayer->showUiArrow(point, 6, 60);
}

void WorldMap::pointAtDroidShopButton() {
    if (auto button = findButton(5)) button->startPulsing();
    if (_tutorialLayer) _tutorialLayer->showUiArrow(buttonArrowPoint(5, gx::Vec2(0, 0)), 4, 60);
}

void WorldMap::followFirstIdleDroid() {
    if (!_tutorialLayer) return;
    for (const auto& droid : _droids) {
        if (droid->getDroidData() && droid->getDroidData()->landed) continue;
        _tutorialLayer->setUiArrowPosition(droidArrowPoint(droid));
        return;
    }
}

void WorldMap::openCompetitionPopup() {
    _competitionPopup = PopupCompetition::create(_tutorialLayer);
    if (!_competitionPopup) return;
    // It grows from the screen's centre.
    const gx::Size screen = gx::Director::getInstance()->getVisibleSize();
    openPopupFromPoint(_competitionPopup, gx::Vec2(screen.width / 2, screen.height / 2));
}
