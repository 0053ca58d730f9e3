/*
 * Shows four resource stocks as numbers on plates whose width follows the text. The stocks
 * themselves live in GameData; updateAmounts reads them, resizes the plates and then places the
 * rows from left to right. Three of the resources also have an incoming count, raised when an
 * amount is announced and lowered through receive when it lands, which also pops the number and
 * redraws. The popup interface reaches the same methods by index, and sliding in or out moves the
 * whole strip between two stored positions.
 */
#include "game/level/hud/MachinePartsIndicator.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/text/Label.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/ui/widgets/NumberBackground.h"

#include <algorithm>

namespace {

// Indexed by Row, so the order must follow the enum: power, laboratory, water, smelting. It
// differs from the order on screen.
const char* const kIcons[4] = {"resPowerIcon.png", "reslaboratoryIcon.png", "resWaterIcon.png", "resSmeltingIcon.png"};
constexpr float kRowY = -21;

// Smelting is the default branch, so any row outside the three named ones reads the smelting stock
// too.
int amountOf(int row) {
    auto data = GameData::getInstance();
    switch (row) {
    case MachinePartsIndicator::Power:
        return data->getPowerAmount();
    case MachinePartsIndicator::Laboratory:
        return data->getLaboratoryAmount();
    case MachinePartsIndicator::Water:
        return data->getWaterAmount();
    default:
        return data->getSmeltingAmount();
    }
}

} // namespace

std::shared_ptr<MachinePartsIndicator> MachinePartsIndicator::create(const gx::Vec2& shownPosition,
                                                                     const gx::Vec2& hiddenPosition) {
    auto* object = new (std::nothrow) qm_node_allocator<MachinePartsIndicator>();
    if (!object) return nullptr;
    std::shared_ptr<MachinePartsIndicator> held = qm_node_allocator<MachinePartsIndicator>::wrap(object);
    object->retain();
    object->autorelease();
    held->_shownPosition = shownPosition;
    held->_hiddenPosition = hiddenPosition;
    if (!held->init()) return nullptr;
    held->setPosition(shownPosition);
    // Set to match the position above: a first animateIn then does nothing, and a first animateOut
    // slides the strip away.
    held->_shown = true;
    return held;
}

// A missing row node fails the whole strip, because updateAmounts positions the rows without
// testing them. Plate, icon and number may be missing, and each use of them is tested.
bool MachinePartsIndicator::init() {
    if (!gx::Sprite::init()) return false;
    _numberScale = 0.4f;
    _iconMargin = 20;
    _numberOffset = 50;
    for (int row = 0; row < 4; ++row) {
        auto node = qm_node_allocator<gx::Node>::hold(gx::Node::create());
        if (!node) return false;
        node->setPosition(gx::Vec2(0, kRowY));
        addChild(node);
        _rows[row] = node;
        _plates[row] = NumberBackground::create(3, 2, 100);
        if (_plates[row]) node->addChild(_plates[row].get());
        _icons[row] = QMUtils::createSpriteWithScale(kIcons[row], gx::Vec2(-20, 0), 0.4f);
        if (_icons[row]) node->addChild(_icons[row].get());
        _numbers[row] = qm_node_allocator<gx::Label>::hold(
            gx::Label::createWithBMFont("double_font.fnt", "", gx::TextHAlignment::LEFT, 0, gx::Vec2(0, 0)));
        if (_numbers[row]) {
            _numbers[row]->setPosition(gx::Vec2(-_numberOffset, 0));
            // Anchored at its right edge, 50 left of the row's origin, so longer numbers grow to
            // the left, away from the icon at -20.
            _numbers[row]->setAnchorPoint(gx::Vec2(1.0f, 0.4f));
            _numbers[row]->setScale(_numberScale);
            node->addChild(_numbers[row].get());
        }
    }
    updateAmounts();
    return true;
}

void MachinePartsIndicator::updateAmounts() {
    for (int row = 0; row < 4; ++row) {
        if (!_numbers[row] || !_plates[row]) continue;
        _numbers[row]->setString(formatString("%d", std::max(amountOf(row), 0)));
        // Half of the second total width is taken off both the number's offset and the icon's
        // margin. With a text 100 wide at scale 0.4 and a second width of 16, cap is 8 and the
        // plate gets 40 + 42 + 12 = 94. The string must be set first, since its size is measured
        // here.
        const float cap = _plates[row]->getTotalWidth().second / 2;
        _plates[row]->setWidth(_numbers[row]->getContentSize().width * _numbers[row]->getScaleX() +
                               (_numberOffset - cap) + (_iconMargin - cap));
    }
    // Left to right: power, smelting, laboratory, water; each plate grows to
    // the left of its row's origin.
    float x = 4;
    // No gap before the first plate, 20 before each later one. Total widths of 80 and 70 put the
    // first two rows at x 84 and 174. A row without a plate is passed over and takes no space.
    float gap = 0;
    for (int row : {Power, Smelting, Laboratory, Water}) {
        if (!_plates[row]) continue;
        x += _plates[row]->getTotalWidth().first + gap;
        _rows[row]->setPosition(gx::Vec2(x, kRowY));
        gap = 20;
    }
}

