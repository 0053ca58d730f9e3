/*
 * Runs a three-reel slot machine whose outcome is settled before the handle moves. Opening draws
 * the prizes, builds each into the far end of a reel's strip and credits them; the spin just
 * reveals them. The first touch pulls the handle, and timers then ask the reels one by one to
 * stop; each reel brakes by itself and lights its lock lamp. A second touch sends the won items
 * flying, and their landing releases the amounts held as pending. Popup, reels and lamps talk
 * through plain flags read on each update. Reels and lamps advance per frame, while the timers
 * count seconds, so the two agree at about 60 frames a second.
 */
#include "game/ui/popups/SlotMachine.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/ui/widgets/NumberBackground.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::shared_ptr<gx::Sprite> frameSprite(const std::string& name) {
    return QMUtils::createSpriteFromFrame(name);
}

// Returns null when the frame is missing, so callers check before adjusting the sprite. The raw
// pointer stays good after the local shared pointer goes because the parent holds the child.
gx::Sprite* addSprite(gx::Node* parent, const std::string& frame, const gx::Vec2& position, int z = 0) {
    auto sprite = frameSprite(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    parent->addChild(sprite.get(), z);
    return sprite.get();
}

void playEffect(const char* file) {
    SoundPlayer::getInstance()->playEffect(file, 1.0f);
}

} // namespace

// ---- lights --------------------------------------------------------------------

std::shared_ptr<SlotMachineLight> SlotMachineLight::create(int kind) {
    auto* object = new (std::nothrow) qm_node_allocator<SlotMachineLight>();
    if (!object) return nullptr;
    auto held = qm_node_allocator<SlotMachineLight>::wrap(object);
    // The retain is there for the autorelease that follows: the pool later gives back exactly this
    // reference, not the one behind the held pointer.
    object->retain();
    object->autorelease();
    // The kind has to be in place before init, which picks the lock or sign pictures by it.
    held->_kind = kind;
    if (!held->init()) return nullptr;
    return held;
}

bool SlotMachineLight::init() {
    if (!gx::Node::init()) return false;
    _offSprite = frameSprite(_kind == 0 ? "slot_lock_light_off.png" : "slot_sign_light_off.png");
    _onSprite = frameSprite(_kind == 0 ? "slot_lock_light_on.png" : "slot_sign_light_on.png");
    if (_offSprite) addChild(_offSprite);
    if (_onSprite) {
        _onSprite->setVisible(false);
        addChild(_onSprite);
    }
    _lit = false;
    _fadeFrames = 0;
    scheduleUpdate();
    return true;
}

// Owners just flip _lit; the pictures follow on the next update. A lamp lights at once but goes
// out with a short afterglow: after _lit drops, the lit picture shows at opacity 127, then at 0,
// and on the third frame it is hidden.
void SlotMachineLight::update(float) {
    if (_lit) {
        if (_onSprite) {
            _onSprite->setVisible(true);
            _onSprite->setOpacity(255);
        }
        if (_offSprite) _offSprite->setVisible(false);
        _fadeFrames = 2;
        return;
    }
    if (_offSprite) _offSprite->setVisible(true);
    --_fadeFrames;
    if (_fadeFrames < 0) {
        _fadeFrames = 0;
        if (_onSprite) _onSprite->setVisible(false);
    }
    if (_onSprite) _onSprite->setOpacity(static_cast<uint8_t>(static_cast<int>(_fadeFrames * 0.5f * 255)));
}

// ---- items ---------------------------------------------------------------------

std::shared_ptr<SlotItem> SlotItem::create(const std::shared_ptr<SlotPrizeInfo>& prize) {
    auto* object = new (std::nothrow) qm_node_allocator<SlotItem>();
    if (!object) return nullptr;
    auto held = qm_node_allocator<SlotItem>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithPrize(prize)) return nullptr;
    return held;
}

bool SlotItem::initWithPrize(const std::shared_ptr<SlotPrizeInfo>& prize) {
    _prize = prize;
    return init();
}

bool SlotItem::init() {
    if (!gx::Node::init()) return false;
    buildGraphics();
    return true;
}

