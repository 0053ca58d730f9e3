/*
 * Runs one squeezing machine, from the zombies fed into it to the products that come out. A fed
 * zombie goes into the save record's ingredient lists, and the one that fills the last slot starts
 * a timed run. From then on update works in a fixed order: pump pose, progress of the current
 * product, juice column, countdown. A full column plays the ready animation and sends an event,
 * and the last product ends the run. The save record and the catalogue entry for its level are
 * shared by nearly everything here, so the entry has to be reloaded when the level changes. Tweens
 * write the pump phase, the size ratio and the boost phase by name, and the frame update turns
 * them into positions and scales.
 */
#include "game/scenes/kiosk/ZombieMachine.h"

#include "engine/actions/ActionEase.h"
#include "engine/base/Log.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/ui/widgets/NumberBackground.h"
#include "game/scenes/kiosk/KioskZombieGraphics.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/kiosk/ZombieMachineProgressBar.h"
#include "game/ui/widgets/ProgressBarController.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The presser rests at y 124 and sinks 70, so it stands at 54 when the animation phase is 1.
constexpr float kPumpRestY = 124;
constexpr float kPumpTravel = 70;
// A full column is 204 high and built from a piece counted as 20, which gives the fill a target
// scale of 10.2.
constexpr float kColumnHeight = 204;
constexpr float kColumnPiece = 20;
constexpr float kRunBarWidth = 172;
// Building, scrolling and the mission pointer start from this same height, so the bar and the
// pointer above it stay together when it changes.
constexpr float kIngredientBarY = -82;
const gx::Vec2 kProductReadyPoint(-92, 220);
// Marks a zombie picture that has not been placed in the glass yet.
constexpr int kUnplaced = 7470;

