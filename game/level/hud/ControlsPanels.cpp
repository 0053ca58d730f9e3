// The HUD's panels and counters: the rank and challenge panels at the top
// (shown, opened by a tap, hidden), the objectives bar they hold, the flights
// of collected coins, plutonium, resources and machine parts into the
// counters, the tip that asks for a longer harpoon charge, the markers at the
// screen edges, the level's opening text and the perfect-hunt sequence.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/level/hud/Controls.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/level/hud/HudZombieIcon.h"
#include "game/ui/widgets/RankProgressBar.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/ui/widgets/ShownBox.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/stage/CoinCollectIndicator.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"
#include "game/services/online/GameDataNew.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <algorithm>

// Builds the overlay's nodes once in createPanels, then changes them through calls about catches,
// shots, pickups and zombie positions, and through the repeated updatePanelsAndCounters. The two
// top panels each keep a state, 0 at rest, 1 open, 2 slid away: opening one hides the other,
// closing one brings both to rest, and _panelsLocked freezes both. Collected nodes are moved from
// their own parent into this one and fly along a curve, with the follow-up done on arrival. Edge
// markers raise _edgeIconsDirty when something changes, and the columns are laid out again at the
// end of the update. The marker calls need the icon columns, so createPanels has to come first.
int Controls::powerTipCounter = 0;
// Both counters are static, so they outlive a single Controls object: weak shots counted in one
// level still count in the next unless createPanels sets them again.
int Controls::powerTipShowCount = 0;

namespace {
// Separate tags let a new panel move or tip animation replace its own predecessor without stopping
// the endless bobbing and pulsing actions, which carry neither tag.
constexpr int kPanelTag = 787;
constexpr int kPowerTipTag = 786;

// Starts an action after stopping the one with the same tag on that node. Without the stop, an
// opening and a closing move would both write the position, and a pending Hide from a closing fade
// could still fire after the panel had been opened again. With a null node nothing is run.
void runTagged(gx::Node* node, gx::Action* action, int tag) {
    if (!node) return;
    node->stopActionByTag(tag);
    action->setTag(tag);
    node->runAction(action);
}

// Makes a node that serves as a movable origin: children placed at zero sit at the holder's
// position. The parent may be null, in which case the returned pointer is what keeps the holder.
std::shared_ptr<gx::Node> emptyHolder(gx::Node* parent, const gx::Vec2& at) {
    std::shared_ptr<gx::Node> holder = QMUtils::createSpriteFromFrame("empty_hud.png");
    holder->setAnchorPoint(gx::Vec2::ZERO);
    holder->setPosition(at);
    if (parent) parent->addChild(holder.get());
    return holder;
}
} // namespace