// Runs at creation and again for decoys whenever the strip jumps back, so it first removes what an
// earlier call added. A null prize counts as empty, which keeps it away from the branches that
// read the prize's fields.
void SlotItem::buildGraphics() {
    if (_icon) _icon->removeFromParent();
    _icon.reset();
    for (auto& node : _amountNodes) node->removeFromParent();
    _amountNodes.clear();
    const int type = _prize ? _prize->type : SlotPrizeInfo::kEmpty;
    switch (type) {
    case SlotPrizeInfo::kDecoy: {
        const float r = randomUnit();
        // Five equal chances: 0.5 falls in the third fifth and gives picture 3. The first three
        // pictures get a random tint, each channel between 155 and 255, and may be mirrored below;
        // the last two keep one fixed colour and are not flipped.
        const int object = r < 0.2f ? 1 : r < 0.4f ? 2 : r < 0.6f ? 3 : r < 0.8f ? 4 : 5;
        char name[40];
        std::snprintf(name, sizeof name, "slot_blurred_object_%d.png", object);
        _icon = frameSprite(name);
        if (!_icon) break;
        if (object <= 3) {
            const float r1 = randomUnit();
            const float r2 = randomUnit();
            const float r3 = randomUnit();
            _icon->setColor(gx::Color3B(static_cast<uint8_t>(std::lround(255 - 100 * r1)),
                                        static_cast<uint8_t>(std::lround(255 - 100 * r2)),
                                        static_cast<uint8_t>(std::lround(255 - 100 * r3))));
        } else {
            _icon->setColor(object == 4 ? gx::Color3B(255, 200, 0) : gx::Color3B(100, 255, 70));
        }
        // The order matters: the uniform scale comes first and the height is then put back to 1,
        // which leaves the picture widened as if smeared by speed.
        _icon->setScale(1.75f);
        _icon->setScaleY(1.0f);
        if (object <= 3) {
            if (randomUnit() < 0.5f) _icon->setScaleX(-_icon->getScaleX());
            if (randomUnit() < 0.5f) _icon->setScaleY(-_icon->getScaleY());
        }
        break;
    }
    case SlotPrizeInfo::kEmpty:
        _icon = frameSprite("empty_general_hud.png");
        break;
    case SlotPrizeInfo::kFirstSymbol:
        _icon = frameSprite("slot_first_object.png");
        break;
    case SlotPrizeInfo::kNoWin:
        _icon = frameSprite("slot_no_win.png");
        break;
    case SlotPrizeInfo::kZombies: {
        const auto product = ZombieInfoForProducts::create(_prize->zombieId);
        _icon = frameSprite(product ? product->headImage : "empty_general_hud.png");
        if (_icon) _icon->setScale(0.9f);
        break;
    }
    case SlotPrizeInfo::kCoins:
        _icon = frameSprite("cash_amount_icon_currency.png");
        break;
    default:
        _icon = frameSprite(_prize->partKind == 0   ? "resPowerIcon.png"
                            : _prize->partKind == 2 ? "reslaboratoryIcon.png"
                                                    : "resWaterIcon.png");
        if (_icon) _icon->setScale(0.75f);
        break;
    }
    if (_icon) {
        addChild(_icon);
        // Read after the branch has scaled the icon, so the later stretch and pulse are relative
        // to the icon's own size. It is negative for a decoy flipped vertically, and multiplying
        // by it keeps the flip.
        _baseScale = _icon->getScaleY();
    }
    // Relies on the order of the type constants: the types from kZombies upward carry an amount to
    // print.
    if (type >= SlotPrizeInfo::kZombies) {
        char text[24];
        std::snprintf(text, sizeof text, "%d", _prize->amount);
        auto label = qm_node_allocator<gx::Label>::hold(gx::Label::createWithBMFont("number_font.fnt", text));
        if (label) {
            label->setWidth(-1);
            label->setAlignment(gx::TextHAlignment::LEFT);
            label->setAnchorPoint(gx::Vec2(0.5f, 0.46f));
            label->setScale(0.7f);
            // The plate is itself scaled by 0.6, and the 1.6666666 cancels that. A label 60 wide
            // shows as 42; the plate is made 60 * 0.7 * 1.6666666 + 22, about 92, and shows as 55,
            // leaving some 13 for both margins.
            const float width = label->getContentSize().width * 0.7f * 1.6666666f + 22;
            if (auto plate = NumberBackground::create(5, 1, width)) {
                plate->setOpacityRatio(0.6f);
                plate->setScale(0.6f);
                plate->setPosition(gx::Vec2(0, -30));
                addChild(plate);
                _amountNodes.push_back(plate);
            }
            label->setPosition(gx::Vec2(0, -30));
            addChild(label);
            _amountNodes.push_back(label);
        }
    }
    // Lets the opacity set on the item in setCentreCloseness reach the icon, plate and label. It
    // is repeated on each rebuild because the children are new.
    QMUtils::setCascadeOpacityRecursive(this, true);
}

// The ratio is the reel's speed over its maximum. Up to 0.6 the icon keeps its height, then it
// grows linearly: 0.8 gives 1.15 times the base and full speed 1.3 times.
void SlotItem::setSpeedStretch(float ratio) {
    if (!_icon) return;
    _icon->setScaleY(ratio < 0.6f ? _baseScale : _baseScale + (ratio - 0.6f) * 2.5f * _baseScale * 0.3f);
}

// Takes 1 at the window's centre and 0 at one item spacing or more away. Above 0.8 the item is
// opaque; below, the ramp meets 255 at 0.8 without a jump and falls to 127 at 0. Decoys keep their
// full opacity.
void SlotItem::setCentreCloseness(float v) {
    if (!_prize || _prize->type == SlotPrizeInfo::kDecoy) return;
    const int opacity = v > 0.8f ? 255 : static_cast<int>(((v - 0.2f) * 1.25f * 0.5f + 0.625f) * 255);
    setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0, 255)));
}

