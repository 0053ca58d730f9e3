// Where the camera of a level stands: on the player, framed at the scene's
// screen ratio, leaning toward a look-ahead point (the zombie that matters
// most to the player, else the baited spawn point nearest the player); on the
// level's camera anchor while the level does not follow the player.

#include "game/level/play/GameScene.h"

#include "engine/scene/Director.h"
#include "game/world/actors/Player.h"
#include "game/level/hud/CameraHelper.h"
#include "game/level/hud/Controls.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/core/shell/FPSManager.h"
#include "game/level/play/CatchLevel.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/zombies/Zombie.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/ui/widgets/ShownBox.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// The idle ship hovers some 400 points over the player with its cage
// hanging under its hull, more than the screen shows above a player framed
// at 55 % of its height, and the HUD's top row (the pause button, the zombie
// counter, the coins, a lesson's task strip) sits where the hull would show.
// The view leans up as little as it takes to show the whole hull clear of
// that row, as far as the player's feet stay this share of the view's height
// over its bottom, above the on-screen controls.
// While a talk's cinematic bars show, the top bar covers like that row and
// the controls are away: the feet need only stay over the bottom bar.
constexpr float kPlayerFloorShare = 0.3f;
// The view leans up by at most this share of its height.
constexpr float kLeanUpShare = 0.6f;
// Where leaning up alone cannot bring the hull clear (a 4:3 screen has too
// little room over the player, and no gap in the row as wide as the hull),
// the view leans aside too, as little as it takes: the hull then passes
// under the row's shallower pieces (the counter rather than the pause
// button's square). The player's middle stays at least this share of the
// view's width inside either edge, well in the picture...
constexpr float kPlayerSideShare = 0.2f;
// ... and his feet this share of its height over its bottom: on a 4:3
// screen the hull clears the counter only with the feet at the top of the
// see-through controls, his whole body still in the picture.
constexpr float kPlayerFloorShareAside = 0.22f;
// The idle ship hovers: it climbs or sinks slower than this (points a frame),
// swaying up and down by this much (points at its scale 1).
constexpr float kShipHoverSpeed = 1.0f;
constexpr float kShipSway = 5.0f;
// Room kept between the hull and the screen's edges and the HUD.
constexpr float kShipLeanMargin = 8.0f;
// Candidate leans are tried this far apart, in screen points.
constexpr float kLeanStep = 4.0f;
// Where no lean shows the hull whole and clear, the view leans only when
// that shows at least this share of it clear of the HUD: two fifths show
// the cage and the cabin, a ship one knows (as in the snow on a 4:3 screen,
// the pause button over the hull's corner). Less is a strip of keel or an
// engine's lone flame beside the HUD's row, read as a piece of the HUD, for
// which the player's framing is not given up: the view keeps it.
constexpr float kShipPartShare = 0.4f;
// A view that leans already keeps leaning down to this share: the hull's
// share moves as the ship sways and drifts, and the view would jump between
// the two framings each time it crossed one line.
constexpr float kShipPartKeepShare = 0.3f;
// The share of its rise over the level's top the view's reach gives up each
// frame once the hull no longer needs it: the camera's own easing pace.
constexpr float kReachSinkRate = 0.05f;

// While a level's opening talk speaks of the zombie ahead ("see that
// zombie? walk up to it first"), the view turns to show it, even one far
// beyond the look-ahead's reach (the first lesson's zombie waits some 1,600
// points from where the ship lets the player go); the view eases back to
// the player when the talk ends. The zombie's middle stands at least this
// share of the view's width inside its edge.
constexpr float kTalkZombieInset = 0.2f;
// ... and the top of its body at most this share of the view's height over
// its bottom: the bubble hangs from the middle, and what a zombie wears or
// raises above its body (a hat, an arm) reaches up to a tenth of the height
// more.
constexpr float kTalkZombieTopShare = 0.38f;

// What is hunted shows over the bottom buttons (walk, jump, bait, shoot):
// a hole's ring and this much of the ground round it and under a zombie's
// feet, the ground a bait lands on and a zombie walks (level points)...
constexpr float kHuntedGroundBand = 16.0f;
// ... with this much room to the buttons' top (screen points).
constexpr float kControlsClearance = 20.0f;
// Things this share of the view's width beyond either side count too: the
// view is lifted before they come in under a button.
constexpr float kHuntedSideShare = 0.25f;
// The lift never takes the hunter's top over this share of the view's
// height (the HUD's top row lies over it), and moves the view by at most
// this share of it either way.
constexpr float kLiftPlayerTopShare = 0.8f;
constexpr float kLiftMaxShare = 0.4f;