// Creates the whole overlay in an order that matters: the challenge branch shifts the rank panel
// sideways, so its touch area is computed afterwards, and the check for levels without a HUD comes
// later still so that it can override both touch areas. The icon columns must exist before
// createSpawnPointIcon puts its marker into one.
void Controls::createPanels() {
    const float W = _visibleSize.width, H = _visibleSize.height;
    const float s = _hudScale;
    const auto data = GameData::getInstance();
    const auto state = GameState::getInstance();
    const auto level = LevelInfo::levelInfoForLevel(state->currentLevel);

    // The power tip counts for players of level 4 to 9.
    const int playerLevel = data ? data->getPlayerLevel() : 1;
    // Both ends are included: levels 4 and 9 have the tip, 3 and 10 do not. Without game data the
    // level counts as 1, which turns the tip off.
    _powerTipEnabled = playerLevel >= 4 && playerLevel <= 9;
    if (_powerTipEnabled && data && !data->hasDoneFlag("jjdibdsf10")) {
        // Starting at 12 makes the very first weak shot show the tip, because countWeakShot asks
        // for a value above 10. With the second flag set the count starts at 0 instead, and the
        // tip comes on the twelfth weak shot. Once the first flag is set this block is skipped and
        // the static count carries over.
        powerTipCounter = 12;
        if (data->hasDoneFlag("jjdibdsf11")) powerTipCounter = 0;
    }
    // Missing game data counts as the hint not having been seen yet.
    _challengeTutorial = !(data && data->hasDoneFlag("jjdibdsf33"));

    _challenge = data ? data->getRunningChallenge() : nullptr;
    _hasChallenge = _challenge != nullptr;

    _rankPanel = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    // The panel's origin is set relative to the top of the screen. Later moves change the y
    // through the three offsets _panelShownY, _panelOpenY and _panelHiddenY and keep the current
    // x.
    _rankPanel->setPosition(W / 2, H + _panelShownY);
    _rankPanel->setScale(s);
    _hudLayer->addChild(_rankPanel.get());
    _rankPanelFrame = ButtonGraphics::create(126);
    if (_rankPanelFrame) {
        // Opacity has to cascade to the frame's children, or the fades run on the frame would
        // leave its pictures fully visible.
        QMUtils::setCascadeOpacityRecursiveShared(_rankPanelFrame, true);
        _rankPanelFrame->setPosition(0, _rankPanelFrame->touchRect.size.height / 2);
        // The frame starts both invisible and transparent, the same condition a closing fade
        // leaves behind, so that opening can make it visible and fade it in from 0.
        _rankPanelFrame->setVisible(false);
        _rankPanelFrame->setOpacity(0);
        _rankPanel->addChild(_rankPanelFrame.get());
    }
    _rankProgressBar = RankProgressBar::create();
    if (_rankProgressBar) {
        _rankProgressBar->setPosition(0, 170);
        _rankPanel->addChild(_rankProgressBar.get());
    }
    updateRankInfo(0);
    // The kind of bar is fixed here for the whole run. In a boss run it is a timer, which is why
    // setCatchProgress returns early then. The target of 10 is a starting value that setProgress
    // later replaces.
    _objectivesBar =
        state->bossRun ? GameplayProgressBar::createBossTimer() : GameplayProgressBar::createWithObjectiveTarget(10);
    if (_objectivesBar) {
        _objectivesBar->setPosition(0, 70);
        _rankPanel->addChild(_objectivesBar.get());
    }
    _challengePanelExtraWidth = 80 * s;

    // An empty rectangle outside the screen stands for "no touch area". The same value is used
    // wherever a panel must not react to taps.
    _touchAreas[kAreaChallengePanel] = gx::Rect(-100, -100, 0, 0);
    if (_hasChallenge) {
        _challengePanel = qm_node_allocator<gx::Node>::hold(gx::Node::create());
        _challengePanel->setScale(s);
        _hudLayer->addChild(_challengePanel.get());
        _challengePanelFrame = ButtonGraphics::create(127);
        // This width is the fallback for wrapping the description when the frame cannot be
        // created.
        float frameWidth = 300;
        if (_challengePanelFrame) {
            frameWidth = _challengePanelFrame->touchRect.size.width;
            QMUtils::setCascadeOpacityRecursiveShared(_challengePanelFrame, true);
            _challengePanelFrame->setPosition(0, _challengePanelFrame->touchRect.size.height / 2);
            _challengePanelFrame->setVisible(false);
            _challengePanelFrame->setOpacity(0);
            _challengePanel->addChild(_challengePanelFrame.get());
        }
        _challengeDescription = TextContainer::createMultiline(GameData::challengeDescription(*_challenge), 0, true, 1,
                                                               1, 0.35f, frameWidth - 30);
        if (_challengeDescription) {
            _challengeDescription->setPosition(0, 180);
            _challengePanel->addChild(_challengeDescription.get());
        }
        _challengeProgressBar = GameplayProgressBar::create(_challenge, 1, true);
        gx::Size bar;
        if (_challengeProgressBar) {
            _challengeProgressBar->setPosition(0, 70);
            _challengePanel->addChild(_challengeProgressBar.get());
            bar = _challengeProgressBar->getTouchRect().size;
        }
        // The two panels are set apart evenly around the middle of the screen. With W 1000, scale
        // 1 and a bar 200 wide, the challenge panel goes to 500 - 100 - 46 = 354 and the rank
        // panel to 646. If there is no bar its width counts as 0.
        _challengePanel->setPosition(W / 2 - s * bar.width / 2 - 46 * s, _rankPanel->getPositionY());
        _rankPanel->setPosition(W / 2 + s * bar.width / 2 + 46 * s, _rankPanel->getPositionY());
        // The area is the bar's width plus 40 scaled units on either side, centred 50 scaled units
        // below the top. In the example above it runs from 354 - 100 - 40 = 214 to 494, which
        // stops just short of the middle and so stays off the rank panel's half.
        _touchAreas[kAreaChallengePanel] =
            gx::Rect(_challengePanel->getPositionX() - s * bar.width / 2 - 40 * s, H - 50 * s - s * bar.height / 2,
                     s * bar.width + 80 * s, s * bar.height);
        if (_challengeTutorial) createChallengeHint();
    }
    // Reads the rank panel's x, so it must follow the branch above, which may have moved that
    // panel away from the centre.
    updateRankPanelArea();
    // The nodes are still created for a level without a HUD, just hidden and with their touch
    // areas emptied, so other methods can go on using them without special cases.
    if (level && !level->showsHud) {
        _rankPanel->setVisible(false);
        if (_challengePanel) _challengePanel->setVisible(false);
        _touchAreas[kAreaRankPanel] = gx::Rect(-100, -100, 0, 0);
        _touchAreas[kAreaChallengePanel] = gx::Rect(-100, -100, 0, 0);
    }

    // Edge marker columns and the spawn-point marker.
    _rightIconColumn = emptyHolder(_hudLayer.get(), gx::Vec2(W - 70 * s, H - 160 * s));
    _leftIconColumn = emptyHolder(_hudLayer.get(), gx::Vec2(70 * s, H - 160 * s));
    createSpawnPointIcon();

    // The currency counters, over everything.
    _currencyIndicator =
        CurrencyIndicator::create(gx::Vec2(W - 10 * s, H - 10 * s - 17 * s),
                                  gx::Vec2(W - 10 * s, H - 10 * s - 51 * s - 12 * s), gx::Vec2::ZERO, false, 0);
    if (_currencyIndicator) {
        addChild(_currencyIndicator.get(), 1000);
        _currencyIndicator->setVisible(!DebugVariables::getInstance()->hideUserInterface);
    }

    // The level's opening text (Chinese edition: two images).
    _catchTextHolder = emptyHolder(_hudLayer.get(), gx::Vec2(W / 2, 0.65f * H));
    // The holder carries the HUD scale, so positions inside it are in unscaled units.
    // showCatchAllZombiesText divides the screen width by that scale for this reason.
    _catchTextHolder->setScale(s);
    _catchText1 = QMUtils::createSpriteFromFrame("catch_text_1.png");
    _catchText2 = QMUtils::createSpriteFromFrame("catch_text_2.png");
    for (auto* text : {_catchText1.get(), _catchText2.get()})
        if (text) _catchTextHolder->addChild(text);
    _catchTextHolder->setVisible(false);
}

// Does nothing when the progress bar has no pointer or there is no challenge panel.
// openChallengeInfoPanel undoes both effects, the pulse and the arrow, and records that the hint
// is finished.
void Controls::createChallengeHint() {
    gx::Sprite* marker = _challengeProgressBar ? _challengeProgressBar->getPointerIcon() : nullptr;
    if (!marker || !_challengePanel) return;
    // Until the player first opens the challenge panel, the bar's pointer
    // pulses and an arrow bobs below it.
    marker->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.4f, 1)),
                             gx::EaseSineInOut::create(gx::ScaleTo::create(0.4f, 0.9f)), nullptr)));
    // The pointer's position is taken from its own parent to world space and then into the bar's
    // space. Adding the bar's position gives a point in the panel, so the arrow, a child of the
    // panel, travels with it when the panel slides.
    const gx::Vec2 markerInBar = _challengeProgressBar->convertToNodeSpace(
        marker->getParent() ? marker->getParent()->convertToWorldSpace(marker->getPosition()) : marker->getPosition());
    _challengeArrow =
        emptyHolder(_challengePanel.get(), markerInBar + _challengeProgressBar->getPosition() - gx::Vec2(0, 20));
    auto arrow = QMUtils::createSpriteWithAnchor("hud_tutorial_arrow.png", gx::Vec2::ZERO, gx::Vec2(1, 0.5f), 0.65f);
    if (!arrow) return;
    // The anchor is the middle of the sprite's right edge; turned by -90 degrees, that edge faces
    // up and the rest of the arrow hangs below the holder's origin.
    arrow->setRotation(-90);
    _challengeArrow->addChild(arrow.get());
    arrow->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::MoveTo::create(0.6f, gx::Vec2(0, -14))),
                             gx::EaseSineInOut::create(gx::MoveTo::create(0.6f, gx::Vec2::ZERO)), nullptr)));
}

