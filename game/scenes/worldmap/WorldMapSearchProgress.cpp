/*
 * Runs two independent search clocks for one area, kind 100 for normal droids and kind 1000 for
 * boss droids, and keeps the buttons, captions and panels in step with them. Both kinds go through
 * runSearch, which adds the time since the saved stamp to the saved credit, lands a droid for each
 * full search duration and writes stamp and credit back to the GameData record. An instant finish
 * fills the credit and lets the same path do the landing. Visibility is settled first and
 * layoutButtons then places what shows, so it has to run again after a button is shown or hidden.
 */
#include "game/scenes/worldmap/WorldMapSearchProgress.h"
#include "game/scenes/worldmap/HudButtonBox.h"

#include "engine/base/Log.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/services/online/FyberHelper.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/catalogues/worldmap/DroidInfo.h"

#include <cmath>

namespace {

// Falls back to a blank sprite when the frame can't be loaded, because callers add children to the
// result and position it without a null test.
std::shared_ptr<gx::Sprite> holderSprite(const std::string& frame) {
    auto sprite = QMUtils::createSpriteWithAnchor(frame, gx::Vec2(0, 0), gx::Vec2(0, 0), 1.0f);
    if (!sprite) sprite = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
    return sprite;
}

// A saved clock value that is negative or not a number counts as 0; the
// record is mended so that the next save writes a sound value.
double soundClockValue(double& value, int area, const char* what) {
    // The isfinite test is needed beside the sign test: NaN < 0 is false, and a NaN that got into
    // the total would make every comparison with the duration fail, so no search would ever end.
    if (!std::isfinite(value) || value < 0) {
        gx::logAt(gx::LogLevel::Warning, "search clock of area %d: %s %f is not a valid time, 0 is used", area, what,
                  value);
        value = 0;
    }
    return value;
}

} // namespace

std::shared_ptr<WorldMapSearchProgress> WorldMapSearchProgress::create(int area) {
    auto* object = new (std::nothrow) qm_node_allocator<WorldMapSearchProgress>();
    if (!object) return nullptr;
    std::shared_ptr<WorldMapSearchProgress> widget = qm_node_allocator<WorldMapSearchProgress>::wrap(object);
    object->retain();
    object->autorelease();
    // A missing frame is not fatal, since plain init() takes over; the caller gets null only if
    // both fail or a later step does.
    if (!widget->initWithSpriteFrameName("empty_general_hud.png") && !widget->init()) return nullptr;
    widget->scheduleUpdate();
    if (!widget->initWithArea(area)) return nullptr;
    return widget;
}

WorldMapSearchProgress::~WorldMapSearchProgress() = default;

bool WorldMapSearchProgress::initWithArea(int area) {
    _area = area;
    _searchPanel = holderSprite("empty_general_hud.png");
    _noDroidsPanel = holderSprite("empty_general_hud.png");
    addChild(_searchPanel.get());
    addChild(_noDroidsPanel.get());
    // updateButtons moves this holder and the icon without testing them, so both must exist even
    // when their pictures are missing.
    _noDroidsHolder = holderSprite("empty_general_hud.png");
    if (auto text = QMUtils::createSpriteFromFrame("no_droids_text.png")) _noDroidsHolder->addChild(text.get());
    _noDroidsPanel->addChild(_noDroidsHolder.get());
    _noDroidsIcon = QMUtils::createSpriteFromFrame("no_droids_error_icon.png");
    if (!_noDroidsIcon) _noDroidsIcon = holderSprite("empty_general_hud.png");
    _noDroidsPanel->addChild(_noDroidsIcon.get());
    const float maxWidth = getScreenSize().width - 400;
    _findInstantlyText = TextContainer::createWithMaxWidth(
        TextManager::getInstance()->getText("TEXT_WORLD_MAP_FIND_ZOMBIES_INSTANTLY"), 0, true, 0.35f, maxWidth);
    _findBossInstantlyText = TextContainer::createWithMaxWidth(
        TextManager::getInstance()->getText("TEXT_WORLD_MAP_FIND_BOSS_INSTANTLY"), 0, true, 0.35f, maxWidth);
    if (_findInstantlyText) _searchPanel->addChild(_findInstantlyText.get());
    if (_findBossInstantlyText) _searchPanel->addChild(_findBossInstantlyText.get());
    _discountBadge = QMUtils::createSpriteFromFrame("zombie_conjure_first_time_today.png");
    if (!_discountBadge) _discountBadge = holderSprite("empty_general_hud.png");
    _discountBadge->setScale(0.7f);
    // Stays hidden until updateButtons or runSearch finds both a boss button to mark and a
    // discount on offer.
    _discountBadge->setVisible(false);
    _searchPanel->addChild(_discountBadge.get(), 5);
    return true;
}