// The hull's box in the coordinates of `space` (the game layer, whose
// coordinates are the level's); none while the ship is away at work, hidden,
// or outside the view's width.
bool idleShipBox(const CatchLevel& level, const gx::Node* space, float viewLeft, float viewWidth, gx::Rect* box) {
    const std::shared_ptr<CageShip>& ship = level._cageShip;
    if (!ship || !ship->isIdle() || !ship->_base || !ship->_base->isVisible() || !space) return false;
    const gx::Node* parent = ship->_base->getParent();
    if (!parent) return false;
    const gx::Rect local = ship->_base->getBoundingBox();
    const gx::Vec2 a = space->convertToNodeSpace(parent->convertToWorldSpace(local.origin));
    const gx::Vec2 b = space->convertToNodeSpace(
        parent->convertToWorldSpace(local.origin + gx::Vec2(local.size.width, local.size.height)));
    *box = gx::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    // The whole of its sway up and down: a lean that shows the hull clear
    // at one end of it holds through it, and the view stays put.
    const float sway = kShipSway * ship->getScale();
    box->origin.y -= sway;
    box->size.height += 2 * sway;
    return box->getMaxX() > viewLeft && box->getMinX() < viewLeft + viewWidth;
}

struct LeanScene {
    gx::Rect hull;                     // level points
    gx::Vec2 viewOrigin;               // the view's lower left without a lean, level points
    gx::Size view;                     // the view's size, level points
    float scale = 1;                   // screen points per level point
    float feet = 0;                    // the player's lowest point, level y
    float floor = 0;                   // the lowest the feet may stand over the view's bottom, screen points
    float floorAside = 0;              // the same while the view leans aside
    float playerX = 0;                 // the player's middle, level x
    bool aside = false;                // the view may lean sideways
    float leftmost = 0;                // the lowest the view's left may stand, level x
    float rightmost = 0;               // the highest the view's left may stand, level x
    bool hunted = false;               // something hunted is in the view's reach
    float lowest = 0;                  // the lowest of it, level y
    float lowestFloor = 0;             // the lowest it may stand over the view's bottom, screen points
    mutable bool heldByHunted = false; // a lean was given up for it
    std::vector<gx::Rect> hud;         // screen points, widened by the margin
};

struct LeanFit {
    bool allowed = false; // the player's feet stay over the controls, the player well inside the sides
    bool clear = false;   // the whole hull shown, clear of the HUD
    float shown = 0;      // share of the hull on the screen and clear of the HUD
};

// The rectangle two rectangles share; of no area when they are apart.
gx::Rect overlapOf(const gx::Rect& a, const gx::Rect& b) {
    const float x = std::max(a.getMinX(), b.getMinX());
    const float y = std::max(a.getMinY(), b.getMinY());
    const float w = std::min(a.getMaxX(), b.getMaxX()) - x;
    const float h = std::min(a.getMaxY(), b.getMaxY()) - y;
    return gx::Rect(x, y, std::max(w, 0.0f), std::max(h, 0.0f));
}