// Prepares the tip in its hidden state above the shoot button. The bobbing changes the position
// while showing and hiding change the scale, so the endless action can keep running through both.
// The holder is hidden as well, and showPowerTip and hidePossiblePowerTip switch it along with the
// scale.
void Controls::createPowerTip() {
    _powerTipHolder = emptyHolder(_controlsBar.get(), _shootButtonPosition + gx::Vec2(0, 70));
    _powerTipHolder->setVisible(false);
    _powerTip = QMUtils::createSpriteWithAnchor("power_tip_arrow.png", gx::Vec2::ZERO, gx::Vec2(0.5f, 0), 1);
    if (!_powerTip) return;
    _powerTip->setScale(0);
    _powerTipHolder->addChild(_powerTip.get());
    _powerTip->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::MoveTo::create(1, gx::Vec2(0, 10))),
                             gx::EaseSineInOut::create(gx::MoveTo::create(1, gx::Vec2::ZERO)), nullptr)));
}

// The mode is passed straight to the bar: 0 while the panel is being built, 1 after the
// perfect-hunt animation.
void Controls::updateRankInfo(int mode) {
    if (_rankProgressBar) _rankProgressBar->refresh(mode);
}

// Recomputes the tap area from the rank panel's current x, so it has to be called again after the
// panel has been moved sideways. If the level hides its HUD or there is no bar, the first step
// leaves the old area as it was.
void Controls::updateRankPanelArea() {
    const float s = _hudScale, H = _visibleSize.height;
    const auto level = LevelInfo::levelInfoForLevel(GameState::getInstance()->currentLevel);
    if (level && level->showsHud && _objectivesBar) {
        // The bar's drawn extent is its touch rectangle.
        const gx::Size o = _objectivesBar->getTouchRect().size;
        _touchAreas[kAreaRankPanel] = gx::Rect(_rankPanel->getPositionX() - o.width * s / 2 - 40 * s,
                                               H - 50 * s - s * o.height / 2, s * o.width + 80 * s, s * o.height);
    }
    // Below the leaderboard's minimum level, or without game data, the area is emptied whatever
    // was computed above, so a tap cannot open the panel.
    const auto data = GameData::getInstance();
    if (!data || data->getPlayerLevel() < GameData::leaderboardMinLevel())
        _touchAreas[kAreaRankPanel] = gx::Rect(-100, -100, 0, 0);
}

// ---- panels

void Controls::openRankInfoPanel(bool slow) {
    if (_rankPanelState == 1 || _panelsLocked || !_rankPanel) return;
    _rankPanelState = 1;
    hideChallengePanel();
    const float H = _visibleSize.height;
    runTagged(_rankPanel.get(),
              gx::EaseSineOut::create(
                  gx::MoveTo::create(slow ? 0.6f : 0.3f, gx::Vec2(_rankPanel->getPositionX(), H + _panelOpenY))),
              kPanelTag);
    if (_rankPanelFrame) {
        // Must be set before the fade, because an earlier close ends by hiding the frame, and
        // fading an invisible node shows nothing.
        _rankPanelFrame->setVisible(true);
        runTagged(_rankPanelFrame.get(), gx::FadeTo::create(slow ? 0.4f : 0.2f, 255), kPanelTag);
    }
}

// Brings both panels back to rest, since this and closeChallengeInfoPanel call each other. Setting
// _rankPanelState before that call is what ends the recursion: when the other method calls back,
// this one sees state 0 and returns at once.
void Controls::closeRankInfoPanel() {
    if (_rankPanelState == 0 || _panelsLocked || !_rankPanel) return;
    _rankPanelState = 0;
    closeChallengeInfoPanel();
    const float H = _visibleSize.height;
    runTagged(_rankPanel.get(),
              gx::EaseSineOut::create(gx::MoveTo::create(0.3f, gx::Vec2(_rankPanel->getPositionX(), H + _panelShownY))),
              kPanelTag);
    // The fade and the Hide are one tagged sequence, so opening the panel again within the 0.2 s
    // stops the pending Hide too.
    if (_rankPanelFrame)
        runTagged(_rankPanelFrame.get(), gx::Sequence::create(gx::FadeTo::create(0.2f, 0), gx::Hide::create(), nullptr),
                  kPanelTag);
}

// Slides the panel to its hidden height and leaves the frame's opacity alone; a frame that was
// open leaves the screen together with the panel. closeRankInfoPanel later fades it out while the
// panel returns to rest.
void Controls::hideRankPanel(bool slow) {
    if (_rankPanelState == 2 || _panelsLocked || !_rankPanel) return;
    _rankPanelState = 2;
    const float H = _visibleSize.height;
    runTagged(_rankPanel.get(),
              gx::EaseSineIn::create(
                  gx::MoveTo::create(slow ? 0.6f : 0.3f, gx::Vec2(_rankPanel->getPositionX(), H + _panelHiddenY))),
              kPanelTag);
}

void Controls::openChallengeInfoPanel() {
    if (!_challengePanel || _challengePanelState == 1 || _panelsLocked) return;
    // Runs on the first opening only: the arrow shrinks away, the pulsing stops, and the saved
    // flag keeps createPanels from building the hint again.
    if (_challengeTutorial) {
        if (_challengeArrow) {
            _challengeArrow->runAction(gx::Sequence::create(gx::EaseBackIn::create(gx::ScaleTo::create(0.2f, 0)),
                                                            gx::RemoveSelf::create(), nullptr));
            // Dropping this pointer does not end the animation, as the panel still holds the arrow
            // as its child until RemoveSelf takes it out.
            _challengeArrow.reset();
        }
        if (gx::Sprite* marker = _challengeProgressBar ? _challengeProgressBar->getPointerIcon() : nullptr) {
            // The endless pulse has to be stopped first, or it would go on changing the scale that
            // the next action brings back to 1.
            marker->stopAllActions();
            marker->runAction(gx::ScaleTo::create(0.1f, 1));
        }
        _challengeTutorial = false;
        if (auto data = GameData::getInstance()) data->addDoneFlag("jjdibdsf33");
    }
    hideRankPanel(false);
    _challengePanelState = 1;
    const float H = _visibleSize.height;
    runTagged(
        _challengePanel.get(),
        gx::EaseSineOut::create(gx::MoveTo::create(0.3f, gx::Vec2(_challengePanel->getPositionX(), H + _panelOpenY))),
        kPanelTag);
    if (_challengePanelFrame) {
        _challengePanelFrame->setVisible(true);
        runTagged(_challengePanelFrame.get(), gx::FadeTo::create(0.2f, 255), kPanelTag);
    }
}

