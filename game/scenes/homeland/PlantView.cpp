/*
 * Builds the frame round each plant's picture and runs the gathering of its output.
 * createPlantView makes the root, lets the plant fill it through buildPicture, and finishFrame
 * then adds the glow, output, workers and header. Game data reaches a view by plant type, and new
 * output is appended to _producedItems, which cGatherOver empties as it sends the labels flying.
 * The restart of production then hangs on timed actions of the root, so releasePlantView, which
 * stops those actions, makes the game data calls itself.
 */
#include "game/scenes/homeland/PlantView.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/text/Label.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/homeland/ArsenalView.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/scenes/homeland/LabPlantView.h"
#include "game/scenes/homeland/PlantWorker.h"
#include "game/scenes/homeland/Plantflicker.h"
#include "game/scenes/homeland/PowerPlantView.h"
#include "game/scenes/homeland/SmeltingPlantView.h"
#include "game/scenes/homeland/WaterPlantView.h"
#include "game/scenes/homeland/SmeltingPlantView.h"
#include "game/scenes/homeland/WaterPlantView.h"
#include "game/scenes/kiosk/KioskCashAnimation.h"

#include <utility>

namespace {

// The table does not own the views: constructors enter them and destructors take them out. It is
// zeroed before any constructor runs, so a view made during static initialisation can already
// register.
PlantView* s_views[PlantView::kPlantCount] = {};

// Null when there is no home data or the type has no entry in it; callers must test the result.
std::shared_ptr<FactoryDataObject> factoryOf(int type) {
    const auto home = GameData::getInstance()->getHomeData();
    if (!home || type < 0 || type >= static_cast<int>(home->factories.size())) return nullptr;
    return home->factories[type];
}

} // namespace

PlantView* PlantView::forType(int type) {
    switch (type) {
    case 0:
        return Homeland_PowerPlant::getInstance();
    case 1:
        return Homeland_SmelterPlant::getInstance();
    case 2:
        return Homeland_LaboratoryPlant::getInstance();
    case 3:
        return Homeland_waterPlant::getInstance();
    case 4:
        return Homeland_WeaponsPlant::getInstance();
    default:
        return type >= 0 && type < kPlantCount ? s_views[type] : nullptr;
    }
}

void PlantView::registerWithGameData() {
    // The view is looked up on each call and not captured, so this may run before any view exists.
    GameData::setPlantPictureSource([](int type) -> GameData::PlantPicture* { return forType(type); });
}

void PlantView::registerView(PlantView* view) {
    // A later view of the same type replaces the earlier one; null and types outside the table are
    // ignored.
    if (view && view->getPlantType() >= 0 && view->getPlantType() < kPlantCount) s_views[view->getPlantType()] = view;
}

PlantView::PlantView(const Traits& traits) : _traits(traits) {
    // This works inside the constructor because registering reads only _traits, which is already
    // set; the plant class's own part does not exist yet.
    registerView(this);
}

PlantView::~PlantView() {
    // The slot is cleared only if it still holds this view, since another view of the type may
    // have taken it over.
    if (_traits.type >= 0 && _traits.type < kPlantCount && s_views[_traits.type] == this)
        s_views[_traits.type] = nullptr;
}

std::string PlantView::levelText(int level) {
    return "Lv." + std::to_string(level);
}

float PlantView::rowX(int j, int n, float spacing) {
    // The integer division n / 2 centres the row. With spacing 80, three items start at 0 - 80 and
    // stand at -80, 0 and 80; four start at 40 - 160 and stand at -120, -40, 40 and 120.
    const float first = (n % 2 == 0 ? spacing / 2 : 0) - static_cast<float>(n / 2) * spacing;
    return first + spacing * static_cast<float>(j);
}

gx::Node* PlantView::createPlantView(int level) {
    _root = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_root) return nullptr;
    // A view built twice without a release must not keep the old workers:
    // their nodes belonged to the old root.
    _workers.clear();
    buildPicture(level);
    finishFrame(level);
    return _root.get();
}