// The area of `area` that one or more of `boxes` cover. The HUD's boxes
// overlap one another (a button's touch square round its picture) and reach
// past the screen's edges: each point counts once, and only inside `area`.
float coveredArea(const gx::Rect& area, const std::vector<gx::Rect>& allBoxes) {
    // Only boxes reaching into the area can cover any of it; the camera asks
    // this for many leans a frame, and mostly no box reaches the hull.
    std::vector<gx::Rect> boxes;
    for (const gx::Rect& box : allBoxes)
        if (box.getMaxX() > area.getMinX() && box.getMinX() < area.getMaxX() && box.getMaxY() > area.getMinY() &&
            box.getMinY() < area.getMaxY())
            boxes.push_back(box);
    if (boxes.empty()) return 0;
    std::vector<float> xs{area.getMinX(), area.getMaxX()};
    std::vector<float> ys{area.getMinY(), area.getMaxY()};
    for (const gx::Rect& box : boxes) {
        xs.push_back(std::clamp(box.getMinX(), area.getMinX(), area.getMaxX()));
        xs.push_back(std::clamp(box.getMaxX(), area.getMinX(), area.getMaxX()));
        ys.push_back(std::clamp(box.getMinY(), area.getMinY(), area.getMaxY()));
        ys.push_back(std::clamp(box.getMaxY(), area.getMinY(), area.getMaxY()));
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    float covered = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            const gx::Vec2 mid(0.5f * (xs[i] + xs[i + 1]), 0.5f * (ys[j] + ys[j + 1]));
            if (std::any_of(boxes.begin(), boxes.end(), [&](const gx::Rect& box) { return box.containsPoint(mid); }))
                covered += (xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
        }
    return covered;
}

// The fit of the view leant by `lean` (level points: x aside, y up).
LeanFit fitOf(const LeanScene& sc, const gx::Vec2& lean) {
    LeanFit fit;
    const gx::Vec2 origin = sc.viewOrigin + lean;
    const float s = sc.scale;
    const float W = sc.view.width * s;
    const float H = sc.view.height * s;
    if ((sc.feet - origin.y) * s < (lean.x != 0 ? sc.floorAside : sc.floor)) return fit;
    // Leaning up to the ship never brings what is hunted down under the
    // bottom buttons.
    if (lean.y > 0 && sc.hunted && (sc.lowest - origin.y) * s < sc.lowestFloor) {
        sc.heldByHunted = true;
        return fit;
    }
    if (lean.x != 0) {
        const float x = (sc.playerX - origin.x) * s;
        if (x < kPlayerSideShare * W || x > (1 - kPlayerSideShare) * W) return fit;
        // The camera keeps the view inside the level: a lean it would cut
        // short shows the hull elsewhere than planned.
        if (origin.x < sc.leftmost || origin.x > sc.rightmost) return fit;
    }
    fit.allowed = true;
    const gx::Rect hull((sc.hull.getMinX() - origin.x) * s, (sc.hull.getMinY() - origin.y) * s, sc.hull.size.width * s,
                        sc.hull.size.height * s);
    const float area = hull.size.width * hull.size.height;
    if (area <= 0) return fit;
    const gx::Rect inner(kShipLeanMargin, kShipLeanMargin, W - 2 * kShipLeanMargin, H - 2 * kShipLeanMargin);
    const gx::Rect inView = overlapOf(hull, inner);
    const float onScreen = inView.size.width * inView.size.height;
    const float covered = onScreen > 0 ? coveredArea(inView, sc.hud) : 0.0f;
    fit.shown = (onScreen - covered) / area;
    fit.clear = covered <= 0 && onScreen >= area * 0.999f;
    return fit;
}

// The least rise (level points) that shows the hull whole and clear of the
// HUD with the view leant `aside`; negative when none does.
float leastClearRise(const LeanScene& sc, float aside) {
    const float step = kLeanStep / sc.scale;
    const int steps = static_cast<int>(kLeanUpShare * sc.view.height / step);
    for (int j = 0; j <= steps; ++j) {
        const LeanFit fit = fitOf(sc, gx::Vec2(aside, j * step));
        if (!fit.allowed) break; // higher leans lower the player further
        if (fit.clear) return j * step;
    }
    return -1;
}

// The lean (level points: x aside, y up) that shows the idle hull whole and
// clear of the HUD with the least move of the view, keeping the last one
// while it still does: up alone if that clears it, else the least lean
// aside with the least rise there. Failing both, the rise that shows the
// most of it, if that is a good part of the hull; else none.
gx::Vec2 chooseShipLean(const LeanScene& sc, const gx::Vec2& last) {
    const LeanFit kept = fitOf(sc, last);
    if (kept.allowed && kept.clear && (sc.aside || last.x == 0)) return last;
    // As the hull bobs the view keeps its side and only rises or sinks:
    // swinging back and forth between a lean aside and none, it would never
    // settle.
    if (sc.aside && last.x != 0)
        if (const float rise = leastClearRise(sc, last.x); rise >= 0) return gx::Vec2(last.x, rise);
    const float up = leastClearRise(sc, 0);
    if (up >= 0) return gx::Vec2(0, up);
    if (sc.aside) {
        const float step = kLeanStep / sc.scale;
        const int steps = static_cast<int>(0.5f * sc.view.width / step);
        for (int i = 1; i <= steps; ++i)
            for (const float aside : {i * step, -i * step}) {
                const float rise = leastClearRise(sc, aside);
                if (rise >= 0) return gx::Vec2(aside, rise);
            }
    }
    // Nothing clears it: the view keeps its side while the player may stay
    // there (as the ship drifts the hull may clear again there) and rises as
    // far as shows the most of the hull.
    float aside = sc.aside ? last.x : 0.0f;
    if (aside != 0 && !fitOf(sc, gx::Vec2(aside, 0)).allowed) aside = 0;
    const float step = kLeanStep / sc.scale;
    const int steps = static_cast<int>(kLeanUpShare * sc.view.height / step);
    float most = 0;
    float mostShown = fitOf(sc, gx::Vec2(aside, 0)).shown;
    for (int j = 0; j <= steps; ++j) {
        const LeanFit fit = fitOf(sc, gx::Vec2(aside, j * step));
        if (!fit.allowed) break;
        if (fit.shown > mostShown + 0.01f) {
            most = j * step;
            mostShown = fit.shown;
        }
    }
    const bool leaning = last.x != 0 || last.y != 0;
    if (mostShown < (leaning ? kShipPartKeepShare : kShipPartShare)) return gx::Vec2::ZERO;
    return gx::Vec2(aside, most);
}

} // namespace