// When called first, this reaches itself once more through closeRankInfoPanel, because the
// challenge state is still unchanged at that point. The inner call then starts the same move as
// the outer one, and runTagged lets the later one replace the earlier, so the panel still makes a
// single slide.
void Controls::closeChallengeInfoPanel() {
    if (!_challengePanel || _challengePanelState == 0 || _panelsLocked) return;
    closeRankInfoPanel();
    _challengePanelState = 0;
    const float H = _visibleSize.height;
    runTagged(
        _challengePanel.get(),
        gx::EaseSineOut::create(gx::MoveTo::create(0.3f, gx::Vec2(_challengePanel->getPositionX(), H + _panelShownY))),
        kPanelTag);
    if (_challengePanelFrame)
        runTagged(_challengePanelFrame.get(),
                  gx::Sequence::create(gx::FadeTo::create(0.2f, 0), gx::Hide::create(), nullptr), kPanelTag);
}

// Does not touch the rank panel, so openRankInfoPanel can call it without being called back.
void Controls::hideChallengePanel() {
    if (!_challengePanel || _challengePanelState == 2 || _panelsLocked) return;
    _challengePanelState = 2;
    const float H = _visibleSize.height;
    runTagged(
        _challengePanel.get(),
        gx::EaseSineIn::create(gx::MoveTo::create(0.3f, gx::Vec2(_challengePanel->getPositionX(), H + _panelHiddenY))),
        kPanelTag);
}

// ---- objectives

void Controls::setCatchProgress(int total, int caught, int missed) {
    if (GameState::getInstance()->bossRun || !_objectivesBar) return;
    // A zombie that leaves the level takes one off what is left to catch:
    // the bar's count drops, and the player is told why, with what is left
    // (the figures of the bar: its target less its catches).
    _leftToCatch = std::max(0, total - missed - caught);
    // Comparing with the count of the previous call tells the player once per increase.
    // _leftToCatch must be set before this line because tellEscape reads it, and _missedCount
    // afterwards, or the comparison would never be true.
    if (missed > _missedCount) tellEscape();
    _missedCount = missed;
    if (missed > 0) _objectivesBar->greyOutHead();
    // The bar counts the catches against the zombies still to be had: once
    // every zombie has escaped with none caught it reads "0/0", as the tip
    // says nothing is left to catch (the bar itself then stands empty, not
    // full: nothing was caught).
    _objectivesBar->setProgress(caught, std::max(0, total - missed));
}

void Controls::tellEscape() {
    // One tip at a time: while another is in its first second this one
    // would be dropped, and one told while the next zombie ran off would
    // still show the count before it. It waits and then tells the count of
    // that moment.
    if (isTipShowing()) {
        // Escapes that happen while one message is already waiting are merged into it, so a group
        // running off together gives one tip with the final figure.
        if (!_escapeTipWaiting) {
            _escapeTipWaiting = true;
            scheduleOnce(
                [this](float) {
                    // Cleared before the new attempt, so that if yet another tip is on screen by
                    // then the message can be put off for a further half second.
                    _escapeTipWaiting = false;
                    tellEscape();
                },
                0.5f, "tell_escape");
        }
        return;
    }
    displayTipsMsg(
        formatString(TextManager::getInstance()->getText("TEXT_GAMEPLAY_ZOMBIE_ESCAPED_TIP").c_str(), _leftToCatch));
}

void Controls::setObjectiveProgress(int current, int target) {
    if (_objectivesBar) _objectivesBar->setProgress(current, target);
}

void Controls::releaseObjectiveIndicator() {
    if (_objectivesBar) _objectivesBar->moveChallengeIndicatorToFront();
}

// This and the next four methods hand the call to the objectives bar, which createPanels made as a
// timer for a boss run, and do nothing if there is no bar.
void Controls::startBossTimer() {
    if (_objectivesBar) _objectivesBar->startBossTimer();
}
void Controls::pauseBossTimer() {
    if (_objectivesBar) _objectivesBar->pauseBossTimer();
}
void Controls::resumeBossTimer() {
    if (_objectivesBar) _objectivesBar->resumeBossTimer();
}
void Controls::stopBossTimer() {
    if (_objectivesBar) _objectivesBar->stopBossTimer();
}
void Controls::recordBossTime(int bossId) {
    if (_objectivesBar) _objectivesBar->recordBossTime(bossId);
}
// Without a bar, or with the ordinary objectives bar, the answer is false, so time cannot run out
// in a level that has no timer.
bool Controls::isTimeUp() const {
    return _objectivesBar && _objectivesBar->isBossTimerBar() && _objectivesBar->getBossTimeLeft() <= 0;
}

// ---- currency

gx::Vec2 Controls::getPremiumIconWorldPosition() const {
    return _currencyIndicator ? _currencyIndicator->premiumIconWorldPosition() : gx::Vec2::ZERO;
}

void Controls::addPendingCash(int amount) {
    if (amount > 0 && _currencyIndicator) _currencyIndicator->addPendingCash(amount);
}

// Amounts below 1 are ignored. The indicator is given the new amount first and then told to update
// what it shows.
void Controls::collectPremium(int amount) {
    if (amount < 1 || !_currencyIndicator) return;
    _currencyIndicator->addPremium(amount);
    _currencyIndicator->updateAmounts();
}

// ---- flights

void Controls::flyIntoCounter(const std::shared_ptr<gx::Node>& node, const gx::Vec2& end, float seconds,
                              std::function<void()> arrival) {
    if (!node) return;
    // The world position must be read before the node is detached, since afterwards there is no
    // parent left to convert through.
    const gx::Vec2 P =
        node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    const gx::Vec2 local = convertToNodeSpace(P);
    // Removing the node drops its parent's reference, so an extra one is held until addChild has
    // taken its own. Passing false for the cleanup keeps the node's running actions.
    node->retain();
    node->removeFromParentAndCleanup(false);
    node->setPosition(local);
    addChild(node.get());
    node->release();
    // With the interface hidden the flight still runs unseen, because the callback on arrival does
    // the counting.
    if (DebugVariables::getInstance()->hideUserInterface) node->setVisible(false);
    gx::BezierConfig path;
    path.endPosition = end;
    // Both control points lie at half the horizontal distance and at the starting height. From
    // (100, 100) to (500, 500) they are at (300, 100), so the node sets off sideways and then
    // curves up towards the counter.
    path.controlPoint_1 = gx::Vec2(local.x + (end.x - local.x) / 2, local.y);
    path.controlPoint_2 = path.controlPoint_1;
    // The flight holds the node until it arrives.
    auto held = node;
    node->runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::BezierTo::create(seconds, path)),
                                         gx::CallFunc::create([held, arrival] {
                                             if (arrival) arrival();
                                             held->removeFromParent();
                                         }),
                                         nullptr));
}

