/*
 * Draws the kiosk stand and keeps its decorations in line with the player's level. initGraphics()
 * builds the fixed parts and then calls updateGraphics(), which compares the pieces wanted for the
 * level with those on show and swaps the ones that differ through createSpriteWithFrameName().
 * Walls, mascot, register and products hang on _stand, so the hint's pulse scales them together,
 * while glow, arrow and stars hang on the node itself. _building mutes pop-in and announcement
 * during the first build, and _hintHidden decides whether update() sends out stars.
 */
#include "game/scenes/kiosk/KioskGraphics.h"

#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/events/EventDispatcher.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/ui/widgets/DataNode.h"
#include "game/core/shell/FPSManager.h"
#include "game/scenes/kiosk/ProductOnCounter.h"

#include <vector>

namespace {

constexpr const char* kKioskGraphicsEmptyFrame = "empty_kiosk.png";

// A carrier for other sprites. With its anchor at zero, the children's coordinates count from the
// carrier's own position.
std::shared_ptr<gx::Sprite> emptySprite() {
    auto sprite = QMUtils::createSpriteFromFrame(kKioskGraphicsEmptyFrame);
    if (sprite) sprite->setAnchorPoint(gx::Vec2::ZERO);
    return sprite;
}

} // namespace

std::shared_ptr<KioskGraphics> KioskGraphics::create() {
    auto graphics = qm_node_allocator<KioskGraphics>::create();
    if (!graphics || !graphics->initWithSpriteFrameName(kKioskGraphicsEmptyFrame)) return nullptr;
    graphics->initGraphics();
    return graphics;
}

// Each band includes its upper bound: level 3 still has the first front, level 4 the second. Going
// from 6 to 7 changes the front alone, as both bands use the same sign. Names that a band does not
// set stay empty, which createSpriteWithFrameName() reads as a piece to take away or leave out.
KioskGraphics::Pieces KioskGraphics::piecesForLevel(int level) {
    Pieces p;
    p.back = "kiosk_back.png";
    if (level <= 3) {
        p.front = "kiosk_front_1.png";
        p.sign = "kiosk_sign_1.png";
    } else if (level <= 6) {
        p.front = "kiosk_front_2.png";
        p.sign = "kiosk_sign_2.png";
    } else if (level <= 9) {
        p.front = "kiosk_front_3.png";
        p.sign = "kiosk_sign_2.png";
    } else if (level <= 13) {
        p.front = "kiosk_front_4.png";
        p.sign = "kiosk_sign_3.png";
        p.middle = "kiosk_middle_left_1.png";
    } else {
        p.front = "kiosk_front_5.png";
        p.sign = "kiosk_sign_4.png";
        p.middle = "kiosk_middle_left_1.png";
        p.topLeft = "kiosk_top_left_1.png";
        p.topRight = "kiosk_top_right_1.png";
    }
    return p;
}

void KioskGraphics::initGraphics() {
    _back.reset();
    _sign.reset();
    _topLeft.reset();
    _topRight.reset();
    _middleLeft.reset();
    _middleRight.reset();
    _front.reset();
    _mascotHolder.reset();
    _mascotNormal.reset();
    _mascotHappy.reset();
    _cashRegister.reset();
    _arrow.reset();
    _handleBusy = false;
    _swayDirection = false;
    _hintHidden = false;
    _starCountdown = 0;
    setAnchorPoint(gx::Vec2::ZERO);

    scheduleUpdate();
    // Stays set until the end of the updateGraphics() call below. While it is set,
    // animateSpriteIn() shows a piece at full size at once and sends no upgrade event, so a
    // freshly built stand does not look like an upgrade.
    _building = true;

    _glow = QMUtils::createSpriteFromFrame("kiosk_level_up_glow.png");
    if (_glow) {
        addChild(_glow, -1);
        _glow->setScale(2);
        _glow->setPosition(0, 120);
        _glow->runAction(gx::RepeatForever::create(gx::RotateBy::create(6, 360)));
    }

    // The stand has to exist before the mascot, the register and updateGraphics(): they attach to
    // it, and without it no decoration is made.
    _stand = emptySprite();
    if (_stand) addChild(_stand);

    // Both mascot pictures share one holder and one anchor. Changing the mood is therefore a
    // matter of visibility, and the sway and the cheering stretch act on the holder whichever
    // picture is showing.
    _mascotHolder = emptySprite();
    if (_mascotHolder && _stand) {
        _stand->addChild(_mascotHolder.get(), 1);
        _mascotHolder->setPosition(5, 53);
        _mascotHappy = QMUtils::createSpriteFromFrame("merrit_kiosk_happy.png");
        if (_mascotHappy) {
            _mascotHappy->setAnchorPoint(gx::Vec2(0.5f, 0.35f));
            _mascotHappy->setVisible(false);
            _mascotHolder->addChild(_mascotHappy.get());
        }
        _mascotNormal = QMUtils::createSpriteFromFrame("merrit_kiosk_normal.png");
        if (_mascotNormal) {
            _mascotNormal->setAnchorPoint(gx::Vec2(0.5f, 0.35f));
            _mascotHolder->addChild(_mascotNormal.get());
        }
        rotateMerrit();
    }

    _cashRegister = QMUtils::createSpriteFromFrame("kiosk_cash_register_animation_1.png");
    if (_cashRegister && _stand) {
        _stand->addChild(_cashRegister.get(), 1);
        _cashRegister->setPosition(5, 53);
        _cashRegister->setAnchorPoint(gx::Vec2(0.5f, 0.35f));
    }

    updateGraphics();

    _arrow = QMUtils::createSpriteFromFrame("kiosk_tap_to_level_up_arrow.png");
    if (_arrow) {
        _arrow->setAnchorPoint(gx::Vec2(0.5f, 0));
        addChild(_arrow);
        _arrow->setPosition(0, getDeviceType() == 2 ? 270 : 300);
    }

    // hideLevelUpHint() returns at once when the hint already counts as hidden. Clearing the flag
    // first makes it really hide the new glow and arrow, so that the stand starts without the
    // hint.
    _hintHidden = false;
    hideLevelUpHint();
}

