// The world map's areas: their rectangles and free spots, the unlock show,
// the droids placed in them, the search widgets with their buttons, the free
// zombie markers and the boss-challenge pointer.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
#include "engine/base/EventCustom.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/core/shell/Analytics.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/level/hud/ZombiesOnMap.h"
#include "game/services/online/FyberHelper.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/catalogues/worldmap/DroidInfo.h"
#include "game/scenes/worldmap/PopupDroid.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/scenes/worldmap/HudButtonBox.h"
#include "game/core/shell/TextContainer.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/scenes/worldmap/WorldMapItems.h"
#include "game/scenes/worldmap/WorldMapSearchProgress.h"

#include <algorithm>
#include <cmath>

namespace {

// Places what stands in the map's columns and plays the show that opens a new one. getAreaRect
// gives an area its rectangle and getRandomSpotInArea draws spots in it for droids and zombie
// markers; whatever is already in _droids and _zombiesOnMap narrows the next draw, so the order of
// creation matters. Droids are built from the saved records in GameData, and createDroids can run
// again because it skips records that already have one. The search widgets' buttons go into the
// shared _buttons list, where findButton later looks them up by id.
gx::Sequence* sequence(const std::vector<gx::FiniteTimeAction*>& actions) {
    return gx::Sequence::create(actions);
}

float roundHalfAway(float v) {
    return std::round(v);
}

} // namespace

// Two timed sequences run side by side. The background waits 1 second and scrolls for 2, the mist
// waits 2 seconds and moves for 2. So touches come back at 3 seconds, when the column stands in
// place, and the conversation starts at 4, when the mist has stopped. A change to one duration has
// to be weighed against the other sequence.
void WorldMap::unlockWorld(int area) {
    _touchEnabled = false;
    _highestOpenArea = area;
    // An area outside 1 to 4 leaves k at 0: no flag is stored and the map scrolls to the first
    // column.
    int k = 0;
    if (area >= 1 && area <= 4) {
        GameData::getInstance()->addDoneFlag(unlockFlagForArea(area));
        k = area;
    }
    // This must be set before the tween below is built, because the tween takes the present value
    // as its start. With a column width of 1000 and a margin of 50, area 2 starts the mist at 2050
    // and the tween carries it to 3050, one column on.
    _mistOffsetX = k * _columnWidth + _mistMargin;
    const float y = _backgroundNode->getPositionY();
    _backgroundNode->runAction(
        sequence({gx::DelayTime::create(1.0f),
                  gx::EaseSineInOut::create(gx::MoveTo::create(2.0f, gx::Vec2(_columnOffsetX - k * _columnWidth, y))),
                  gx::CallFunc::create([this, k] {
                      _touchEnabled = true;
                      _currentArea = k;
                  }),
                  gx::CallFunc::create([] {})}));
    // Areas 1, 2 and 3 have conversations 13, 14 and 15; 16 serves area 4 and any other number.
    const int conversation = area == 1 ? 13 : area == 2 ? 14 : area == 3 ? 15 : 16;
    runAction(sequence({gx::DelayTime::create(2.0f),
                        gx::EaseSineInOut::create(gx::ActionTween::create(2.0f, "_mistOffsetX", _mistOffsetX,
                                                                          (k + 1) * _columnWidth + _mistMargin)),
                        gx::CallFunc::create([this, conversation] {
                            if (_tutorialLayer) _tutorialLayer->startConversation(conversation);
                        })}));
}

