// The level-end results of the gameplay popup: the row of caught zombies,
// the plutonium they earn (booked with the progress when the screen is
// built), the flights of earned plutonium to the HUD, the kiosk button's
// counter and the suggested next button.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/math/AffineTransform.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextManager.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/hud/PlutoniumProgressBar.h"
#include "game/services/online/AwardClaims.h"
#include "game/services/online/NetDataMgr.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/CurrencyPictures.h"
#include "game/catalogues/zombies/ZombieIds.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// A report the end screen sends on its own: the player did not ask for it, so
// a missing or failing network says nothing; only the server's own refusal
// is shown.
NetCallback showServerRefusal() {
    return [](const ErrorNetMsg& result) {
        if (result.type == 1) displayTipsMsg(result.message);
    };
}

// Slides a title in from one screen width to the left, past its place by 40
// and back, while growing to `scale`; prepared now, run later.
gx::Action* titleEntrance(float delay, float width, float scale) {
    auto* slide = gx::Sequence::create(gx::EaseSineOut::create(gx::MoveBy::create(0.3f, gx::Vec2(width + 40, 0))),
                                       gx::EaseSineInOut::create(gx::MoveBy::create(0.15f, gx::Vec2(-40, 0))), nullptr);
    auto* grow = gx::Sequence::create(gx::DelayTime::create(0.15f), gx::ScaleTo::create(0.15f, scale), nullptr);
    return gx::Sequence::create(gx::DelayTime::create(delay), gx::Spawn::create(slide, grow, nullptr), nullptr);
}
} // namespace