// One swing, which starts the next through the callback at its end and so goes on without a timer.
// The side alternates while size and pace are random: with both random values at 0.5 the holder
// turns to 3 degrees in 4 seconds, and the next swing goes to the negative side.
void KioskGraphics::rotateMerrit() {
    if (!_mascotHolder) return;
    const float r1 = randomUnit();
    const float r2 = randomUnit();
    float angle = 1 + 4 * r1;
    if (_swayDirection) angle = -angle;
    const float duration = 3 + 2 * r2;
    _swayDirection = !_swayDirection;
    _mascotHolder->runAction(gx::Sequence::create(gx::EaseSineInOut::create(gx::RotateTo::create(duration, angle)),
                                                  gx::CallFunc::create([this] { rotateMerrit(); }), nullptr));
}

// The z orders are laid round the mascot and the register, which stand at 1: the back wall at 0 is
// behind them, the front at 2 covers their lower part, and roof, sign and sides come above. A call
// at an unchanged level keeps the sprites and just sets their places again.
void KioskGraphics::updateGraphics() {
    const Pieces p = piecesForLevel(GameData::getInstance()->getPlayerLevel());
    _back = createSpriteWithFrameName(p.back, _back, 0, true, false);
    if (_back) _back->setPosition(0, 60);
    _front = createSpriteWithFrameName(p.front, _front, 2, true, false);
    if (_front) _front->setPosition(0, 76);
    _topLeft = createSpriteWithFrameName(p.topLeft, _topLeft, 3, false, false);
    if (_topLeft) _topLeft->setPosition(-110, 300);
    _topRight = createSpriteWithFrameName(p.topRight, _topRight, 4, false, false);
    if (_topRight) _topRight->setPosition(45, 320);
    _sign = createSpriteWithFrameName(p.sign, _sign, 5, false, false);
    if (_sign) {
        _sign->setPosition(0, 146);
        _sign->setAnchorPoint(gx::Vec2(0.5f, 0.26f));
    }
    _middleLeft = createSpriteWithFrameName(p.middle, _middleLeft, 6, false, false);
    if (_middleLeft) _middleLeft->setPosition(-112, 200);
    // The right side uses the same picture as the left one, mirrored, so both come and go at the
    // same level.
    _middleRight = createSpriteWithFrameName(p.middle, _middleRight, 7, false, true);
    if (_middleRight) _middleRight->setPosition(112, 200);
    _building = false;
}

// Compares rectangle and texture, since pieces on different sheets may have equal rectangles. A
// missing sprite or an unknown name counts as not shown, which leads the caller to replace or drop
// the piece.
bool KioskGraphics::isShowingFrame(gx::Sprite* sprite, const std::string& name) const {
    gx::SpriteFrame* shown = sprite ? sprite->getSpriteFrame() : nullptr;
    gx::SpriteFrame* named = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!shown || !named) return false;
    return shown->getRect().equals(named->getRect()) && shown->getTexture() == named->getTexture();
}