std::string decimal(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// One of the four squeeze sounds, 1..4, by its printf name.
std::string squeezeSound(const char* pattern, int n) {
    // snprintf cuts a longer name at 63 characters instead of writing past the buffer.
    char text[64];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

std::shared_ptr<gx::Sprite> frame(const char* name) {
    return QMUtils::createSpriteFromFrame(name);
}

// Returns null when the frame is missing. With a null parent the sprite is still made and
// returned, but it is neither placed nor attached, so callers can pass a container that failed to
// load without checking it first.
std::shared_ptr<gx::Sprite> child(gx::Node* parent, const std::string& name, const gx::Vec2& position) {
    auto sprite = QMUtils::createSpriteFromFrame(name);
    if (sprite && parent) {
        sprite->setPosition(position);
        parent->addChild(sprite.get());
    }
    return sprite;
}

} // namespace

// Orders count from 1, so order 1 reads entry 0 and order 38 the last one. Anything outside, such
// as 0 or 39, gets the same yellow as order 1.
gx::Color3B ZombieMachine::juiceColorForOrder(int order) {
    static const gx::Color3B kColors[38] = {
        {255, 230, 60},  {100, 180, 230}, {60, 255, 100},  {210, 100, 190}, {248, 245, 226}, {158, 210, 30},
        {130, 120, 200}, {220, 60, 50},   {240, 210, 90},  {250, 150, 50},  {250, 90, 0},    {240, 90, 80},
        {250, 150, 100}, {220, 210, 200}, {190, 100, 70},  {160, 130, 60},  {130, 190, 40},  {150, 80, 50},
        {190, 180, 160}, {220, 150, 160}, {190, 200, 160}, {240, 140, 50},  {34, 230, 150},  {226, 70, 20},
        {180, 200, 200}, {255, 166, 120}, {90, 40, 4},     {255, 200, 146}, {235, 200, 80},  {125, 190, 200},
        {110, 60, 45},   {110, 75, 145},  {194, 60, 230},  {164, 180, 52},  {134, 150, 35},  {250, 60, 110},
        {110, 130, 110}, {240, 156, 20}};
    if (order < 1 || order > 38) return {255, 230, 60};
    return kColors[order - 1];
}

// Null means that the empty frame could not be set or that no save record was found. The labels
// and the coin are moved in, so the machine shares their ownership from here on.
std::shared_ptr<ZombieMachine> ZombieMachine::create(int machineId, std::shared_ptr<TextContainer> productsLabel,
                                                     std::shared_ptr<TextContainer> coinsLabel,
                                                     std::shared_ptr<gx::Sprite> coinIcon,
                                                     std::shared_ptr<TextContainer> countdownLabel) {
    auto machine = qm_node_allocator<ZombieMachine>::create();
    if (!machine || !machine->initWithSpriteFrameName("empty_kiosk.png")) return nullptr;
    if (!machine->initWithMachineId(machineId, std::move(productsLabel), std::move(coinsLabel), std::move(coinIcon),
                                    std::move(countdownLabel)))
        return nullptr;
    return machine;
}

// Pump and ready-animation callbacks capture this, so the actions are stopped before the members
// they touch are destroyed.
ZombieMachine::~ZombieMachine() {
    stopAllActions();
    for (gx::Node* node : getChildren()) node->stopAllActions();
}

// The order matters. The save record gives the levels, the levels select the catalogue entry, and
// the entry decides what buildNodes creates. The label positions are noted first because scrolling
// later works from them, and the update calls at the end need the finished nodes.
bool ZombieMachine::initWithMachineId(int machineId, std::shared_ptr<TextContainer> productsLabel,
                                      std::shared_ptr<TextContainer> coinsLabel, std::shared_ptr<gx::Sprite> coinIcon,
                                      std::shared_ptr<TextContainer> countdownLabel) {
    setAnchorPoint(gx::Vec2::ZERO);
    scheduleUpdate();
    _machineId = machineId;
    // Ids 1 to 38 and 40 pass quietly. Another id, such as 39, is only logged and the setup goes
    // on.
    if ((machineId < 1 || machineId > 38) && machineId != 40)
        gx::logAt(gx::LogLevel::Warning, "kiosk: machine %d is not in the catalogue, it runs as machine 1", machineId);
    auto data = GameData::getInstance();
    _saveKey = data->keyForMachineId(machineId);
    _machineData = data->getMachineDataForKey(_saveKey, true);
    // Later methods use the record without checking it, so a missing one has to end the setup
    // here.
    if (!_machineData) return false;
    _machineInfo =
        MachineInfo::infoForMachineWithLevel(machineId, _machineData->level, _machineData->productUpgradeLevel);

    _productsLabel = std::move(productsLabel);
    _coinsLabel = std::move(coinsLabel);
    _coinIcon = std::move(coinIcon);
    _countdownLabel = std::move(countdownLabel);
    // The layout's own position and scale are kept as the base: setScrollPosition adds its offset
    // to the first, and updateCountdown restores the second.
    if (_countdownLabel) {
        _countdownPosition = _countdownLabel->getPosition();
        _countdownScale = _countdownLabel->getScale();
        _countdownLabel->setVisible(false);
    }
    if (_coinsLabel) {
        _coinsLabelPosition = _coinsLabel->getPosition();
        _coinsLabel->setVisible(false);
    }
    // Comes after the coin count's block because it reads the position noted there.
    if (_coinIcon) {
        _coinIconPosition = _coinIcon->getPosition();
        // The coin stands beside the coin count on its plate, at whichever
        // height the layout put the count.
        if (_coinsLabel) _coinIconPosition.y = _coinsLabelPosition.y;
        _coinIcon->setPosition(_coinIconPosition);
        _coinIcon->setVisible(false);
    }
    if (_productsLabel) {
        // The text is shifted 40 to the right and anchored at its left edge, so longer numbers
        // grow away from the product on the stand. The position is noted after the shift, not
        // before.
        _productsLabel->setPosition(_productsLabel->getPosition() + gx::Vec2(40, 0));
        _productsLabel->setAnchorPoint(gx::Vec2(0, 0.4f));
        _productsLabelPosition = _productsLabel->getPosition();
        _productsLabel->setVisible(!interfaceHidden());
    }

    // Chosen before buildNodes, which tints the column pieces with it.
    _juiceColor = juiceColorForOrder(_machineInfo->orderIndex);
    buildNodes();
    // Restores the boost from the record. It has to be set before renewTimeFactors, which reads it
    // to choose the current pace.
    _boosted = _machineData->boosted;
    renewTimeFactors();
    updateBoughtLook();
    updateIngredientBar();
    updateLabels();
    updateZombiesInGlass();

    // The boost tint pulses for the machine's whole life.
    auto up = gx::EaseSineInOut::create(gx::ActionTween::create(0.5f, "_boostGraphicsPhase", 0, 1));
    // The tween name has to match a key in updateTweenAction exactly, otherwise the phase stays
    // where it is.
    auto down = gx::EaseSineInOut::create(gx::ActionTween::create(0.5f, "_boostGraphicsPhase", 1, 0));
    runAction(gx::RepeatForever::create(gx::Sequence::create(up, down, nullptr)));
    return true;
}

// What hangs under _body disappears with it while the machine is not bought. The stand, the bottom
// and the product stand are children of the machine itself, so updateBoughtLook has to switch
// those separately.
void ZombieMachine::buildNodes() {
    _shine = child(this, "product_ready_shine.png", kProductReadyPoint);
    if (_shine) _shine->setScale(0);
    _notBoughtContainer = child(this, "empty_kiosk.png", gx::Vec2::ZERO);
    _notBoughtPicture = child(_notBoughtContainer.get(), "machine_not_bought.png", gx::Vec2(0, -36));
    _materialsPicture = child(_notBoughtContainer.get(), "machine_not_bought_materials.png", gx::Vec2(0, -4));
    _body = child(this, "empty_kiosk.png", gx::Vec2::ZERO);
    _starContainer = child(_body.get(), "empty_kiosk.png", gx::Vec2(0, 290));
    // A negative maximum level counts as zero and leaves the row empty.
    const int stars = std::max(0, _machineInfo->maxLevel);
    for (int i = 0; i < stars; ++i) {
        // Centres the row and rounds up to whole units: five stars stand at -26, -13, 0, 13 and
        // 26, four at -19, -6, 7 and 20.
        const gx::Vec2 at(std::ceil(13.0f * i - 13.0f * (stars - 1) / 2), 0);
        auto empty = child(_starContainer.get(), "machine_upgrade_star_empty.png", at);
        auto full = child(_starContainer.get(), "machine_upgrade_star_full.png", at);
        for (auto* star : {empty.get(), full.get()})
            if (star) star->setScale(0.8f);
        // Missing pictures are pushed as null too, so that a star's index keeps matching its
        // level. updateStars and getFullStar rely on that.
        _emptyStars.push_back(empty);
        _fullStars.push_back(full);
    }
    _stand = child(this, "machine_stand_1.png", gx::Vec2(0, -36));
    _bottom = child(this, "machine_bottom_1.png", gx::Vec2(0, -7));
    _glassContents = child(this, "empty_kiosk.png", gx::Vec2::ZERO);
    _splashContainer = child(this, "empty_kiosk.png", gx::Vec2::ZERO);
    _presser = child(_body.get(), "machine_pump_presser_1.png", gx::Vec2(0, kPumpRestY));
    _pumpBar = child(_body.get(), "machine_pump_bar_1.png", gx::Vec2(0, 128));
    // Anchored at its top edge, so stretching the bar lengthens it downwards to follow the
    // presser.
    if (_pumpBar) _pumpBar->setAnchorPoint(gx::Vec2(0.5f, 1));
    _glass = child(_body.get(), "machine_glass_1.png", gx::Vec2(0, 128));
    if (_glass) _glass->setAnchorPoint(gx::Vec2(0.5f, 1));
    _top = child(_body.get(), "machine_top_1.png", gx::Vec2(0, 134));
    _productStandContainer = child(this, "empty_kiosk.png", gx::Vec2(0, 145));
    _productStand = child(_productStandContainer.get(), "machine_product_stand.png", gx::Vec2::ZERO);
    if (_productStand) _productStand->setAnchorPoint(gx::Vec2(0.48571429f, 0.16363636f));
    _columnContainer = child(_body.get(), "empty_kiosk.png", gx::Vec2(-90, -12));
    _columnBackground = child(_columnContainer.get(), "machine_product_progress_bg.png", gx::Vec2::ZERO);
    if (_columnBackground) {
        _columnBackground->setAnchorPoint(gx::Vec2(0.5f, 0));
        _columnBackground->setScale(1.3f, 12);
    }
    // The fill is anchored at its base and therefore grows upwards when scaled. The top piece is
    // not stretched with it; updateColumn moves it to the fill's upper end.
    _columnFill = child(_columnContainer.get(), "machine_product_progress_piece.png", gx::Vec2::ZERO);
    _columnTop = child(_columnContainer.get(), "machine_product_progress_piece_top.png", gx::Vec2::ZERO);
    for (auto* piece : {_columnFill.get(), _columnTop.get()}) {
        if (!piece) continue;
        piece->setAnchorPoint(gx::Vec2(0.5f, 0));
        piece->setColor(_juiceColor);
        piece->setScaleX(0.8f);
    }
    if (_columnFill) _columnFill->setScaleY(0);
    _columnFrame = child(_columnContainer.get(), "machine_product_progress.png", gx::Vec2::ZERO);
    if (_columnFrame) _columnFrame->setAnchorPoint(gx::Vec2(0.37333333f, 0.17f));
    _productPumpIcon = child(_columnContainer.get(), "squeezer_product_pump.png", gx::Vec2(0, 218));
    if (_productPumpIcon) _productPumpIcon->setAnchorPoint(gx::Vec2(0.5f, 0.13414635f));
    // Plates behind the product count (from the product on the stand to the
    // right) and the coin count (centred under the count and its coin).
    _productsBackground = NumberBackground::create(6, 0, 90);
    if (_productsBackground && _body) {
        _productsBackground->setPosition(0, 200);
        _productsBackground->setOpacityRatio(0.6f);
        _body->addChild(_productsBackground.get(), -1);
    }
    // Remembered because setScrollPosition computes the plate's height from this base each time,
    // instead of adding to the current height.
    _coinsBackgroundY = DebugVariables::getInstance()->kioskLayoutMode == 1 ? 288.0f : -110.0f;
    _coinsBackground = NumberBackground::create(6, 1, 90);
    if (_coinsBackground && _body) {
        _coinsBackground->setPosition(0, _coinsBackgroundY);
        _coinsBackground->setOpacityRatio(0.6f);
        _body->addChild(_coinsBackground.get());
    }
    buildRunBar();

    const int kinds[3] = {_machineInfo->ingredientZombieIds[0], _machineInfo->ingredientZombieIds[1],
                          _machineInfo->ingredientZombieIds[2]};
    std::vector<int> used;
    // Collects the slots that name a zombie and need at least one. With slots 0 and 2 in use the
    // icons stand at -30 and 30, yet they are stored under 0 and 2, with slot 1 left null.
    for (int i = 0; i < 3; ++i)
        if (kinds[i] > 0 && _machineInfo->zombiesNeeded[i] > 0) used.push_back(i);
    static const float kOne[] = {0}, kTwo[] = {-30, 30}, kThree[] = {-44, 0, 44};
    const float* xs = used.size() >= 3 ? kThree : used.size() == 2 ? kTwo : kOne;
    // Three entries whatever the recipe, since updateZombiesInGlass looks icons up by ingredient
    // slot.
    _ingredientIcons.assign(3, nullptr);
    for (size_t i = 0; i < used.size() && i < 3; ++i) {
        // An unknown zombie or one without a machine icon falls back to the picture of zombie 1.
        const auto look = ZombieInfoForProducts::create(kinds[used[i]]);
        const std::string image =
            look && !look->machineIcon.empty() ? look->machineIcon : std::string("zombie_icon_1_on_machine.png");
        auto icon = child(this, image, gx::Vec2(xs[i], 60));
        _ingredientIcons[used[i]] = icon;
    }

    _ingredientBar = ZombieMachineProgressBar::create(kinds[0], kinds[1], kinds[2], _machineInfo->zombiesNeeded[0],
                                                      _machineInfo->zombiesNeeded[1], _machineInfo->zombiesNeeded[2]);
    if (_ingredientBar && _body) {
        _ingredientBar->setPosition(0, kIngredientBarY);
        _body->addChild(_ingredientBar.get());
    }
    _upgradeButtonContainer = child(_body.get(), "empty_kiosk.png", gx::Vec2(50, 250));
    _upgradeButton = child(_upgradeButtonContainer.get(), "machine_upgrade_button.png", gx::Vec2::ZERO);
    _missionPointer = child(this, "mission_pointer_icon_kiosk.png", gx::Vec2::ZERO);
    if (_missionPointer) {
        // Stays hidden until showMissionPointer finds a reason to show it; the rocking runs on
        // regardless.
        _missionPointer->setVisible(false);
        auto left = gx::EaseSineInOut::create(gx::RotateTo::create(0.6f, -6));
        auto right = gx::EaseSineInOut::create(gx::RotateTo::create(0.6f, 6));
        _missionPointer->runAction(gx::RepeatForever::create(gx::Sequence::create(left, right, nullptr)));
    }
}

// Puts together the trough from two end pieces and a stretched slice, then the fill that a
// controller resizes. If a fill picture is missing, the trough remains without a fill and
// _runBarFill is not set, which updateCountdown checks for.
void ZombieMachine::buildRunBar() {
    auto bar = QMUtils::createSpriteFromFrame("empty_kiosk.png");
    if (!bar || !_body) return;
    _runBar = bar;
    _runBar->setPosition(0, -60);
    _body->addChild(_runBar.get());
    // The ends stand at -86 and 86. The right one is the left picture mirrored around the same
    // off-centre anchor, so both reach into the trough equally.
    for (float side : {-1.0f, 1.0f}) {
        auto end = child(_runBar.get(), "squeezer_progressbar_bg_border.png", gx::Vec2(side * kRunBarWidth / 2, 0));
        if (!end) continue;
        end->setAnchorPoint(gx::Vec2(0.125f, 0.5f));
        if (side > 0) end->setScaleX(-1);
    }
    auto slice = child(_runBar.get(), "squeezer_progressbar_bg_slice.png", gx::Vec2::ZERO);
    if (slice) slice->setScaleX((kRunBarWidth - 28) / 10);
    auto info = std::make_shared<ProgressBarInfo>();
    info->endWidth = 7;
    info->sliceWidth = 10;
    // The fill is 168 wide against the trough's 172, which leaves 2 units at either end when it is
    // centred.
    info->barWidth = 168;
    info->leftEndSprite = frame("squeezer_progressbar_border.png");
    info->rightEndSprite = frame("squeezer_progressbar_border.png");
    info->sliceSprite = frame("squeezer_progressbar_slice.png");
    auto fill = QMUtils::createSpriteFromFrame("empty_kiosk.png");
    if (!fill || !info->leftEndSprite || !info->rightEndSprite || !info->sliceSprite) return;
    // The controller lays its pieces out centred on its parent, so the fill
    // stays at the trough's middle and runs from its left end.
    fill->setPosition(0, 0);
    _runBar->addChild(fill.get());
    for (const auto& end : {info->leftEndSprite, info->rightEndSprite}) end->setAnchorPoint(gx::Vec2(0.21875f, 0.5f));
    info->sliceSprite->setAnchorPoint(gx::Vec2(0, 0.5f));
    for (const auto& piece : {info->sliceSprite, info->leftEndSprite, info->rightEndSprite})
        fill->addChild(piece.get());
    _runBarFill = ProgressBarController::create(info);
    if (_runBarFill) {
        fill->addChild(_runBarFill.get());
        _runBarFill->setBarWidthRatio(1);
    }
    _runBar->setVisible(false);
}

// Receives the values of the ActionTweens started in this class, matched by name. A key that is
// not listed is dropped without a message, so a new tweened field needs a branch here.
void ZombieMachine::updateTweenAction(float value, const std::string& key) {
    if (key == "_boostGraphicsPhase")
        _boostGraphicsPhase = value;
    else if (key == "_machineSizeRatio")
        _machineSizeRatio = value;
    else if (key == "_animationPhase")
        _animationPhase = value;
}

// ---- Feeding and runs ----

std::vector<std::shared_ptr<ZombieDataObject>>* ZombieMachine::listForIngredient(int index) const {
    // Hands out the record's own list rather than a copy, so a push through this pointer changes
    // the save data. Any index other than 0 or 1 gives the third list.
    switch (index) {
    case 0:
        return &_machineData->fedZombies1;
    case 1:
        return &_machineData->fedZombies2;
    default:
        return &_machineData->fedZombies3;
    }
}

// A slot that needs zero zombies counts as filled while its list is empty. With needs of 2, 1 and
// 0, the machine is full at 2 and 1 zombies.
bool ZombieMachine::isFull() const {
    for (int i = 0; i < 3; ++i)
        if (static_cast<int>(listForIngredient(i)->size()) < _machineInfo->zombiesNeeded[i]) return false;
    return true;
}

// Looks at kind and free room only. Whether the machine is bought or already running is checked by
// addZombie, so a true answer here does not promise that the zombie will be accepted.
bool ZombieMachine::takesKind(int zombieKind) const {
    for (int i = 0; i < 3; ++i)
        if (_machineInfo->ingredientZombieIds[i] == zombieKind &&
            static_cast<int>(listForIngredient(i)->size()) < _machineInfo->zombiesNeeded[i])
            return true;
    return false;
}

// Returns false and changes nothing when the machine is full, not bought, running or has no room
// for this kind. When two slots want the same kind, the lower one is filled first.
bool ZombieMachine::addZombie(int zombieKind) {
    if (isFull() || !_machineData->bought || _machineData->producing) return false;
    int taken = -1;
    for (int i = 0; i < 3 && taken < 0; ++i)
        if (_machineInfo->ingredientZombieIds[i] == zombieKind &&
            static_cast<int>(listForIngredient(i)->size()) < _machineInfo->zombiesNeeded[i])
            taken = i;
    if (taken < 0) return false;
    auto zombie = std::make_shared<ZombieDataObject>();
    zombie->zombieKind = zombieKind;
    listForIngredient(taken)->push_back(zombie);
    // The zombie that fills the last slot starts the run. In the other case the record is saved
    // here, so a partly fed machine keeps its zombies.
    if (isFull())
        startProduction();
    else
        saveMachineData();
    updateZombiesInGlass();
    updateIngredientBar();
    // While a rest movement is under way _pumpRunning is already true. It is left alone, because
    // its closing callback calls tryToStartPumpAnimation itself.
    if (!_pumpRunning) tryToStartPumpAnimation();
    // Asks again for the same pointer, since the feeding pointer (type 2) has to go once a run has
    // started.
    showMissionPointer(_missionPointerType);
    return true;
}

// The record is handed to GameData before updateLabels, because the labels choose their number and
// colour from the producing flag. The start lock is then counted down in update.
void ZombieMachine::startProduction() {
    GameData::getInstance()->startMachineProduction(*_machineData);
    updateLabels();
    playMachineSound("menu_upgrade-1.aifc", 1.0f);
    _startLockTime = kStartLockFrames;
}

void ZombieMachine::finishProduction() {
    if (!_machineData->producing) return;
    // When a run ends with products outstanding, the column is sent to the top so that
    // updateColumn can still play the ready animation. After a normal last product this is skipped
    // and the column stays empty.
    if (_machineData->productsMade < _machineInfo->productsPerRun) _productProgress = kProductProgressMax;
    GameData::getInstance()->finishMachineProduction(*_machineData);
    // The flag is dropped before renewTimeFactors, and that comes before resetPumpAnimation, which
    // takes its duration from the renewed factor.
    _boosted = false;
    clearBoostTint();
    renewTimeFactors();
    // updateZombiesInGlass only adds pictures, so the old ones have to be cleared before it
    // rebuilds the glass from the record.
    clearZombiesInGlass();
    updateZombiesInGlass();
    updateIngredientBar();
    resetPumpAnimation(false);
    showMissionPointer(_missionPointerType);
}

bool ZombieMachine::isProducing() const {
    return _machineData->producing;
}

// With 10 products a run and 3 made this gives 7; a machine at rest gives 0.
int ZombieMachine::getRemainingProducts() const {
    return _machineData->producing ? _machineInfo->productsPerRun - _machineData->productsMade : 0;
}

// Changes the record in memory and nothing else: saving, the labels and the end of the run are
// left to others.
void ZombieMachine::addProducedProducts(int count) {
    _machineData->productsMade += count;
}

// Adds a whole run's yield to the stored total, whatever productsMade says, so a second call for
// the same run would count it twice.
int ZombieMachine::countProductsMade() {
    auto& store = QMNSUD::getInstance();
    QMNSUD::setInteger(store, "productNum", QMNSUD::getInteger(store, "productNum") + _machineInfo->productsPerRun);
    return _machineInfo->productsPerRun;
}

// Sets this object's flag, not the one in the record. A pump cycle already under way keeps its
// length; the new factor takes effect when the next one starts.
void ZombieMachine::setBoosted() {
    _boosted = true;
    renewTimeFactors();
}

// Keeps the unboosted pace beside the current one. Both are computed values, so they go stale when
// a level or the boost flag changes without a call to this.
void ZombieMachine::renewTimeFactors() {
    const int level = _machineData->level, second = _machineData->productUpgradeLevel;
    _normalTimeFactor = MachineInfo::productionTimeFactor(_machineId, level, second, false);
    _timeFactor = MachineInfo::productionTimeFactor(_machineId, level, second, _boosted);
}

int ZombieMachine::getLevel() const {
    return _machineData->level;
}

int ZombieMachine::getMaxLevel() const {
    return _machineInfo->maxLevel;
}

int ZombieMachine::getBuildPlayerLevel() const {
    return _machineInfo->buildPlayerLevel;
}

void ZombieMachine::saveMachineData() {
    (void)GameData::getInstance()->saveMachineData(*_machineData);
}

// The price depends on the level as well as on the type, because the two together select the
// product whose price is read.
int ZombieMachine::salePrice() const {
    const int product = ProductsInfo::productIdForProductType(_machineData->productType, _machineData->level);
    return ProductsInfo::createWithProductId(product)->salePrice;
}

void ZombieMachine::refreshAfterPurchase() {
    _machineInfo =
        MachineInfo::infoForMachineWithLevel(_machineId, _machineData->level, _machineData->productUpgradeLevel);
    updateBoughtLook();
    showMissionPointer(_missionPointerType);
}

// The catalogue entry is replaced first, as the ingredient needs, the yield and the size that the
// following calls display are read from it.
void ZombieMachine::refreshAfterUpgrade() {
    _machineInfo =
        MachineInfo::infoForMachineWithLevel(_machineId, _machineData->level, _machineData->productUpgradeLevel);
    updateBoughtLook();
    updateIngredientBar();
    updateLabels();
    updateStars();
    updateSizeRatio();
}

void ZombieMachine::refreshBoughtLook() {
    updateBoughtLook();
}

// ---- Per frame ----

void ZombieMachine::update(float) {
    const float factor = FPSManager::getInstance()->getFrameMultiplier();
    // Counted in frames scaled by the frame multiplier, and held at zero instead of running below
    // it.
    if (_startLockTime > 0) _startLockTime = std::max(0.0f, _startLockTime - factor);
    if (_boosted) applyBoostTint();
    if (_shineTime > 0) {
        _shineTime -= factor;
        if (_shineTime <= 0) hideProductReadyShine();
    }

    // Keeps the pump loop alive. An idle machine passes through a short rest movement again and
    // again, and the callback at its end starts pumping as soon as a run is on.
    if (!_pumpRunning) resetPumpAnimation(false);
    // Holds the phase between 0 and 1, so the presser stays between 124 and 54 whatever the tween
    // delivers.
    _animationPhase = std::clamp(_animationPhase, 0.0f, 1.0f);
    updatePumpGraphics();

    // Progress comes before the column, which uses it as its target in the same frame.
    updateProductProgress();
    updateColumn();
    updateCountdown();
    // The size tween writes just the ratio, so the parts have to be laid out again here while it
    // moves.
    if (_sizeTweened) layoutForSizeRatio();
}

// Derives the presser, the bar and the zombies' room from the phase alone. At phase 0 the presser
// is at 124 and the bar's scale is 4 / 64, or 0.0625; at phase 1 they are 54 and 74 / 64, about
// 1.16. The room for the zombies shrinks from 118 to 48.
void ZombieMachine::updatePumpGraphics() {
    const float presserY = kPumpRestY - kPumpTravel * _animationPhase;
    if (_presser) _presser->setPositionY(presserY);
    if (_pumpBar) _pumpBar->setScaleY((_pumpBar->getPositionY() - presserY) / 64);
    const float room = presserY - 6;
    if (isVisible()) {
        for (const auto& zombie : _allZombies) zombie->setAvailableHeight(room);
    } else if (!_allZombies.empty()) {
        // updateProductProgress waits for the front zombie to be squeezed, even when the machine
        // is scrolled out of view. That one zombie therefore keeps receiving its height, while the
        // others are skipped.
        _allZombies.front()->setAvailableHeight(room);
    }
    // The glass wobbles against the pump's movement.
    const float move = _lastPresserY - presserY;
    // Reacts to changes in the pump's speed, not to the speed itself, so steady movement lets the
    // stand settle upright. Starting from rest, a first move of 2 gives a change of -2, a velocity
    // of -0.1 and a tilt of -2 degrees. The clamp limits the tilt to 20 degrees either way.
    _lastPresserY = presserY;
    const float change = _lastPumpMove - move;
    _lastPumpMove = move;
    _wobbleVelocity = 0.05f * (change - _wobble) + 0.95f * _wobbleVelocity;
    _wobble = std::clamp(_wobble + _wobbleVelocity, -1.0f, 1.0f);
    if (_productStandContainer) _productStandContainer->setRotation(20 * _wobble);

    // Plays once as the phase rises past 0.5 and is armed again below 0.45. The gap keeps a phase
    // hovering around the middle from repeating the sound. The upward sound below mirrors this,
    // with 0.55 as its arming point.
    if (_animationPhase > 0.5f && _squeezeDownArmed) {
        _squeezeDownArmed = false;
        const float r = randomUnit();
        const int n = r < 0.25f ? 1 : r < 0.5f ? 2 : r < 0.75f ? 3 : 4;
        playMachineSound(squeezeSound("juice_squeeze_0%d-1.aifc", n), 0.1f + 0.2f * randomUnit());
    } else if (_animationPhase < 0.45f) {
        _squeezeDownArmed = true;
    }
    if (_animationPhase < 0.5f && _squeezeUpArmed) {
        _squeezeUpArmed = false;
        const float r = randomUnit();
        const int n = r < 0.25f ? 1 : r < 0.5f ? 2 : r < 0.75f ? 3 : 4;
        playMachineSound(squeezeSound("juice_squeeze_0%d-2.aifc", n), 0.25f + 0.1f * randomUnit());
    } else if (_animationPhase > 0.55f) {
        _squeezeUpArmed = true;
    }
}

// Turns the time since the start into the share of the current product. With 60 seconds for 6
// products each takes 10, so at 25 seconds with 2 made the share is (25 - 20) / 10, half a column.
// When more time has passed than products were made, the share stays at 1 and the overdue products
// come out one after another.
void ZombieMachine::updateProductProgress() {
    if (!_machineData->producing || _allZombies.empty()) return;
    // The column waits until the front zombie has been squeezed, so juice does not rise before the
    // first press.
    if (!_allZombies.front()->wasSqueezed()) return;
    const int total = std::max(1, _machineInfo->runSeconds);
    const float perProduct = static_cast<float>(total) / std::max(1, _machineInfo->productsPerRun);
    // Whole seconds, held between 0 and the run's length. A clock that stands before the start
    // counts as no time passed.
    const double since = std::floor(getCurrentTime() - _machineData->productionStart);
    const float elapsed = static_cast<float>(std::clamp(since, 0.0, static_cast<double>(total)));
    const float progress = std::clamp((elapsed - perProduct * _machineData->productsMade) / perProduct, 0.0f, 1.0f);
    _productProgress = static_cast<int>(std::ceil(kProductProgressMax * progress));
    for (int i = 0; i < 3; ++i) addJuiceSplashToGlass();
}

// Follows the target like a damped spring, mixing 0.3 of the distance with 0.7 of the last
// velocity. From empty towards 10.2 it moves 3.06 in the first frame and about 4.28 in the second.
// On reaching the full scale it stops dead, so it cannot swing past the top.
void ZombieMachine::updateColumn() {
    const float target = static_cast<float>(_productProgress) / kProductProgressMax * kColumnHeight / kColumnPiece;
    _columnVelocity = 0.3f * (target - _columnScale) + 0.7f * _columnVelocity;
    _columnScale = std::max(0.0f, _columnScale + _columnVelocity);
    if (_columnScale >= kColumnFullScale) {
        _columnScale = kColumnFullScale;
        _columnVelocity = 0;
    }
    if (_columnFill) _columnFill->setScaleY(_columnScale);
    if (_columnTop && _columnFill)
        _columnTop->setPositionY(_columnFill->getPositionY() + _columnFill->getContentSize().height * _columnScale);

    // Both are needed: the column must look full and the product must be complete. Until then the
    // ready sequence does not begin.
    if (_columnScale < kColumnFullScale || _productProgress != kProductProgressMax) return;
    ++_readyFrameCount;
    if (_readyFrameCount == 1) showProductReadyAnimation();
    // Fades the juice out over eight frames: the fourth gives 127, and from the eighth on it is 0.
    const auto fade = static_cast<uint8_t>(std::max(0.0f, 255 * (1 - _readyFrameCount / 8.0f)));
    for (auto* piece : {_columnFill.get(), _columnTop.get()})
        if (piece) piece->setOpacity(fade);
    if (_readyFrameCount < kReadyFrames) return;

    // The column is emptied before the event goes out, so the handler and finishProduction meet a
    // state ready for the next product.
    _readyFrameCount = 0;
    _productProgress = 0;
    _columnScale = 0;
    _columnVelocity = 0;
    for (auto* piece : {_columnFill.get(), _columnTop.get()})
        if (piece) piece->setOpacity(255);
    if (_columnFill) _columnFill->setScaleY(0);
    if (_machineData->productsMade < _machineInfo->productsPerRun) {
        // The kiosk's handler raises products made before this returns.
        QMUtils::dispatchCustomEvent("PRODUCT_READY" + decimal(_machineId), this);
    }
    // Tested after the event because the count may have just reached the yield. The labels come
    // last and so show the new count, or the idle numbers once the run is over.
    if (_machineData->productsMade >= _machineInfo->productsPerRun) finishProduction();
    updateLabels();
}

void ZombieMachine::updateCountdown() {
    if (!_machineData->producing) {
        if (_runBar) _runBar->setVisible(false);
        if (_countdownLabel) _countdownLabel->setVisible(false);
        return;
    }
    const float total = static_cast<float>(std::max(1, _machineInfo->runSeconds));
    // Uses fractions of a second, unlike updateProductProgress, so the bar shrinks smoothly.
    const float elapsed = std::clamp(static_cast<float>(getCurrentTime() - _machineData->productionStart), 0.0f, total);
    const float remaining = total - elapsed;
    // The clamp above already keeps the remaining time at zero or more, so in practice the hidden
    // interface decides.
    const bool show = remaining >= 0 && !interfaceHidden();
    if (_countdownLabel) {
        _countdownLabel->setVisible(show);
        if (_boosted) {
            _countdownLabel->setTextColor(gx::Color3B(255, 200, 0));
            _countdownLabel->setText(TextManager::getInstance()->getText("TEXT_MACHINE_TURBO_MODE"));
        } else {
            _countdownLabel->setTextColor(gx::Color3B(255, 255, 255));
            // Adding one rounds a started second up: 59.4 seconds left reads as 60 and 0.3 as 1.
            if (isVisible()) _countdownLabel->setText(formatTime(static_cast<int>(remaining) + 1));
            _countdownLabel->setScale(_countdownScale);
        }
    }
    if (_runBar) _runBar->setVisible(show);
    // The bar empties as the run goes on: 15 seconds into a run of 60 it stands at 0.75.
    if (_runBarFill) _runBarFill->setBarWidthRatio(1 - elapsed / total);
}

// ---- Labels, looks, pointer ----

void ZombieMachine::updateLabels() {
    const int price = salePrice();
    const bool producing = _machineData->producing;
    // A running machine shows in green what is still to come, an idle one in grey what a full run
    // would bring. With a yield of 10, 4 made and a price of 5, the labels read 6 and 30.
    const int products =
        producing ? _machineInfo->productsPerRun - _machineData->productsMade : _machineInfo->productsPerRun;
    const gx::Color3B colour = producing ? gx::Color3B(153, 255, 102) : gx::Color3B(230, 230, 230);
    if (_productsLabel) {
        _productsLabel->setText(decimal(products));
        _productsLabel->setTextColor(colour);
    }
    if (_coinsLabel) {
        _coinsLabel->setText(decimal(products * price));
        _coinsLabel->setTextColor(colour);
    }
    layoutLabelBackgrounds();
}

// Fits the plates to the text just set, so it has to follow a change of text. A coin count 30 wide
// gets a plate of 96, with the text moved by -4 and the coin by 25, always 29 apart. Only x is
// set, which leaves the scroll offset in y untouched.
void ZombieMachine::layoutLabelBackgrounds() {
    if (_productsBackground && _productsLabel)
        _productsBackground->setWidth(40 + _productsLabel->getTextWidth() * _productsLabel->getScale() + 16);
    if (_coinsBackground && _coinsLabel) {
        const float width = _coinsLabel->getTextWidth() * _coinsLabel->getScale() + 66;
        _coinsBackground->setWidth(width);
        _coinsLabel->setPositionX(_coinsLabelPosition.x + width / 2 - 52);
        if (_coinIcon) _coinIcon->setPositionX(_coinsLabelPosition.x + width / 2 - 23);
    }
}

bool ZombieMachine::interfaceHidden() {
    return DebugVariables::getInstance()->hideUserInterface;
}

// Can be called again whenever ownership, level or player level changes. For a machine not yet
// bought it stops after the visibility switches, since product, tier and stars belong to the
// bought look.
void ZombieMachine::updateBoughtLook() {
    const bool bought = _machineData->bought;
    const int playerLevel = GameData::getInstance()->getPlayerLevel();
    if (_body) _body->setVisible(bought);
    if (_notBoughtContainer) _notBoughtContainer->setVisible(!bought);
    if (_materialsPicture) _materialsPicture->setVisible(playerLevel >= _machineData->unlockLevel);
    const bool hidden = interfaceHidden();
    for (gx::Node* node : {static_cast<gx::Node*>(_productsLabel.get()), static_cast<gx::Node*>(_coinsLabel.get()),
                           static_cast<gx::Node*>(_coinIcon.get())})
        if (node) node->setVisible(bought && !hidden);
    // These hang under _body and vanish with it, so only the hidden interface has to be
    // considered.
    for (gx::Node* node :
         {static_cast<gx::Node*>(_productsBackground.get()), static_cast<gx::Node*>(_coinsBackground.get()),
          static_cast<gx::Node*>(_ingredientBar.get())})
        if (node) node->setVisible(!hidden);
    for (gx::Node* node : {static_cast<gx::Node*>(_stand.get()), static_cast<gx::Node*>(_bottom.get()),
                           static_cast<gx::Node*>(_productStandContainer.get())})
        if (node) node->setVisible(bought);
    if (!bought) return;

    const int product = ProductsInfo::productIdForProductType(_machineData->productType, _machineData->level);
    const auto info = ProductsInfo::createWithProductId(product);
    // The previous product is taken off first, otherwise another one would pile up on the stand
    // with each refresh.
    if (_productOnStand) _productOnStand->removeFromParent();
    _productOnStand =
        child(_productStandContainer.get(), info->icon, gx::Vec2(info->standOffsetX, 62 + info->standOffsetY));
    if (_productOnStand) _productOnStand->setRotation(10);
    // Keeps the frame names within 1 to 5: a tier of 0 uses the first set and a tier of 7 the
    // fifth.
    const int tier = std::clamp(_machineInfo->tier, 1, 5);
    if (_bottom) _bottom->setSpriteFrame("machine_bottom_" + decimal(tier) + ".png");
    if (_top) _top->setSpriteFrame("machine_top_" + decimal(tier) + ".png");
    // In the shipped layout the build button under the machine carries the
    // stars and the upgrade entry.
    const bool upgrades =
        DebugVariables::getInstance()->kioskLayoutMode != 1 && playerLevel >= _machineInfo->upgradePlayerLevel;
    if (_starContainer) _starContainer->setVisible(upgrades && !hidden);
    if (_upgradeButtonContainer) _upgradeButtonContainer->setVisible(upgrades && !hidden);
    // At the highest level the button remains visible but drops to 102 of 255, which is 40
    // percent.
    if (_upgradeButton) _upgradeButton->setOpacity(_machineData->level < _machineInfo->maxLevel ? 255 : 102);
    updateStars();
}

// Level 2 shows the full stars 0 and 1. The empty stars beneath are not touched, so they appear
// where a full one is hidden.
void ZombieMachine::updateStars() {
    for (size_t i = 0; i < _fullStars.size(); ++i)
        if (_fullStars[i]) _fullStars[i]->setVisible(static_cast<int>(i) < _machineData->level);
}

gx::Sprite* ZombieMachine::getFullStar(int index) const {
    return index >= 0 && index < static_cast<int>(_fullStars.size()) ? _fullStars[index].get() : nullptr;
}

// Remembers the type even when nothing can be shown, so that a later call with _missionPointerType
// can bring the pointer up once the machine's state allows it. Type 1 needs a bought machine, type
// 2 a bought one that is not running, and type 3 has no such condition.
void ZombieMachine::showMissionPointer(int type) {
    _missionPointerType = type;
    if (!_missionPointer) return;
    const bool bought = _machineData->bought;
    bool shown = false;
    gx::Vec2 at;
    float shift = 1;
    if (type == 1 && bought) {
        shown = true;
        if (DebugVariables::getInstance()->kioskLayoutMode == 1) {
            // Beside the build button, which is where the upgrade is bought.
            at = gx::Vec2(_pointerSide == 2 ? -82 : 82, -112);
        } else {
            at =
                _upgradeButtonContainer ? _upgradeButtonContainer->getPosition() + gx::Vec2(30, 20) : gx::Vec2(80, 270);
            // The upgrade button does not move with the scroll offset, so a pointer placed beside
            // it must not either. A shift of 1 makes the pointer follow.
            shift = 0;
        }
    } else if (type == 2 && bought && !_machineData->producing) {
        shown = true;
        // Stands 25 above the ingredient bar's top; without a bar that is y -57.
        at = gx::Vec2(0, kIngredientBarY + (_ingredientBar ? _ingredientBar->getTopHeight() : 0) + 25);
    } else if (type == 3) {
        shown = true;
        at = gx::Vec2(0, 40);
    }
    if (interfaceHidden()) shown = false;
    _missionPointer->setVisible(shown);
    _missionPointerShift = shown ? shift : 0;
    if (shown) _missionPointer->setPosition(at);
}

void ZombieMachine::pressMachine() {
    _pressed = true;
    updateSizeRatio();
}

void ZombieMachine::releaseMachine() {
    _pressed = false;
    updateSizeRatio();
}

// Stored in the machine's own space, the same one in which _touchRect is laid out.
void ZombieMachine::rememberTouchPosition(const gx::Vec2& location) {
    _touchPosition = convertToNodeSpace(location);
}

// The flag makes repeated calls during a drag harmless: without it the growing tween would start
// over each time.
void ZombieMachine::showDropHighlight(int zombieKind) {
    if (_dropHighlight || !takesKind(zombieKind)) return;
    _dropHighlight = true;
    updateSizeRatio();
}

void ZombieMachine::hideDropHighlight(int zombieKind) {
    if (!_dropHighlight || !takesKind(zombieKind)) return;
    _dropHighlight = false;
    updateSizeRatio();
}

// Drops the flag without a tween; the size follows at the next updateSizeRatio.
void ZombieMachine::clearDropHighlight() {
    _dropHighlight = false;
}

// The base size comes from the first two needs: 3 and 2 zombies give (5 - 1) / 10, or 0.4, and a
// single one gives 0. Pressing and the drop highlight add 0.12 each, so both together make 0.64.
// While _sizeSetOnce is false the size is set at once instead of growing into place.
void ZombieMachine::updateSizeRatio() {
    float target = std::max(0.0f, (_machineInfo->zombiesNeeded[0] + _machineInfo->zombiesNeeded[1] - 1) / 10.0f);
    if (_pressed) target += 0.12f;
    if (_dropHighlight) target += 0.12f;
    tweenSizeRatio(!_sizeSetOnce, false, target);
    _sizeSetOnce = true;
}

void ZombieMachine::tweenSizeRatio(bool setAtOnce, bool shortTween, float target) {
    // An older tween would go on writing the same ratio, so it is stopped even when the new size
    // is set directly.
    stopActionByTag(kSizeTweenTag);
    if (setAtOnce) {
        _machineSizeRatio = target;
        layoutForSizeRatio();
        return;
    }
    _sizeTweened = true;
    gx::Action* action = nullptr;
    if (shortTween) {
        action =
            gx::EaseSineOut::create(gx::ActionTween::create(0.15f, "_machineSizeRatio", _machineSizeRatio, target));
    } else {
        // Overshoots by 0.15 and comes back within 0.3 seconds; a target of 0.4 swells to 0.55
        // first.
        auto over = gx::EaseSineOut::create(
            gx::ActionTween::create(0.1f, "_machineSizeRatio", _machineSizeRatio, target + 0.15f));
        auto back = gx::EaseSineIn::create(gx::ActionTween::create(0.2f, "_machineSizeRatio", target + 0.15f, target));
        action = gx::Sequence::create(over, back, nullptr);
    }
    if (!action) return;
    action->setTag(kSizeTweenTag);
    runAction(action);
}

// Maps the ratio to scales: at 0 the parts are half as wide and 0.85 as tall, at 1 they have their
// full size. The touch area widens from 100 to 200 alongside. The bar's vertical scale and the
// presser's height are left out because updatePumpGraphics sets them from the phase.
void ZombieMachine::layoutForSizeRatio() {
    const float r = _machineSizeRatio;
    const float wide = 0.5f * r + 0.5f, tall = 0.15f * r + 0.85f;
    const float topY = 134;
    if (_top) {
        _top->setPosition(0, topY);
        _top->setScale(wide, tall);
    }
    if (_productStandContainer) _productStandContainer->setPosition(0, std::round(topY + 11));
    if (_bottom) _bottom->setScale(wide, tall);
    if (_glass) {
        _glass->setPosition(0, topY - 6);
        _glass->setScale(wide, (topY - 6) / 148);
    }
    if (_pumpBar) {
        _pumpBar->setPosition(0, topY - 6);
        _pumpBar->setScaleX(wide);
    }
    if (_presser) _presser->setScale(wide, tall);
    const float width = 100 + 100 * r;
    _touchRect = gx::Rect(-width / 2, -50, width, 200);
}

// Shifts the labels and bars by 50 units for each slot between the view and this machine: in slot
// 3 with the view at 3.5 they rise by 25. Positions are computed from remembered bases, so
// rounding does not build up over many calls.
void ZombieMachine::setScrollPosition(float x) {
    const float d = (x - _slotIndex) * 50;
    if (_coinsLabel) _coinsLabel->setPositionY(_coinsLabelPosition.y + d);
    if (_coinIcon) _coinIcon->setPositionY(_coinIconPosition.y + d);
    if (_coinsBackground) _coinsBackground->setPositionY(_coinsBackgroundY + d);
    if (_countdownLabel) _countdownLabel->setPositionY(_countdownPosition.y + d);
    if (_runBar) _runBar->setPositionY(-60 + d);
    if (_ingredientBar) _ingredientBar->setPositionY(kIngredientBarY + d);
    // The pointer has no remembered base and is moved by the difference between the old and new
    // offsets. That is why _relativeScroll may only be overwritten afterwards.
    if (_missionPointer && _missionPointer->isVisible())
        _missionPointer->setPositionY(_missionPointer->getPositionY() -
                                      (_relativeScroll * 50 - d) * _missionPointerShift);
    _relativeScroll = x - _slotIndex;
    // Visibility also decides how much work is done elsewhere: splashes, particles and most zombie
    // updates are skipped while the machine is hidden.
    setVisible(_relativeScroll >= -1.2f && _relativeScroll <= 1.2f);
}

// A point 80 above the product stand, at y 225 in the usual layout.
gx::Vec2 ZombieMachine::getProductDropPosition() const {
    return (_productStandContainer ? _productStandContainer->getPosition() : gx::Vec2(0, 145)) + gx::Vec2(0, 80);
}

// ---- Graphics ----

void ZombieMachine::tryToStartPumpAnimation() {
    if (!_machineData->producing) {
        _pumpRunning = false;
        return;
    }
    stopActionByTag(kPumpTag);
    _pumpRunning = false;
    const float d = _timeFactor;
    // The two pauses of 0.1 are taken out of the movement, so a cycle lasts as long as the time
    // factor: 2 gives 0.9 down, 0.1, 0.9 up, 0.1. Below 0.2 the movement takes no time and the
    // pauses remain.
    const float half = std::max(0.0f, 0.5f * d - 0.1f);
    // Starts from the current phase, so a cycle that replaces another does not make the presser
    // jump.
    auto down = gx::EaseSineInOut::create(gx::ActionTween::create(half, "_animationPhase", _animationPhase, 1));
    auto up = gx::EaseSineInOut::create(gx::ActionTween::create(half, "_animationPhase", 1, 0));
    auto again = gx::CallFunc::create([this] { tryToStartPumpAnimation(); });
    auto cycle =
        gx::Sequence::create(down, gx::DelayTime::create(0.1f), up, gx::DelayTime::create(0.1f), again, nullptr);
    if (!cycle) return;
    cycle->setTag(kPumpTag);
    runAction(cycle);
    _pumpRunning = true;
}

void ZombieMachine::resetPumpAnimation(bool fast) {
    stopActionByTag(kPumpTag);
    _pumpRunning = false;
    // The fast form takes at most 0.1 seconds, and less the higher the presser already is. The
    // normal form takes half a cycle but no more than a second: a factor of 1.2 gives 0.6, a
    // factor of 3 gives 1.
    const float duration = fast ? 0.1f * _animationPhase : std::min(1.0f, 0.5f * _timeFactor);
    auto rest = gx::EaseSineInOut::create(gx::ActionTween::create(duration, "_animationPhase", _animationPhase, 0));
    auto next = gx::CallFunc::create([this] { tryToStartPumpAnimation(); });
    auto sequence = gx::Sequence::create(rest, next, nullptr);
    if (!sequence) return;
    sequence->setTag(kPumpTag);
    runAction(sequence);
    _pumpRunning = true;
}

// updateProductProgress calls this three times a frame, and each call on a visible machine makes a
// splash with a chance of 0.6. The splash removes itself at the end, so nothing else has to keep
// track of it.
void ZombieMachine::addJuiceSplashToGlass() {
    if (!isVisible() || !_splashContainer || randomUnit() >= 0.6f) return;
    auto splash =
        QMUtils::createSpriteFromFrame("juice_splash_" + decimal(static_cast<int>(randomIntBetween(1, 3))) + ".png");
    if (!splash) return;
    // The sign is carried through the later horizontal scales as well, otherwise a mirrored splash
    // would flip over while spreading.
    const float mirror = randomUnit() < 0.5f ? -1.0f : 1.0f;
    splash->setScale(0.2f * mirror, 0.2f);
    // The spread follows the machine's width: a ratio of 0.4 gives up to 50 to either side.
    const float x = (2 * randomUnit() - 1) * (50 * _machineSizeRatio + 30);
    splash->setPosition(x, 40 - 20 * randomUnit());
    splash->setColor(_juiceColor);
    splash->setOpacity(204);
    _splashContainer->addChild(splash.get());
    const float u = 0.75f + 0.25f * randomUnit(), v = 0.2f + 0.8f * randomUnit();
    auto grow = gx::ScaleTo::create(0.1f, mirror * u, u);
    auto spread = gx::Spawn::create(gx::ScaleTo::create(v, mirror * 0.3f, u + 0.1f),
                                    gx::MoveBy::create(v, gx::Vec2(0, -10 - 10 * randomUnit())),
                                    gx::EaseSineIn::create(gx::FadeTo::create(v, 0)), nullptr);
    splash->runAction(gx::Sequence::create(grow, spread, gx::RemoveSelf::create(), nullptr));
}

// Purely visual, so it is skipped while the machine is out of view; updateColumn goes on counting
// and sending events without it.
void ZombieMachine::showProductReadyAnimation() {
    if (!isVisible()) return;
    runAction(gx::Sequence::create(gx::DelayTime::create(0.1f),
                                   gx::CallFunc::create([this] { showParticleExplosion(); }), nullptr));
    if (_productPumpIcon) {
        _productPumpIcon->stopAllActions();
        _productPumpIcon->setScale(1);
        _productPumpIcon->runAction(
            gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.15f, 1.2f, 0.55f)),
                                 gx::EaseElasticOut::create(gx::ScaleTo::create(0.5f, 1)), nullptr));
    }
    // Products that follow quickly share one burst of light. The counter returns to zero in
    // hideProductReadyShine, and only then can the shine start again.
    if (_shineCount++ == 0 && _shine) {
        _shine->stopAllActions();
        _shine->runAction(gx::RotateBy::create(1, 100));
        _shine->runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.4f, 1.4f)),
                                               gx::EaseSineIn::create(gx::ScaleTo::create(0.4f, 0)), nullptr));
    }
    if (_productsLabel) {
        const float scale = _productsLabel->getScale();
        _productsLabel->runAction(gx::Sequence::create(
            gx::DelayTime::create(0.05f), gx::EaseSineOut::create(gx::ScaleTo::create(0.07f, 0.8f * scale)),
            gx::EaseSineInOut::create(gx::ScaleTo::create(0.12f, scale)), nullptr));
    }
    // Set anew by each product, so the 60 frames run from the latest one.
    _shineTime = 60;
}

