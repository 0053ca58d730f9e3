/*
 * Gives the player free zombies of one area for watching a video, with a watch view and a claim
 * view in the same popup. update asks for a video until one is ready, buttonClicked starts it, and
 * videoFinished makes the grant and passes control to a chain of animations that swaps the views.
 * The zombies join the collection as soon as the video has been watched; claiming just plays their
 * flight off the screen and closes the popup. Callbacks that need the popup hold it weakly, so a
 * video or an animation may outlast it.
 */
#include "game/scenes/popups/PopupZombiesOnMap.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/FPSManager.h"
#include "game/core/shell/PauseManager.h"
#include "game/services/online/FyberHelper.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/data/save/SlotPrizeInfo.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <algorithm>

namespace {

std::string text(const char* key) {
    return TextManager::getInstance()->getText(key);
}

// Asked again at opening, at each poll and at the click, because the answer can change while the
// popup is open.
bool videoAllowed() {
    return FyberHelper::getInstance()->canShowVideo(PopupZombiesOnMap::kVideoPlacement);
}

} // namespace

std::shared_ptr<PopupZombiesOnMap> PopupZombiesOnMap::create(int theme) {
    return qm_node_allocator<PopupZombiesOnMap>::create(theme);
}

// Type, title and size are set before the base init; buttons and pictures follow it because they
// need its frame.
bool PopupZombiesOnMap::init() {
    _popupType = kPopupType;
    _titleText = text("TEXT_VIDEO_FREE_ZOMBIES_TITLE");
    _popupSize = gx::Size(540, 400);
    _pollCountdown = 30;
    if (!PopupController::init()) return false;

    _watchButton = addButton(98, kWatchButtonId);
    if (_watchButton) _watchButton->setPosition(gx::Vec2(110, -30));
    // The spinner turns once a second. It sits in the button's icon holder, or on the button
    // itself when there is no holder, and so shrinks and hides with the button.
    _loader = QMUtils::createSpriteAtPosition("small_loader_icon.png", gx::Vec2(0, 0));
    if (_loader) {
        _loader->runAction(gx::RepeatForever::create(gx::RotateBy::create(1.0f, 360.0f)));
        if (_watchButton && _watchButton->iconHolder)
            _watchButton->iconHolder->addChild(_loader.get());
        else if (_watchButton)
            _watchButton->addChild(_loader.get());
    }
    // With a video at hand the button starts ready. Otherwise it is grey, shows the spinner in
    // place of its caption and takes no clicks until update finds a video.
    if (videoAllowed()) {
        enableWatchButton();
    } else if (_watchButton) {
        if (_loader) _loader->setVisible(true);
        _watchButton->setButtonColor(gx::Color3B(100, 100, 100));
        if (_watchButton->captionHolder) _watchButton->captionHolder->setVisible(false);
        if (auto record = getButtonDataWithId(kWatchButtonId)) record->disable();
    }
    // Shares the watch button's place, since it takes over from it; it stays hidden until
    // animateZombieViewIn.
    _claimButton = addButton(97, kClaimButtonId);
    if (_claimButton) {
        _claimButton->setPosition(gx::Vec2(110, -30));
        _claimButton->setVisible(false);
    }
    // Glow, trap and zombie share one place, so the zombie appears where the trap was. The glow is
    // added first to lie behind both.
    const gx::Vec2 at(-140, -30);
    _glow = QMUtils::createSpriteAtPosition("big_icon_glow.png", at);
    if (_glow) {
        _glow->setOpacity(150);
        _frame->addChild(_glow.get());
    }
    _trapPicture = QMUtils::createSpriteWithScale("popup_free_zombies_trap.png", at, 1.15f);
    if (_trapPicture) _frame->addChild(_trapPicture.get());
    // An empty sprite that carries the picture and the count, so that one action moves or scales
    // both. The "+1" and the blank picture are replaced in awardFreeZombies.
    _zombieView = QMUtils::createSpriteAtPosition("empty_popup.png", at);
    if (_zombieView) {
        _zombieView->setVisible(false);
        _frame->addChild(_zombieView.get());
        _zombiePicture = QMUtils::createSpriteWithScale("empty_popup.png", gx::Vec2(0, 0), 1.3f);
        if (_zombiePicture) _zombieView->addChild(_zombiePicture.get());
        _countLabel = TextContainer::create("+1", 3, true, 0, 1, 0.7f, 0);
        if (_countLabel) {
            _countLabel->setPosition(gx::Vec2(50, 0));
            _zombieView->addChild(_countLabel.get());
        }
    }
    return true;
}

