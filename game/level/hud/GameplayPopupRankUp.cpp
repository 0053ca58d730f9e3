// The rank-up screen the gameplay popup shows before the results when the
// player's rank rises: the old badge turns into the new one, the reward
// appears with a star burst, and the continue button leads to the results.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/popups/GlobalRankMeter.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <cmath>

namespace {
// Builds the rank-up screen and a hidden leaderboard screen inside the popup's content node, and
// plays their entrances and exits. Building ends by starting the entrance, which runs on fixed
// delays counted from that moment, so the badge change, the reward and the continue button follow
// one another without a controller. The rank-up flag is true only between the continue button's
// arrival and the start of the exit. Both exits hand over by scheduling the results entrance once
// their own pieces have left.
constexpr float kGameplayPopupRankUpPi = 3.14159265f;

// A badge: its background frame with the badge frame on it.
std::shared_ptr<gx::Node> makeBadge(const GameDataForRankInfo& rank) {
    // The background carries the whole badge, so without its frame there is no badge at all, while
    // a missing badge frame leaves a bare background. The child is centred with half the
    // background's size because its position is measured from the background's corner: on a 100 by
    // 80 background it goes to (50, 40).
    auto background = QMUtils::createSpriteFromFrame(rank.badgeBackground);
    if (!background) return nullptr;
    if (auto badge = QMUtils::createSpriteFromFrame(rank.badge)) {
        const gx::Size size = background->getContentSize();
        badge->setPosition(size.width / 2, size.height / 2);
        background->addChild(badge.get());
    }
    return background;
}
} // namespace