std::shared_ptr<gx::Sprite> KioskGraphics::createSpriteWithFrameName(const std::string& name,
                                                                     std::shared_ptr<gx::Sprite> current, int z,
                                                                     bool immediate, bool mirrored) {
    if (current && !name.empty() && isShowingFrame(current.get(), name)) return current;
    // A piece whose frame the sheet lacks is left out (a stand-in picture
    // would be re-made and announced at every refresh).
    const bool known = name.empty() || gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
    if (!known) gx::logAt(gx::LogLevel::Warning, "kiosk stand: frame \"%s\" is missing, piece left out", name.c_str());
    // The caller overwrites its member with the result, so the old piece loses its handle here. In
    // the animated case the node tree keeps it alive for the 0.2 seconds it needs to shrink, while
    // the new piece already grows in its place; RemoveSelf then takes it out.
    if (current) {
        if (immediate) {
            current->removeFromParent();
        } else {
            current->runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 0)),
                                                    gx::RemoveSelf::create(), nullptr));
        }
        current.reset();
    }
    if (name.empty() || !known || !_stand) return nullptr;
    auto sprite = QMUtils::createSpriteFromFrame(name);
    if (!sprite) return nullptr;
    _stand->addChild(sprite.get(), z);
    animateSpriteIn(sprite, immediate, mirrored);
    return sprite;
}

void KioskGraphics::animateSpriteIn(std::shared_ptr<gx::Sprite> sprite, bool immediate, bool mirrored) {
    if (!sprite) return;
    if (_building) {
        if (mirrored) sprite->setScaleX(-1);
        return;
    }
    // Mirroring is a negative x scale, so both tweens must carry the sign: a mirrored piece grows
    // from 0 to (-1.1, 1.1) and settles at (-1, 1). Without the sign it would turn round while
    // growing.
    const float s = mirrored ? -1.0f : 1.0f;
    if (!immediate) sprite->setScale(0);
    gx::Sprite* raw = sprite.get();
    // The event goes out from an action and not directly, because updateGraphics() sets the
    // position and anchor after this method has returned. Sent at once, it would name the world
    // point of a piece not yet in place.
    sprite->runAction(gx::Sequence::create(gx::DelayTime::create(0),
                                           gx::CallFunc::create([this, raw] { postUpgradeAnimation(raw); }),
                                           gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 1.1f * s, 1.1f)),
                                           gx::EaseSineInOut::create(gx::ScaleTo::create(0.15f, s, 1)), nullptr));
}

void KioskGraphics::postUpgradeAnimation(gx::Sprite* sprite) {
    if (!sprite) return;
    const gx::Size size = sprite->getContentSize();
    // The anchor as a point inside the sprite, which is where its position lies: a piece of 100 by
    // 80 with anchor (0.5, 0.26) gives (50, 20.8).
    const gx::Vec2 anchor(size.width * sprite->getAnchorPoint().x, size.height * sprite->getAnchorPoint().y);
    auto node = DataNode::createWithPoint(sprite->convertToWorldSpace(anchor));
    gx::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("KIOSK_UPGRADE_ANIMATION", node.get());
}

void KioskGraphics::showLevelUpHint() {
    if (!_hintHidden) return;
    _hintHidden = false;
    if (_glow) _glow->setVisible(true);
    if (_arrow) _arrow->setVisible(true);
    if (!_stand) return;
    // The pulse here and the settling tween in hideLevelUpHint() share one tag, so each stops the
    // other before it starts. Otherwise two scale tweens would pull at the stand at the same time.
    _stand->stopActionByTag(kPulseTag);
    auto* pulse = gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 1.0f)),
                             gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 0.95f)), nullptr));
    pulse->setTag(kPulseTag);
    _stand->runAction(pulse);
}

void KioskGraphics::hideLevelUpHint() {
    if (_hintHidden) return;
    _hintHidden = true;
    if (_glow) _glow->setVisible(false);
    if (_arrow) _arrow->setVisible(false);
    if (!_stand) return;
    _stand->stopActionByTag(kPulseTag);
    // The pulse can be stopped at any point between 0.95 and 1, so the stand is eased back to full
    // size and not left slightly shrunk.
    auto* settle = gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 1.0f));
    settle->setTag(kPulseTag);
    _stand->runAction(settle);
}

void KioskGraphics::update(float dt) {
    gx::Sprite::update(dt);
    if (_hintHidden) return;
    // The countdown runs in frames, weighted by the frame multiplier: with a multiplier of 1, a
    // drawn value of 30 means a star on the 30th update from then. It starts at 0, so the first
    // update after the hint first appears sends a star at once.
    _starCountdown -= FPSManager::getInstance()->getFrameMultiplier();
    if (_starCountdown <= 0) {
        showLevelupParticle();
        _starCountdown = randomIntBetween(12, 40);
    }
}