void PopupZombiesOnMap::enableWatchButton() {
    // Set even when there is no button, because this flag is what ends the polling in update.
    _videoReady = true;
    if (!_watchButton) return;
    startPulsingButton(_watchButton);
    _watchButton->setButtonColor(ButtonGraphics::getGreenTextColor());
    if (_loader) _loader->setVisible(false);
    if (_watchButton->captionHolder) _watchButton->captionHolder->setVisible(true);
    if (auto record = getButtonDataWithId(kWatchButtonId)) record->enable();
}

void PopupZombiesOnMap::update(float dt) {
    PopupController::update(dt);
    if (_videoReady) return;
    // Counts in frames weighted by the frame multiplier, so that the wait stays about the same at
    // a lower frame rate: from 30, a multiplier of 1 asks after 30 updates and a multiplier of 2
    // after 15.
    _pollCountdown =
        static_cast<int>(static_cast<float>(_pollCountdown) - FPSManager::getInstance()->getFrameMultiplier());
    if (_pollCountdown > 0) return;
    _pollCountdown = 30;
    if (videoAllowed()) enableWatchButton();
}

void PopupZombiesOnMap::buttonClicked(int buttonId) {
    if (buttonId == kClaimButtonId) {
        claimZombies();
        return;
    }
    // The video may have gone since the button was enabled, so it is asked for once more; if there
    // is none, the click does nothing.
    if (buttonId != kWatchButtonId || !videoAllowed()) return;
    // Disabled before the video starts, so that a second tap cannot start another one.
    // videoFinished enables it again when nothing was granted.
    if (auto record = getButtonDataWithId(kWatchButtonId)) record->disable();
    PauseManager::getInstance()->pauseForVideoAd();
    // The popup may be gone when the video ends; the callback then does nothing and no zombies are
    // granted.
    std::weak_ptr<PopupController> weak = shared_from_this();
    FyberHelper::getInstance()->showVideo(kVideoPlacement, [weak](bool watched) {
        if (auto self = std::static_pointer_cast<PopupZombiesOnMap>(weak.lock())) self->videoFinished(watched);
    });
}

// The order matters: the grant comes first, and tracking, the claim view and the event follow only
// when it succeeded. A video that was not watched to its end leaves the watch view ready for
// another try.
void PopupZombiesOnMap::videoFinished(bool watched) {
    if (!watched) {
        if (auto record = getButtonDataWithId(kWatchButtonId)) record->enable();
        return;
    }
    if (!awardFreeZombies()) {
        // Nothing to give: the watch view stays as it was.
        if (auto record = getButtonDataWithId(kWatchButtonId)) record->enable();
        return;
    }
    trackFreeZombies(_theme);
    prepareClaimView();
    QMUtils::dispatchCustomEvent("FREE_ZOMBIE_VIDEO_WATCHED");
}