void SlotItem::startPulse() {
    if (!_icon) return;
    auto* pulse = gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 1.1f * _baseScale)),
                             gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, _baseScale)), nullptr));
    // The tag lets stopPulse end this endless action without touching others on the icon.
    pulse->setTag(kPulseTag);
    _icon->runAction(pulse);
}

// Called as the item leaves its reel: the icon settles at 1.1 times its base size instead of
// stopping mid-pulse, and the glow shrinks away over the same half second.
void SlotItem::stopPulse() {
    if (_icon) {
        _icon->stopActionByTag(kPulseTag);
        _icon->runAction(gx::EaseSineInOut::create(gx::ScaleTo::create(0.5f, 1.1f * _baseScale)));
    }
    if (_glow) {
        _glow->stopAllActions();
        _glow->runAction(gx::EaseSineInOut::create(gx::ScaleTo::create(0.5f, 0)));
    }
}

// Called once the reel has locked. Types below kZombies get no glow. An empty sprite serves as
// holder: it grows past full size and settles back, while the shine inside it turns endlessly, so
// scaling and rotation run on separate nodes.
void SlotItem::showWinGlow() {
    if (!_prize || _prize->type < SlotPrizeInfo::kZombies) return;
    _glow = frameSprite("empty_general_hud.png");
    if (!_glow) return;
    _glow->setAnchorPoint(gx::Vec2::ZERO);
    _glow->setScale(0);
    addChild(_glow, -1);
    _glow->runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.7f, 1.25f)),
                                          gx::EaseSineInOut::create(gx::ScaleTo::create(0.7f, 1.0f)), nullptr));
    if (auto shine = frameSprite("gameplay_end_plutonium_shine.png")) {
        shine->setScale(1.25f);
        shine->setOpacity(63);
        shine->runAction(gx::RepeatForever::create(gx::RotateBy::create(3.0f, 360)));
        _glow->addChild(shine.get());
    }
}

// ---- rolls ---------------------------------------------------------------------

std::shared_ptr<SlotRoll> SlotRoll::create(const std::shared_ptr<SlotPrizeInfo>& prize,
                                           const std::shared_ptr<SlotMachineLight>& lockLight) {
    auto* object = new (std::nothrow) qm_node_allocator<SlotRoll>();
    if (!object) return nullptr;
    auto held = qm_node_allocator<SlotRoll>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithPrize(prize, lockLight)) return nullptr;
    return held;
}

bool SlotRoll::initWithPrize(const std::shared_ptr<SlotPrizeInfo>& prize,
                             const std::shared_ptr<SlotMachineLight>& light) {
    if (!gx::Node::init()) return false;
    _lockLight = light;
    _maxSpeed = 30;
    _acceleration = 1.5f;
    _deceleration = 0.25f;
    _minSpeed = 3;
    _strip = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    _strip->setPosition(gx::Vec2::ZERO);
    addChild(_strip);
    _itemSpacing = 90;
    const int n = static_cast<int>(randomIntBetween(8, 8));
    // With n at 8 the strip has 19 items: the first symbol between two blanks (0 to 2), a random
    // prize (3), decoys (4 to 11), random prizes (12 to 17) and the drawn prize last (18).
    for (int j = 0; j <= n + 10; ++j) {
        std::shared_ptr<SlotPrizeInfo> info;
        if (j == 0 || j == 2)
            info = SlotPrizeInfo::createOfType(SlotPrizeInfo::kEmpty);
        else if (j == 1)
            info = SlotPrizeInfo::createOfType(SlotPrizeInfo::kFirstSymbol);
        else if (j == 3 || (j >= 12 && j <= n + 9))
            info = SlotPrizeInfo::createRandom(true);
        else if (j == n + 10)
            info = prize;
        else
            info = SlotPrizeInfo::createOfType(SlotPrizeInfo::kDecoy);
        auto item = SlotItem::create(info);
        if (!item) return false;
        // The offset of one puts item 1, the first symbol, at the centre while the strip is at 0,
        // so that is what the reel shows before the spin.
        item->setPosition(gx::Vec2(0, static_cast<float>(j - 1) * _itemSpacing));
        _strip->addChild(item.get());
        _items.push_back(item);
        if (j == n + 10) _winningItem = item;
    }
    // The strip jumps from the wrap line at -810 back to -360, five whole spacings. That moves the
    // centre from item 10 to item 5; both lie among the decoys, so the loop is hard to notice.
    _wrapOffset = -4 * _itemSpacing;
    // Seconds that items beyond n = 8 would add at minimum speed and 60 frames a second: 0 for 8,
    // and 2 * 90 / 3 / 60 = 1 for 10. The popup's timers add it to later stops.
    _extraStopDelay = static_cast<float>(n - 8) * _itemSpacing / _minSpeed / 60;
    _wrapLineY = -4 * _itemSpacing - 5 * _itemSpacing;
    // The last item sits at 17 * 90 = 1530 on the strip, so the strip at -1530 brings the prize to
    // the centre. A change to the item layout must keep this in step.
    _stopY = -static_cast<float>(n + 9) * _itemSpacing;
    scheduleUpdate();
    return true;
}