void Controls::plutoniumCollected(const std::shared_ptr<gx::Node>& node) {
    if (!node) return;
    // Pieces collected together leave 0.1 s apart.
    _plutoniumDelay += 0.1f;
    auto held = node;
    // The wait runs on this node rather than on the piece, so it does not depend on the piece
    // keeping its parent. The callback holds the piece until then.
    runAction(gx::Sequence::create(gx::DelayTime::create(_plutoniumDelay),
                                   gx::CallFunc::create([this, held] { collectPlutoniumAfterDelay(held); }), nullptr));
}

void Controls::collectPlutoniumAfterDelay(const std::shared_ptr<gx::Node>& node) {
    SoundPlayer::getInstance()->playEffect("results_plutonium_gain.aifc", 0.8f);
    const float W = _visibleSize.width, H = _visibleSize.height;
    // The premium count goes up by one when the piece arrives, not when it is picked up, so the
    // number changes together with the second sound.
    flyIntoCounter(node, gx::Vec2(W - 80, H - 100), 0.5f, [this] {
        SoundPlayer::getInstance()->playEffect("results_plutonium_stack.aifc", 0.8f);
        if (_currencyIndicator) _currencyIndicator->addPremium(1);
    });
}

// Shows a rising "+amount" at the pickup's world position and, if a picture without a parent was
// passed, flies it to the counter. A picture that still has a parent is left where it is, and the
// label appears regardless.
void Controls::collectResourceAfterDelay(const gx::Vec2& position, const std::shared_ptr<PickableItemsInfo>& item,
                                         const std::shared_ptr<gx::Node>& node) {
    const float W = _visibleSize.width, H = _visibleSize.height;
    if (node && !node->getParent()) {
        node->setScale(0.6f);
        node->setPosition(convertToNodeSpace(position));
        addChild(node.get());
        flyIntoCounter(node, gx::Vec2(W - 80, H - 100), 0.5f, nullptr);
    }
    const gx::Vec2 at = convertToNodeSpace(position);
    if (auto* label =
            gx::Label::createWithBMFont("double_font.fnt", formatString("+%d", item ? item->displayAmount : 0))) {
        label->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
        label->setPosition(at);
        label->setScale(0.35f);
        label->setOpacity(0);
        addChild(label);
        // The label is visible after 0.27 s, stays until 0.97 s and has faded out by 1.47 s. The
        // scaling sequence below ends at 1.57 s with RemoveSelf, so removal comes after the fade
        // and also cuts short the 2.1 s rise.
        label->runAction(gx::Sequence::create(
            gx::DelayTime::create(0.1f), gx::EaseSineOut::create(gx::FadeTo::create(0.17f, 255)),
            gx::DelayTime::create(0.7f), gx::EaseSineIn::create(gx::FadeTo::create(0.5f, 0)), nullptr));
        label->runAction(gx::Sequence::create(
            gx::DelayTime::create(1.02f), gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 0.37f)),
            gx::EaseSineInOut::create(gx::ScaleTo::create(0.35f, 0.32f)), gx::RemoveSelf::create(), nullptr));
        label->runAction(gx::EaseSineIn::create(gx::MoveBy::create(2.1f, gx::Vec2(0, 150))));
    }
    // The delay of 1.02 s matches the moment the label starts its small swell.
    scheduleOnce([](float) { SoundPlayer::getInstance()->playEffect("_squeezer_part_collect_2.aifc", 1.0f); }, 1.02f,
                 "delayed_play_squeezer_part_sound");
}

// Flies an indicator to the challenge bar and settles its items there. Without a challenge panel
// or bar it returns and the indicator is not flown.
void Controls::tweenIndicatorToProgressBar(const std::shared_ptr<ChallengeIndicator>& indicator) {
    if (!indicator || !_challengePanel || !_challengeProgressBar) return;
    const gx::Vec2 target = _challengePanel->getPosition() + _challengeProgressBar->getPosition();
    auto challenge = _challenge;
    // Read now and copied into the callback along with the challenge record, so the arrival needs
    // nothing from this object.
    const int items = indicator->getItemCount();
    flyIntoCounter(indicator, target, 0.9f, [challenge, items] {
        const bool full = !challenge || challenge->progress >= challenge->target;
        SoundPlayer::getInstance()->playEffect(full ? "_challenge_score_full.aifc" : "_challenge_score_increase.aifc",
                                               full ? 1.0f : 0.6f);
        // Items count as pending until their indicator lands: with 5 pending and 3 on board, 2
        // remain. The floor of 0 covers a pending count that has been lowered in the meantime.
        if (challenge) challenge->pendingProgress = std::max(0, challenge->pendingProgress - items);
    });
}

void Controls::flyChallengeIndicators() {
    const std::shared_ptr<FrontGraphicsHolder> front = FrontGraphicsHolder::currentIfAny();
    if (!front) return;
    // The loop ends because each call takes an indicator out of the holder and a null comes back
    // when none is left.
    while (std::shared_ptr<ChallengeIndicator> indicator = front->takeOldestChallengeIndicator())
        tweenIndicatorToProgressBar(indicator);
}

// The step that runs with time. Markers of freed zombies are dropped first and the columns laid
// out last, so a marker retired in this pass no longer takes up a slot.
void Controls::updatePanelsAndCounters(float dt) {
    dropMarkersOfFreedZombies();
    _plutoniumDelay = std::max(0.0f, _plutoniumDelay - dt);
    _resourceDelay = std::max(0.0f, _resourceDelay - dt);
    const auto data = GameData::getInstance();
    if (data && !data->isChallengeRunning()) {
        if (_secondSlotMarker) _secondSlotMarker->setVisible(false);
        if (_weaponChallengeMarker) _weaponChallengeMarker->setVisible(false);
    }
    // _challengeDone makes this a one-time step; without it the move and the fade would be started
    // again on each update while the state stays 3.
    if (_hasChallenge && !_challengeDone && _challenge && _challenge->state == 3) {
        // The challenge failed: its panel fades and the rank panel centres.
        _challengeDone = true;
        if (_rankPanel)
            _rankPanel->runAction(
                gx::Sequence::create(gx::EaseSineInOut::create(gx::MoveTo::create(
                                         0.2f, gx::Vec2(_visibleSize.width / 2, _rankPanel->getPositionY()))),
                                     gx::CallFunc::create([this] { updateRankPanelArea(); }), nullptr));
        if (_challengePanel) {
            QMUtils::setCascadeOpacityRecursiveShared(_challengePanel, true);
            _challengePanel->runAction(gx::FadeTo::create(0.2f, 0));
        }
        _touchAreas[kAreaChallengePanel] = gx::Rect(-100, -100, 0, 0);
    }
    layoutIconColumns();
}