void PlantView::finishFrame(int level) {
    if (!_root) return;
    _flicker = Plantflicker::create();
    if (_flicker) _root->addChild(_flicker.get(), kFlickerZ);
    // Showing output appends to this list, so labels of an earlier picture must go first or they
    // would be counted in the new row. The flicker is made before that step because waiting output
    // starts it.
    _producedItems.clear();
    showWaitingOutput();

    GameData::ZombieList workers;
    for (const auto& zombie : GameData::getInstance()->getZombieCollection())
        if (zombie && zombie->job == _traits.type) workers.push_back(zombie);
    updateWorkerZombies(workers);

    auto title = QMUtils::createSpriteFromFrame(_traits.titleFrame);
    _title = title;
    if (title) {
        title->setPosition(_traits.titlePosition);
        title->setScale(0.8f);
        _root->addChild(title.get(), kTitleZ);
    }
    // The size is provisional, as showLevel fits the plate to the letters. It is added before the
    // label at the same z so that it lies beneath it.
    _levelPlate = ScalableBgSprite::createDarkPlate(60, 30, kLevelPlateCorner);
    if (_levelPlate) {
        _levelPlate->setOpacityRatio(kLevelPlateOpacity);
        _root->addChild(_levelPlate.get(), kTitleZ);
    }
    _levelLabel = TextContainer::createWithScale(levelText(level), 3, false, 0.55f);
    if (_levelLabel) {
        _levelLabel->setPosition(_traits.labelPosition);
        _levelLabel->setAnchorPoint(gx::Vec2(0, 0));
        _root->addChild(_levelLabel.get(), kTitleZ);
    }
    showLevel(level);
    // The level keeps its place before the info button; the title's ribbon,
    // as wide as its words make it, ends (tail included) a gap before the
    // level's plate.
    if (title && _levelLabel && _levelLabel->getLabel()) {
        // Left edge of the level, plate margin included. With the label at x 100 and its letters
        // starting at 0, the edge is 90; a ribbon ending at 95 then overlaps by 95 + 8 - 90 = 13
        // and moves 13 to the left.
        const float levelLeft = _levelLabel->getPositionX() +
                                _levelLabel->getLabel()->getBoundingBox().getMinX() * _levelLabel->getScaleX() -
                                (_levelPlate ? kLevelPlatePadX : 0);
        const float overlap = title->getBoundingBox().getMaxX() + kTitleGap - levelLeft;
        if (overlap > 0) title->setPositionX(title->getPositionX() - overlap);
    }
    // The new header nodes stand at their unshifted places, so the stored shift is copied and
    // zeroed before it is applied. Otherwise setHeaderShift would find no difference and leave
    // them there.
    const gx::Vec2 shift = _headerShift;
    _headerShift = gx::Vec2::ZERO;
    setHeaderShift(shift);
}

void PlantView::setHeaderShift(const gx::Vec2& shift) {
    // Only the difference is applied, so calls do not add up: a shift of 30 followed by one of 50
    // moves the header by 20. Before a build the shift is just remembered, and finishFrame applies
    // it.
    const gx::Vec2 by = shift - _headerShift;
    _headerShift = shift;
    for (gx::Node* node :
         {_title.get(), static_cast<gx::Node*>(_levelPlate.get()), static_cast<gx::Node*>(_levelLabel.get())})
        if (node) node->setPosition(node->getPosition() + by);
}