void SlotRoll::update(float) {
    if (_rolling) {
        if (_speed < _maxSpeed) _speed += _acceleration;
        _speed = std::min(_speed, _maxSpeed);
        _strip->setPositionY(_strip->getPositionY() - _speed);
        const float y = _strip->getPositionY();
        if (y < _wrapLineY) {
            // A stop request waits for the wrap line, so braking starts from nearly the same place
            // each time. The strip then simply runs on, past the random items to the prize,
            // instead of jumping back.
            if (_stopRequested) {
                _rolling = false;
                _stopping = true;
            } else {
                // The overshoot past the line is carried over, so the motion stays even: -825
                // becomes -375.
                _strip->setPositionY(y - _wrapLineY + _wrapOffset);
                // The decoys draw new pictures here, so the loop does not repeat itself.
                for (auto& item : _items)
                    if (item->_prize && item->_prize->type == SlotPrizeInfo::kDecoy) item->buildGraphics();
            }
        }
    } else if (_stopping) {
        if (_speed > _minSpeed) _speed -= _deceleration;
        _speed = std::max(_speed, _minSpeed);
        _strip->setPositionY(_strip->getPositionY() - _speed);
        const float y = _strip->getPositionY();
        if (y <= _stopY) {
            _stopping = false;
            // The time for 20 units at the present speed and 60 frames a second. The sine ease
            // starts about 1.57 times faster than its average, so stretching the move to 1.5 times
            // this lets it begin at nearly the strip's own speed. At speed 23.25 the move lasts
            // about 0.02 seconds.
            const float t = 20 / (_speed * 60);
            // Queued as the last step, so the glow and the lock lamp come on when the strip is at
            // rest, after it has overshot by 20, swung back to 10 above the stop and dipped 5
            // below it.
            auto* lockStep = gx::CallFunc::create([this] {
                _locked = true;
                if (_winningItem) _winningItem->showWinGlow();
                if (_lockLight) _lockLight->_lit = true;
            });
            _strip->runAction(gx::Sequence::create(
                gx::EaseSineOut::create(gx::MoveTo::create(1.5f * t, gx::Vec2(0, y - 20))),
                gx::EaseSineInOut::create(gx::MoveTo::create(0.2f, gx::Vec2(0, _stopY + 10))),
                gx::CallFunc::create([] { playEffect("_slotmachine_slot_lock.aifc"); }),
                gx::EaseSineInOut::create(gx::MoveTo::create(0.15f, gx::Vec2(0, _stopY - 5))),
                gx::EaseSineInOut::create(gx::MoveTo::create(0.1f, gx::Vec2(0, _stopY))), lockStep, nullptr));
            _speed = 0;
        }
    }
    // After the lock, items are no longer touched here. Otherwise the stretch would overwrite the
    // winning pulse on each frame, and would also reach the won item after it has left the strip,
    // since _items still holds it.
    if (_locked) return;
    for (auto& item : _items) {
        item->setSpeedStretch(_speed / _maxSpeed);
        // Distance from the centre in item spacings, capped at one: an item 45 units off gives 0.5
        // and is drawn at opacity 207.
        const float d = std::clamp(std::fabs(item->getPositionY() + _strip->getPositionY()) / _itemSpacing, 0.0f, 1.0f);
        item->setCentreCloseness(1 - d);
    }
}

// Hands the item over once: a second call returns null, as does a reel that won nothing, whose
// item stays on the strip. The caller still has to detach the node from its parent.
std::shared_ptr<SlotItem> SlotRoll::takeWinningItem() {
    if (!_winningItem || !_winningItem->_prize || _winningItem->_prize->type == SlotPrizeInfo::kNoWin) return nullptr;
    auto item = _winningItem;
    item->stopPulse();
    _winningItem.reset();
    return item;
}

// ---- popup ---------------------------------------------------------------------

std::shared_ptr<PopupSlotMachine> PopupSlotMachine::createWithTutorialLayer(ConversationStarter tutorial) {
    auto popup = qm_node_allocator<PopupSlotMachine>::create();
    // Set after creation, so init cannot use it; animatedIn is where it is called.
    if (popup) popup->_tutorialLayer = std::move(tutorial);
    return popup;
}

PopupSlotMachine::~PopupSlotMachine() {
    // The loop has no end of its own, and the popup may go while the reels still turn.
    if (_rollingSound) _rollingSound->stop();
}