void GameplayPopup::buildResultsScreen() {
    const auto data = GameData::getInstance();
    const auto state = GameState::getInstance();
    const float W = _screenSize.width, H = _screenSize.height;
    const bool phone = getDeviceType() == 2;
    const int levelNumber = state->currentLevel;
    _kioskTutorialPending = levelNumber == 198 || !data->hasDoneFlag("jjdibdsf7");
    _droidNews = data->needsDroidAttention();

    // Counts.
    const auto& caughtList = state->caughtZombies;
    const int caught = static_cast<int>(caughtList.size());
    int owned = 0;
    for (const auto& zombie : data->getZombieCollection())
        if (zombie) owned += zombie->count;
    int levelTotal = 0;
    for (const auto& zombie : state->runZombies)
        if (zombie && !(zombie->zombieId >= 3000 && zombie->zombieId <= 3004)) ++levelTotal;
    const int playerLevel = data->getPlayerLevel();
    int usableCaught = caught;
    for (const auto& zombie : caughtList)
        if (zombie && zombieUnlockLevel(zombie->zombieId) > playerLevel) --usableCaught;

    // A perfect hunt (every zombie of the level caught) counts on the
    // leaderboards, from their level on.
    if (caught > 0 && levelTotal <= caught && playerLevel >= GameData::leaderboardMinLevel())
        NetDataMgr::getInstance()->requestAccountPerfect(showServerRefusal());

    // Buttons: map right, kiosk left (centred while the kiosk tutorial waits).
    _secondButton = addButton(_droidNews ? 42 : 41, kMapButton);
    _firstButton = addButton(_kioskTutorialPending ? 40 : 39, kKioskButton);
    placeBottomButton(_secondButton.get(), 1);
    placeBottomButton(_firstButton.get(), -1);
    if (!_droidNews) {
        _pulseKioskButton = owned > 0;
    } else {
        if (_secondButton) _secondButton->showDisabledIcon();
        if (owned == 0 || usableCaught == 0) {
            if (auto map = findButton(kMapButton)) map->startPulsing();
            _pulseMapButton = true;
        }
    }
    if (_kioskTutorialPending) {
        if (_secondButton) _secondButton->setVisible(false);
        placeBottomButton(_firstButton.get(), 0);
        _pulseMapButton = false;
        _pulseKioskButton = true;
    }

    // The kiosk badge counts the zombies waiting at the kiosk: those owned
    // before the level, then one more as each caught zombie lands on the
    // button. A badge reading 0 over zombies just caught reads as a wrong
    // count, so it waits hidden until there is something to count. An
    // earlier popup of the run (a pause) may already have stored the catches
    // in the collection: those are taken off the starting count, so that the
    // badge ends at what the kiosk holds instead of counting them twice.
    int usableAwaiting = 0;
    for (const auto& zombie : state->storedZombies)
        if (zombie && zombieUnlockLevel(zombie->type) <= playerLevel) ++usableAwaiting;
    const int ownedBefore = std::max(0, owned - std::max(0, usableCaught - usableAwaiting));
    if (_firstButton) {
        const float bw = _firstButton->touchRect.size.width, bh = _firstButton->touchRect.size.height;
        _kioskBadge = QMUtils::createSpriteFromFrame("zombie_list_zombie_count_bg.png");
        if (_kioskBadge) {
            _kioskBadge->setPosition(12 - bw / 2, bh / 2 - 12);
            _firstButton->addChild(_kioskBadge.get(), 20);
            _kioskCountLabel = qm_node_allocator<gx::Label>::hold(
                gx::Label::createWithBMFont("double_font.fnt", std::to_string(ownedBefore)));
            if (_kioskCountLabel) {
                _kioskCountLabel->setAnchorPoint(gx::Vec2(0.5f, 0.4f));
                const gx::Size size = _kioskBadge->getContentSize();
                _kioskCountLabel->setPosition(size.width / 2, size.height / 2);
                _kioskBadge->addChild(_kioskCountLabel.get());
                fitKioskCount();
            }
            _kioskBadge->setVisible(ownedBefore > 0);
        }
    }
    _kioskCount = ownedBefore;

    if (caught == 0) {
        buildNoCatchScreen(state->hunterKnockedOut, levelTotal);
        scheduleOnce([this](float) { showButtons(); }, 1.0f, "showButtons");
        return;
    }
    _hasCaughtZombies = true;

    // Plutonium: the progress and the earned plutonium are booked now.
    const int p = data->getPlutoniumProgress();
    const int n = data->getPlutoniumStepSize(0);
    const int m = data->getPlutoniumStepSize(1);
    int progress = 0, earned = 0;
    if (p + caught < n) {
        progress = p + caught;
    } else {
        const int r = p - n + caught;
        if (r < 1) {
            earned = 1;
        } else {
            earned = r / m + 1;
            progress = r - m * (earned - 1);
        }
    }
    data->setPlutoniumProgress(progress);
    _plutoniumEarned = earned;
    if (earned > 0) data->addLevelEndRewards(earned);
    // Each jewel the bar earns is kept until the game server has paid it: one
    // that cannot be claimed now (no network, no answer) is claimed at the
    // next start.
    for (int i = 0; i < earned; ++i) online::claimAward(data->addUnclaimedAward(), showServerRefusal());

    _plutoniumBar = PlutoniumProgressBar::create(p, n, m);
    if (_plutoniumBar) {
        _plutoniumBar->setPosition(0, -H / 2 + 24 + kStandardButtonHeight + (phone ? 58 : 70));
        _plutoniumBar->setScale(0);
        _layer->addChild(_plutoniumBar.get());
        auto* entrance = gx::Sequence::create(gx::DelayTime::create(1.0f),
                                              gx::EaseBackOut::create(gx::ScaleTo::create(0.3f, 1)), nullptr);
        entrance->retain();
        _preparedEntrances.push_back(entrance);
        _preparedTargets.push_back(_plutoniumBar.get());
    }
    if (auto listener =
            QMUtils::addCustomEventListenerCallWithVoid("START_PLUTONIUM_TWEEN", [this] { addOnePlutoniumToPlayer(); }))
        _listeners.push_back(listener);
    _zombieIntroDelay = 1.4f;

    // The row, in the order of the catches. Each zombie stands in a slot as
    // wide as its picture plus a gap, so that neighbours and the levels
    // written over their heads stand clear of each other (a fixed 60-point
    // step packed the 120-point pictures on top of one another); a row too
    // long for the panel shrinks as a whole, feet on the same line.
    _zombieRow = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    _zombieRow->setPosition(0, phone ? -30 : -40);
    _contentNode->addChild(_zombieRow.get());
    std::vector<int> slots;
    std::vector<TextContainer*> levels;
    float widest = 0;
    for (int i = 0; i < caught; ++i) {
        const auto& zombie = caughtList[static_cast<size_t>(i)];
        if (!zombie) continue;
        auto icon = QMUtils::createSpriteFromFrame(zombie->endScreenWhiteImage);
        auto shadow = QMUtils::createSpriteFromFrame("gameplay_end_zombie_shadow.png");
        auto sprite = ZombieSprite::create(zombie->endScreenImage);
        if (!icon || !shadow || !sprite) continue;
        icon->setAnchorPoint(gx::Vec2(0.5f, 0.1f));
        icon->setScale(0);
        icon->setColor(gx::Color3B(100, 100, 100));
        shadow->setScale(0);
        sprite->setAnchorPoint(gx::Vec2(0.5f, 0.1f));
        sprite->setScale(0);
        sprite->usable = zombieUnlockLevel(zombie->zombieId) <= playerLevel;
        widest = std::max({widest, sprite->getContentSize().width, icon->getContentSize().width});
        for (gx::Node* holder : {static_cast<gx::Node*>(icon.get()), static_cast<gx::Node*>(sprite.get())}) {
            if (auto level = TextContainer::create(formatString("Lv.%d", zombie->level), 0, false, 1, 1, 0.35f, 50)) {
                level->setTextColor(gx::Color3B(255, 255, 0));
                // Its letters stand on the top of the zombie's picture, over
                // the head instead of across the face.
                const gx::Size art = holder->getContentSize();
                const float below = level->getLabel() ? -level->getLabel()->getBoundingBox().getMinY() : 0;
                level->setPosition(art.width / 2, art.height + below * level->getScaleY());
                holder->addChild(level.get());
                levels.push_back(level.get());
            }
            for (int k = 0; k < zombie->grade - 1; ++k)
                if (auto glow = QMUtils::createSpriteWithScale(
                        "getnewzime_glow.png", gx::Vec2(60 - 9 * (zombie->grade - 1) + 18 * k, 150), 0.7f))
                    holder->addChild(glow.get());
        }
        _zombieRow->addChild(icon.get());
        _zombieRow->addChild(shadow.get());
        _zombieRow->addChild(sprite.get());
        _zombieIcons.push_back(icon);
        _zombieShadows.push_back(shadow);
        _zombieSprites.push_back(sprite);
        slots.push_back(i);
    }
    const float step = widest > 0 ? widest + kZombieRowGap : 60;
    for (size_t j = 0; j < slots.size(); ++j) {
        const float x = std::round(step * slots[j] - step * (caught - 1) / 2);
        _zombieIcons[j]->setPosition(x, 0);
        // The clod of ground the zombie stands on lies under its soles at the
        // foot of its picture (centred on the row's line it fell between the
        // legs, well above the feet): its top reaches 15 points up behind
        // the shoes, its earth shows under them.
        const float foot = -_zombieSprites[j]->getAnchorPoint().y * _zombieSprites[j]->getContentSize().height;
        _zombieShadows[j]->setPosition(x,
                                       std::round(foot + kFootingTop - _zombieShadows[j]->getContentSize().height / 2));
        _zombieSprites[j]->setPosition(x, 0);
    }
    const float rowWidth = step * (caught - 1) + widest;
    const float room = _panelSize.width - 2 * kZombieRowMargin;
    if (rowWidth > room) {
        const float scale = room / rowWidth;
        _zombieRow->setScale(scale);
        // The levels stay readable: each grows back towards its full size as
        // far as its zombie's slot has room for it (a third of the slot kept
        // free between neighbours' levels), still standing on the top of the
        // picture.
        for (TextContainer* level : levels) {
            const float width = level->getTextWidth();
            const float grow = std::max(1.0f, width > 0 ? std::min(1 / scale, 0.65f * step / width) : 1.0f);
            const float below = level->getLabel() ? -level->getLabel()->getBoundingBox().getMinY() : 0;
            level->setScale(grow);
            level->setPositionY(level->getParent()->getContentSize().height + below * grow);
        }
    }

    // The highest the levels written over the caught zombies' heads reach, in
    // the content's space, once the zombies have popped up to their full
    // size (each stands on its anchor, a tenth of the way up its picture).
    float levelsTop = _zombieRow->getPositionY();
    for (TextContainer* level : levels) {
        const gx::Label* letters = level->getLabel();
        if (!letters) continue;
        const gx::Size box = letters->getContentSize();
        const gx::Rect inHolder = gx::RectApplyTransform(
            gx::RectApplyTransform(gx::Rect(0, 0, box.width, box.height), letters->getNodeToParentTransform()),
            level->getNodeToParentTransform());
        const gx::Node* holder = level->getParent();
        const float top = inHolder.getMaxY() - holder->getAnchorPoint().y * holder->getContentSize().height;
        levelsTop = std::max(levelsTop, _zombieRow->getPositionY() + _zombieRow->getScaleY() * top);
    }

    // Titles: two ribbons, tilted, the lower one's box wholly above the
    // levels. Where their usual size and height leave too little room for
    // that (a 4:3 window, where they stand lower and larger over the row),
    // they rise over the levels, and shrink as far as the upper ribbon's
    // banner needs to stay under the screen's top.
    constexpr float kTilt = 10.0f;
    const float tilt = kTilt * static_cast<float>(M_PI) / 180;
    // How far a ribbon's box reaches under (or over) its middle, tilted, at
    // scale 1; the upper ribbon's banner is drawn in the middle of its frame,
    // reaching some 85 points over its middle.
    const auto reach = [tilt](const char* frame, float fallback) {
        auto sprite = QMUtils::createSpriteFromFrame(frame);
        if (!sprite) return fallback;
        const gx::Size size = sprite->getContentSize();
        return size.height / 2 * std::cos(tilt) + size.width / 2 * std::sin(tilt);
    };
    constexpr float kUpperRise = 52, kLowerDrop = 46, kUpperBannerOverMiddle = 85, kClearOfLevels = 6;
    const float lowerReach = reach("gameplay_ending_title_2.png", 66);
    const float lowest = levelsTop + kClearOfLevels; // the lower ribbon's box ends over this
    const float screenTop = H / 2;
    float k = phone ? 0.75f : 1.0f;
    float y0 = 0.28f * H + (phone ? 20 : 0) + 24 * k;
    if (y0 - k * (kLowerDrop + lowerReach) < lowest) {
        const float below = kLowerDrop + lowerReach, above = kUpperRise + kUpperBannerOverMiddle;
        k = std::min(k, (screenTop - lowest) / (below + above));
        y0 = lowest + k * below;
    }
    const struct {
        const char* frame;
        gx::Vec2 at;
        float delay;
    } titles[] = {{"gameplay_ending_title_1.png", gx::Vec2(-30 * k, y0 + kUpperRise * k), 0.2f},
                  {"gameplay_ending_title_2.png", gx::Vec2(38 * k, y0 - kLowerDrop * k), 0.3f}};
    for (const auto& title : titles) {
        auto node = QMUtils::createSpriteFromFrame(title.frame);
        if (!node) continue;
        node->setPosition(title.at.x - W, title.at.y);
        node->setRotation(-kTilt);
        node->setScaleX(0.7f);
        _contentNode->addChild(node.get());
        auto* entrance = titleEntrance(title.delay, W, k);
        entrance->retain();
        _preparedEntrances.push_back(entrance);
        _preparedTargets.push_back(node.get());
        _resultsTitles.push_back(node);
    }
    if (!_resultsTitles.empty()) _titleNode = _resultsTitles.front();

    // Under the row, why the hunt ended: every zombie caught, some got
    // away, or the hunter was knocked out (with catches, the screen's
    // ribbons alone read as a finished level).
    const auto texts = TextManager::getInstance();
    std::string why;
    if (state->hunterKnockedOut)
        why = withKnockOutCause(texts->getText("TEXT_GAMEPLAY_END_WHY_KNOCKED_OUT"));
    else if (caught >= levelTotal)
        why = texts->getText("TEXT_GAMEPLAY_END_WHY_ALL_CAUGHT");
    else
        why = formatString(texts->getText("TEXT_GAMEPLAY_END_WHY_ESCAPED").c_str(), levelTotal - caught);
    _endReason = TextContainer::createMultiline(why, 0, true, 1, 1, phone ? 0.3f : 0.36f, W - 200);
    if (_endReason) {
        placeEndReason();
        _contentNode->addChild(_endReason.get());
    }

    if (_type == GameplayPopupTypes::kLevelEndWithRankUp)
        buildRankUpScreen();
    else
        animateResultsScreenIn();
}