void PlantView::showLevel(int level) {
    if (!_levelLabel) return;
    // The text is set before the box is measured, because the plate's size and place follow from
    // the new letters.
    _levelLabel->setText(levelText(level));
    gx::Label* label = _levelLabel->getLabel();
    if (!_levelPlate || !label) return;
    // The letters' box in the room, and the plate round it.
    const gx::Rect box = label->getBoundingBox();
    const float sx = _levelLabel->getScaleX(), sy = _levelLabel->getScaleY();
    const gx::Vec2 at = _levelLabel->getPosition();
    // The box is in the label's own units, the margins in the room's. Letters of 80 by 40 at a
    // scale of 0.5 give a plate of 40 + 20 by 20 + 8, that is 60 by 28.
    const float w = box.size.width * sx + 2 * kLevelPlatePadX, h = box.size.height * sy + 2 * kLevelPlatePadY;
    _levelPlate->setSize(w, h);
    _levelPlate->setPosition(at.x + box.getMidX() * sx, at.y + box.getMidY() * sy);
}

void PlantView::showWaitingOutput() {
    showProducedResources(0);
}

void PlantView::setCurrencyIndicator(const std::shared_ptr<CurrencyIndicator>& indicator) {
    _indicator = indicator;
}

void PlantView::showProducedResources(int first) {
    if (!_root) return;
    const auto factory = factoryOf(_traits.type);
    if (!factory) return;
    // At most slots 0 to 5 are read, whatever the product count says. Labels are appended, so with
    // slots 0 and 1 already shown, a call with 2 adds only the new ones.
    for (int i = std::max(0, first); i < factory->product && i < 6; ++i) {
        const int amount = factory->result[i];
        if (amount <= 0) continue;
        auto label = KioskCashAnimation::create(amount, _traits.type);
        if (!label) continue;
        _root->addChild(label.get(), kOutputZ, kOutputTag);
        label->runAction(gx::RepeatForever::create(
            gx::Sequence::createWithTwoActions(gx::EaseSineOut::create(gx::ScaleTo::create(0.6f, 1.2f)),
                                               gx::EaseSineOut::create(gx::ScaleTo::create(1.2f, 1.0f)))));
        _producedItems.push_back(label);
    }
    // The whole row is laid out again, since one more label moves its centre.
    layoutProducedItems(80);
    if (!_producedItems.empty() && _flicker) _flicker->startFlicker();
}

void PlantView::layoutProducedItems(float spacing) {
    const int n = static_cast<int>(_producedItems.size());
    for (int j = 0; j < n; ++j) _producedItems[j]->setPositionX(rowX(j, n, spacing));
}

void PlantView::updateWorkerZombies(const GameData::ZombieList& zombies) {
    _workers.update(_root.get(), zombies);
}

int PlantView::gatheredAmount(gx::Node*) const {
    const auto factory = factoryOf(_traits.type);
    return factory ? factory->efficiency : 0;
}

gx::Vec2 PlantView::counterWorldPosition() const {
    // Without an indicator there is no target; cGatherOver tests for one before it asks.
    if (!_indicator) return gx::Vec2::ZERO;
    switch (_traits.type) {
    case 0:
        return _indicator->powerIconWorldPosition();
    case 1:
        return _indicator->smeltingIconWorldPosition();
    case 2:
        return _indicator->laboratoryIconWorldPosition();
    case 3:
        return _indicator->waterIconWorldPosition();
    default:
        return _indicator->cashIconWorldPosition();
    }
}

void PlantView::rollCounter(int amount, float delay) {
    if (!_indicator) return;
    // The cases must match those of counterWorldPosition, so that the number rises where the label
    // lands. Other types roll nothing here.
    switch (_traits.type) {
    case 0:
        _indicator->addPower(amount, 0.5f, delay);
        break;
    case 1:
        _indicator->addSmelting(amount, 0.5f, delay);
        break;
    case 2:
        _indicator->addLaboratory(amount, 0.5f, delay);
        break;
    case 3:
        _indicator->addWater(amount, 0.5f, delay);
        break;
    default:
        break;
    }
}

void PlantView::restartProduction() {
    const auto data = GameData::getInstance();
    data->startFactoryCycle(_traits.type, _traits.restartFlag != 0);
}