void WorldMapSearchProgress::setButtons(const std::shared_ptr<BuyButton>& find,
                                        const std::shared_ptr<ButtonData>& findData,
                                        const std::shared_ptr<BuyButton>& boss,
                                        const std::shared_ptr<ButtonData>& bossData,
                                        const std::shared_ptr<ButtonGraphics>& more,
                                        const std::shared_ptr<ButtonData>& moreData) {
    _findInstantlyButton = find;
    _findInstantlyData = findData;
    _findBossInstantlyButton = boss;
    _findBossInstantlyData = bossData;
    _moreDroidsButton = more;
    _moreDroidsData = moreData;
    for (const std::shared_ptr<BuyButton>& button : {find, boss}) {
        if (!button) continue;
        // The box it draws (beyond its touch rectangle) stands on the
        // widget's foot, the HUD's margin above the screen's bottom edge.
        button->setPosition(gx::Vec2(0, hudButtonDrawnRect(*button).size.height / 2));
        _searchPanel->addChild(button.get());
    }
    if (more) _noDroidsPanel->addChild(more.get());
    // Has to follow the assignments above, because it reads the stored buttons to decide what
    // shows and where it stands.
    updateButtons();
}

void WorldMapSearchProgress::setVideoButton(const std::shared_ptr<ButtonGraphics>& button,
                                            const std::shared_ptr<ButtonData>& data) {
    _videoButton = button;
    _videoData = data;
    // Added to the widget itself and not to a panel, so switching between the search and no-droids
    // panels leaves it alone.
    if (button) addChild(button.get());
}

void WorldMapSearchProgress::update(float dt) {
    gx::Sprite::update(dt);
    // Skipped frames lose no search time, since runSearch measures from the saved stamp and not
    // from dt.
    if (!GameState::getInstance()->isFrameInterval(5)) return;
    updateDroidSearch();
    updateBossDroidSearch();
}

// Picks the droid whose turn it is: of this area's droids of the kind that have not landed, the
// one with the lowest droidId. With 3 landed and 5 and 7 still out, it returns 5; with none left,
// null.
std::shared_ptr<GameDataForDroids> WorldMapSearchProgress::nextSearchingDroid(int kind) const {
    std::shared_ptr<GameDataForDroids> best;
    for (const auto& droid : GameData::getInstance()->getDroids(kind)) {
        if (!droid || droid->kind != kind || droid->radarLevel != _area || droid->landed) continue;
        if (!best || droid->droidId < best->droidId) best = droid;
    }
    return best;
}

// Publishes the droid whose turn it is for code outside the widget, with -1 for none. The range
// test guards the per-area array of five entries.
void WorldMapSearchProgress::updateSearcher() {
    const auto next = nextSearchingDroid(100);
    if (_area >= 0 && _area < 5) GameState::getInstance()->idleDroidByArea100[_area] = next ? next->droidId : -1;
}

void WorldMapSearchProgress::updateBossSearcher() {
    const auto next = nextSearchingDroid(1000);
    if (_area >= 0 && _area < 5) GameState::getInstance()->idleDroidByArea1000[_area] = next ? next->droidId : -1;
}

void WorldMapSearchProgress::updateDroidSearch() {
    runSearch(100);
}

void WorldMapSearchProgress::updateBossDroidSearch() {
    runSearch(1000);
}

// Changes the look alone; runSearch keeps _videoDisabled itself.
void WorldMapSearchProgress::setVideoLook(bool enabled) {
    if (!_videoButton) return;
    if (enabled)
        _videoButton->setEnabledLook();
    else
        _videoButton->setDisabledLook();
}