// The flag changes when the slide starts, not when it ends, so an animateOut halfway through is
// accepted and turns the strip round from where it is.
void MachinePartsIndicator::animateIn() {
    if (_shown) return;
    moveToPosition(_shownPosition);
    _shown = true;
}

void MachinePartsIndicator::animateOut() {
    if (!_shown) return;
    moveToPosition(_hiddenPosition);
    _shown = false;
}

void MachinePartsIndicator::moveToPosition(const gx::Vec2& position) {
    // Stops a slide still under way; otherwise two moves would pull the strip to different places
    // at once.
    stopActionByTag(kMoveTag);
    auto* move = gx::EaseSineOut::create(gx::MoveTo::create(0.2f, position));
    move->setTag(kMoveTag);
    runAction(move);
}

// The icon's position is relative to its row node, so the row does the conversion. Without an icon
// the result is the zero vector. The row must be 0 to 3, as it indexes the arrays unchecked.
gx::Vec2 MachinePartsIndicator::iconWorldPosition(int row) const {
    if (!_icons[row] || !_rows[row]) return gx::Vec2::ZERO;
    return _rows[row]->convertToWorldSpaceAR(_icons[row]->getPosition());
}

gx::Vec2 MachinePartsIndicator::getPowerIconWorldPosition() const {
    return iconWorldPosition(Power);
}
gx::Vec2 MachinePartsIndicator::getLaboratoryIconWorldPosition() const {
    return iconWorldPosition(Laboratory);
}
gx::Vec2 MachinePartsIndicator::getWaterIconWorldPosition() const {
    return iconWorldPosition(Water);
}

void MachinePartsIndicator::addIncomingPower(int amount) {
    if (amount > 0) _incomingPower += amount;
}
void MachinePartsIndicator::addIncomingLaboratory(int amount) {
    if (amount > 0) _incomingLaboratory += amount;
}
void MachinePartsIndicator::addIncomingWater(int amount) {
    if (amount > 0) _incomingWater += amount;
}

// `incoming` refers to the counter field that belongs to the row; 5 on the way less 8 received
// gives 0. The amount is not added to the shown number: updateAmounts rereads GameData, so the
// stock must be raised before this call for the number to include it.
void MachinePartsIndicator::receive(int row, int& incoming, int amount) {
    incoming = std::max(incoming - amount, 0);
    if (auto& number = _numbers[row]) {
        number->stopActionByTag(kPopTag);
        // Grows from 0.4 to 0.44 and back. Both targets are absolute, so a pop cut short by the
        // next one still ends at the normal scale.
        auto* pop = gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, _numberScale * 1.1f)),
                                         gx::EaseSineInOut::create(gx::ScaleTo::create(0.15f, _numberScale)), nullptr);
        pop->setTag(kPopTag);
        number->runAction(pop);
    }
    updateAmounts();
}

void MachinePartsIndicator::receivePower(int amount) {
    receive(Power, _incomingPower, amount);
}
void MachinePartsIndicator::receiveLaboratory(int amount) {
    receive(Laboratory, _incomingLaboratory, amount);
}
void MachinePartsIndicator::receiveWater(int amount) {
    receive(Water, _incomingWater, amount);
}

// Smelting has no incoming count and yields 0, like any unknown row.
int MachinePartsIndicator::getIncoming(int row) const {
    switch (row) {
    case Power:
        return _incomingPower;
    case Laboratory:
        return _incomingLaboratory;
    case Water:
        return _incomingWater;
    default:
        return 0;
    }
}

// Any index other than 0 and 1 means water, here and in the two methods below.
gx::Vec2 MachinePartsIndicator::partIconWorldPosition(int index) const {
    return index == 0   ? getPowerIconWorldPosition()
           : index == 1 ? getLaboratoryIconWorldPosition()
                        : getWaterIconWorldPosition();
}

void MachinePartsIndicator::addPending(int index, int amount) {
    if (index == 0)
        addIncomingPower(amount);
    else if (index == 1)
        addIncomingLaboratory(amount);
    else
        addIncomingWater(amount);
}

// Counterpart of addPending: announcing 5 and then releasing 5 brings the count back to where it
// was.
void MachinePartsIndicator::releasePending(int index, int amount) {
    if (index == 0)
        receivePower(amount);
    else if (index == 1)
        receiveLaboratory(amount);
    else
        receiveWater(amount);
}