std::shared_ptr<Zombie> GameScene::openingTalkZombie() const {
    if (!_level || !_controls || !_player) return nullptr;
    const std::shared_ptr<LevelInfo> info = _level->_levelInfo;
    const auto layer = _controls->getTutorialLayer();
    if (!info || info->startConversationId == 0 || !layer || !layer->isConversationRunning() ||
        layer->getConversationId() != info->startConversationId)
        return nullptr;
    // The nearest zombie still free, the one the talk speaks of.
    const float x = _player->getPositionX();
    std::shared_ptr<Zombie> nearest;
    for (const auto& zombie : _level->_zombies) {
        if (!zombie || zombie->_dead || zombie->_harpooned || zombie->_immobilized) continue;
        if (!nearest || std::fabs(zombie->getPositionX() - x) < std::fabs(nearest->getPositionX() - x))
            nearest = zombie;
    }
    return nearest;
}

// The ship hovers a fixed height over the highest ground under it, and a
// tall thing there (a flying billboard in the city, with the hunter on it)
// puts its hull over the level's top, where the view stops: of the ship
// only a strip of keel showed at the screen's top edge. While the view
// leans up to show the idle hull, it may rise over the level's top as far
// as that lean takes it; once it no longer needs to, the reach sinks back
// at the pace the camera eases, so the view glides down instead of
// jumping to the level's top.
void GameScene::reachOverTheTopFor(float viewTop, bool leaning, float k) {
    if (!_level || !_cameraHelper) return;
    const gx::Vec2 low = _level->getLevelMin();
    const gx::Vec2 high = _level->getLevelMax();
    const float wanted = leaning ? std::max(high.y, viewTop) : high.y;
    const float sunk = _viewTopReach - (_viewTopReach - high.y) * std::min(1.0f, kReachSinkRate * k);
    _viewTopReach = std::max({wanted, sunk, high.y});
    _cameraHelper->setLimits(gx::Vec2(-high.x, -_viewTopReach), gx::Vec2(-low.x, -low.y));
}