// One pass of the clock for one kind: read the time gone by, land the droids that are due, refresh
// the buttons and panels, then write the clock back. The order matters, as the display relies on a
// count taken after the landings.
void WorldMapSearchProgress::runSearch(int kind) {
    if (_area < 0 || _area > 4) return;
    const bool boss = kind == 1000;
    const auto data = GameData::getInstance();
    const auto state = GameState::getInstance();
    const auto info = data->getGeneralInfo();
    // These refer straight into the saved record, so mending a value here or assigning it at the
    // end changes what the next save writes.
    double& stampRef = boss ? info->bossSearchStart[_area] : info->searchStart[_area];
    double& accumulatedRef = boss ? info->bossSearchCredit[_area] : info->searchCredit[_area];
    const double stamp = soundClockValue(stampRef, _area, "stamp");
    const double accumulated = soundClockValue(accumulatedRef, _area, "accumulated time");
    const std::shared_ptr<BuyButton>& button = boss ? _findBossInstantlyButton : _findInstantlyButton;
    const std::shared_ptr<ButtonData>& buttonData = boss ? _findBossInstantlyData : _findInstantlyData;
    const std::shared_ptr<TextContainer>& text = boss ? _findBossInstantlyText : _findInstantlyText;
    bool& disabled = boss ? _findBossInstantlyDisabled : _findInstantlyDisabled;
    const bool discount = boss && data->isDailyBossDiscountAvailable();

    if (boss && _discountBadge)
        _discountBadge->setVisible(_findBossInstantlyButton && _findBossInstantlyButton->isVisible() && discount);

    const double duration = GameData::getInstance()->droidSearchTime(kind, _area);
    const double now = getCurrentTime();
    // If the clock was set back, the difference counts as 0 and the credit stays; the stamp
    // written below then lets counting go on from the new time.
    const double delta = std::max(now - stamp, 0.0);

    int here = 0;
    int found = 0;
    auto count = [&] {
        here = found = 0;
        for (const auto& droid : data->getDroids(kind)) {
            if (!droid || droid->kind != kind || droid->radarLevel != _area) continue;
            ++here;
            if (droid->landed) ++found;
        }
    };
    count();

    bool completed = false;
    double newAccumulated = accumulated;
    // Without droids no search runs, and a duration of 0 would break the division below.
    if (here > 0 && duration > 0) {
        const double total = accumulated + delta;
        if (total >= duration) {
            // A long absence can finish several searches at once. With a duration of 60, a credit
            // of 50 and 85 seconds gone by, the total is 135, so two droids land and 15 seconds
            // carry over.
            const long long n = static_cast<long long>(std::floor(total / duration));
            for (long long i = 0; i < n; ++i) {
                const auto next = nextSearchingDroid(kind);
                // More full durations than waiting droids: the surplus is dropped, as the carried
                // credit becomes 0 when nobody is left searching.
                if (!next) break;
                next->landed = true;
                int number = next->droidId;
                // The event carries a pointer to a local that ends with this iteration, so a
                // listener must copy the number if it needs it later.
                QMUtils::dispatchCustomEvent("DROID_FOUND_ZOMBIES", &number);
            }
            if (boss)
                updateBossSearcher();
            else
                updateSearcher();
            completed = true;
            const long long whole = static_cast<long long>(std::floor(total));
            const long long unit = static_cast<long long>(std::floor(duration));
            // Works in whole seconds, so a fraction is lost on completion. The unit test avoids a
            // modulo by zero for durations under one second.
            newAccumulated = nextSearchingDroid(kind) && unit > 0 ? static_cast<double>(whole % unit) : 0.0;
        } else {
            // Rounded up, so the count reaches 0 only when the search is really due: 29.2 seconds
            // left gives 30.
            const int left = static_cast<int>(std::ceil(duration - total));
            if (!boss) _secondsLeft = left;
            if (button) {
                button->setPrice(DroidInfo::instantSearchPrice(kind, duration - total, discount));
                button->setEnabledLook();
            }
            if (buttonData) buttonData->enable();
            disabled = false;
            newAccumulated = total;
        }
    }

    // Counted again because the landings above changed how many have found zombies.
    count();
    bool videoOffer = false;
    if (here > 0) {
        showSearchPanel();
        // The caption names the button while it shows, its price alone
        // telling nothing of what it buys; greyed once every droid here has
        // found its zombies, the button still reads as what it is.
        if (text) text->setVisible(!button || button->isVisible());
        if (here == found) {
            if (button) {
                // Nothing is left to shorten, so the greyed button shows the undiscounted price of
                // a full search. This overrides the price and enabled look set above.
                button->setPrice(DroidInfo::instantSearchPrice(kind, std::floor(duration), false));
                button->setDisabledLook();
            }
            disabled = true;
            if (!boss) {
                _videoDisabled = true;
                setVideoLook(false);
                if (data->getPlayerLevel() < GameData::videoAdsMinLevel() && _videoButton &&
                    _videoButton->isVisible()) {
                    _videoButton->setVisible(false);
                    layoutButtons();
                }
            }
        } else if (!boss) {
            if (data->getPlayerLevel() >= GameData::videoAdsMinLevel()) {
                // The offer needs at least 30 whole seconds left as well as a video that can be
                // shown.
                videoOffer = FyberHelper::getInstance()->canShowVideo(1) && _secondsLeft > 29;
                setVideoLook(videoOffer);
                _videoDisabled = !videoOffer;
            } else if (_videoButton && _videoButton->isVisible()) {
                _videoButton->setVisible(false);
                layoutButtons();
            }
        }
    } else {
        if (!boss) setVideoLook(false);
        showPanelForDroids();
    }

    stampRef = now;
    // While a droid still searches, the new credit is kept. Otherwise it is cleared after a
    // completion or left as it was, while the stamp moves on, so time with no droid searching is
    // not credited to a later one.
    accumulatedRef = here != found ? newAccumulated : (completed ? 0.0 : accumulated);
    // Takes the video offer, not the state of the search: it is false in the last 29 seconds
    // although a search still runs.
    if (!boss) state->searchRunningByArea[_area] = videoOffer;

    bool& refreshFlag = boss ? _refreshBossSearcher : _refreshSearcher;
    // Both flags start true, so the first pass publishes the searching droid even if none landed.
    if (refreshFlag) {
        if (boss)
            updateBossSearcher();
        else
            updateSearcher();
        refreshFlag = false;
    }
    // Passes that land nobody change the record in memory only. The save stands after the clock is
    // written, so it holds the new values.
    if (completed) data->saveGeneralInfo();
}