// ---- power tip

void Controls::countWeakShot() {
    if (!_powerTipEnabled) return;
    const int before = powerTipCounter++;
    if (before > 10) showPowerTip();
}

// A strong shot ends a run of weak ones, so the count returns to 0 and the tip goes away. If the
// tip was visible, the player has followed it, and the saved flag stops createPanels from setting
// the count to 12 again.
void Controls::countStrongShot() {
    if (!_powerTipEnabled) return;
    const auto data = GameData::getInstance();
    if (_powerTipShown && data) data->addDoneFlag("jjdibdsf10");
    // Despite its name this counts strong shots. The fourth one finds 3 here and sets the second
    // flag, after which a new level starts the weak count at 0 instead of 12.
    const int before = powerTipShowCount++;
    if (before == 3 && data) data->addDoneFlag("jjdibdsf11");
    powerTipCounter = 0;
    hidePossiblePowerTip();
}

void Controls::showPowerTip() {
    if (!_powerTipEnabled || _powerTipShown) return;
    _powerTipShown = true;
    if (_powerTipHolder) _powerTipHolder->setVisible(true);
    // Shares its tag with the hiding animation, so showing the tip while it is still shrinking
    // also cancels the callback that would hide the holder.
    runTagged(_powerTip.get(), gx::EaseBackOut::create(gx::ScaleTo::create(0.4f, 1)), kPowerTipTag);
}

void Controls::hidePossiblePowerTip() {
    if (!_powerTipShown) return;
    _powerTipShown = false;
    gx::Node* holder = _powerTipHolder.get();
    runTagged(_powerTip.get(),
              gx::Sequence::create(gx::EaseBackIn::create(gx::ScaleTo::create(0.2f, 0)), gx::CallFunc::create([holder] {
                                       if (holder) holder->setVisible(false);
                                   }),
                                   nullptr),
              kPowerTipTag);
}

// ---- markers

std::shared_ptr<HudZombieIcon> Controls::getZombieMarker(const Zombie* zombie) const {
    if (!zombie) return nullptr;
    for (const auto& entry : _zombieMarkers) {
        const std::shared_ptr<Zombie> owner = entry.zombie.lock();
        if (owner && owner.get() == zombie) return entry.icon;
    }
    return nullptr;
}

// A new marker starts in the right column and placeMarker moves it over at the first position in
// the left half. Add a zombie once: a second entry would not be found, as the lookup returns the
// first match.
void Controls::addZombieMarker(const std::shared_ptr<Zombie>& zombie) {
    if (!zombie) return;
    const auto& info = zombie->getGameplayInfo();
    auto marker = HudZombieIcon::create(info ? info->kind : 0, info ? info->variant : 0);
    if (!marker) return;
    _edgeIcons.push_back(marker);
    _rightEdgeIcons.push_back(marker);
    // The list keeps a weak pointer to the zombie, so a marker does not keep its zombie alive.
    // dropMarkersOfFreedZombies relies on this.
    _zombieMarkers.push_back({zombie, marker});
    _rightIconColumn->addChild(marker.get());
    _edgeIconsDirty = true;
}

// Decides whether a marker is shown and on which side, and stores the position used for sorting.
// The marker passed in must not be a reference to an element of the side lists, because the erase
// in moveTo shifts those elements.
void Controls::placeMarker(const std::shared_ptr<HudZombieIcon>& marker, const gx::Vec2& worldPosition) {
    const float W = _visibleSize.width;
    gx::Vec2 P = worldPosition;
    if (marker->isHidden()) {
        // The limits for showing and hiding differ, to keep a marker from flickering at the edge.
        // With W 1000 it appears beyond -20 or 1020 and disappears between 10 and 990; at x = 5 it
        // stays as it was.
        if (P.x < -20 || P.x > W + 20) {
            marker->showIcon();
            _edgeIconsDirty = true;
        }
    } else if (P.x > 10 && P.x < W - 10) {
        marker->hideIcon();
        _edgeIconsDirty = true;
    }
    const auto moveTo = [this, &marker](bool right) {
        auto& from = right ? _leftEdgeIcons : _rightEdgeIcons;
        auto& to = right ? _rightEdgeIcons : _leftEdgeIcons;
        from.erase(std::remove(from.begin(), from.end(), marker), from.end());
        to.push_back(marker);
        marker->setOnRightSide(right);
        // The column that loses the marker gives up its reference, so one is held here until the
        // other column has taken the marker.
        marker->retain();
        marker->removeFromParentAndCleanup(false);
        (right ? _rightIconColumn : _leftIconColumn)->addChild(marker.get());
        marker->release();
        _edgeIconsDirty = true;
    };
    // The middle of the screen belongs to the right half. The list and the column change only when
    // the side does, so a marker that stays on its side costs no new layout.
    if (P.x < W / 2 && marker->isOnRightSide())
        moveTo(false);
    else if (P.x >= W / 2 && !marker->isOnRightSide())
        moveTo(true);
    _lastWorldPositions[marker.get()] = P;
    marker->pointArrowAt(P);
}

void Controls::updateZombieMarker(const std::shared_ptr<Zombie>& zombie) {
    if (!zombie) return;
    auto marker = getZombieMarker(zombie.get());
    if (!marker) return;
    placeMarker(marker, zombie->convertToWorldSpace(gx::Vec2::ZERO));
}

// Cuts the link to the zombie first and then retires the icon. The local pointer keeps the icon
// valid while the lists let go of it.
void Controls::removeZombieMarker(const std::shared_ptr<Zombie>& zombie) {
    if (!zombie) return;
    auto marker = getZombieMarker(zombie.get());
    if (!marker) return;
    forgetMarkerOf(zombie.get());
    retireMarker(marker);
}