// Creates every piece in its starting pose, hidden, transparent or off to the side, and starts the
// entrance last because that method uses the container and the badge holder without a null check.
// Positions are measured from the middle of the screen. It needs the content node, the screen size
// and the panel size to be set beforehand.
void GameplayPopup::buildRankUpScreen() {
    const float W = _screenSize.width, H = _screenSize.height;
    const float panelWidth = _panelSize.width - 150;
    // Either record may be null, and each use below allows for it: the badge is left out, the
    // title is empty, and a missing old rank gives a reward of 0 and a rank index of -1.
    const auto oldRank = makeRankInfo(0);
    const auto newRank = makeRankInfo(1);

    _rankUpContainer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    _contentNode->addChild(_rankUpContainer.get());
    _rankUpTitle = QMUtils::createSpriteFromFrame("gameplay_end_rank_up_text.png");
    if (_rankUpTitle) {
        const float y0 = 0.28f * H;
        // A full screen width left of its resting place at x = -30. The entrance moves it right by
        // W + 40, to x = 10, and then back by 40 to -30, so this offset and those two moves must
        // be changed together.
        _rankUpTitle->setPosition(-30 - W, y0 + 52);
        _rankUpTitle->setRotation(-10);
        _rankUpTitle->setScaleX(0.7f);
        _rankUpContainer->addChild(_rankUpTitle.get());
    }

    // Panel, badges, shine and rank titles all hang on this one node, so a single scale action can
    // pop the group in and shrink it away again.
    _badgeHolder = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    _badgeHolder->setPosition(0, 100);
    _rankUpContainer->addChild(_badgeHolder.get());
    _rankPanel = ScalableBgSprite::createWithOverlay("generic_button_bg", "", panelWidth, 100, 24, 0);
    if (_rankPanel) {
        _rankPanel->setColor(gx::Color3B(60, 60, 60));
        _rankPanel->setOpacityRatio(0.85f);
        _badgeHolder->addChild(_rankPanel.get());
    }
    _badgeScale = 1.1f;
    // With the default panel width of 632 the bar is 482 wide, so the badges sit at x = -201, the
    // titles start from -121, and each title may take up 302.
    const gx::Vec2 badgeAt(-panelWidth / 2 + 40, 0);
    // At the top rank there is no badge change: the entrance leaves the old badge and title
    // standing, keeps the new ones hidden and brings the reward forward.
    _isTopRank = newRank && newRank->maxRankComplete;
    if (oldRank) {
        _oldBadge = makeBadge(*oldRank);
        if (_oldBadge) {
            _oldBadge->setPosition(badgeAt);
            _oldBadge->setOpacity(255);
            _badgeHolder->addChild(_oldBadge.get());
        }
    }
    // Added after the old badge and before the new one, so with children drawn in the order they
    // were added the shine covers the old badge and lies behind the new one.
    _badgeShine = QMUtils::createSpriteFromFrame("gameplay_end_plutonium_shine.png");
    if (_badgeShine) {
        _badgeShine->setPosition(badgeAt);
        _badgeShine->setVisible(false);
        _badgeHolder->addChild(_badgeShine.get());
    }
    if (newRank) {
        _newBadge = makeBadge(*newRank);
        if (_newBadge) {
            _newBadge->setPosition(badgeAt);
            _newBadge->setVisible(false);
            _badgeHolder->addChild(_newBadge.get());
        }
    }
    const gx::Vec2 titleAt(badgeAt.x + 80, 2);
    _oldRankTitle =
        TextContainer::create(oldRank ? oldRank->title : std::string(), 0, true, 0, 1, 0.6f, panelWidth - 180);
    if (_oldRankTitle) {
        _oldRankTitle->setPosition(titleAt);
        _badgeHolder->addChild(_oldRankTitle.get());
    }
    _newRankTitle =
        TextContainer::create(newRank ? newRank->titleOneLine : std::string(), 0, true, 0, 1, 0.6f, panelWidth - 180);
    if (_newRankTitle) {
        // Same spot as the old title, since one fades out where the other fades in.
        _newRankTitle->setPosition(titleAt);
        _newRankTitle->setVisible(false);
        _badgeHolder->addChild(_newRankTitle.get());
    }

    _rewardText = TextContainer::create(TextManager::getInstance()->getText("TEXT_ZOMBIE_CARD_SHARE_REWARD"), 0, true,
                                        1, 1, 0.4f, _panelSize.width - 80);
    if (_rewardText) {
        _rewardText->setPosition(0, 10);
        _rewardText->setVisible(false);
        // The fade is run on the text container, so opacity has to cascade for it to reach the
        // nodes inside.
        QMUtils::setCascadeOpacityRecursiveShared(_rewardText, true);
        _rewardText->setOpacity(0);
        _rankUpContainer->addChild(_rewardText.get());
    }
    _rewardGroup = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    // The burst later uses this position as its centre. That works because the group and the stars
    // share the rank-up container as parent, and so the same coordinates.
    _rewardGroup->setPosition(0, 10 - 70);
    _rewardGroup->setVisible(false);
    _rankUpContainer->addChild(_rewardGroup.get());
    if (auto shine = QMUtils::createSpriteFromFrame("gameplay_end_plutonium_shine.png")) {
        shine->setOpacity(76);
        _rewardGroup->addChild(shine.get());
    }
    if (auto amount =
            TextContainer::create(formatString("%d", oldRank ? oldRank->rewardAmount : 0), 0, false, 1, 1, 0.75f, 40)) {
        amount->setPosition(-10, 0);
        _rewardGroup->addChild(amount.get());
    }
    if (auto icon = QMUtils::createSpriteWithScale("premium_amount_icon_currency.png", gx::Vec2(20, 2), 1.1f))
        _rewardGroup->addChild(icon.get());
    // The reward and the index come from the old rank's record, the one just completed, not from
    // the new one. This matches the amount drawn above and is what the exit pays out.
    _rankReward = oldRank ? oldRank->rewardAmount : 0;
    _rankIndex = oldRank ? oldRank->rank : -1;

    _continueButton = addButton(43, kContinueButton);
    if (_continueButton) {
        // The button is moved under the rank-up container so that it shows and hides with this
        // screen. The member pointer keeps it alive while it has no parent, and findButton still
        // looks it up by its id.
        _continueButton->removeFromParent();
        _rankUpContainer->addChild(_continueButton.get());
        placeBottomButton(_continueButton.get(), 0);
        _continueButton->setVisible(false);
    }
    _rankUpContainer->setVisible(false);

    // The leaderboard screen beside it (the meter never asks for it here).
    _leaderboardContainer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    // Stays hidden until animateLeaderboardScreenIn shows it. Its button is moved inside it as
    // well, so the button needs no hiding of its own.
    _leaderboardContainer->setVisible(false);
    _contentNode->addChild(_leaderboardContainer.get());
    _leaderboardTitle = TextContainer::createMultiline(
        TextManager::getInstance()->getText("TEXT_PLAYER_GLOBAL_RANK_TITLE"), 0, true, 1, 1, 1, _panelSize.width - 80);
    if (_leaderboardTitle) {
        _leaderboardTitle->setPosition(0, H / 2 - 30);
        _leaderboardContainer->addChild(_leaderboardTitle.get());
    }
    if (auto meter = GlobalRankMeter::create(true)) {
        meter->setPosition(0, 30);
        _leaderboardMeter = meter;
        _leaderboardContainer->addChild(meter.get());
    }
    _leaderboardButton = addButton(38, kLeaderboardButton);
    if (_leaderboardButton) {
        _leaderboardButton->removeFromParent();
        _leaderboardContainer->addChild(_leaderboardButton.get());
        placeBottomButton(_leaderboardButton.get(), 0);
    }
    animateRankUpScreenIn();
}

