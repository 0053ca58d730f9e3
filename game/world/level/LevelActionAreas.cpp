// The level's action areas: making them, telling actors when they enter and
// leave them, dropping the one-time areas that fired, and the debug outlines.

#include "engine/scene/Sprite.h"
#include "game/world/actors/Actor.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/level/Level.h"
#include "game/world/level/LevelItemBush.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/zombies/Zombie.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Linear search; for the shared pointers held here, equality means the same object, not equal
// contents.
template <class List, class Item>
bool contains(const List& list, const Item& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Removes the first match only and keeps the order of the rest; an item that is not in the list
// changes nothing.
template <class List, class Item>
void eraseFirst(List& list, const Item& item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

// How hard a bush sways for an actor running through it at vx (m/s).
int bushPushStrength(float vx, int theme) {
    const double r = double(std::rand()) / 2147483648.0;
    // The snow and lagoon bushes are stiff.
    const bool stiff = theme == 2 || theme == 4;
    const double raw = stiff ? vx * 0.3 * r : 2.0 * vx * r;
    const int limit = stiff ? 2 : 10;
    return std::clamp(int(std::round(raw)), -limit, limit);
}

// The roof-jump ability: a trait some zombies are made with (the areas the
// level marks as restricted act on them).
bool canJumpToRoof(const std::shared_ptr<Actor>& actor) {
    // The cast yields null for the player or an empty pointer, so both count as unable to jump.
    auto* zombie = dynamic_cast<Zombie*>(actor.get());
    return zombie && zombie->_usesRestrictedActionAreas;
}

} // namespace

std::shared_ptr<LevelActionArea> Level::addActionAreaWithRect(int id, const gx::Rect& rect, bool forOthers, bool,
                                                              bool once) {
    auto area = LevelActionArea::create();
    if (!area) return nullptr;
    area->id = id;
    area->rect = rect;
    area->forOthers = forOthers;
    area->once = once;
    _actionAreas.push_back(area);
    return area;
}

std::shared_ptr<ActionAreaBush> Level::addActionAreaBush(const gx::Rect& rect,
                                                         const std::shared_ptr<LevelItemBush>& bush) {
    auto area = ActionAreaBush::create();
    if (!area) return nullptr;
    area->rect = rect;
    area->bush = bush;
    // A bush that already has a parent stays where it is. A null bush is accepted too: the area
    // still slows actors, and `actionAreaHit` skips the sway.
    if (bush && !bush->getParent()) addChild(bush.get());
    _actionAreas.push_back(area);
    return area;
}

std::shared_ptr<ActionAreaWallBush> Level::addEdgePushArea(const gx::Vec2& groundPoint, bool leftEdge) {
    auto area = ActionAreaWallBush::create();
    if (!area) return nullptr;
    // The area reaches into the level from its end.
    const float width = leftEdge ? _leftEdgeAreaWidth : _rightEdgeAreaWidth;
    // The area sticks out 100 points beyond the ground point. With width 200, a left edge at x = 0
    // covers -100 to 200, and a right edge at x = 1000 covers 800 to 1100.
    const float left = leftEdge ? groundPoint.x - 100 : groundPoint.x - width;
    area->rect = gx::Rect(left, groundPoint.y - 10, width + 100, 100);
    area->side = leftEdge;
    _actionAreas.push_back(area);
    // The same object sits in both lists, so it gets contacts like other areas and is also found
    // as a push area.
    _pushAreas.push_back(area);
    return area;
}

void Level::addActionAreaCliff(const gx::Vec2& position, bool edgeFacesRight) {
    auto area = ActionAreaCliff::create();
    if (!area) return;
    // The 40-point square starts 50 points from the position on the side the edge faces: x = 500
    // gives 550 to 590 facing right, 410 to 450 facing left.
    area->rect = gx::Rect(edgeFacesRight ? position.x + 50 : position.x - 90, position.y, 40, 40);
    area->side = edgeFacesRight;
    _actionAreas.push_back(area);
}

void Level::setActionAreasDebugVisible(bool visible) {
    if (!_actionAreaDebugLayer) return;
    // The outlines are drawn once; areas added later get none.
    if (_actionAreaDebugLayer->getChildrenCount() == 0) {
        for (const auto& area : _actionAreas) {
            auto outline = QMUtils::createSpriteFromFrame("actionAreaDebug.png");
            if (!outline) continue;
            const gx::Rect& r = area->rect;
            // Anchored at the bottom middle, hence the position below uses the rect's centre x and
            // its bottom y.
            outline->setAnchorPoint(gx::Vec2(0.5f, 0));
            outline->setPosition(gx::Vec2(std::round(r.origin.x + r.size.width / 2), r.origin.y));
            outline->setScaleX(r.size.width / 12.5f);
            outline->setScaleY(r.size.height / 12.5f);
            outline->setOpacity(51);
            _actionAreaDebugLayer->addChild(outline.get());
        }
    }
    _actionAreaDebugLayer->setVisible(visible);
}

void Level::actionAreaHit(const std::shared_ptr<LevelActionArea>& area, const std::shared_ptr<Actor>& actor) {
    if (!area || !actor) return;
    // Recorded once per round however often the area is hit, for `updateActorContacts` to compare.
    // One-time areas are left out, so the actor gets no leave call for them.
    if (!area->once && !contains(actor->_currentActionAreas, area)) actor->_currentActionAreas.push_back(area);
    switch (area->type) {
    case LevelActionArea::kBush: {
        actor->_inBush = true;
        actor->_bushSpeedFactor = 0.7f;
        // An actor without a body counts as standing still, which gives a push of 0.
        const float vx = actor->_mainBody ? actor->_mainBody->GetLinearVelocity().x : 0.0f;
        const int strength = bushPushStrength(vx, _levelInfo ? _levelInfo->theme : 0);
        auto bushArea = std::static_pointer_cast<ActionAreaBush>(area);
        if (bushArea->bush) bushArea->bush->push(strength);
        break;
    }
    case LevelActionArea::kCliff:
        actor->_atCliff = true;
        actor->_cliffSide = std::static_pointer_cast<ActionAreaCliff>(area)->side;
        break;
    case LevelActionArea::kZombieEscape:
        actor->enteredEscapeArea();
        break;
    case LevelActionArea::kRoof: {
        auto roof = std::static_pointer_cast<ActionAreaRoofArea>(area);
        if (roof->landing) {
            actor->_inLandingArea = true;
        } else if (!roof->toRoof || canJumpToRoof(actor)) {
            actor->_inJumpArea = true;
            actor->_jumpSide = roof->rightwards;
            const gx::Vec2 origin = roof->getAreaOrigin();
            // The target is the far end in the jump's direction: with origin x 300 and width 80,
            // 380 rightwards and 300 leftwards.
            actor->_jumpTarget = roof->rightwards ? gx::Vec2(origin.x + roof->jumpWidth, origin.y) : origin;
        }
        break;
    }
    default:
        customActionAreaHit(area, actor);
        break;
    }
    // Only queued here; the area stays in `_actionAreas` until `purgeHandledActionAreas`, and
    // further hits before then still run the switch above.
    if (area->once && !contains(_handledActionAreas, area)) _handledActionAreas.push_back(area);
}

void Level::actionAreaLeft(const std::shared_ptr<LevelActionArea>& area, const std::shared_ptr<Actor>& actor) {
    if (!area || !actor) return;
    switch (area->type) {
    case LevelActionArea::kBush:
        actor->_bushSpeedFactor = 1.0f;
        actor->_inBush = false;
        break;
    case LevelActionArea::kCliff:
        actor->_atCliff = false;
        break;
    case LevelActionArea::kZombieEscape:
        // Entering only made a call on the actor and set no flag here, so there is nothing to
        // undo.
        break;
    case LevelActionArea::kRoof:
        if (std::static_pointer_cast<ActionAreaRoofArea>(area)->landing)
            actor->_inLandingArea = false;
        else
            actor->_inJumpArea = false;
        break;
    default:
        customActionAreaLeft(area, actor);
        break;
    }
}

// An area counts as left when no hit was recorded since the previous call, so hits must repeat
// while the actor stays inside. With previous {A, B} and current {B, C}, A is left and {B, C}
// becomes the previous list.
void Level::updateActorContacts(const std::shared_ptr<Actor>& actor) {
    if (!actor) return;
    // Taken by value: a hook may change the actor's lists.
    const auto previous = actor->_previousActionAreas;
    for (const auto& area : previous)
        if (!contains(actor->_currentActionAreas, area)) actionAreaLeft(area, actor);
    actor->_previousActionAreas = std::move(actor->_currentActionAreas);
    // A moved-from vector has no guaranteed contents; clearing it makes the next round start
    // empty.
    actor->_currentActionAreas.clear();
}

void Level::purgeHandledActionAreas() {
    while (!_handledActionAreas.empty()) {
        // A copy, not a reference: it keeps the area alive and the value steady while both lists
        // erase it. Each pass removes the front entry, so the loop ends.
        const auto area = _handledActionAreas.front();
        eraseFirst(_actionAreas, area);
        eraseFirst(_handledActionAreas, area);
    }
}