gx::Vec2 GameScene::computeCameraTarget(bool, bool) {
    const gx::Size win = gx::Director::getInstance()->getWinSize();
    const float W = win.width;
    const float H = win.height;
    const float s = _cameraHelper ? _cameraHelper->getScale() : 1.0f;
    const float k = FPSManager::getInstance()->getFrameMultiplier();

    if (_level && !_level->_followPlayer) {
        const gx::Vec2 a = _level->getCameraFocusPosition();
        return gx::Vec2((a.x - 0.5f * W) * s, (a.y - 0.4f * H * s) * s);
    }
    if (!_player) {
        // No player (it left play): the camera stays where it is.
        return _cameraHelper ? -_cameraHelper->getPosition() : gx::Vec2::ZERO;
    }
    const gx::Vec2 P = _player->getPosition();
    const bool facing = _player->_facingRight;
    gx::Vec2 lookAhead(facing ? -180.0f : 180.0f, 0.0f);

    // The zombie of interest.
    std::shared_ptr<Zombie> chosen;
    float best = 1000.0f;
    bool aheadMet = false;
    // How long each zombie has been held (harpooned, netted or trapped), in
    // frame units; a free zombie counts 0. Zombies that left the level drop
    // out of the table.
    std::unordered_map<const Zombie*, float> heldTimes;
    if (_level)
        for (const auto& zombie : _level->_zombies) {
            if (!zombie) continue;
            const bool held = zombie->_harpooned || zombie->_immobilized;
            const auto before = _zombieHeldTimes.find(zombie.get());
            heldTimes[zombie.get()] = held ? (before != _zombieHeldTimes.end() ? before->second : 0.0f) + k : 0.0f;
        }
    _zombieHeldTimes.swap(heldTimes);
    auto heldTime = [this](const std::shared_ptr<Zombie>& zombie) {
        const auto found = _zombieHeldTimes.find(zombie.get());
        return found != _zombieHeldTimes.end() ? found->second : 0.0f;
    };
    if (_level) {
        for (const auto& zombie : _level->_zombies) {
            if (!zombie) continue;
            const float held = heldTime(zombie);
            if (held >= 120) continue;
            const gx::Vec2 z = zombie->getPosition();
            const bool ahead = facing ? z.x > P.x : z.x < P.x;
            if (!ahead && aheadMet) continue;
            if (ahead) aheadMet = true;
            const float d = z.distance(P);
            const bool replacesHeld = chosen && heldTime(chosen) > 20 && d < 1000 && held < 1;
            if (d < best || replacesHeld) {
                chosen = zombie;
                best = d;
            }
        }
    }

    bool hasFocus = false;
    if (chosen) {
        const gx::Vec2 z = chosen->getPosition();
        _cameraFocus += (z - _cameraFocus) * (0.1f * k);
        hasFocus = true;
    } else if (_level && _level->_nearestBaitSpawnPoint) {
        const gx::Vec2 z = _level->_nearestBaitSpawnPoint->getPosition();
        _cameraFocus += (z - _cameraFocus) * (0.1f * k);
        hasFocus = true;
    }

    const std::shared_ptr<LevelInfo> info = _level ? _level->_levelInfo : nullptr;
    const bool keepOnPlayer = info && info->isFirstTutorialLevel;
    if (hasFocus && !keepOnPlayer)
        _cameraFocusBlend = std::min(1.0f, _cameraFocusBlend + 0.012f * k);
    else
        _cameraFocusBlend = std::max(0.0f, _cameraFocusBlend - 0.02f * k);
    lookAhead = lookAhead * (1.0f - _cameraFocusBlend);
    if (_cameraHelper) _cameraHelper->setTarget(lookAhead);

    const gx::Vec2 r = _playerScreenRatio;
    const float h = _player->_bodyHeight;
    const gx::Vec2 follow(s * (P.x - r.x * W / s), s * (P.y - h - r.y * H / s));
    float dx = (_cameraFocus.x - P.x) * 0.7f;
    const float reach = 0.35f * W / s;
    if (std::fabs(dx) > reach) dx = std::copysign(reach, dx);
    const gx::Vec2 look(s * (dx + P.x - r.x * W / s), s * ((_cameraFocus.y - P.y) * 0.7f + P.y - r.y * H / s));
    const float b = _cameraFocusBlend;
    gx::Vec2 result = follow * (1.0f - b) + look * b;
    const std::shared_ptr<Zombie> talkZombie = openingTalkZombie();
    if (const auto& zombie = talkZombie; zombie && s > 0) {
        // Level points: the zombie's middle kept inside the view by the
        // inset, the view moved no further than that.
        const float left = (result.x - lookAhead.x) / s;
        const float width = W / s;
        const float z = zombie->getPositionX();
        const float lowest = left + kTalkZombieInset * width;
        const float highest = left + (1 - kTalkZombieInset) * width;
        if (z > highest) result.x += (z - highest) * s;
        if (z < lowest) result.x += (z - lowest) * s;
        // The guide's bubble hangs from the screen's middle: the view
        // rises, if need be, until the zombie's head is under it.
        const float top = (zombie->getPositionY() + zombie->_bodyBounds.getMaxY()) * s - (result.y - lookAhead.y);
        if (top > kTalkZombieTopShare * H) result.y += top - kTalkZombieTopShare * H;
    }
    gx::Rect hull;
    // The camera helper eases its offset toward the look-ahead and places
    // the view that much beside the point returned here.
    const gx::Vec2 viewOrigin((result.x - lookAhead.x) / s, (result.y - lookAhead.y) / s);
    // The view leans to the idle ship only while the hunter stands: a lean
    // that came and went as he walked past the ship's framing jerked the
    // view back over him (aside by some 290 points for two frames, the way
    // ahead cut by 55 points for a second), and a walking hunter looks
    // ahead, not back at the ship.
    const bool walking = std::fabs(_player->_wantedVelocityX) >= 1;
    if (!walking && _level && s > 0 && idleShipBox(*_level, _gameLayer.get(), viewOrigin.x, W / s, &hull)) {
        LeanScene sc;
        sc.hull = hull;
        sc.viewOrigin = viewOrigin;
        sc.view = gx::Size(W / s, H / s);
        sc.scale = s;
        sc.feet = P.y + _player->_bodyBounds.getMinY();
        sc.floor = kPlayerFloorShare * H;
        sc.floorAside = kPlayerFloorShareAside * H;
        sc.playerX = P.x;
        // While the opening talk turns the view to its zombie, the view
        // keeps that zombie framed and leans up only; so it does while the
        // ship climbs or sinks to where it hovers (it would lean aside for
        // a moment only).
        sc.aside = !talkZombie && std::fabs(_level->_cageShip->_velocityY) < kShipHoverSpeed;
        sc.leftmost = _level->getLevelMin().x;
        if (_controls) {
            float top = 0;
            sc.hunted = lowestHunted(viewOrigin.x - kHuntedSideShare * W / s,
                                     viewOrigin.x + (1 + kHuntedSideShare) * W / s, viewOrigin.x, &sc.lowest, &top);
            sc.lowestFloor = _controls->bottomControlsTop() + kControlsClearance;
        }
        sc.rightmost = _level->getLevelMax().x - W / s;
        if (_controls) {
            std::vector<gx::Rect> covering = _controls->topRowBoxes();
            // A talk's top bar covers the screen's top as the HUD's row
            // does; the controls are away, so the feet need only clear the
            // bottom bar.
            if (const auto layer = _controls->getTutorialLayer(); layer && layer->areBlackBarsShown()) {
                const float bar = layer->getBlackBarHeight();
                covering.emplace_back(0.0f, H - bar, W, bar);
                sc.floor = std::min(sc.floor, bar + kShipLeanMargin);
            }
            for (gx::Rect box : covering) {
                box.origin -= gx::Vec2(kShipLeanMargin, kShipLeanMargin);
                box.size = gx::Size(box.size.width + 2 * kShipLeanMargin, box.size.height + 2 * kShipLeanMargin);
                sc.hud.push_back(box);
            }
        }
        _shipLean = chooseShipLean(sc, _shipLean);
        _shipLeanHeld = sc.heldByHunted;
    } else {
        _shipLean = gx::Vec2::ZERO;
        _shipLeanHeld = false;
    }
    result += _shipLean * s;
    reachOverTheTopFor(viewOrigin.y + _shipLean.y + H / s, _shipLean.y > 0, k);
    return result;
}