// Starts every action at once and lets the delays set the order. With a badge change the reward
// text starts at 2.15 s and the continue button at 3.35 s; at the top rank these are 1.35 s and
// 2.55 s. Running it twice would add the relative moves again and push the title and the button
// past their places.
void GameplayPopup::animateRankUpScreenIn() {
    const float W = _screenSize.width;
    if (_rankUpTitle) {
        auto* slide =
            gx::Sequence::create(gx::EaseSineOut::create(gx::MoveBy::create(0.3f, gx::Vec2(W + 40, 0))),
                                 gx::EaseSineInOut::create(gx::MoveBy::create(0.15f, gx::Vec2(-40, 0))), nullptr);
        auto* grow = gx::Sequence::create(gx::DelayTime::create(0.15f), gx::ScaleTo::create(0.15f, 1), nullptr);
        _rankUpTitle->runAction(
            gx::Sequence::create(gx::DelayTime::create(0.2f), gx::Spawn::create(slide, grow, nullptr), nullptr));
    }
    _rankUpContainer->setVisible(true);
    _badgeHolder->setVisible(true);
    _badgeHolder->setScale(0);
    _badgeHolder->runAction(gx::Sequence::create(gx::DelayTime::create(0.6f),
                                                 gx::EaseBackOut::create(gx::ScaleTo::create(0.35f, 1)), nullptr));
    // Time at which the reward starts. The badge holder has popped in by 0.95 s and the badge
    // change is over by 2.05 s, so both values of d leave a short pause after whichever comes
    // last.
    float d = 1.35f;
    if (!_isTopRank) {
        d = 2.15f;
        // The old badge shrinks and fades from 1.3 s to 1.67 s. The new one appears at 1.55 s, so
        // they overlap briefly and the spot is never empty.
        if (_oldBadge)
            _oldBadge->runAction(
                gx::Sequence::create(gx::DelayTime::create(1.3f),
                                     gx::Spawn::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.37f, 0.75f)),
                                                       gx::EaseSineIn::create(gx::FadeTo::create(0.37f, 0)), nullptr),
                                     nullptr));
        if (_oldRankTitle)
            _oldRankTitle->runAction(
                gx::Sequence::create(gx::DelayTime::create(1.3f), gx::FadeTo::create(0.25f, 0), nullptr));
        if (_badgeShine) {
            _badgeShine->setVisible(true);
            _badgeShine->setOpacity(127);
            _badgeShine->setScale(0);
            // The flare opens together with the new badge at 1.55 s and settles at 2.05 s. The
            // rotation is a separate action because a repeat-forever never finishes and could not
            // be a step in this sequence.
            _badgeShine->runAction(gx::Sequence::create(
                gx::DelayTime::create(1.55f), gx::EaseSineOut::create(gx::ScaleTo::create(0.15f, 2.8f)),
                gx::EaseSineInOut::create(gx::ScaleTo::create(0.35f, 2.2f)), nullptr));
            _badgeShine->runAction(gx::RepeatForever::create(gx::RotateBy::create(3, 360)));
        }
        if (_newBadge) {
            _newBadge->setVisible(true);
            _newBadge->setOpacity(0);
            // Starts at the size the old badge is shrinking to, so the two read as one badge
            // changing. The zero-length fade makes it appear at once at 1.55 s; it then grows to
            // 1.2 * 1.1 = 1.32 and settles at 1.1.
            _newBadge->setScale(0.75f);
            _newBadge->runAction(
                gx::Sequence::create(gx::DelayTime::create(1.55f), gx::FadeTo::create(0, 255),
                                     gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 1.2f * _badgeScale)),
                                     gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, _badgeScale)), nullptr));
        }
        if (_newRankTitle) {
            _newRankTitle->setVisible(true);
            _newRankTitle->setOpacityRatio(0);
            _newRankTitle->runAction(
                gx::Sequence::create(gx::DelayTime::create(1.55f), gx::FadeTo::create(0.5f, 255), nullptr));
        }
        // The delay matches the new badge's appearance and has to be changed along with it.
        scheduleOnce([](float) { SoundPlayer::getInstance()->playEffect("_rank_up_badge_change.aifc", 1.0f); }, 1.55f,
                     "delayed_play_sound");
    }
    if (_rewardText) {
        _rewardText->setVisible(true);
        _rewardText->runAction(gx::Sequence::create(gx::DelayTime::create(d), gx::FadeTo::create(0.4f, 255), nullptr));
    }
    if (_rewardGroup) {
        _rewardGroup->setVisible(true);
        _rewardGroup->setScale(0);
        gx::Node* group = _rewardGroup.get();
        // The group is full size at d + 0.5, that is 2.65 s after a badge change, and only then
        // does the star burst go off behind the sound.
        _rewardGroup->runAction(gx::Sequence::create(
            gx::DelayTime::create(d + 0.1f), gx::EaseBackOut::create(gx::ScaleTo::create(0.4f, 1)),
            gx::CallFunc::create([this, group] { addParticleExplosionAtPosition(group->getPosition()); }), nullptr));
    }
    if (_continueButton) {
        _continueButton->setVisible(true);
        // The button rises by the slide offset, 216 by default, from where it was placed; the exit
        // lowers it by the same amount.
        _continueButton->runAction(
            gx::Sequence::create(gx::DelayTime::create(d + 1.2f),
                                 gx::EaseSineOut::create(gx::MoveBy::create(0.7f, gx::Vec2(0, _buttonSlideOffset))),
                                 gx::CallFunc::create([this] {
                                     if (auto button = findButton(kContinueButton)) button->startPulsing();
                                     // Set only once the slide has ended, so isRankUpActive stays
                                     // false while the entrance is still playing.
                                     _rankUpActive = true;
                                 }),
                                 nullptr));
    }
}