// Fills the credit to one full duration and stamps it now, so the next pass lands one droid: with
// a duration of 60, a credit of 45 becomes 60, which is one search and no remainder. It takes no
// payment itself.
void WorldMapSearchProgress::finishSearchInstantly() {
    if (!nextSearchingDroid(100) || _area < 0 || _area > 4) return;
    const auto data = GameData::getInstance();
    const auto info = data->getGeneralInfo();
    info->searchCredit[_area] = GameData::getInstance()->droidSearchTime(100, _area);
    info->searchStart[_area] = getCurrentTime();
    data->saveGeneralInfo();
    updateDroidSearch();
}

// Does the same on the boss clock; the normal search keeps its own credit.
void WorldMapSearchProgress::finishBossSearchInstantly() {
    if (!nextSearchingDroid(1000) || _area < 0 || _area > 4) return;
    const auto data = GameData::getInstance();
    const auto info = data->getGeneralInfo();
    info->bossSearchCredit[_area] = GameData::getInstance()->droidSearchTime(1000, _area);
    info->bossSearchStart[_area] = getCurrentTime();
    data->saveGeneralInfo();
    updateBossDroidSearch();
}

void WorldMapSearchProgress::refresh() {
    updateSearcher();
    updateBossSearcher();
    updateDroidSearch();
    updateBossDroidSearch();
}

// Switches panels only; which buttons show inside is decided by updateButtons.
void WorldMapSearchProgress::showSearchPanel() {
    if (_panelState == 2) return;
    _panelState = 2;
    _searchPanel->setVisible(true);
    _noDroidsPanel->setVisible(false);
}

// Reached when one kind has no droid here, which need not mean the area is empty, hence the
// separate count. If only one kind is present, the two searches call this and showSearchPanel in
// turn, so the state flips and the buttons are refreshed on each round.
void WorldMapSearchProgress::showPanelForDroids() {
    if (_panelState == 1) return;
    _panelState = 1;
    updateButtons();
    const bool none = GameData::getInstance()->countDroidsOfType(_area, 0) == 0;
    _noDroidsPanel->setVisible(none);
    _searchPanel->setVisible(!none);
}

void WorldMapSearchProgress::updateButtons() {
    const auto data = GameData::getInstance();
    const bool normal = data->countDroidsOfType(_area, 100) > 0;
    const bool boss = data->countDroidsOfType(_area, 1000) > 0;
    if (_findInstantlyButton) _findInstantlyButton->setVisible(normal);
    // Captions are only hidden here; runSearch shows them again along with their button.
    if (!normal && _findInstantlyText) _findInstantlyText->setVisible(false);
    if (_findBossInstantlyButton) _findBossInstantlyButton->setVisible(boss);
    if (!boss && _findBossInstantlyText) _findBossInstantlyText->setVisible(false);
    if (_discountBadge) _discountBadge->setVisible(boss && data->isDailyBossDiscountAvailable());
    layoutButtons();
    const bool canBuyMore =
        data->getDroidCount(100) < data->maxDroidCount(100) || data->getDroidCount(1000) < data->maxDroidCount(1000);
    if (canBuyMore && _moreDroidsButton) {
        const float h = _moreDroidsButton->touchRect.size.height;
        _moreDroidsButton->setVisible(true);
        // For a height of 80 the button stands at 50, the text at 50 + 40 + 30 = 120 and the icon
        // at 180.
        _moreDroidsButton->setPosition(gx::Vec2(0, h / 2 + 10));
        _noDroidsHolder->setPosition(gx::Vec2(0, _moreDroidsButton->getPositionY() + h / 2 + 30));
    } else {
        if (_moreDroidsButton) _moreDroidsButton->setVisible(false);
        _noDroidsHolder->setPosition(gx::Vec2(0, 46));
    }
    _noDroidsIcon->setPosition(_noDroidsHolder->getPosition() + gx::Vec2(0, 60));
}