bool PopupSlotMachine::init() {
    _popupType = 13;
    _popupSize = gx::Size(880, 636);
    const bool phone = getDeviceType() == 2;
    // Outside the phone layout the scale follows the screen height against 768, so a height of
    // 1536 gives 2.
    _uiScale = phone ? getUIScale() * 0.9f : getScreenSize().height / 768.0f;
    _offset = phone ? gx::Vec2(0, -26) : gx::Vec2(0, -20);
    _titleText.clear();
    if (!PopupController::init()) return false;
    _signLights.clear();
    _prizeFlightDuration = 1.0f;

    auto machine = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    machine->setPosition(gx::Vec2(0, -60));
    _frame->addChild(machine.get());
    gx::Node* m = machine.get();
    if (auto* backdrop = addSprite(m, "slot_bg_white.png", gx::Vec2::ZERO)) {
        backdrop->setScaleX(60);
        backdrop->setScaleY(25);
        backdrop->setColor(gx::Color3B::BLACK);
    }
    addSprite(m, "slot_roll_bg_edge.png", gx::Vec2(-255, 0));
    if (auto* edge = addSprite(m, "slot_roll_bg_edge.png", gx::Vec2(255, 0))) edge->setScaleX(-1);
    if (auto* frame = addSprite(m, "slot_roll_bg.png", gx::Vec2::ZERO)) frame->setScaleX(85);
    auto window = createMaskedContainer(gx::Rect(-290, -120, 580, 240));
    if (window) {
        // The clipping window is moved under the machine at this point so that it draws above the
        // reel background and below the cover pieces added later. The reels inside show just
        // within its 580 by 240 area.
        window->removeFromParent();
        window->setPosition(gx::Vec2(0, -20));
        m->addChild(window.get());
    }
    std::array<std::shared_ptr<SlotMachineLight>, 3> lockLights;
    const float xs[3] = {-191, 0, 191};
    for (int i = 0; i < 3; ++i) {
        lockLights[i] = SlotMachineLight::create(0);
        if (!lockLights[i]) continue;
        lockLights[i]->setPosition(gx::Vec2(xs[i], -151));
        m->addChild(lockLights[i].get(), 1);
    }
    const auto prizes = drawPrizes();
    for (int i = 0; i < 3; ++i) {
        _rolls[i] = SlotRoll::create(prizes[i], lockLights[i]);
        if (_rolls[i] && window) {
            _rolls[i]->setPosition(gx::Vec2(xs[i], 0));
            window->addChild(_rolls[i].get());
        }
    }
    _leverBase = addSprite(m, "slot_lever_base.png", gx::Vec2(354, 0));
    // One picture serves both halves: anchored at its right edge and mirrored for the second, it
    // meets itself at x = 0. Added after the lever's base and before the lever, it covers the one
    // and lies under the other.
    if (auto* half = addSprite(m, "slot_bg.png", gx::Vec2::ZERO)) half->setAnchorPoint(gx::Vec2(1, 0.5f));
    if (auto* half = addSprite(m, "slot_bg.png", gx::Vec2::ZERO)) {
        half->setAnchorPoint(gx::Vec2(1, 0.5f));
        half->setScaleX(-1);
    }
    // Each row is x, y and rotation.
    const float screws[6][3] = {{-210, 111, 50}, {-175, 111, 0},  {-18, 111, 190},
                                {19, 111, 90},   {177, 111, 300}, {210, 111, 60}};
    for (const auto& s : screws)
        if (auto* screw = addSprite(m, "slot_screw.png", gx::Vec2(s[0], s[1]))) screw->setRotation(s[2]);
    // The row number picks the picture, row 0 being slot_junk_1.png, so the rows cannot be
    // reordered freely.
    const float junk[11][2] = {{-270, 130}, {-180, 88}, {0, 88},     {100, 130}, {220, 172}, {240, 150},
                               {260, 78},   {302, 153}, {-305, -95}, {90, -150}, {270, -150}};
    for (int i = 0; i < 11; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "slot_junk_%d.png", i + 1);
        addSprite(m, name, gx::Vec2(junk[i][0], junk[i][1]));
    }
    _lever = addSprite(m, "slot_lever.png", gx::Vec2(362, 40));
    if (_lever) {
        // The low anchor makes the lever turn about a point near its foot. The rest pose is stored
        // because updateLever works out each pose from it.
        _lever->setAnchorPoint(gx::Vec2(0.5f, 0.13f));
        _lever->setRotation(18);
        _leverRestPosition = _lever->getPosition();
        _leverRestRotation = _lever->getRotation();
    }
    _leverHandle = addSprite(m, "slot_lever_handle.png", gx::Vec2::ZERO);

    auto sign = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    sign->setPosition(gx::Vec2(0, 200));
    _frame->addChild(sign.get());
    _signNode = sign.get();
    _signBackgroundLeft = addSprite(_signNode, "slot_sign_bg.png", gx::Vec2::ZERO);
    if (_signBackgroundLeft) {
        _signBackgroundLeft->setAnchorPoint(gx::Vec2(1, 0.5f));
        _signBackgroundLeft->setColor(_signBackgroundColor);
    }
    _signBackgroundRight = addSprite(_signNode, "slot_sign_bg.png", gx::Vec2::ZERO);
    if (_signBackgroundRight) {
        _signBackgroundRight->setAnchorPoint(gx::Vec2(1, 0.5f));
        _signBackgroundRight->setScaleX(-1);
        _signBackgroundRight->setColor(_signBackgroundColor);
    }
    _sign = addSprite(_signNode, "slot_sign.png", gx::Vec2::ZERO);
    if (_sign) _sign->setColor(_signColor);
    // Listed clockwise from the top, since the light patterns go by index. The count of 28 divides
    // by both 4 and 2, so chase and blink close the ring without a seam.
    static const float kBulbs[28][2] = {{0, 89},     {39, 87},    {75, 82},    {113, 75},  {150, 65},  {185, 52},
                                        {214, 28},   {210, -9},   {205, -47},  {196, -81}, {157, -85}, {118, -85},
                                        {79, -85},   {39, -85},   {0, -85},    {-39, -85}, {-79, -85}, {-118, -85},
                                        {-157, -85}, {-196, -81}, {-205, -47}, {-210, -9}, {-214, 28}, {-185, 52},
                                        {-150, 65},  {-113, 75},  {-75, 82},   {-39, 87}};
    for (const auto& b : kBulbs) {
        auto bulb = SlotMachineLight::create(1);
        if (!bulb) continue;
        bulb->setPosition(gx::Vec2(b[0], b[1]));
        _signNode->addChild(bulb.get());
        _signLights.push_back(bulb);
    }
    // Gives the handle, created at the origin, its proper place before the first frame.
    updateLever();
    scheduleOnce([this](float) { turnSignOn(); }, 1.0f, "turn_sign_on");
    return true;
}