void ZombieMachine::hideProductReadyShine() {
    _shineTime = 0;
    _shineCount = 0;
    if (_shine) _shine->runAction(gx::EaseSineIn::create(gx::ScaleTo::create(0.3f, 0)));
}

void ZombieMachine::showParticleExplosion() {
    // Checked again because this runs 0.1 seconds after the animation began, and the machine may
    // have been scrolled away in between.
    if (!isVisible()) return;
    const int count = static_cast<int>(randomIntBetween(6, 8));
    for (int i = 0; i < count; ++i) {
        auto particle = child(this, "product_ready_particle.png", kProductReadyPoint);
        if (!particle) continue;
        particle->setRotation(20 * (2 * randomUnit() - 1));
        particle->setScale(0);
        const float f = 0.3f + 0.3f * randomUnit();
        const float a = 2 * 3.14159265f * randomUnit(), reach = 50 + 20 * randomUnit();
        const gx::Vec2 to = kProductReadyPoint + gx::Vec2(std::cos(a), std::sin(a)) * reach;
        particle->runAction(gx::EaseSineInOut::create(gx::ScaleTo::create(0.1f, 0.7f + 0.3f * randomUnit())));
        particle->runAction(gx::EaseOut::create(gx::MoveTo::create(f, to), 3));
        // The fade starts 0.2 seconds before the flight would end and takes 0.1. A particle flying
        // for 0.5 seconds is gone at 0.4, and this removal also ends its other actions.
        particle->runAction(gx::Sequence::create(gx::DelayTime::create(std::max(0.0f, f - 0.2f)),
                                                 gx::FadeTo::create(0.1f, 0), gx::RemoveSelf::create(), nullptr));
    }
}