// The line of why the hunt ended lies in the free band between the bottom
// buttons (with the kiosk badge over their corner) and the plutonium panel:
// over the panel it ran across the caught zombies' feet and their stands.
// Where the band is lower than the line, the line shrinks to fit it.
void GameplayPopup::placeEndReason() {
    const gx::Label* letters = _endReason->getLabel();
    if (!letters) return;
    const gx::Size text = letters->getContentSize();
    const gx::Rect line =
        gx::RectApplyTransform(gx::Rect(0, 0, text.width, text.height), letters->getNodeToParentTransform());
    // The buttons' tops once they have slid in.
    float floor = -_screenSize.height / 2;
    for (ButtonGraphics* button : {_firstButton.get(), _secondButton.get()}) {
        if (!button || !button->isVisible()) continue;
        const float centre = button->getPositionY() + _buttonSlideOffset;
        floor = std::max(floor, centre + button->touchRect.size.height / 2);
        if (button == _firstButton.get() && _kioskBadge) {
            const gx::Rect badge = _kioskBadge->getBoundingBox();
            floor = std::max(floor, centre + badge.getMaxY());
        }
    }
    // The lowest of the caught zombies' feet and stands, and the panel's
    // lowest edge at its full size.
    float ceiling = _zombieRow->getPositionY();
    for (const auto& stand : _zombieShadows)
        ceiling = std::min(ceiling,
                           _zombieRow->getPositionY() +
                               _zombieRow->getScaleY() * (stand->getPositionY() - stand->getContentSize().height / 2));
    for (const auto& zombie : _zombieSprites)
        ceiling = std::min(ceiling, _zombieRow->getPositionY() - _zombieRow->getScaleY() * zombie->getAnchorPoint().y *
                                                                     zombie->getContentSize().height);
    if (_plutoniumBar) {
        float lowest = 0;
        bool any = false;
        for (const gx::Node* piece : _plutoniumBar->getChildren()) {
            const gx::Rect box = piece->getBoundingBox();
            lowest = any ? std::min(lowest, box.getMinY()) : box.getMinY();
            any = true;
        }
        if (any) ceiling = std::min(ceiling, _plutoniumBar->getPositionY() + lowest);
    }
    constexpr float kClear = 3;
    const float band = ceiling - floor - 2 * kClear;
    if (line.size.height > band && band > 0) _endReason->setScale(band / line.size.height);
    _endReason->setPosition(0, 0);
    const gx::Rect placed = gx::RectApplyTransform(line, _endReason->getNodeToParentTransform());
    _endReason->setPosition(0, (floor + ceiling) / 2 - placed.getMidY());
}