std::array<std::shared_ptr<SlotPrizeInfo>, 3> PopupSlotMachine::drawPrizes() {
    return drawSlotPrizes().prizes;
}

// Cash and machine parts go to pending counters, which claimPrizes releases when the items land.
// No such counter is supplied for zombies, and their landing releases nothing. A null prize is
// ignored.
void PopupSlotMachine::grantPrize(const std::shared_ptr<SlotPrizeInfo>& prize) {
    if (!prize) return;
    SlotPrizeCounters counters;
    counters.addPendingCash = [this](int amount) { addPendingCash(amount); };
    counters.addPendingMachineParts = [this](int amount, int kind) { addPendingMachineParts(amount, kind); };
    grantSlotPrize(*prize, counters);
}

void PopupSlotMachine::animatedIn() {
    PopupController::animatedIn();
    // The prizes are credited when the popup has opened, whether or not the handle is ever pulled.
    // The flag keeps a repeated call from crediting them twice.
    if (_prizesGranted) return;
    _prizesGranted = true;
    auto data = GameData::getInstance();
    if (!data->hasDoneFlag("jjdibdsf31")) {
        // The flag is recorded even when no tutorial starter was given, so the starter can run
        // only on the first opening.
        data->addDoneFlag("jjdibdsf31");
        if (_tutorialLayer) _tutorialLayer(25);
    }
    for (auto& roll : _rolls)
        if (roll && roll->_winningItem) grantPrize(roll->_winningItem->_prize);
}

void PopupSlotMachine::turnSignOn() {
    playEffect("_slotmachine_power_on.aifc");
    for (gx::Sprite* s : {_signBackgroundLeft, _signBackgroundRight, _sign})
        if (s) s->runAction(gx::TintTo::create(0.1f, 255, 255, 255));
    // The bulbs burn steadily for half a second, until the idle blinking takes over.
    for (auto& bulb : _signLights) bulb->_lit = true;
    scheduleOnce([this](float) { startSignIdle(); }, 0.5f, "start_sign_idle");
}

void PopupSlotMachine::startSignIdle() {
    _signIdle = true;
    _signChasing = false;
    _lightFrameCounter = 0;
    // This runs after power-on and again when the spin ends; the check leaves the handle dead the
    // second time, so a popup allows one pull.
    if (!_handlePulled) _handleEnabled = true;
    playEffect("_slotmachine_start_melody.aifc");
}

// Neither flag is set while the sign warms up or the reels turn, so touches do nothing then.
void PopupSlotMachine::touchPointBegan(const std::shared_ptr<TouchPointInfo>&) {
    if (_prizesClaimable)
        claimPrizes();
    else if (_handleEnabled)
        pullHandle();
}

void PopupSlotMachine::stopLoopSound() {
    if (_rollingSound) {
        _rollingSound->stop();
        _rollingSound.reset();
    }
}

// Stopping the old loop first means one rolling sound at a time, and the kept handle lets it be
// ended later.
void PopupSlotMachine::loopSound(const char* file, float volume) {
    stopLoopSound();
    _rollingSound = SoundPlayer::getInstance()->playLoopingEffect(file, volume);
}