// Picks a kind, remembers it, sets up the claim view's picture and count, and adds the zombies.
// False means that nothing was changed or granted.
bool PopupZombiesOnMap::awardFreeZombies() {
    const auto data = GameData::getInstance();
    GameData::ProductInfoList candidates = data->getUnlockedProductInfos(_theme);
    // Null entries are removed first, because the code below reads the front entry without a test.
    candidates.erase(std::remove(candidates.begin(), candidates.end(), nullptr), candidates.end());
    if (candidates.empty()) {
        gx::logAt(gx::LogLevel::Warning, "free zombies: area %d has no unlocked kind; nothing granted", _theme);
        return false;
    }
    auto misc = data->getMiscData();
    shufflePrizes(candidates);
    // value17 holds the kind granted last time. One more shuffle makes a repeat rarer but does not
    // rule it out: with three kinds and fair shuffles the chance falls from 1 in 3 to 1 in 9. With
    // a single kind it repeats each time.
    if (candidates.front()->zombieId == misc->value17) shufflePrizes(candidates);
    // A reference into the list, so the list must not be shuffled or changed after this point.
    const auto& chosen = candidates.front();
    misc->value17 = chosen->zombieId;
    // A failed save is logged and the grant goes on; the player still gets the zombies.
    if (!data->saveMiscData()) gx::logAt(gx::LogLevel::Warning, "free zombies: the granted kind was not saved");
    // The lagoon's tiny zombie (and the special small one) comes alone.
    const bool single = chosen->gameplayKind == 41 || chosen->gameplayKind == 65;
    _zombieCount = single ? 1 : static_cast<int>(randomIntBetween(1, 3));
    _grantedKind = chosen->zombieId;
    if (_countLabel) _countLabel->setText(formatString("+%d", _zombieCount));
    // When the head picture is not in the frame cache the view keeps its blank sprite; the grant
    // does not depend on it.
    if (gx::SpriteFrame* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(chosen->headImage))
        if (_zombiePicture) _zombiePicture->setSpriteFrame(frame);
    // The real grant. It happens before any claim animation, so a popup that goes away early costs
    // the player nothing.
    data->addZombiesToCollection(chosen->zombieId, _zombieCount);
    return true;
}

// Closes the other ways out, the outside tap and the close button, so that the player leaves
// through the claim button. Both action buttons are disabled while the views change.
void PopupZombiesOnMap::prepareClaimView() {
    _closesOnOutsideTouch = false;
    if (auto close = getButtonDataWithId(kCloseButtonId)) {
        close->disable();
        if (close->getGraphics()) close->getGraphics()->setVisible(false);
    }
    for (int id : {kWatchButtonId, kClaimButtonId})
        if (auto record = getButtonDataWithId(id)) record->disable();
    animateWatchViewOut();
}

void PopupZombiesOnMap::animateWatchViewOut() {
    std::weak_ptr<PopupController> weak = shared_from_this();
    // The next step hangs on the end of the button's 0.2 second shrink. Without a button there is
    // no action to wait for, so it is called directly; otherwise the claim view would not come.
    if (_watchButton)
        _watchButton->runAction(
            gx::Sequence::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.2f, 0)), gx::CallFunc::create([weak] {
                                     if (auto self = std::static_pointer_cast<PopupZombiesOnMap>(weak.lock()))
                                         self->animateZombieViewIn();
                                 }),
                                 nullptr));
    else
        animateZombieViewIn();
    if (_trapPicture) _trapPicture->runAction(gx::EaseSineIn::create(gx::ScaleTo::create(0.2f, 0)));
}