// The count sits inside the badge's disc: the font's line is taller than the
// disc, so at full size the digits ran over its rim and read as a badge cut
// at the button's corner. A longer count shrinks further to keep its width
// inside the disc.
void GameplayPopup::fitKioskCount() {
    if (!_kioskBadge || !_kioskCountLabel) return;
    const gx::Size badge = _kioskBadge->getContentSize();
    const gx::Size text = _kioskCountLabel->getContentSize();
    if (text.width <= 0 || text.height <= 0) return;
    const float scale = std::min({1.0f, 0.62f * badge.height / text.height, 0.7f * badge.width / text.width});
    _kioskCountLabel->setScale(scale);
}

void GameplayPopup::animateResultsScreenIn() {
    _type = GameplayPopupTypes::kLevelEnd;
    if (_rankUpContainer) _rankUpContainer->setVisible(false);
    if (_leaderboardContainer) _leaderboardContainer->setVisible(false);
    for (size_t i = 0; i < _preparedTargets.size(); ++i) {
        gx::Node* target = _preparedTargets[i];
        if (target == _plutoniumBar.get() && !_hasCaughtZombies) continue;
        target->runAction(_preparedEntrances[i]);
    }
    if (_hasCaughtZombies) {
        scheduleOnce([this](float) { addOneZombieToProgressbar(); }, _zombieIntroDelay, "start_animating_zombies");
        scheduleOnce([](float) {}, 0.4f * _zombieIntroDelay, "show_score_board");
    }
}