// With no extra delays, stops are requested at 2, 4 and 6 seconds and claiming opens at 7. Each
// reel's extra delay pushes back what comes after it, so the gaps between the reels are kept.
void PopupSlotMachine::pullHandle() {
    playEffect("_slotmachine_lever_pull.aifc");
    _handleEnabled = false;
    _handlePulled = true;
    _signChasing = true;
    _signIdle = false;
    _lightFrameCounter = 0;
    if (_sign)
        _sign->runAction(gx::RepeatForever::create(
            gx::Sequence::create(gx::EaseSineInOut::create(gx::TintTo::create(0.15f, 255, 255, 255)),
                                 gx::EaseSineInOut::create(gx::TintTo::create(0.3f, 220, 220, 220)), nullptr)));
    animateLever();
    for (auto& roll : _rolls)
        if (roll) roll->_rolling = true;
    const float e1 = _rolls[0] ? _rolls[0]->_extraStopDelay : 0;
    const float e2 = _rolls[1] ? _rolls[1]->_extraStopDelay : 0;
    const float e3 = _rolls[2] ? _rolls[2]->_extraStopDelay : 0;
    // The timer just raises a flag; the reel acts on it at its next wrap line.
    auto stopRoll = [this](int i) {
        return [this, i](float) {
            if (_rolls[i]) _rolls[i]->_stopRequested = true;
        };
    };
    scheduleOnce([](float) { playEffect("_slotmachine_middle_melody.aifc"); }, 0.4f, "play_middle_melody");
    scheduleOnce(stopRoll(0), 2.0f, "stop_rolling_1");
    // The 0.7 seconds after a stop request match the longest run to the stop: up to 15 frames to
    // reach the wrap line and about 27 of braking, 42 frames in all. The sound thus changes about
    // when the reel comes to rest.
    scheduleOnce([this](float) { loopSound("_slotmachine_2_slots_rolling.aifc", 1.0f); }, 2.7f, "change_loop_sound_1");
    scheduleOnce(stopRoll(1), 4.0f + e1, "stop_rolling_2");
    scheduleOnce([this](float) { loopSound("_slotmachine_1_slots_rolling.aifc", 1.0f); }, 4.7f + e1,
                 "change_loop_sound_2");
    scheduleOnce(stopRoll(2), 6.0f + e1 + e2, "stop_rolling_3");
    scheduleOnce([this](float) { stopLoopSound(); }, 6.7f + e1 + e2, "stop_loop_sound");
    scheduleOnce(
        [this](float) {
            playEffect("_slotmachine_end_melody.aifc");
            startSignIdle();
            // From here a touch claims. The pulse marks the same reels whose item takeWinningItem
            // will give out.
            _prizesClaimable = true;
            for (auto& roll : _rolls)
                if (roll && roll->_winningItem && roll->_winningItem->_prize &&
                    roll->_winningItem->_prize->type != SlotPrizeInfo::kNoWin)
                    roll->_winningItem->startPulse();
        },
        7.0f + e1 + e2 + e3, "delayed_prizes_can_be_claimed");
    loopSound("_slotmachine_3_slots_rolling.aifc", 0.8f);
}

void PopupSlotMachine::claimPrizes() {
    // Cleared first, so a second touch cannot claim again while the items fly.
    _prizesClaimable = false;
    for (int k = 0; k < 3; ++k) {
        if (!_rolls[k]) continue;
        auto item = _rolls[k]->takeWinningItem();
        if (!item) continue;
        // The world position has to be read while the item still has its parent. Detaching without
        // cleanup keeps the shrinking glow and the settling icon running, and under the popup the
        // item is no longer clipped by the reel window.
        const gx::Vec2 world = item->getParent()->convertToWorldSpace(item->getPosition());
        item->removeFromParentAndCleanup(false);
        addChild(item.get(), 1000);
        const gx::Vec2 start = convertToNodeSpace(world);
        item->setPosition(start);
        const auto prize = item->_prize;
        gx::Vec2 targetWorld;
        if (prize->type == SlotPrizeInfo::kZombies) {
            // Zombies have no counter to fly to, so they leave through the bottom of the screen.
            targetWorld = gx::Vec2(getScreenSize().width * 0.5f, -200);
        } else if (prize->type == SlotPrizeInfo::kCoins) {
            targetWorld = getCashIconWorldPosition();
        } else {
            targetWorld = prize->partKind == 0   ? getMachinePartIconWorldPosition1()
                          : prize->partKind == 2 ? getMachinePartIconWorldPosition2()
                                                 : getMachinePartIconWorldPosition3();
        }
        const gx::Vec2 target = convertToNodeSpace(targetWorld);
        gx::BezierConfig bezier;
        bezier.endPosition = target;
        // Both control points lie halfway across at the starting height, so the item sets off
        // sideways and then bends towards its target. From (0, 0) to (200, 300) they are at (100,
        // 0).
        bezier.controlPoint_1 = gx::Vec2(start.x + (target.x - start.x) * 0.5f, start.y);
        bezier.controlPoint_2 = bezier.controlPoint_1;
        // The item runs the action that owns this closure; a strong pointer in it would make the
        // item keep itself alive.
        std::weak_ptr<SlotItem> flying = item;
        auto* arrive = gx::CallFunc::create([this, flying, prize] {
            playEffect("_squeezer_part_tween_complete.aifc");
            if (prize->type == SlotPrizeInfo::kCoins)
                releasePendingCash(prize->amount);
            else if (prize->type == SlotPrizeInfo::kMachineParts)
                releasePendingMachineParts(prize->amount, prize->partKind);
            if (auto node = flying.lock()) node->removeFromParent();
        });
        // The delay goes by reel, not by win: the third reel's item leaves after 0.8 seconds even
        // if the others won nothing, and lands at 1.8.
        item->runAction(gx::Sequence::create(gx::DelayTime::create(0.4f * static_cast<float>(k)),
                                             gx::EaseSineIn::create(gx::BezierTo::create(_prizeFlightDuration, bezier)),
                                             arrive, nullptr));
    }
    // Closing starts 2 seconds after the claim, 0.2 after the latest landing. A longer flight or
    // stagger must stretch this too, because the landings release the pending amounts. With
    // nothing won the popup still closes on this timer.
    scheduleOnce([this](float) { animateOut(); }, _prizeFlightDuration + 0.8f + 0.2f, "animate_out_slot_machine");
}