// Picks the ending by the first pending flag it finds, asking for index 2 before 3 and 4; when
// none of them is set, the code falls through to the beach ending. The flags are read here but not
// cleared. The two early endings bring the HUD back at once, while the beach ending keeps it
// marked as hidden and goes on with the droid lesson.
void WorldMap::unlockConversationEnded() {
    if (_unlockPending[2]) {
        _touchEnabled = _droidTouchEnabled = true;
        showHudAfterTutorial();
        _snowIntroPending = true;
        pointAtFirstIdleDroid();
        return;
    }
    if (_unlockPending[3] || _unlockPending[4]) {
        _touchEnabled = _droidTouchEnabled = true;
        showHudAfterTutorial();
        return;
    }
    // The beach: back to the swamp, where the first droid is sent over.
    const float y = _backgroundNode->getPositionY();
    // The pointer and the intro flags wait for the last callback, 2.1 seconds on, when the first
    // column stands in place again.
    _backgroundNode->runAction(sequence(
        {gx::DelayTime::create(0.1f), gx::EaseSineInOut::create(gx::MoveTo::create(2.0f, gx::Vec2(_columnOffsetX, y))),
         gx::CallFunc::create([this] {
             _touchEnabled = true;
             _currentArea = 0;
         }),
         gx::CallFunc::create([this] {
             _touchEnabled = _droidTouchEnabled = true;
             _hudHiddenForTutorial = true;
             _beachIntroPending = true;
             trackTutorialBegin(7);
             pointAtFirstIdleDroid();
         })}));
}

// Gives the rectangle in the map's own coordinates, centred in the area's column; a number outside
// 1 to 4 falls into the first column. It depends on the screen and the scales, so a position meant
// to outlive the session is saved as a ratio of this rectangle and not in points.
gx::Rect WorldMap::getAreaRect(int area) const {
    const float s = getMapScale();
    const gx::Size screen = getScreenSize();
    const float u = getUIScale();
    const float x0 = area >= 1 && area <= 4 ? area * _columnWidth : 0;
    // The width grows with the screen up to a limit. At scale 1 a screen 1024 wide gives 540, and
    // one 1366 wide would give 882 and is held at 800.
    const float width = std::min(s * (screen.width - 1024) + 540, 800.0f);
    const float h = s * 280 - 0.2f * (768 - screen.height);
    float height = h, lift = 0;
    // A height above 280 is cut from below: the surplus becomes lift, so the upper edge stays
    // where the uncut rectangle would have it. At scale 1.2 on a screen 768 high, h is 336, the
    // height 280 and the lift 56.
    if (h > 280) {
        height = 280;
        lift = h - 280;
    }
    return gx::Rect(x0 + _columnWidth / 2 - width / 2, lift + 200 * u + 0.2f * (768 - screen.height / u), width,
                    height);
}

// Draws whole-point candidates until one lies at least 100 points from what already occupies the
// area: the zombie markers, the droids' targets and the saved landing places. After 200 refusals
// the last candidate is returned even though it is too close, so callers get a spot in a crowded
// area too but can't count on the distance.
gx::Vec2 WorldMap::getRandomSpotInArea(int area) {
    const gx::Rect rect = getAreaRect(area);
    const auto records = GameData::getInstance()->getDroids(0);
    auto draw = [&rect] {
        const float r1 = static_cast<float>(std::rand() / 2147483648.0);
        const float r2 = static_cast<float>(std::rand() / 2147483648.0);
        return gx::Vec2(roundHalfAway(rect.origin.x + rect.size.width * r1),
                        roundHalfAway(rect.origin.y + rect.size.height * r2));
    };
    draw();
    gx::Vec2 candidate;
    for (int attempt = 0; attempt < 200; ++attempt) {
        candidate = draw();
        bool refused = false;
        // A marker counts whether it is visible or not, so the spots of hidden markers stay
        // reserved as well.
        for (const auto& marker : _zombiesOnMap)
            if (marker && marker->getSpotId() == area && marker->getPosition().distance(candidate) < 100)
                refused = true;
        // The target is compared and not the present position, since a droid under way will end up
        // there.
        for (const auto& droid : _droids) {
            if (refused) break;
            const auto& record = droid->getDroidData();
            if (record && record->radarLevel == area && droid->getTargetPosition().distance(candidate) < 100)
                refused = true;
        }
        // Landing places are stored as ratios and are turned back into points with the same
        // rectangle and rounding as the candidates. This also covers landed droids whose record
        // has no map object yet.
        for (const auto& record : records) {
            if (refused) break;
            if (!record || record->radarLevel != area || !record->landed) continue;
            const gx::Vec2 spot(roundHalfAway(rect.origin.x + rect.size.width * record->landingX),
                                roundHalfAway(rect.origin.y + rect.size.height * record->landingY));
            if (spot.distance(candidate) < 100) refused = true;
        }
        if (!refused) return candidate;
    }
    return candidate;
}