void ZombieMachine::applyBoostTint() {
    // Red and blue swing between 50 and 100 while green stays full, so the parts pulse between a
    // deeper and a paler green.
    const auto c = static_cast<uint8_t>(std::floor(50 + 50 * _boostGraphicsPhase));
    const gx::Color3B tint(c, 255, c);
    for (auto* part : {_bottom.get(), _top.get(), _presser.get(), _productStand.get(), _stand.get(), _columnFrame.get(),
                       _glass.get()})
        if (part) part->setColor(tint);
}

// Works on the same parts as applyBoostTint; a part added there needs to be added here too, or it
// stays green after the boost.
void ZombieMachine::clearBoostTint() {
    for (auto* part : {_bottom.get(), _top.get(), _presser.get(), _productStand.get(), _stand.get(), _columnFrame.get(),
                       _glass.get()})
        if (part) part->setColor(gx::Color3B(255, 255, 255));
}

// Both collections are emptied together. updateZombiesInGlass compares the sizes of the lists by
// kind with the record, so leftovers there would keep new pictures from being made.
void ZombieMachine::clearZombiesInGlass() {
    for (const auto& zombie : _allZombies) zombie->removeFromParent();
    _allZombies.clear();
    for (auto& list : _zombiesByKind) list.clear();
}