// Takes the screen away within one second, which is when the results start to come in: the reward
// goes first, then the badge group by 0.9 s and the title by 1.0 s. The method does not check
// whether it has already run, and each call sends the reward event and moves the button down
// again, so it must be called once per popup.
void GameplayPopup::animateRankUpScreenOut() {
    // Cleared before anything moves, so the screen counts as inactive during its whole exit.
    _rankUpActive = false;
    if (auto button = findButton(kContinueButton)) button->stopPulsing();
    if (_continueButton)
        _continueButton->runAction(gx::EaseSineIn::create(gx::MoveBy::create(0.3f, gx::Vec2(0, -_buttonSlideOffset))));
    if (_rankUpTitle)
        _rankUpTitle->runAction(gx::Sequence::create(
            gx::DelayTime::create(0.5f), gx::EaseSineIn::create(gx::MoveBy::create(0.5f, gx::Vec2(0, 400))), nullptr));
    if (_rewardText) _rewardText->runAction(gx::EaseSineIn::create(gx::FadeTo::create(0.5f, 0)));
    if (_rewardGroup) _rewardGroup->runAction(gx::EaseBackIn::create(gx::ScaleTo::create(0.5f, 0)));
    if (_badgeHolder)
        _badgeHolder->runAction(
            gx::Sequence::create(gx::DelayTime::create(0.5f),
                                 gx::Spawn::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.4f, 0)),
                                                   gx::FadeTo::create(0.3f, 0), nullptr),
                                 nullptr));
    // The global rank meter never asks for the leaderboard screen here.
    scheduleOnce([this](float) { animateResultsScreenIn(); }, 1.0f, "animate_results_in");
    SoundPlayer::getInstance()->playEffect("jingle-1.aifc", 1.0f);
    // The event carries the address of the member, not a copy, and that member holds the full
    // reward: a reward of 5 sends one event pointing at 5. A reward of 0 sends nothing.
    if (_rankReward >= 1) QMUtils::dispatchCustomEvent("ADD_ONE_PLUTONIUM_TO_PLAYER", &_rankReward);
}