// Compares the id in the droid's record, whereas droidWithNumber asks the droid itself and hands
// the object back.
bool WorldMap::hasDroidOnMap(int number) const {
    for (const auto& droid : _droids)
        if (droid->getDroidData() && droid->getDroidData()->droidId == number) return true;
    return false;
}

std::shared_ptr<Droid> WorldMap::droidWithNumber(int number) const {
    for (const auto& droid : _droids)
        if (droid->getNumber() == number) return droid;
    return nullptr;
}

// Makes a map object for each saved record that has none yet, so it can be called again after a
// purchase. Each new droid is in _droids before the next spot is drawn, which lets the draw keep
// them apart. The records are saved at the end because their areas may have been corrected on the
// way.
void WorldMap::createDroids() {
    const auto data = GameData::getInstance();
    const auto records = data->getDroids(0);
    // While the second droid is held back, the first record alone is used; min also covers an
    // empty list.
    const size_t n = _secondDroidHeld ? std::min<size_t>(1, records.size()) : records.size();
    for (size_t i = 0; i < n; ++i) {
        const auto& record = records[i];
        if (!record || hasDroidOnMap(record->droidId)) continue;
        // A droid may not search an area that isn't open yet, so it is moved to the highest open
        // one. The warning is kept for numbers that name no area: with area 1 as the highest open,
        // a 3 is corrected silently, a 7 with a warning.
        if (record->radarLevel < 0 || record->radarLevel > _highestOpenArea) {
            if (record->radarLevel < 0 || record->radarLevel > 4)
                gx::logAt(gx::LogLevel::Warning, "droid %d: unknown area %d, it searches area %d", record->droidId,
                          record->radarLevel, _highestOpenArea);
            record->setRadarLevel(_highestOpenArea);
        }
        const gx::Rect rect = getAreaRect(record->radarLevel);
        auto text = DroidStatusText::create();
        if (text) _mapNode->addChild(text.get());
        auto bar = DroidProgressBar::create();
        const gx::Vec2 spot = getRandomSpotInArea(record->radarLevel);
        auto droid = Droid::create(record, rect, spot, bar, text);
        if (!droid) continue;
        _mapObjectsHolder->addChild(droid.get());
        _droids.push_back(droid);
        if (bar) _mapObjectsHolder->addChild(bar.get());
        _listeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
            "DROID_REQUEST_NEW_EMPTY_SPACE", [this](gx::EventCustom* event) {
                // The droid that asks travels as the event's user data. Its rectangle is renewed
                // together with the target, so that both belong to the area its record names now.
                auto* asking = static_cast<Droid*>(event->getUserData());
                if (!asking || !asking->getDroidData()) return;
                const int area = asking->getDroidData()->radarLevel;
                asking->setAreaRect(getAreaRect(area));
                asking->setTargetPosition(getRandomSpotInArea(area));
            }));
    }
    data->saveDroids();
}

// Sends the records without a droid to the column being looked at, before createDroids reads that
// area to choose the rectangle. If the column isn't open yet, createDroids moves them on to the
// highest open area.
void WorldMap::addNewDroids() {
    const auto data = GameData::getInstance();
    const int area = _currentArea >= 0 && _currentArea <= 3 ? _currentArea : 4;
    for (const auto& record : data->getDroids(0))
        if (record && !hasDroidOnMap(record->droidId)) record->setRadarLevel(area);
    createDroids();
    if (_droidShopElement) _droidShopElement->refresh();
    // A map without any droid has nothing to burst from.
    if (!_droids.empty() && _effectsNode) {
        // createDroids appends, so the last entry is the newest droid. The burst starts 50 points
        // above its origin and goes through world coordinates, because droids and effects hang
        // under different nodes.
        const auto& last = _droids.back();
        const gx::Vec2 world = last->convertToWorldSpace(gx::Vec2(0, 50));
        addUpgradeParticleExplosionAtPosition(_effectsNode->convertToNodeSpace(world));
    }
    for (const auto& widget : _searchProgressBars) widget->updateButtons();
    // The introduction needs a count of exactly 2, so a jump past it does not start the lesson,
    // and neither does a lesson already shown or done.
    if (!data->hasDoneFlag("jjdibdsf17") && data->getDroidCount(100) == 2 && !_showSecondDroneIntro)
        showSecondDroneIntro();
}

