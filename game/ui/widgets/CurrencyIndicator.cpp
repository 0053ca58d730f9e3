#include "game/ui/widgets/CurrencyIndicator.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
#include "engine/text/Label.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/ui/widgets/DataNode.h"
#include "game/ui/widgets/NumberBackground.h"
#include "game/services/online/GameDataNew.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kNumberFont = "double_font.fnt";
const char* const kRollSound = "cashreg_counter_roll.aifc";
const char* const kRollEndSound = "cashreg_counter_roll_end.aifc";
constexpr float kNumberScale = 0.4f;
const gx::Vec2 kIconOffset(-20, 0);
const gx::Vec2 kNumberOffset(-50, 0);
const gx::Color3B kWhite(255, 255, 255);
const gx::Color3B kGold(255, 210, 0);

struct CounterLook {
    const char* icon;
    float iconScale;
};

const CounterLook kLooks[6] = {
    {"resPowerIcon.png", 0.4f}, {"resSmeltingIcon.png", 0.4f},           {"reslaboratoryIcon.png", 0.4f},
    {"resWaterIcon.png", 0.4f}, {"cash_amount_icon_currency.png", 0.7f}, {"premium_amount_icon_currency.png", 0.7f},
};

int amountOf(int counter) {
    auto data = GameData::getInstance();
    switch (counter) {
    case CurrencyIndicator::Power:
        return data->getPowerAmount();
    case CurrencyIndicator::Smelting:
        return data->getSmeltingAmount();
    case CurrencyIndicator::Laboratory:
        return data->getLaboratoryAmount();
    case CurrencyIndicator::Water:
        return data->getWaterAmount();
    case CurrencyIndicator::Cash:
        return data->getCash();
    default:
        return GameDataNew::getInstance()->getJewelCount();
    }
}

} // namespace

std::shared_ptr<CurrencyIndicator> CurrencyIndicator::create(const gx::Vec2& firstPosition,
                                                             const gx::Vec2& secondPosition,
                                                             const gx::Vec2& cornerPosition, bool resourceMode,
                                                             float gap) {
    auto indicator = qm_node_allocator<CurrencyIndicator>::create();
    if (!indicator) return nullptr;
    indicator->initWithPositions(firstPosition, secondPosition, cornerPosition, resourceMode, gap);
    return indicator;
}

CurrencyIndicator::~CurrencyIndicator() {
    stopRollSound();
}

void CurrencyIndicator::initWithPositions(const gx::Vec2& firstPosition, const gx::Vec2& secondPosition,
                                          const gx::Vec2& cornerPosition, bool resourceMode, float gap) {
    _firstPosition = firstPosition;
    _secondPosition = secondPosition;
    _cornerPosition = cornerPosition;
    _gap = gap;
    _resourceMode = resourceMode;
    _rolls[Cash].clear();
    _heldCash = 0;
    if (!resourceMode) {
        buildCounter(Cash, firstPosition, formatString("%d", amountOf(Cash)));
        _cashHome = firstPosition;
        buildCounter(Premium, secondPosition, formatString("%d", amountOf(Premium)));
        _premiumHome = secondPosition;
    } else {
        // Provisional places; updateAmounts lays the row out.
        float x = firstPosition.x;
        for (int counter : {Water, Laboratory, Smelting, Power}) {
            x -= 80;
            buildCounter(counter, gx::Vec2(x, firstPosition.y), "0");
        }
    }
    updateAmounts();
    scheduleUpdate();
}

bool CurrencyIndicator::buildCounter(int counter, const gx::Vec2& position, const std::string& text) {
    auto background = NumberBackground::create(3, 2, 100);
    if (background) {
        background->setPosition(position);
        addChild(background);
    }
    auto icon = QMUtils::createSpriteWithScale(kLooks[counter].icon, position + kIconOffset, kLooks[counter].iconScale);
    if (icon) addChild(icon);
    auto number = qm_node_allocator<gx::Label>::hold(gx::Label::createWithBMFont(kNumberFont, text));
    if (number) {
        number->setAnchorPoint(gx::Vec2(1.0f, 0.4f));
        number->setScale(kNumberScale);
        number->setPosition(position + kNumberOffset);
        addChild(number);
    }
    _backgrounds[counter] = background;
    _icons[counter] = icon;
    _numbers[counter] = number;
    _restScales[counter] = kNumberScale;
    _iconOffsets[counter] = kIconOffset;
    _numberOffsets[counter] = kNumberOffset;
    return background && icon && number;
}