void ZombieMachine::updateZombiesInGlass() {
    for (int kind = 0; kind < 3; ++kind) {
        const auto* list = listForIngredient(kind);
        // Makes a picture for each zombie in the record that has none yet; existing ones are kept.
        // If a picture cannot be made the loop has to stop, since the size would not grow and it
        // would run forever. A later call tries again.
        while (_zombiesByKind[kind].size() < list->size()) {
            auto zombie = KioskZombieGraphics::create((*list)[_zombiesByKind[kind].size()]->zombieKind);
            if (!zombie) break;
            if (_glassContents) _glassContents->addChild(zombie.get());
            _zombiesByKind[kind].push_back(zombie);
            _allZombies.push_back(zombie);
            zombie->setTag(kUnplaced);
        }
    }
    const int n = static_cast<int>(_allZombies.size());
    // The spacing tightens as the glass fills: two zombies stand at -21 and 21, five are 18 apart
    // from -36 to 36. From three on, a small random shift of up to 3 sideways breaks up the row.
    const float s = 23.0f - n;
    for (int i = 0; i < n; ++i) {
        auto& zombie = _allZombies[i];
        gx::Vec2 at;
        if (n == 1) {
            zombie->setNormalColor();
        } else if (n == 2) {
            at = gx::Vec2(i == 0 ? -s : s, 0);
            zombie->setNormalColor();
        } else {
            const float r1 = std::round(s * (n - 1) / 2), r2 = std::round(3 * (2 * randomUnit() - 1)),
                        r3 = std::round(2 * randomUnit() - 1);
            // Alternates two rows, 5 above and 5 below the middle. Those in the upper row are
            // dimmed and drawn behind the others.
            const bool even = i % 2 == 0;
            at = gx::Vec2(s * i - r1 + r2, (even ? 5.0f : -5.0f) + r3);
            if (even)
                zombie->setDimmed();
            else
                zombie->setNormalColor();
            zombie->setLocalZOrder(even ? 0 : 1);
        }
        // A new picture is put straight in its place, while those already in the glass slide over
        // to make room. The earlier slide is stopped first so that two moves do not pull at one
        // zombie.
        if (zombie->getTag() == kUnplaced) {
            zombie->setTag(0);
            zombie->setPosition(at);
        } else {
            zombie->stopActionByTag(kZombieMoveTag);
            auto move = gx::MoveTo::create(0.1f, at);
            move->setTag(kZombieMoveTag);
            zombie->runAction(move);
        }
    }
    // Comes after the pictures so that the machine bounces when its contents change; on the first
    // pass this also gives the parts their initial layout.
    updateSizeRatio();
    // An ingredient's icon is a hint for an empty slot, so it goes with the first zombie of that
    // kind and returns when the list is cleared.
    for (int kind = 0; kind < 3; ++kind)
        if (_ingredientIcons.size() > static_cast<size_t>(kind) && _ingredientIcons[kind])
            _ingredientIcons[kind]->setVisible(listForIngredient(kind)->empty());
}

void ZombieMachine::playMachineSound(const std::string& file, float volume) {
    if (_relativeScroll < -0.8f || _relativeScroll > 0.8f) return;
    // Fades with the distance from the view: full at 0, half at 0.4 of a slot and silent at 0.8,
    // where the check above cuts in. Quiet mode then leaves 15 percent of that.
    float level = volume * std::min(1.0f, 1.0f - std::fabs(_relativeScroll) / 0.8f);
    if (_quietSounds) level *= 0.15f;
    SoundPlayer::getInstance()->playEffect(file, level);
}

// Needs are sent along with the held counts because an upgrade can change them. The bar is rebuilt
// once, after the three slots are set.
void ZombieMachine::updateIngredientBar() {
    if (!_ingredientBar) return;
    for (int i = 0; i < 3; ++i) {
        _ingredientBar->setHeld(i, static_cast<int>(listForIngredient(i)->size()));
        _ingredientBar->setNeeded(i, _machineInfo->zombiesNeeded[i]);
    }
    _ingredientBar->rebuild();
}