void PopupZombiesOnMap::animateZombieViewIn() {
    // The texts have a singular and a plural form: one zombie takes the first, two or more the
    // second.
    const bool many = _zombieCount >= 2;
    setTitleText(text(many ? "TEXT_VIDEO_ZOMBIES_CAUGHT" : "TEXT_VIDEO_ZOMBIE_CAUGHT"));
    if (_claimButton) _claimButton->setText(text(many ? "TEXT_VIDEO_CLAIM_ZOMBIES" : "TEXT_VIDEO_CLAIM_ZOMBIE"));
    if (_watchButton) _watchButton->setVisible(false);
    if (_trapPicture) _trapPicture->setVisible(false);
    std::weak_ptr<PopupController> weak = shared_from_this();
    if (_claimButton) {
        _claimButton->setVisible(true);
        _claimButton->setScale(0);
        // The button waits 0.6 seconds and grows for another 0.6, and its record is enabled only
        // then, so a tap during the first 1.2 seconds does nothing.
        _claimButton->runAction(
            gx::Sequence::create(gx::DelayTime::create(0.6f), gx::EaseBackOut::create(gx::ScaleTo::create(0.6f, 1)),
                                 gx::CallFunc::create([weak] {
                                     auto self = std::static_pointer_cast<PopupZombiesOnMap>(weak.lock());
                                     if (!self) return;
                                     if (auto record = self->getButtonDataWithId(kClaimButtonId)) record->enable();
                                     self->startPulsingButton(self->_claimButton);
                                 }),
                                 nullptr));
    }
    if (_zombieView) {
        _zombieView->setVisible(true);
        _zombieView->setScale(0);
        // The catch sound plays after 0.1 seconds, just as the zombie starts to grow; it reaches
        // full size at 0.5.
        _zombieView->runAction(gx::Sequence::create(
            gx::DelayTime::create(0.1f),
            gx::CallFunc::create([] { SoundPlayer::getInstance()->playEffect("zombie_catch-1.aifc", 1.0f); }),
            gx::EaseBackOut::create(gx::ScaleTo::create(0.4f, 1)), nullptr));
    }
    if (_countLabel) {
        // The count has its own scale inside the zombie view, so it pops up slightly later, from
        // 0.3 to 0.7 seconds.
        _countLabel->setScale(0);
        _countLabel->runAction(gx::Sequence::create(gx::DelayTime::create(0.3f),
                                                    gx::EaseBackOut::create(gx::ScaleTo::create(0.4f, 1)), nullptr));
    }
    if (_glow) _glow->runAction(gx::RepeatForever::create(gx::RotateBy::create(3.0f, 360.0f)));
}

void PopupZombiesOnMap::claimZombies() {
    if (_claimButton) _claimButton->runAction(gx::EaseSineIn::create(gx::ScaleTo::create(0.2f, 0)));
    // Disabled at once, so that a second tap cannot start the flight and the closing again.
    if (auto record = getButtonDataWithId(kClaimButtonId)) record->disable();
    // With no zombie to fly off there is no action to close the popup at its end, so it closes
    // here.
    if (!_zombieView) {
        animateOut();
        return;
    }
    // Taken while the view still has its parent, since the conversion needs it. The view then
    // moves from the frame to the popup itself and is put back at the same point of the screen.
    const gx::Vec2 world = _zombieView->getParent()->convertToWorldSpace(_zombieView->getPosition());
    // The extra reference covers the moment between the two parents. The removal passes false for
    // cleanup, so the view's actions are not stopped by the move.
    _zombieView->retain();
    _zombieView->removeFromParentAndCleanup(false);
    addChild(_zombieView.get());
    _zombieView->release();
    _zombieView->setPosition(convertToNodeSpace(world));
    // The view no longer inherits the frame's scale, so it takes it over to keep its size.
    _zombieView->setScale(_frame->getScale());
    const gx::Vec2 start = _zombieView->getPosition();
    // The middle of the screen's width and 200 below its lower edge, so that the zombie ends out
    // of sight.
    const gx::Vec2 target = convertToNodeSpace(gx::Vec2(getScreenSize().width / 2, -200));
    gx::BezierConfig path;
    path.endPosition = target;
    // Both control points lie halfway across at the starting height: from (100, 300) to (500,
    // -200) they are (300, 300). The path therefore leaves level and then drops.
    path.controlPoint_1 = gx::Vec2(start.x + (target.x - start.x) * 0.5f, start.y);
    path.controlPoint_2 = path.controlPoint_1;
    std::weak_ptr<PopupController> weak = shared_from_this();
    // The popup starts to close when the flight ends, after 0.2 seconds of waiting and 0.6 of
    // movement. The view is removed first so that it takes no part in the closing animation.
    _zombieView->runAction(
        gx::Sequence::create(gx::DelayTime::create(0.2f), gx::EaseSineIn::create(gx::BezierTo::create(0.6f, path)),
                             gx::CallFunc::create([weak] {
                                 auto self = std::static_pointer_cast<PopupZombiesOnMap>(weak.lock());
                                 if (!self) return;
                                 if (self->_zombieView) self->_zombieView->removeFromParent();
                                 self->animateOut();
                                 SoundPlayer::getInstance()->playEffect("_squeezer_part_tween_complete.aifc", 1.0f);
                             }),
                             nullptr));
}