int CurrencyIndicator::pendingAmount(int counter) const {
    int pending = counter == Cash ? _heldCash : counter == Premium ? _heldPremium : 0;
    for (const auto& roll : _rolls[counter]) pending += roll->integer;
    return pending;
}

void CurrencyIndicator::fitBox(int counter, float numberScale) {
    auto& background = _backgrounds[counter];
    auto& number = _numbers[counter];
    if (!background || !number) return;
    const float border = background->getTotalWidth().second / 2;
    background->setWidth(number->getContentSize().width * numberScale + (50 - border) + (20 - border));
}

void CurrencyIndicator::startRollSound() {
    if (!_rollSound) _rollSound = SoundPlayer::getInstance()->playLoopingEffect(kRollSound, 1.0f);
}

void CurrencyIndicator::updateAmounts() {
    if (!_resourceMode) {
        const int pendingCash = pendingAmount(Cash);
        if (auto& number = _numbers[Cash]) {
            gx::Color3B colour = kWhite;
            if (pendingCash >= 1) {
                // A roll still waiting for its delay keeps the number quiet.
                const bool running = std::any_of(_rolls[Cash].begin(), _rolls[Cash].end(),
                                                 [](const std::shared_ptr<DataNode>& r) { return !r->flag; });
                if (running) {
                    colour = kGold;
                    startRollSound();
                }
            }
            number->setColor(colour);
            number->setString(formatString("%d", std::max(amountOf(Cash) - pendingCash, 0)));
            fitBox(Cash, number->getScaleX());
        }
        if (auto& number = _numbers[Premium]) {
            number->setString(formatString("%d", amountOf(Premium) - _heldPremium));
            fitBox(Premium, _restScales[Premium]);
        }
        return;
    }
    float x = _firstPosition.x;
    for (int counter : {Power, Smelting, Laboratory, Water}) {
        auto& number = _numbers[counter];
        auto& background = _backgrounds[counter];
        if (!number || !background) continue;
        const int pending = pendingAmount(counter);
        if (pending >= 1) {
            number->setColor(kGold);
            startRollSound();
        } else {
            number->setColor(kWhite);
        }
        number->setString(formatString("%d", std::max(amountOf(counter) - pending, 0)));
        fitBox(counter, number->getScaleX());
        // Right-aligned boxes: each ends one gap before the next one starts.
        x += background->getTotalWidth().first * background->getScaleX() + _gap;
        const gx::Vec2 place(x, _firstPosition.y);
        background->setPosition(place);
        if (_icons[counter]) _icons[counter]->setPosition(place + kIconOffset);
        number->setPosition(place + kNumberOffset);
    }
}

void CurrencyIndicator::addRoll(int counter, int amount, float duration, float delay) {
    auto roll = DataNode::createWithInteger(amount);
    if (!roll) return;
    roll->flag = true;
    addChild(roll);
    DataNode* raw = roll.get();
    auto* started = gx::CallFunc::create([raw] { raw->flag = false; });
    auto* finished = gx::CallFunc::create([this, counter, raw] { finishRoll(counter, raw); });
    roll->runAction(gx::Sequence::create(gx::DelayTime::create(delay), started,
                                         gx::ActionTween::create(duration, "integer", static_cast<float>(amount), 0),
                                         finished, nullptr));
    _rolls[counter].push_back(roll);
}

void CurrencyIndicator::finishRoll(int counter, DataNode* roll) {
    auto& rolls = _rolls[counter];
    auto it = std::find_if(rolls.begin(), rolls.end(),
                           [roll](const std::shared_ptr<DataNode>& r) { return r.get() == roll; });
    if (it == rolls.end()) return;
    // The list's pointer keeps the node alive until its action has returned.
    std::shared_ptr<DataNode> keep = *it;
    rolls.erase(it);
    keep->removeFromParent();
    updateAmounts();
    if (rolls.empty() && _rollSound) {
        _rollSound->stop();
        _rollSound.reset();
        SoundPlayer::getInstance()->playEffect(kRollEndSound, 1.0f);
    }
    keep->retain();
    keep->autorelease();
}