bool GameScene::huntedSpans(float left, float right, std::vector<gx::Vec2>* spans, gx::Vec2* player,
                            std::vector<gx::Vec2>* across) const {
    if (!_level || !_gameLayer) return false;
    const gx::Node* space = _gameLayer.get();
    std::vector<gx::Vec2> sides;
    auto within = [&](const gx::Rect& box) {
        if (box.getMaxX() <= left || box.getMinX() >= right) return false;
        sides.emplace_back(box.getMinX(), box.getMaxX());
        return true;
    };
    for (const auto& hole : _level->_spawnPoints) {
        if (!hole || !hole->mudRing || !shownOnScreen(hole->mudRing.get()) || hole->mudRing->getDisplayedOpacity() == 0)
            continue;
        const gx::Rect box = shownPicturesBox(hole->mudRing.get(), space, 1.0f);
        if (box.size.width > 0 && within(box)) spans->emplace_back(box.getMinY() - kHuntedGroundBand, box.getMaxY());
    }
    for (const auto& zombie : _level->_zombies) {
        if (!zombie || !shownOnScreen(zombie.get()) || zombie->getDisplayedOpacity() == 0) continue;
        const gx::Rect box = shownPicturesBox(zombie.get(), space, 1.0f);
        if (box.size.width <= 0 || box.getMaxX() <= left || box.getMinX() >= right) continue;
        // Under the pit line it rises through nothing of it is drawn.
        float bottom = box.getMinY();
        for (const gx::Node* up = zombie->getParent(); up && up != space; up = up->getParent())
            if (const auto* pit = dynamic_cast<const MaskedActorContainer*>(up)) {
                bottom =
                    std::max(bottom, space->convertToNodeSpace(pit->convertToWorldSpace(gx::Vec2(0, pit->pitLine))).y);
                break;
            }
        if (bottom < box.getMaxY() && within(box)) spans->emplace_back(bottom - kHuntedGroundBand, box.getMaxY());
    }
    if (across) *across = sides;
    if (!_player) return false;
    const gx::Vec2 p = _player->getPosition();
    *player = gx::Vec2(p.y + _player->_bodyBounds.getMinY(), p.y + _player->_bodyBounds.getMaxY());
    return true;
}