void GameplayPopup::addOneZombieToProgressbar() {
    if (_nextZombieIndex >= static_cast<int>(_zombieSprites.size())) {
        showButtons();
        scheduleOnce([this](float) { tweenZombiesToButton(); }, 0.6f, "tweenZombiesToButton");
        return;
    }
    const bool last = _nextZombieIndex + 1 == static_cast<int>(_zombieSprites.size());
    const bool filled = _plutoniumBar && _plutoniumBar->addOneZombie(!last);
    const size_t i = static_cast<size_t>(_nextZombieIndex);
    _zombieShadows[i]->runAction(gx::EaseBackOut::create(gx::ScaleTo::create(0.2f, 1)));
    _zombieSprites[i]->runAction(gx::Sequence::create(
        gx::EaseBackOut::create(gx::ScaleTo::create(0.2f, 1)), gx::DelayTime::create(filled ? 1.0f : 0.05f),
        gx::CallFunc::create([this] { addOneZombieToProgressbar(); }), nullptr));
    _nextZombieIndex += 1;
    const float r = randomUnit();
    SoundPlayer::getInstance()->playEffect(r < 0.33f   ? "results_zombie_counter_01.aifc"
                                           : r < 0.66f ? "results_zombie_counter_02.aifc"
                                                       : "results_zombie_counter_03.aifc",
                                           1.0f);
}