void PopupSlotMachine::animateLever() {
    stopActionByTag(kLeverTag);
    // Phase 0 is the lever at rest and 1 fully down: down in 0.3125 seconds, a short hold, then
    // back in 0.5. It starts from the present phase, so a restarted swing does not jump.
    auto* swing = gx::Sequence::create(
        gx::EaseSineInOut::create(gx::ActionTween::create(0.3125f, "_leverAnimationPhase", _leverAnimationPhase, 1)),
        gx::DelayTime::create(0.125f),
        gx::EaseSineInOut::create(gx::ActionTween::create(0.5f, "_leverAnimationPhase", 1, 0)), nullptr);
    swing->setTag(kLeverTag);
    runAction(swing);
}

void PopupSlotMachine::updateTweenAction(float value, const std::string& key) {
    // The tween reports by name, so this string must match the one given in animateLever; other
    // keys are ignored.
    if (key == "_leverAnimationPhase") _leverAnimationPhase = value;
}

// Computes the pose afresh from the phase, so errors do not add up. The lever looks shortened
// halfway, as if swinging towards the viewer: from rest at 18 degrees and full length it passes 90
// degrees at 0.6 of its length, and ends at 162 at full length, 90 units lower.
void PopupSlotMachine::updateLever() {
    const float p = _leverAnimationPhase;
    const float c = std::cos(std::fabs(1 - 2 * p) * static_cast<float>(M_PI) / 2);
    const float s = 1 - c;
    if (!_lever) return;
    _lever->setPosition(gx::Vec2(_leverRestPosition.x - 4 * s, _leverRestPosition.y - 90 * p));
    const float r0 = _leverRestRotation;
    _lever->setRotation(r0 + p * (180 - 2 * r0));
    _lever->setScaleY(0.6f + 0.4f * s);
    if (_leverBase) {
        _leverBase->setScaleX(1 - 0.01f * p);
        _leverBase->setScaleY(1 + 0.02f * p);
    }
    if (_leverHandle) {
        // Puts the handle on the lever's tip: 162 units from the pivot at full length, about 100
        // halfway. Rotation runs clockwise from upright, hence the 90 taken off and the minus
        // before the sine.
        const float reach = _lever->getScaleY() * 154 + 8;
        const float a = (_lever->getRotation() - 90) * static_cast<float>(M_PI) / 180;
        _leverHandle->setPosition(
            gx::Vec2(_lever->getPositionX() + reach * std::cos(a), _lever->getPositionY() - reach * std::sin(a)));
    }
}

void PopupSlotMachine::update(float dt) {
    PopupController::update(dt);
    if (_signChasing) {
        ++_lightFrameCounter;
        // One bulb in four is lit and the pattern moves one place each third frame; a bulb's
        // afterglow leaves a short trail behind it.
        if (_lightFrameCounter % 3 == 0) {
            ++_lightPhase;
            if (_lightPhase > 3) _lightPhase = 0;
            for (std::size_t i = 0; i < _signLights.size(); ++i)
                _signLights[i]->_lit = static_cast<int>(i % 4) == _lightPhase;
        }
    } else if (_signIdle) {
        ++_lightFrameCounter;
        if (_lightFrameCounter % 15 == 0) {
            // The chase may leave the phase at 2 or 3; this brings it back to 0, and from then on
            // even and odd bulbs take turns each 15 frames.
            _lightPhase = _lightPhase == 0 ? 1 : 0;
            for (std::size_t i = 0; i < _signLights.size(); ++i)
                _signLights[i]->_lit = static_cast<int>(i % 2) == _lightPhase;
        }
    }
    updateLever();
}