bool GameScene::overButtons(float minX, float maxX, float viewLeft, float s) const {
    if (!_controls) return false;
    const float width = gx::Director::getInstance()->getWinSize().width;
    const float a = (minX - viewLeft) * s, b = (maxX - viewLeft) * s;
    // Beside the view, still to come in: it comes in over a button at the
    // screen's edge.
    if (b <= 0 || a >= width) return true;
    for (const gx::Rect& box : _controls->bottomControlsBoxes())
        if (b > box.getMinX() - kControlsClearance && a < box.getMaxX() + kControlsClearance) return true;
    return false;
}

float GameScene::topControlsClear() const {
    float clear = gx::Director::getInstance()->getWinSize().height;
    if (_controls)
        for (const gx::Rect& box : _controls->topControlsBoxes())
            clear = std::min(clear, box.getMinY() - kControlsClearance);
    return clear;
}

bool GameScene::underTopControls(float minX, float maxX, float viewLeft, float s) const {
    if (!_controls) return false;
    const float width = gx::Director::getInstance()->getWinSize().width;
    const float a = (minX - viewLeft) * s, b = (maxX - viewLeft) * s;
    for (const gx::Rect& box : _controls->topControlsBoxes()) {
        // Beside the view on the button's side, still to come in under it.
        if ((b <= 0 && box.getMidX() < 0.5f * width) || (a >= width && box.getMidX() > 0.5f * width)) return true;
        if (b > box.getMinX() - kControlsClearance && a < box.getMaxX() + kControlsClearance) return true;
    }
    return false;
}

bool GameScene::lowestHunted(float left, float right, float viewLeft, float* lowest, float* playerTop) const {
    std::vector<gx::Vec2> spans, sides;
    gx::Vec2 player;
    if (!huntedSpans(left, right, &spans, &player, &sides)) return false;
    const float s = _cameraHelper ? _cameraHelper->getScale() : 1.0f;
    *lowest = player.y;
    *playerTop = player.y;
    bool found = false;
    for (size_t i = 0; i < spans.size(); ++i)
        if (overButtons(sides[i].x, sides[i].y, viewLeft, s)) {
            *lowest = found ? std::min(*lowest, spans[i].x) : spans[i].x;
            found = true;
        }
    const gx::Rect body(_player->getPositionX() + _player->_bodyBounds.getMinX(), 0, _player->_bodyBounds.size.width,
                        0);
    if (overButtons(body.getMinX(), body.getMaxX(), viewLeft, s)) {
        *lowest = found ? std::min(*lowest, player.x) : player.x;
        found = true;
    }
    return found;
}