void KioskGraphics::showLevelupParticle() {
    gx::Sprite* star = gx::Sprite::createWithSpriteFrameName("kiosk_level_up_star_particle.png");
    if (!star) return;
    addChild(star, -1);
    star->setPosition(getPosition());
    star->setRotation(randomFloatBetween(-20, 20));
    star->setScale(0);
    // Two sequences run side by side on the star. This one grows it for 0.3 seconds and shrinks it
    // for 0.4; the second waits through the growth, fades over the same 0.4 seconds and then
    // removes the star, so both end at 0.7 seconds.
    star->runAction(
        gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.3f, randomFloatBetween(0.5f, 1))),
                             gx::EaseSineIn::create(gx::ScaleTo::create(0.4f, 0)), nullptr));
    star->runAction(gx::Sequence::create(gx::DelayTime::create(0.3f),
                                         gx::EaseSineIn::create(gx::FadeTo::create(0.4f, 0)), gx::RemoveSelf::create(),
                                         nullptr));
}

void KioskGraphics::pullCashRegisterHandle() {
    if (_handleBusy) return;
    _handleBusy = true;
    if (_mascotHappy) _mascotHappy->setVisible(true);
    if (_mascotNormal) _mascotNormal->setVisible(false);
    if (_mascotHolder)
        _mascotHolder->runAction(
            gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.25f, 1.0f, 1.15f)),
                                 gx::EaseSineInOut::create(gx::ScaleTo::create(0.35f, 1.0f, 1.0f)), nullptr));
    // Frame 3 is listed six times to hold the drawer open: at 0.05 seconds a frame that is 0.3
    // seconds of the 0.5 the whole list takes.
    if (_cashRegister) {
        _cashRegister->stopAllActions();
        std::vector<gx::SpriteFrame*> frames;
        auto* cache = gx::SpriteFrameCache::getInstance();
        int missing = 0;
        for (int n : {1, 2, 3, 3, 3, 3, 3, 3, 2, 1}) {
            if (auto* frame = cache->getSpriteFrameByName(formatString("kiosk_cash_register_animation_%d.png", n)))
                frames.push_back(frame);
            else
                ++missing;
        }
        // A damaged sheet plays the frames it has rather than none at all.
        if (missing > 0)
            gx::logAt(gx::LogLevel::Warning, "kiosk stand: %d of the register's 10 frames are missing, skipped",
                      missing);
        if (!frames.empty())
            _cashRegister->runAction(gx::Animate::create(gx::Animation::createWithSpriteFrames(frames, 0.05f)));
    }
    // The end of the pull is timed on this node and not on the mascot or the register, so the busy
    // flag is cleared even if one of them could not be made. One second outlasts both the 0.6
    // second stretch and the 0.5 second drawer.
    runAction(gx::Sequence::create(gx::DelayTime::create(1), gx::CallFunc::create([this] {
                                       if (_mascotHappy) _mascotHappy->setVisible(false);
                                       if (_mascotNormal) _mascotNormal->setVisible(true);
                                       _handleBusy = false;
                                   }),
                                   nullptr));
}

void KioskGraphics::addProductToCounter(const std::shared_ptr<ProductOnCounter>& product) {
    if (!product || !_stand) return;
    _stand->addChild(product.get(), 20);
    const float r1 = randomUnit();
    const float r2 = randomUnit();
    product->setPosition(42 * (2 * r1 - 1), 44 + 2 * r2);
    // The product's own scale is read before it is zeroed, as it is the size to return to: a
    // product at 0.5 overshoots to 0.55 and settles at 0.5. Products land at x from -42 to 42 and
    // y from 44 to 46 when the random values run from 0 to 1, and at z 20 they lie over the
    // stand's pieces.
    const float s = product->getScale();
    product->setScale(0);
    product->runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 1.1f * s)),
                                            gx::EaseSineInOut::create(gx::ScaleTo::create(0.25f, s)), nullptr));
}

void KioskGraphics::removeProductFromCounter(std::shared_ptr<gx::Sprite> product) {
    if (!product) return;
    // A product sold right after it arrived may still be popping in; that scale tween is stopped
    // so that it does not work against the shrinking one. The node tree holds the sprite until
    // RemoveSelf, so the caller may drop its own handle at once.
    product->stopAllActions();
    product->runAction(
        gx::Sequence::create(gx::Spawn::create(gx::EaseSineIn::create(gx::MoveTo::create(0.2f, gx::Vec2(30, 40))),
                                               gx::EaseSineIn::create(gx::ScaleTo::create(0.2f, 0)), nullptr),
                             gx::RemoveSelf::create(), nullptr));
}