void GameplayPopup::tweenZombiesToButton() {
    if (!_zombieRow || !_firstButton) return;
    const gx::Vec2 target = _zombieRow->convertToNodeSpace(_firstButton->convertToWorldSpace(gx::Vec2::ZERO));
    bool moved = false;
    for (size_t i = 0; i < _zombieSprites.size(); ++i) {
        auto sprite = _zombieSprites[i];
        if (!sprite->usable) continue;
        moved = true;
        const float delay = 0.1f * static_cast<float>(i);
        _zombieShadows[i]->runAction(
            gx::Sequence::create(gx::DelayTime::create(delay), gx::FadeTo::create(0.05f, 0), nullptr));
        _zombieIcons[i]->setScale(0.05f);
        sprite->runAction(gx::Sequence::create(
            gx::DelayTime::create(delay), gx::EaseSineIn::create(gx::MoveTo::create(0.4f, target)),
            gx::CallFunc::create([this, sprite] {
                sprite->removeFromParent();
                _kioskCount += 1;
                if (_kioskCountLabel) {
                    _kioskCountLabel->setString(std::to_string(_kioskCount));
                    fitKioskCount();
                }
                if (_kioskBadge) {
                    _kioskBadge->setVisible(true);
                    _kioskBadge->runAction(
                        gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.05f, 1.2f)),
                                             gx::EaseSineInOut::create(gx::ScaleTo::create(0.075f, 1)), nullptr));
                }
                SoundPlayer::getInstance()->playEffect("results_zombie_counter-2_single.aifc", 1.0f);
            }),
            nullptr));
    }
    if (moved) SoundPlayer::getInstance()->playEffect("results_zombie_transition_to_icon.aifc", 1.0f);
    const float caught = static_cast<float>(_zombieSprites.size());
    scheduleOnce([this](float) { allZombiesTweened(); }, (caught - 1) * 0.1f + 0.4f, "allZombiesTweened");
}