// Reads the buttons' visibility, so it must run after any change to it. Heights are reset first,
// because an earlier stacked layout may have left the boss button raised.
void WorldMapSearchProgress::layoutButtons() {
    const bool normal = _findInstantlyButton && _findInstantlyButton->isVisible();
    const bool boss = _findBossInstantlyButton && _findBossInstantlyButton->isVisible();
    const float g = _buttonGap;
    // Each button stands on the widget's foot unless it is stacked below.
    for (BuyButton* button : {_findInstantlyButton.get(), _findBossInstantlyButton.get()})
        if (button) button->setPositionY(hudButtonDrawnRect(*button).size.height / 2);
    if (normal && boss) {
        const gx::Rect findBox = hudButtonDrawnRect(*_findInstantlyButton);
        const gx::Rect bossBox = hudButtonDrawnRect(*_findBossInstantlyButton);
        const float w = _findInstantlyButton->touchRect.size.width;
        const float bossX = _findBossInstantlyButton->touchRect.size.width / 2 + 3.5f * g;
        // Side by side the pair reaches from the normal button's drawn left
        // edge to the boss button's drawn right edge.
        const float left = -w / 2 - g / 2 + findBox.getMinX();
        const float right = bossX + bossBox.getMaxX();
        // A room of 0 sets no limit. If the pair reaches 122 to the left and the room is 110, the
        // buttons are stacked.
        if ((_pairRoomLeft > 0 && -left > _pairRoomLeft) || (_pairRoomRight > 0 && right > _pairRoomRight)) {
            // Too wide for the room between the buttons beside it: the boss
            // button stands over the normal one, above its caption.
            _findInstantlyButton->setPositionX(0);
            // With both boxes 80 high the boss button's centre is at 80 + 40 + 40 = 160, so its
            // lower edge is at 120, leaving 40 over the normal button for the caption.
            _findBossInstantlyButton->setPosition(
                gx::Vec2(0, findBox.size.height + kStackedCaptionRoom + bossBox.size.height / 2));
        } else {
            _findInstantlyButton->setPositionX(-w / 2 - g / 2);
            _findBossInstantlyButton->setPositionX(bossX);
        }
    } else if (boss) {
        _findBossInstantlyButton->setPositionX(0);
    } else if (normal) {
        _findInstantlyButton->setPositionX(0);
    } else {
        return;
    }
    // Follows the boss button, so it has to be set after that button has its final place.
    if (boss && _discountBadge) _discountBadge->setPosition(_findBossInstantlyButton->getPosition() + gx::Vec2(100, 0));
    auto placeText = [](const std::shared_ptr<BuyButton>& button, const std::shared_ptr<TextContainer>& text) {
        if (!button || !text) return;
        text->setPosition(
            gx::Vec2(button->getPositionX(), button->getPositionY() + button->touchRect.size.height / 2 + 18));
    };
    placeText(_findInstantlyButton, _findInstantlyText);
    placeText(_findBossInstantlyButton, _findBossInstantlyText);
}

void WorldMapSearchProgress::setPairRoom(float left, float right) {
    _pairRoomLeft = left;
    _pairRoomRight = right;
    // Laid out again at once, since a new room can turn a side-by-side pair into a stack or back.
    layoutButtons();
}

void WorldMapSearchProgress::show() {
    setVisible(true);
    // Entries may be null if setButtons or setVideoButton has not supplied them.
    for (const auto& data : {_findInstantlyData, _findBossInstantlyData, _moreDroidsData, _videoData})
        if (data) data->enable();
}

void WorldMapSearchProgress::hide() {
    setVisible(false);
    for (const auto& data : {_findInstantlyData, _findBossInstantlyData, _moreDroidsData, _videoData})
        if (data) data->disable();
}