void WorldMap::addUpgradeParticleExplosionAtPosition(const gx::Vec2& p) {
    if (!_effectsNode) return;
    for (int i = 0; i < 30; ++i) {
        auto sprite = QMUtils::createSpriteFromFrame("upgrade_effect_particle.png");
        if (!sprite) continue;
        sprite->setPosition(p + gx::Vec2((2 * randomUnit() - 1) * 6, (2 * randomUnit() - 1) * 6));
        sprite->setRotation((2 * randomUnit() - 1) * 20);
        sprite->setScale(0);
        sprite->setColor(gx::Color3B(100, 255, 100));
        // Each particle gets its own flight. With randomUnit() at 0.5 the flight lasts 0.65
        // seconds, covers 65 points and grows to 0.85. It fades from 0.45 to 0.55 seconds and is
        // then removed, a tenth of a second before the flight would end.
        const float t = 0.5f + 0.3f * randomUnit();
        const float target = 0.7f + 0.3f * randomUnit();
        const float d = 30 + 70 * randomUnit();
        const float a = 2 * 3.14159265f * randomUnit();
        // The negative half of the range is cut to 0, so part of the particles start at once and
        // the rest up to 0.05 seconds later.
        const float delay = std::max(0.0f, (2 * randomUnit() - 1) * 0.05f);
        _effectsNode->addChild(sprite.get());
        sprite->runAction(
            sequence({gx::DelayTime::create(delay),
                      gx::Spawn::create(std::vector<gx::FiniteTimeAction*>{
                          gx::EaseSineInOut::create(gx::ScaleTo::create(0.1f, target)),
                          gx::EaseOut::create(gx::MoveTo::create(t, p + gx::Vec2(d * std::cos(a), d * std::sin(a))), 3),
                          sequence({gx::DelayTime::create(std::max(0.0f, t - 0.2f)), gx::FadeTo::create(0.1f, 0),
                                    gx::RemoveSelf::create()})})}));
    }
}

// Registers the button under its id, so that findButton and the touch code reach it, but gives it
// no parent; that is left to the caller. The result may be null, and a button whose ButtonData
// failed comes back unregistered.
std::shared_ptr<BuyButton> WorldMap::createBuyButton(int type, int id, int currencyKind) {
    auto button = BuyButton::create(type, currencyKind);
    auto data = ButtonData::create();
    if (!button || !data) return button;
    data->setup(button->touchRect, button, button->root, id, 2);
    _buttons.push_back(data);
    return button;
}