// Shows the container, fades in the title, pops up the meter and brings the button in after 1.5 s.
// The container exists only after buildRankUpScreen has run; without it nothing happens.
void GameplayPopup::animateLeaderboardScreenIn() {
    if (!_leaderboardContainer) return;
    _leaderboardContainer->setVisible(true);
    if (_leaderboardTitle) {
        _leaderboardTitle->setOpacityRatio(0);
        _leaderboardTitle->runAction(gx::FadeTo::create(0.4f, 255));
    }
    // The member is held as a plain node, so the cast is needed to reach the meter's own
    // animation, which starts only when the meter has finished growing. The callback takes a raw
    // pointer because the meter runs this action itself, and a shared one would make the meter's
    // action own the meter.
    if (auto meter = std::dynamic_pointer_cast<GlobalRankMeter>(_leaderboardMeter)) {
        meter->setScale(0);
        GlobalRankMeter* raw = meter.get();
        meter->runAction(gx::Sequence::create(gx::EaseBackOut::create(gx::ScaleTo::create(0.5f, 1.15f)),
                                              gx::CallFunc::create([raw] { raw->animateToCurrentStatus(); }), nullptr));
    }
    if (_leaderboardButton)
        _leaderboardButton->runAction(
            gx::Sequence::create(gx::DelayTime::create(1.5f),
                                 gx::EaseSineOut::create(gx::MoveBy::create(0.3f, gx::Vec2(0, _buttonSlideOffset))),
                                 gx::CallFunc::create([this] {
                                     if (auto button = findButton(kLeaderboardButton)) button->startPulsing();
                                     _leaderboardActive = true;
                                 }),
                                 nullptr));
}

// The fades and the button's slide last at most 0.4 s, so the results entrance at 0.5 s begins on
// an emptied screen.
void GameplayPopup::animateLeaderboardScreenOut() {
    if (_leaderboardTitle) _leaderboardTitle->runAction(gx::FadeTo::create(0.4f, 0));
    if (_leaderboardMeter)
        _leaderboardMeter->runAction(
            gx::Spawn::create(gx::ScaleTo::create(0.4f, 0.7f), gx::FadeTo::create(0.4f, 0), nullptr));
    if (_leaderboardButton)
        _leaderboardButton->runAction(
            gx::EaseSineIn::create(gx::MoveBy::create(0.3f, gx::Vec2(0, -_buttonSlideOffset))));
    scheduleOnce([this](float) { animateResultsScreenIn(); }, 0.5f, "animate_results_in");
    SoundPlayer::getInstance()->playEffect("jingle-1.aifc", 1.0f);
}

// Throws up to twelve stars outwards from a point given in the rank-up container's coordinates.
// Each star runs its own action and removes itself, so nothing has to be cleaned up afterwards.
// Without a rank-up screen only the sound plays.
void GameplayPopup::addParticleExplosionAtPosition(const gx::Vec2& p) {
    SoundPlayer::getInstance()->playEffect("level_up_items.aifc", 1.0f);
    if (!_rankUpContainer) return;
    for (int i = 0; i < 12; ++i) {
        auto star = QMUtils::createSpriteFromFrame("reward_star_particle.png");
        if (!star) continue;
        star->setPosition(p + gx::Vec2((2 * randomUnit() - 1) * 6, (2 * randomUnit() - 1) * 6));
        star->setRotation((2 * randomUnit() - 1) * 20);
        star->setScale(0);
        _rankUpContainer->addChild(star.get());
        // With randomUnit between 0 and 1 this runs from -0.05 to 0.15 s. Negative values are
        // clamped to 0 below, so some stars leave at once and the rest trail slightly.
        const float wait = 0.05f + (2 * randomUnit() - 1) * 0.1f;
        const float grow = 0.2f + 0.4f * randomUnit();
        const float a = 2 * kGameplayPopupRankUpPi * randomUnit();
        const float distance = 60 + 40 * randomUnit();
        // Flight time, from 0.6 to 0.9 s. It must stay above 0.3 because the fade waits m - 0.3: a
        // star with m = 0.6 starts fading at 0.3 s and is removed at 0.5 s, just before its move
        // would end.
        const float m = 0.6f + 0.3f * randomUnit();
        // A random direction at a distance of 60 to 100, measured from the burst's centre and not
        // from the star's own jittered start.
        const gx::Vec2 end = p + gx::Vec2(std::cos(a), std::sin(a)) * distance;
        star->runAction(gx::Sequence::create(
            gx::DelayTime::create(std::max(0.0f, wait)),
            gx::Spawn::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.1f, grow)),
                              gx::EaseOut::create(gx::MoveTo::create(m, end), 3),
                              gx::Sequence::create(gx::DelayTime::create(m - 0.3f), gx::FadeTo::create(0.2f, 0),
                                                   gx::RemoveSelf::create(), nullptr),
                              nullptr),
            nullptr));
    }
}
