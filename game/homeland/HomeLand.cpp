/*
 * Builds the homeland's node tree and scrolls it between plants. The background node hangs under a
 * centred, scaled root and carries the strip, the rock tiles and one holder per plant, while the
 * UI layer is a child of the scene itself and so does not scroll. Scrolling moves only the
 * background node, to heights that init stores in _pageOffsets; init must therefore have succeeded
 * before tweenBgToOffset is called.
 */
#include "game/homeland/HomeLand.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/app/Device.h"
#include "game/app/QMUtils.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Takes a reference of its own and gives it back in the deleter, so a node stays alive as long as
// the member does, whether or not it is in the tree.
std::shared_ptr<gx::Node> holdNode(gx::Node* node) {
    if (!node) return nullptr;
    node->retain();
    return std::shared_ptr<gx::Node>(node, [](gx::Node* n) { n->release(); });
}

} // namespace

HomeLand* HomeLand::create() {
    auto* scene = new (std::nothrow) HomeLand();
    // The null test comes first because the nothrow new can yield null; a failed init likewise
    // counts as no scene.
    return gx::autoreleasedOrNull(scene, scene && scene->init());
}

HomeLand::~HomeLand() {
    // The root is missing when init stopped before creating it.
    if (_rootNode) _rootNode->cleanup();
}

float HomeLand::offsetForPlant(int plant) {
    // Plants outside the range use the nearest end: -1 gives 1610, and 9 gives 1610 + 596 * 4 =
    // 3994.
    return kFirstOffset + kPlantSpacing * static_cast<float>(std::clamp(plant, 0, kPlantCount - 1));
}

bool HomeLand::init() {
    if (!gx::Scene::init()) return false;
    const gx::Size screen = getScreenSize();
    const bool phone = getDeviceType() == 2;
    _firstPlantHeight = phone ? -504.0f : -440.0f;
    _currentPlant = 0;
    _pageOffsets.clear();
    // The offsets rise with the index, and pageIndexForOffset depends on that order.
    for (int i = 0; i < kPlantCount; ++i) _pageOffsets.push_back(offsetForPlant(i));

    _rootNode = holdNode(gx::Node::create());
    _backgroundNode = holdNode(gx::Node::create());
    _stripNode = holdNode(gx::Node::create());
    _uiLayer = holdNode(gx::Node::create());
    if (!_rootNode || !_backgroundNode || !_stripNode || !_uiLayer) return false;
    _rootNode->setPosition(screen.width / 2, 0);
    _rootNode->setScale(getUIScale());
    addChild(_rootNode.get());
    _rootNode->addChild(_backgroundNode.get());
    // Opens directly on plant 0, at height 1610, without a scroll.
    _backgroundNode->setPosition(0, _pageOffsets[_currentPlant]);
    _backgroundNode->addChild(_stripNode.get());
    _stripNode->setPosition(0, -768);

    _plantContainer = QMUtils::createSpriteFromFrame("empty_homeland.png");
    if (!_plantContainer) {
        // Without its frame the base is still laid out on a bare node.
        gx::logAt(gx::LogLevel::Warning, "homeland: no plant container frame, a bare node stands in");
        _plantContainer = holdNode(gx::Node::create());
        if (!_plantContainer) return false;
    }
    _plantContainer->setAnchorPoint(gx::Vec2(0, 0));
    _plantContainer->setPosition(0, 0);
    _stripNode->addChild(_plantContainer.get());
    // Columns stand at x -600, -200, 200 and 600, around the root's centre line. Each tile hangs
    // down from its top edge, with rows starting at 0 and ending at -4400. A tile without its
    // frame is skipped.
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 12; ++row) {
            auto tile = QMUtils::createSpriteFromFrame("underground_pattern_homeland.png");
            if (!tile) continue;
            tile->setAnchorPoint(gx::Vec2(0.5f, 1));
            tile->setPosition(-600 + 400 * column, -400 * row);
            // The rock is opaque: no blending needed to draw it.
            tile->setBlendFunc(gx::BlendFunc::DISABLE);
            _plantContainer->addChild(tile.get());
        }
    }
    for (int i = 0; i < kPlantCount; ++i) {
        auto holder = holdNode(gx::Node::create());
        if (!holder) return false;
        // Each holder lies 596 lower than the one before, just as each page offset is 596 higher,
        // so the current plant always stops at the same height: 1610 - 768 - 440 = 402 in root
        // units, or 338 with the -504 start. Change the spacing in both places or the plants
        // drift.
        holder->setPosition(0, _firstPlantHeight - kPlantSpacing * i);
        _plantContainer->addChild(holder.get(), 1);
        _plantHolders.push_back(holder);
    }

    _uiLayer->setAnchorPoint(gx::Vec2(0, 0));
    _uiLayer->setPosition(0, 0);
    addChild(_uiLayer.get());
    return true;
}

void HomeLand::updateTweenAction(float, const std::string&) {}

gx::Node* HomeLand::plantHolder(int plant) const {
    if (plant < 0 || plant >= static_cast<int>(_plantHolders.size())) return nullptr;
    return _plantHolders[plant].get();
}

void HomeLand::tweenBgToOffset(int plant, bool) {
    _currentPlant = std::clamp(plant, 0, kPlantCount - 1);
    // Ends a scroll still under way, which would otherwise go on moving the node towards the old
    // plant.
    _backgroundNode->stopAllActions();
    const float target = _pageOffsets[_currentPlant];
    const float distance = std::fabs(target - _backgroundNode->getPositionY());
    // Short distances take proportionally less time: 50 units last 0.125 s, and from 200 on it is
    // 0.5 s. Neighbouring plants are 596 apart, so a whole step takes the full half second.
    const float duration = distance >= 200 ? 0.5f : distance / 200 * 0.5f;
    _backgroundNode->runAction(
        gx::EaseSineOut::create(gx::MoveTo::create(duration, gx::Vec2(_backgroundNode->getPositionX(), target))));
}

// Finds the pair of offsets around y and interpolates: 1908 is 298 of 596 past the first offset,
// so the result is 0.5. Heights beyond either end give the first or last index.
float HomeLand::pageIndexForOffset(float y) const {
    if (_pageOffsets.empty() || y <= _pageOffsets.front()) return 0;
    const int last = static_cast<int>(_pageOffsets.size()) - 1;
    if (y >= _pageOffsets.back()) return static_cast<float>(last);
    for (int i = 0; i < last; ++i)
        if (y < _pageOffsets[i + 1]) return i + (y - _pageOffsets[i]) / (_pageOffsets[i + 1] - _pageOffsets[i]);
    return static_cast<float>(last);
}