float GameScene::liftOverControls(const gx::Vec2& camera) const {
    if (!_controls || !_level || !_level->_followPlayer || !_cameraHelper) return 0;
    const float floor = _controls->bottomControlsTop();
    if (floor <= 0) return 0;
    const gx::Size win = gx::Director::getInstance()->getWinSize();
    const float s = _cameraHelper->getScale();
    if (s <= 0) return 0;
    const float left = -camera.x / s;
    const float width = win.width / s;
    std::vector<gx::Vec2> spans;
    gx::Vec2 player;
    std::vector<gx::Vec2> sides;
    if (!huntedSpans(left - kHuntedSideShare * width, left + (1 + kHuntedSideShare) * width, &spans, &player, &sides))
        return 0;
    // Screen points, unlifted.
    const float clear = floor + kControlsClearance;
    auto screen = [&](float y) { return y * s + camera.y; };
    // The hunter's feet stay over the buttons and his top under the HUD's
    // top row.
    // Only what stands over a button (or comes in beside the view) counts:
    // over a bottom button it must stand clear over the buttons' top, or
    // under the screen's bottom; under the pause button in the top corner,
    // clear under it, or over the screen's top.
    const float topClear = topControlsClear();
    std::vector<gx::Vec2> kept;
    std::vector<gx::Vec2> keptSides;
    std::vector<bool> atBottom, atTop;
    for (size_t i = 0; i < spans.size(); ++i) {
        const bool bottom = overButtons(sides[i].x, sides[i].y, left, s);
        const bool top = underTopControls(sides[i].x, sides[i].y, left, s);
        if (bottom || top) {
            kept.push_back(spans[i]);
            keptSides.push_back(sides[i]);
            atBottom.push_back(bottom);
            atTop.push_back(top);
        }
    }
    spans.swap(kept);
    sides.swap(keptSides);
    const float bodyLeft = _player->getPositionX() + _player->_bodyBounds.getMinX();
    const bool feetOverButtons = overButtons(bodyLeft, bodyLeft + _player->_bodyBounds.size.width, left, s);
    const float lowestLift =
        std::max(-kLiftMaxShare * win.height,
                 feetOverButtons ? clear - screen(player.x) : kPlayerFloorShareAside * win.height - screen(player.x));
    // The level's bottom stays at or under the screen's: under it nothing
    // is built (the city's street mist, the beach's bare sand). It gives way
    // only to the hunter's feet (where he drops into a pit deeper than it)
    // and to what is hunted that would stand under a control otherwise (a
    // hole on a roof or a dune behind him, in the pause button's corner,
    // goes over the screen's top), and then by as little as that takes.
    const float toLevelBottom = -_level->getLevelMin().y * s - camera.y;
    const float highestLift = std::min(kLiftMaxShare * win.height, kLiftPlayerTopShare * win.height - screen(player.y));
    const float overBottom = std::max(0.0f, toLevelBottom);
    if (lowestLift > highestLift) return std::max(0.0f, lowestLift);
    // Each thing is either shown over the buttons or, where the hunter
    // cannot be framed so (a hole down on the seabed under the hill he
    // stands on), left under the screen's bottom until he comes nearer: a
    // strip of it peeping out under a thumb is neither seen nor out of
    // sight. Of the lifts that leave fewest things under the buttons, the
    // one nearest the lift in use (no lift at first): the view keeps a thing
    // under the screen, or over the buttons, as long as it can, instead of
    // swinging it through the buttons each time the other way gets shorter.
    std::vector<float> candidates{0.0f, lowestLift, highestLift, overBottom};
    for (size_t i = 0; i < spans.size(); ++i) {
        if (atBottom[i]) {
            candidates.push_back(clear - screen(spans[i].x));
            candidates.push_back(-screen(spans[i].y));
        }
        if (atTop[i]) {
            candidates.push_back(topClear - screen(spans[i].y));
            candidates.push_back(win.height - screen(spans[i].x));
        }
    }
    // A thing in the view counts before one beside it, still to come in,
    // and the view goes under the level's bottom only for one in it.
    std::vector<bool> inView;
    for (const gx::Vec2& side : sides) {
        const float a = side.x * s + camera.x, b = side.y * s + camera.x;
        inView.push_back(b > 0 && a < win.width);
    }
    float best = 0;
    std::tuple<int, float, int, float> bestScore;
    bool first = true;
    for (float lift : candidates) {
        lift = std::clamp(lift, lowestLift, highestLift);
        int shown = 0, coming = 0;
        for (size_t i = 0; i < spans.size(); ++i)
            if ((atBottom[i] && screen(spans[i].x) + lift < clear && screen(spans[i].y) + lift > 0) ||
                (atTop[i] && screen(spans[i].y) + lift > topClear && screen(spans[i].x) + lift < win.height))
                ++(inView[i] ? shown : coming);
        // How far the view then shows under the level's bottom (to the half
        // point: a lift that only rounds differently is no lower).
        const float below = std::round(2 * std::max(0.0f, lift - overBottom)) / 2;
        const std::tuple<int, float, int, float> score(shown, below, coming, std::fabs(lift - _viewLift));
        if (first || score < bestScore) {
            best = lift;
            bestScore = score;
            first = false;
        }
    }
    return best;
}

int GameScene::huntedUnderButtons(const gx::Vec2& camera, float lift) const {
    if (!_controls || !_cameraHelper) return 0;
    const float floor = _controls->bottomControlsTop();
    const float s = _cameraHelper->getScale();
    if (floor <= 0 || s <= 0) return 0;
    const float width = gx::Director::getInstance()->getWinSize().width;
    const float left = -camera.x / s;
    std::vector<gx::Vec2> spans, sides;
    gx::Vec2 player;
    huntedSpans(left, left + width / s, &spans, &player, &sides);
    std::vector<gx::Rect> buttons = _controls->bottomControlsBoxes();
    for (const gx::Rect& box : _controls->topControlsBoxes()) buttons.push_back(box);
    int under = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        const float a = sides[i].x * s + camera.x, b = sides[i].y * s + camera.x;
        const float low = spans[i].x * s + camera.y + lift, high = spans[i].y * s + camera.y + lift;
        for (const gx::Rect& box : buttons)
            if (b > box.getMinX() && a < box.getMaxX() && high > box.getMinY() && low < box.getMaxY()) {
                ++under;
                break;
            }
    }
    return under;
}