// Takes the icon out of all three lists and leaves its closing appearance to zombieRemoved. It
// does not touch _zombieMarkers, so callers remove that entry themselves.
void Controls::retireMarker(const std::shared_ptr<HudZombieIcon>& marker) {
    for (auto* list : {&_edgeIcons, &_leftEdgeIcons, &_rightEdgeIcons})
        list->erase(std::remove(list->begin(), list->end(), marker), list->end());
    // The map is keyed by raw address. A leftover entry could hand its old position to a later
    // marker allocated at the same address.
    _lastWorldPositions.erase(marker.get());
    marker->zombieRemoved();
    _edgeIconsDirty = true;
}

void Controls::forgetMarkerOf(const Zombie* zombie) {
    _zombieMarkers.erase(std::remove_if(_zombieMarkers.begin(), _zombieMarkers.end(),
                                        [zombie](const ZombieMarker& entry) {
                                            const std::shared_ptr<Zombie> owner = entry.zombie.lock();
                                            return owner && owner.get() == zombie;
                                        }),
                         _zombieMarkers.end());
}

// Catches zombies that were destroyed without removeZombieMarker being called. The icons are
// copied out before the entries are erased, since the entries hold the pointers needed for
// retireMarker.
void Controls::dropMarkersOfFreedZombies() {
    std::vector<std::shared_ptr<HudZombieIcon>> orphans;
    for (const auto& entry : _zombieMarkers)
        if (entry.zombie.expired()) orphans.push_back(entry.icon);
    if (orphans.empty()) return;
    _zombieMarkers.erase(std::remove_if(_zombieMarkers.begin(), _zombieMarkers.end(),
                                        [](const ZombieMarker& entry) { return entry.zombie.expired(); }),
                         _zombieMarkers.end());
    for (const auto& marker : orphans) retireMarker(marker);
}

// The icon changes to its caught look and the link is dropped, so later scared, alerted or removed
// calls for this zombie find no marker and leave that look alone.
void Controls::markZombieCaught(const std::shared_ptr<Zombie>& zombie) {
    if (!zombie) return;
    if (auto marker = getZombieMarker(zombie.get())) {
        marker->zombieCaught();
        forgetMarkerOf(zombie.get());
    }
}

void Controls::markZombieScared(const std::shared_ptr<Zombie>& zombie) {
    if (auto marker = zombie ? getZombieMarker(zombie.get()) : nullptr) marker->zombieScared();
}

void Controls::markZombieWarLike(const std::shared_ptr<Zombie>& zombie) {
    if (auto marker = zombie ? getZombieMarker(zombie.get()) : nullptr) marker->zombieAlerted();
}

void Controls::markZombieNormal(const std::shared_ptr<Zombie>& zombie) {
    if (auto marker = zombie ? getZombieMarker(zombie.get()) : nullptr) marker->zombieCalmed();
}

// This marker has no entry in _zombieMarkers, so the clean-up of freed zombies passes it by. It
// shares the edge lists, though, and is sorted and spaced together with the zombie markers.
void Controls::createSpawnPointIcon() {
    // The marker of an open spawn point, at the right edge; hidden until the
    // level shows it.
    _spawnPointIcon = HudZombieIcon::create(0, 0);
    if (!_spawnPointIcon || !_rightIconColumn) return;
    _edgeIcons.push_back(_spawnPointIcon);
    _rightEdgeIcons.push_back(_spawnPointIcon);
    _rightIconColumn->addChild(_spawnPointIcon.get());
    _spawnIconHidden = true;
}

void Controls::updateSpawnPointMarker(const gx::Vec2& worldPosition) {
    if (!_spawnPointIcon) return;
    // While the spawn point is switched off the given position is ignored, and an icon still on
    // show is hidden once.
    if (_spawnIconHidden) {
        if (!_spawnPointIcon->isHidden()) {
            _spawnPointIcon->hideIcon();
            _edgeIconsDirty = true;
        }
        return;
    }
    placeMarker(_spawnPointIcon, worldPosition);
}

// Orders and spaces both columns, but only after a change of side, visibility or membership.
// Movement alone does not raise the flag, so markers do not swap places each time one zombie
// passes another.
void Controls::layoutIconColumns() {
    if (!_edgeIconsDirty) return;
    const auto layout = [this](std::vector<std::shared_ptr<HudZombieIcon>>& list, gx::Node* column, bool right) {
        std::stable_sort(list.begin(), list.end(), [this, right](const auto& a, const auto& b) {
            // Hidden markers go to the end.
            if (a->isHidden() != b->isHidden()) return !a->isHidden();
            const float ax = _lastWorldPositions[a.get()].x, bx = _lastWorldPositions[b.get()].x;
            // The marker farthest out on its side comes first: the largest x on the right, the
            // smallest on the left.
            return right ? ax > bx : ax < bx;
        });
        int shown = 0;
        for (size_t k = 0; k < list.size(); ++k) {
            list[k]->setPosition(0, -52.0f * static_cast<float>(k));
            if (!list[k]->isHidden()) ++shown;
        }
        // Up to three visible markers keep full size, taking 3 * 52 = 156 units. Beyond that the
        // column shrinks to fit the same height: six give 156 / 312, half size.
        if (column) column->setScale(shown <= 3 ? 1.0f : 156.0f / (52.0f * static_cast<float>(shown)));
    };
    layout(_leftEdgeIcons, _leftIconColumn.get(), false);
    layout(_rightEdgeIcons, _rightIconColumn.get(), true);
    _edgeIconsDirty = false;
}

// ---- opening text and perfect hunt