void CurrencyIndicator::addCash(int amount, float duration, float delay) {
    addRoll(Cash, amount, duration, delay);
}
void CurrencyIndicator::addPower(int amount, float duration, float delay) {
    addRoll(Power, amount, duration, delay);
}
void CurrencyIndicator::addSmelting(int amount, float duration, float delay) {
    addRoll(Smelting, amount, duration, delay);
}
void CurrencyIndicator::addLaboratory(int amount, float duration, float delay) {
    addRoll(Laboratory, amount, duration, delay);
}
void CurrencyIndicator::addWater(int amount, float duration, float delay) {
    addRoll(Water, amount, duration, delay);
}

void CurrencyIndicator::addPendingCash(int amount) {
    _heldCash += amount;
}

void CurrencyIndicator::releasePendingCash(int amount) {
    _heldCash = std::max(_heldCash - amount, 0);
    updateAmounts();
    pulse(Cash);
}

void CurrencyIndicator::addPendingPremium(int amount) {
    if (amount >= 1) _heldPremium += amount;
}

void CurrencyIndicator::addPremium(int amount) {
    _heldPremium = std::max(_heldPremium - amount, 0);
    pulse(Premium);
    updateAmounts();
}

void CurrencyIndicator::pulse(int counter) {
    auto& number = _numbers[counter];
    if (!number) return;
    const float rest = _restScales[counter];
    number->stopActionByTag(kPulseTag);
    auto* bounce = gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, rest * 1.1f)),
                                        gx::EaseSineInOut::create(gx::ScaleTo::create(0.15f, rest)), nullptr);
    bounce->setTag(kPulseTag);
    number->runAction(bounce);
}

gx::Vec2 CurrencyIndicator::numberWorldPosition(int counter) const {
    const auto& number = _numbers[counter];
    return number ? convertToWorldSpace(number->getPosition()) : gx::Vec2::ZERO;
}

gx::Vec2 CurrencyIndicator::cashIconWorldPosition() const {
    return numberWorldPosition(Cash);
}
gx::Vec2 CurrencyIndicator::premiumIconWorldPosition() const {
    return numberWorldPosition(Premium);
}
gx::Vec2 CurrencyIndicator::powerIconWorldPosition() const {
    return numberWorldPosition(Power);
}
gx::Vec2 CurrencyIndicator::smeltingIconWorldPosition() const {
    return numberWorldPosition(Smelting);
}
gx::Vec2 CurrencyIndicator::laboratoryIconWorldPosition() const {
    return numberWorldPosition(Laboratory);
}
gx::Vec2 CurrencyIndicator::waterIconWorldPosition() const {
    return numberWorldPosition(Water);
}

void CurrencyIndicator::moveCounter(int counter, const gx::Vec2& backgroundTarget) {
    auto move = [](gx::Node* node, const gx::Vec2& target) {
        if (!node) return;
        node->stopActionByTag(kSlideTag);
        auto* action = gx::EaseSineOut::create(gx::MoveTo::create(0.2f, target));
        action->setTag(kSlideTag);
        node->runAction(action);
    };
    move(_backgrounds[counter].get(), backgroundTarget);
    move(_icons[counter].get(), backgroundTarget + _iconOffsets[counter]);
    move(_numbers[counter].get(), backgroundTarget + _numberOffsets[counter]);
}

void CurrencyIndicator::slideIn() {
    if (_resourceMode || !_backgrounds[Premium]) return;
    const NumberBackground& premium = *_backgrounds[Premium];
    const float premiumWidth = premium.getTotalWidth().first * premium.getScaleX();
    moveCounter(Premium, _cornerPosition);
    moveCounter(Cash, gx::Vec2(_cornerPosition.x - premiumWidth - _gap, _cornerPosition.y));
}

void CurrencyIndicator::slideOut() {
    if (_resourceMode) return;
    moveCounter(Premium, _premiumHome);
    moveCounter(Cash, _cashHome);
}

void CurrencyIndicator::stopRollSound() {
    if (!_rollSound) return;
    _rollSound->stop();
    _rollSound.reset();
}

void CurrencyIndicator::update(float) {
    for (const auto& rolls : _rolls)
        if (!rolls.empty()) {
            updateAmounts();
            return;
        }
}