// Builds a widget per area. The id tells the area: 50 + i finds instantly, 1001 + i belongs to the
// boss and 100 + i to the video, so area 2 has 52, 1003 and 102. Other methods rebuild these
// numbers to find the buttons.
void WorldMap::createSearchProgressBars() {
    const gx::Size screen = getScreenSize();
    const int level = GameData::getInstance()->getPlayerLevel();
    _searchProgressPosition = gx::Vec2(screen.width / 2, _uiMargin);
    for (int i = 0; i < kAreaCount; ++i) {
        auto widget = WorldMapSearchProgress::create(i);
        if (!widget) continue;
        _uiNode->addChild(widget.get());
        _searchProgressBars.push_back(widget);
        widget->setScale(1);
        widget->setPosition(_searchProgressPosition);
        _listeners.push_back(
            QMUtils::addCustomEventListenerCallWithEventCustom("DROID_FOUND_ZOMBIES", [this](gx::EventCustom* event) {
                if (auto* number = static_cast<int*>(event->getUserData())) onDroidFoundZombies(*number);
            }));
        auto find = createBuyButton(55, 50 + i, 20);
        auto boss = createBuyButton(55, 1001 + i, 20);
        auto more = ButtonGraphics::create(119);
        auto moreData = ButtonData::create();
        if (more && moreData) {
            moreData->setup(more->touchRect, more, more->root, 0, 1);
            _buttons.push_back(moreData);
            moreData->startPulsing();
        }
        auto video = ButtonGraphics::create(118);
        auto videoData = ButtonData::create();
        if (video && videoData) {
            videoData->setup(video->touchRect, video, video->root, 100 + i, -1);
            // The caption stands over the box, whose face holds only the
            // camera: alone on the sea it read as a stray word. A tab in the
            // box's own steel behind it, a little narrower than the box and
            // its foot tucked under the box's top edge, makes it the
            // button's name (a black one read as a separate box). The text
            // sits in the tab's shown part with as much room above it as
            // below, clear of the box's edge.
            if (video->root && video->caption) {
                constexpr float kTabPad = 6;
                const gx::Rect box = hudButtonDrawnRect(*video);
                gx::Rect text(-10, -8, 20, 16);
                if (const gx::Label* label = video->caption->getLabel()) text = label->getBoundingBox();
                // Subtracting the text's lower edge puts that edge 6 points above the box,
                // whatever the label's anchor. With the fallback text, 16 high, the text spans 6
                // to 22 above the box and the tab runs from 10 below its edge to 28 above.
                video->caption->setPositionY(box.getMaxY() + kTabPad - text.getMinY());
                const float foot = box.getMaxY() - 10, top = box.getMaxY() + kTabPad + text.size.height + kTabPad;
                if (auto tab = ScalableBgSprite::createDarkPlate(video->touchRect.size.width - 14, top - foot, 8)) {
                    tab->setColor(gx::Color3B(92, 98, 108));
                    tab->setPosition(gx::Vec2(0, (foot + top) / 2));
                    video->root->addChild(tab.get(), -1);
                }
            }
            _buttons.push_back(videoData);
            // The margin is kept from the box the button draws (a few points
            // wider than its touch rectangle), which would otherwise be cut
            // by the screen's left edge.
            _searchButtonOffset =
                gx::Vec2(_uiMargin + hudButtonDrawnRect(*video).size.width / 2 - _searchProgressPosition.x,
                         screen.height / 2 - _uiMargin);
        }
        widget->setVideoButton(video, videoData);
        widget->setButtons(find, findButton(50 + i), boss, findButton(1001 + i), more, moreData);
        // The first area is open from the start and is not hidden here. Another stays hidden below
        // its level, and also while its unlock show is still to come.
        if (i >= 1 && (level < unlockLevelForArea(i) || _unlockPending[i])) widget->hide();
    }
}

// Closes the droid's popup if it is the one on the screen; a popup already closing is left alone,
// so that its exit isn't started twice. Then the running tutorial moves on and the records are
// saved.
void WorldMap::onDroidFoundZombies(int number) {
    if (auto popup = std::dynamic_pointer_cast<PopupDroid>(_droidPopup)) {
        if (popup->getDroidData() && popup->getDroidData()->droidId == number && !popup->isClosing())
            popup->animateOut();
    }
    if (_firstVisitTutorial && _tutorialLayer && !_tutorialLayer->isConversationRunning()) pointAtFirstDroid();
    if (_swampSearchTutorial) {
        if (auto button = findButton(50)) button->stopPulsing();
        if (_tutorialLayer) _tutorialLayer->hideUiArrow();
        _swampSearchTutorial = false;
    }
    GameData::getInstance()->saveDroids();
}

void WorldMap::finishSearchWithVideo(int area) {
    _watchVideoPopup.reset();
    // The price is read from the button before the search is ended, so the tracked value is what
    // the player was being asked for. It stays 0 when the area or its button is missing.
    int price = 0;
    if (area >= 0 && area <= 4) {
        if (auto data = findButton(50 + area))
            if (auto button = std::dynamic_pointer_cast<BuyButton>(data->getGraphics())) price = button->price;
        for (const auto& widget : _searchProgressBars)
            if (widget->getArea() == area) widget->finishSearchInstantly();
    }
    trackVideoSearchFinish(area, price);
    if (_currencyIndicator) _currencyIndicator->stopRollSound();
}