void GameplayPopup::allZombiesTweened() {
    if (_pulseKioskButton && !_pulseMapButton) {
        if (auto kiosk = findButton(kKioskButton)) kiosk->startPulsing();
    } else if (_pulseMapButton) {
        if (auto map = findButton(kMapButton)) map->startPulsing();
    }
}

void GameplayPopup::addOnePlutoniumToPlayer() {
    SoundPlayer::getInstance()->playEffect("results_plutonium_gain.aifc", 1.0f);
    auto holder = QMUtils::createSpriteFromFrame("empty_general_hud.png");
    if (!holder || !_plutoniumBar) return;
    const gx::Vec2 start =
        _plutoniumBar->getPlutoniumIcon()
            ? convertToNodeSpace(_plutoniumBar->getPlutoniumIcon()->convertToWorldSpaceAR(gx::Vec2::ZERO))
            : gx::Vec2::ZERO;
    holder->setPosition(start);
    addChild(holder.get(), 50);
    if (auto shine = QMUtils::createSpriteFromFrame("gameplay_end_plutonium_shine.png")) {
        shine->setColor(gx::Color3B(0, 255, 0));
        holder->addChild(shine.get());
        shine->runAction(
            gx::Spawn::create(gx::RotateBy::create(1.0f, 300),
                              gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.15f, 1.2f)),
                                                   gx::EaseSineIn::create(gx::ScaleTo::create(0.3f, 0)), nullptr),
                              nullptr));
    }
    // The earned jewel: the currency's diamond at the size of the bar's.
    if (auto jewel = QMUtils::createSpriteFromFrame(CurrencyPictures::kPremiumIcon)) {
        const float size = 40 / CurrencyPictures::kPremiumIconWidth;
        jewel->setScale(size);
        holder->addChild(jewel.get());
        jewel->runAction(
            gx::Sequence::create(gx::ScaleTo::create(0.1f, 1.2f * size), gx::ScaleTo::create(0.15f, size), nullptr));
    }
    if (auto* one = gx::Label::createWithBMFont("number_font.fnt", "1")) {
        one->setAnchorPoint(gx::Vec2(1, 0.5f));
        one->setPosition(-30, -3);
        one->setScale(0);
        holder->addChild(one);
        one->runAction(gx::EaseBackOut::create(gx::ScaleTo::create(0.2f, 1)));
    }
    gx::BezierConfig path;
    path.endPosition = _plutoniumTarget;
    path.controlPoint_1 = gx::Vec2(_plutoniumTarget.x - 100, start.y);
    path.controlPoint_2 = gx::Vec2(_plutoniumTarget.x - 100, start.y + 100);
    gx::Sprite* node = holder.get();
    holder->runAction(
        gx::Sequence::create(gx::DelayTime::create(0.2f), gx::EaseSineIn::create(gx::BezierTo::create(0.7f, path)),
                             gx::CallFunc::create([node] {
                                 SoundPlayer::getInstance()->playEffect("results_plutonium_stack.aifc", 1.0f);
                                 static int one = 1;
                                 one = 1;
                                 QMUtils::dispatchCustomEvent("ADD_ONE_PLUTONIUM_TO_PLAYER", &one);
                                 node->removeFromParent();
                             }),
                             nullptr));
}

void GameplayPopup::animateInComplete() {
    // The plutonium and the progress were booked when the screen was built.
    // The caught zombies awaiting storage go to the collection once: the
    // list is emptied, so a later popup of the same level cannot add them
    // again.
    const auto state = GameState::getInstance();
    const auto stored = state->storedZombies;
    state->storedZombies.clear();
    if (!stored.empty()) GameData::getInstance()->addStoredZombiesToCollection(stored);
    _isClosing = false;
}