void PlantView::restartAfterGathering() {
    // The new cycle starts before the notice goes out, so whoever it reaches finds production
    // already running.
    restartProduction();
    GameData::getInstance()->notifyHomeChanged(0);
}

void PlantView::cGatherOver(int) {
    if (!_root) return;
    if (_flicker) _flicker->stopFlicker();
    // The layer is held weakly and may be gone; the labels then fly inside the root.
    const std::shared_ptr<gx::Node> layer = _flightLayer.lock();
    for (std::size_t i = 0; i < _producedItems.size(); ++i) {
        gx::Node* item = _producedItems[i].get();
        gx::Node* space = _root.get();
        if (layer && item->getParent()) {
            // Out of the room's window, into a layer of the room's scale
            // that nothing cuts, where it stands now.
            const gx::Vec2 world = item->getParent()->convertToWorldSpace(item->getPosition());
            // The world position has to be read before this, while the parent is still known.
            // Passing false keeps the label's running actions, and _producedItems keeps the label
            // alive while it has no parent.
            item->removeFromParentAndCleanup(false);
            layer->addChild(item, kOutputZ, kOutputTag);
            item->setPosition(layer->convertToNodeSpace(world));
            space = layer.get();
        }
        const float y = item->getPositionY();
        const float delay = 0.1f * static_cast<float>(i);
        // With no indicator the label ends its curve where it started and is then removed.
        gx::Vec2 target = item->getPosition();
        if (_indicator) {
            target = space->convertToNodeSpace(counterWorldPosition());
            // The roll begins as the label arrives: the third item waits 0.2 s, flies for 1 s, and
            // its counter starts at 1.2 s.
            rollCounter(gatheredAmount(item), 1.0f + delay);
        }
        // This must come before the flight is started, or it would stop the flight too.
        if (_traits.flyingStopsFirst) item->stopAllActions();
        gx::BezierConfig path;
        path.endPosition = target;
        // The label sets off at its own height and bends toward the counter at the end: from y 100
        // to a target at x 300, the control points are (250, 100) and (300, 120).
        path.controlPoint_1 = gx::Vec2(target.x - 50, y);
        path.controlPoint_2 = gx::Vec2(target.x, y + 20);
        item->runAction(gx::Sequence::create(gx::DelayTime::create(delay),
                                             gx::EaseSineIn::create(gx::BezierTo::create(1.0f, path)),
                                             gx::RemoveSelf::create(), nullptr));
    }
    _producedItems.clear();
    const int type = _traits.type;
    // The 2 s outlast the flights: the sixth of six labels leaves at 0.5 s and lands at 1.5 s. The
    // first call uses this view, so it must not outlive it; releasePlantView stops it along with
    // the root's other actions.
    _root->runAction(gx::Sequence::create(
        gx::DelayTime::create(2.0f), gx::CallFunc::create([this] { restartAfterGathering(); }),
        gx::DelayTime::create(1.0f),
        gx::CallFunc::create([type] { GameData::getInstance()->endFactoryGathering(type); }), nullptr));
}

void PlantView::dropPicture() {
    _root.reset();
}

void PlantView::releasePlantView() {
    _workers.clear();
    // This cuts off the delayed calls of a gathering in progress; the last two lines of this
    // method make up for them.
    if (_root) _root->stopAllActions();
    dropPicture();
    dropPlantNodes();
    _indicator.reset();
    _flightLayer.reset();
    _producedItems.clear();
    // The flicker can never start again, and nothing of the old picture
    // stays alive while the view waits for its next build.
    if (_flicker) _flicker->clearIdle();
    _flicker.reset();
    _levelLabel.reset();
    _levelPlate.reset();
    _title.reset();
    _headerShift = gx::Vec2::ZERO;
    // Both calls are made on every release, whether or not a gathering was under way. The restart
    // goes straight to the game data, without the home notice that restartAfterGathering sends.
    GameData::getInstance()->endFactoryGathering(_traits.type);
    restartProduction();
}