void WorldMap::createZombiesOnMap() {
    // The miscellaneous record keeps the chosen area (value16), whether it was
    // chosen (flag18) and the marker's spot in it (ratio1, ratio2).
    int chosen = 7;
    const auto data = GameData::getInstance();
    if (FyberHelper::getInstance()->canShowVideo(3)) {
        const auto misc = data->getMiscData();
        // A choice made earlier is kept, so leaving and entering the map doesn't move the free
        // zombies.
        if (misc->flag18) {
            chosen = misc->value16;
        } else {
            const int level = data->getPlayerLevel();
            int m = 0;
            for (int area = 1; area <= 4; ++area)
                if (level >= unlockLevelForArea(area)) m = area;
            chosen = static_cast<int>(randomIntBetween(0, m));
            // One second draw makes a repeat of the last area less likely but doesn't rule it out.
            if (chosen == misc->value16) chosen = static_cast<int>(randomIntBetween(0, m));
            misc->value16 = chosen;
            misc->flag18 = true;
            const gx::Rect rect = getAreaRect(chosen);
            const gx::Vec2 spot = getRandomSpotInArea(chosen);
            // Ratios keep the spot valid on another screen. A spot at 335 in a rectangle from 200,
            // 540 wide, is saved as 0.25; in one from 100, 800 wide, it comes back at 300.
            misc->ratio1 = std::clamp((spot.x - rect.origin.x) / rect.size.width, 0.0f, 1.0f);
            misc->ratio2 = std::clamp((spot.y - rect.origin.y) / rect.size.height, 0.0f, 1.0f);
            data->saveMiscData();
        }
    }
    for (int area = 0; area < kAreaCount; ++area) {
        auto marker = ZombiesOnMap::create(getRandomSpotInArea(area), area);
        if (!marker) continue;
        _mapObjectsHolder->addChild(marker.get());
        _zombiesOnMap.push_back(marker);
        if (area == chosen) {
            const auto misc = data->getMiscData();
            const gx::Rect rect = getAreaRect(chosen);
            marker->setPosition(gx::Vec2(roundHalfAway(rect.origin.x + rect.size.width * misc->ratio1),
                                         roundHalfAway(rect.origin.y + rect.size.height * misc->ratio2)));
        } else {
            // The markers of the other areas are made too, but claimed and hidden.
            marker->claim();
            marker->setVisible(false);
        }
    }
}

// True as soon as one of the 15 boss flags or the three area rewards is unset in the store; false
// needs the whole set.
bool WorldMap::isBossChallengeUnfinished() {
    auto& store = QMNSUD::getInstance();
    for (int boss = 1; boss <= 15; ++boss)
        if (!QMNSUD::getBool(store, formatString("BOSS_%d_IS_GET", boss).c_str())) return true;
    for (const char* key : {"BOSS_SWAMP_REWARD", "BOSS_BEACH_REWARD", "BOSS_SNOW_REWARD"})
        if (!QMNSUD::getBool(store, key)) return true;
    return false;
}

// Can be called repeatedly: an existing pointer ends the call. If the picture can't be made, the
// member stays null and a later call tries again.
void WorldMap::addChallengePointer() {
    if (_challengePointer || !_bossChallengeButton) return;
    _challengePointer = QMUtils::createSpriteFromFrame("challenge_pointer_icon.png");
    if (!_challengePointer) return;
    _challengePointer->setScale(0.8f);
    _bossChallengeButton->addChild(_challengePointer.get());
    const gx::Size size = _bossChallengeButton->touchRect.size;
    _challengePointer->setPosition(gx::Vec2(size.width / 2 - 10, size.height / 2 - 20));
    // The first turn goes from upright to -6 degrees; after that the pointer swings between -6 and
    // 6, one full swing taking 1.2 seconds.
    _challengePointer->runAction(gx::RepeatForever::create(
        sequence({gx::EaseSineInOut::create(gx::RotateTo::create(0.6f, -6)), gx::DelayTime::create(0),
                  gx::EaseSineInOut::create(gx::RotateTo::create(0.6f, 6)), gx::DelayTime::create(0)})));
}