void Controls::showCatchAllZombiesText() {
    if (_catchTextShown || !_catchTextHolder) return;
    _catchTextShown = true;
    SoundPlayer::getInstance()->playEffect("catch_zombies_start.aifc", 1.0f);
    _catchTextHolder->setVisible(true);
    // Screen width in the holder's own units, so that a line shifted by this much starts a full
    // screen width to the left at any HUD scale.
    const float reach = _visibleSize.width / _hudScale;
    gx::Node* holder = _catchTextHolder.get();
    const auto run = [this, reach, holder](gx::Node* line, const gx::Vec2& at, float delay, float stay, bool last) {
        if (!line) return;
        line->stopAllActions();
        line->setPosition(at.x - reach, at.y);
        line->setRotation(-8);
        line->setScaleX(0.7f);
        auto* slide =
            gx::Sequence::create(gx::EaseSineOut::create(gx::MoveBy::create(0.3f, gx::Vec2(reach + 40, 0))),
                                 gx::EaseSineInOut::create(gx::MoveBy::create(0.15f, gx::Vec2(-40, 0))), nullptr);
        // The line starts squeezed to 0.7 of its width and reaches full width at 0.3 s, the moment
        // the slide turns back.
        auto* stretch = gx::Sequence::create(gx::DelayTime::create(0.15f), gx::ScaleTo::create(0.15f, 1, 1), nullptr);
        auto* exit = gx::Spawn::create(gx::EaseBackIn::create(gx::MoveTo::create(0.7f, gx::Vec2(reach, at.y))),
                                       gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 0.9f, 1)), nullptr);
        line->runAction(gx::Sequence::create(gx::DelayTime::create(delay), gx::Spawn::create(slide, stretch, nullptr),
                                             gx::DelayTime::create(stay), gx::CallFunc::create([this, last] {
                                                 if (last) catchTextsAnimatingOut();
                                             }),
                                             exit, gx::CallFunc::create([holder] { holder->setVisible(false); }),
                                             nullptr));
    };
    // This line is marked as the last because its exit starts later: 0.2 + 0.45 + 1.0 = 1.65 s
    // against 0.3 + 0.45 + 0.8 = 1.55 s for the other. The closing sound is therefore scheduled
    // once.
    run(_catchText1.get(), gx::Vec2(-25, 68), 0.2f, 1.0f, true);
    run(_catchText2.get(), gx::Vec2(2, -42), 0.3f, 0.8f, false);
}

void Controls::catchTextsAnimatingOut() {
    scheduleOnce([](float) { SoundPlayer::getInstance()->playEffect("catch_zombies_end.aifc", 0.7f); }, 0.3f,
                 "delayed_catch_text_play");
}

// The panels are arranged before the lock is set, as both calls return at once when _panelsLocked
// is true. The lock then keeps the rank panel open until startPerfectHuntAnimation runs half a
// second later.
void Controls::showPerfectHuntAnimation() {
    openRankInfoPanel(true);
    hideChallengePanel();
    _panelsLocked = true;
    scheduleOnce([this](float) { startPerfectHuntAnimation(); }, 0.5f, "start_perfect_hunt_animation");
    slideControlsOutForCutscene(false, false);
}

// Everything here is timed by the length the bar's animation returns. If that is 2 s, the rank bar
// refreshes at 2 s and the panel slides out at 2.5 s; without a bar or an icon the length is 0 and
// both follow almost at once.
void Controls::startPerfectHuntAnimation() {
    float d = 0;
    if (_objectivesBar && _rankProgressBar && _rankProgressBar->getPerfectHuntIcon())
        d = _objectivesBar->showPerfectHuntAnimationWithEndPosition(
            _rankProgressBar->getPerfectHuntIcon()->convertToWorldSpaceAR(gx::Vec2::ZERO), _rankPanel);
    scheduleOnce([this](float) { updateRankInfo(1); }, d, "update_rank_progress_bar");
    // The lock has to be off before the delayed hideRankPanel, which would otherwise be ignored.
    _panelsLocked = false;
    if (!shouldKeepRankPanelForEnding())
        scheduleOnce([this](float) { hideRankPanel(true); }, d + 0.5f, "hide_rank_info_panel_for_ending");
}

// All conditions must hold for the panel to stay: the player has reached the leaderboard level,
// the perfect count is still 0 and the flag has not been saved. Without game data the panel is
// hidden.
bool Controls::shouldKeepRankPanelForEnding() const {
    const auto data = GameData::getInstance();
    return data && data->getPlayerLevel() >= GameData::leaderboardMinLevel() &&
           GameDataNew::getInstance()->getPerfectCount() == 0 && !data->hasDoneFlag("xmpmeuzv15");
}

// Collects the boxes of the visible buttons directly under the controls bar. The result is empty
// when the bar is missing or not on screen.
std::vector<gx::Rect> Controls::bottomControlsBoxes() const {
    std::vector<gx::Rect> boxes;
    if (!_controlsBar || !shownOnScreen(_controlsBar.get())) return boxes;
    const float H = _visibleSize.height;
    for (const gx::Node* button : _controlsBar->getChildren()) {
        if (!button->isVisible()) continue;
        const gx::Rect box = shownPicturesBox(button, this, 1.0f);
        // Boxes with no extent are dropped, and so are those centred above half the height. With H
        // 600, a button from 250 to 400 has its middle at 325 and is left out.
        if (box.size.width <= 0 || box.size.height <= 0 || box.getMidY() > 0.5f * H) continue;
        boxes.push_back(box);
    }
    return boxes;
}

// The highest upper edge among those boxes, or 0 when there are none, so a caller can treat a
// hidden bar as taking no room.
float Controls::bottomControlsTop() const {
    float top = 0;
    for (const gx::Rect& box : bottomControlsBoxes()) top = std::max(top, box.getMaxY());
    return top;
}

std::vector<gx::Rect> Controls::topControlsBoxes() const {
    std::vector<gx::Rect> boxes;
    if (!_pauseButton || !shownOnScreen(_pauseButton.get())) return boxes;
    const gx::Rect box = shownPicturesBox(_pauseButton.get(), this, 1.0f);
    if (box.size.width > 0 && box.size.height > 0) boxes.push_back(box);
    return boxes;
}

// Gathers what occupies the top of the screen, one box per item, leaving out anything not shown or
// without extent. Unlike topControlsBoxes it uses the pause button's touch area instead of its
// picture.
std::vector<gx::Rect> Controls::topRowBoxes() const {
    std::vector<gx::Rect> boxes;
    auto add = [&](const gx::Node* node) {
        // The challenge bar and other nodes may be missing, and their null pointers are passed in
        // as they are, so this check also has to turn those away.
        if (!shownOnScreen(node)) return;
        const gx::Rect box = shownPicturesBox(node, this, 1.0f);
        if (box.size.width > 0 && box.size.height > 0) boxes.push_back(box);
    };
    // A finger on the pause button's whole touch square pauses, not only
    // on its picture.
    if (shownOnScreen(_pauseButton.get())) {
        const gx::Rect& area = _touchAreas[kAreaPause];
        if (area.size.width > 0 && area.size.height > 0) boxes.push_back(area);
    }
    add(_objectivesBar.get());
    add(_challengeProgressBar.get());
    add(_currencyIndicator.get());
    // The lesson's task line on its plate; the faint bar across the screen
    // behind it is a backdrop that the ship may pass under, as the view does.
    if (_tutorialLayer && _tutorialLayer->getTaskPlate()) add(_tutorialLayer->getTaskPlate().get());
    return boxes;
}
