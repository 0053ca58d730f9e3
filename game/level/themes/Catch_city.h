#pragma once

// The city's catch level (theme 3): levels played on the flat roofs of
// buildings at different heights, with ramps and roof edges, the street far
// below. The layout registers the buildings and the surface kind of every
// roof stretch, then lays roof fills, edges and ramps whose segments answer
// the ground-point and ground-angle queries; elements stand on that roof
// line. The background is a night sky with stars, a skyline, mists,
// background buildings and lanterns; the facades carry windows, neon signs,
// loose bricks and ambient sounds. Spawn pits of kind 5704 are roof hatches.

#include "engine/base/Types.h"
#include "game/level/play/CatchLevel.h"

#include <memory>
#include <vector>

namespace gx {
class Sprite;
}

// A surface segment (type = surface kind over [x, x + width)) or a building
// (x, width, window style, wall colour).
class BuildingInfo {
public:
    static std::shared_ptr<BuildingInfo> create();
    int type = 0;
    float x = 0;
    float width = 0;
    int windowType = 0;
    gx::Color3B color;

protected:
    BuildingInfo() = default;
};

// One straight walkable roof line, start left of end.
class GroundInfo {
public:
    // The two ends in either order.
    static std::shared_ptr<GroundInfo> create(const gx::Vec2& a, const gx::Vec2& b);
    // The line's point at x (its end heights outside it).
    gx::Vec2 getPointAtX(float x) const;
    gx::Vec2 start;
    gx::Vec2 end;
    // The rotation a sprite needs to lie on the line, degrees (negative on a
    // rising line).
    float angle = 0;

protected:
    GroundInfo() = default;
};

class Catch_city : public CatchLevel {
public:
    static std::shared_ptr<Catch_city> create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder);

    // Surface kinds and the height of the ground surface above a piece.
    static constexpr int kMetal = 0;
    static constexpr int kBrick = 1;
    static constexpr int kMetalOrBrick = 2;
    static constexpr int kGarden = 3;
    static constexpr int kClearZombieFlagArea = 7666;

    // ---- hooks ----
    bool init() override;
    void customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                             const std::shared_ptr<Actor>& actor) override;
    void addLevelObjectsAndShipToLevel() override;
    void setDebugBackgroundOffset() override;
    void updateBackgroundParallax(const gx::Vec2& factor, const gx::Vec2& layerPosition) override;
    void levelTick(float dt) override;
    void addRandomGameElements() override;
    void addLayoutForLevel(int levelNumber) override;
    void createLevelBackground() override;
    using CatchLevel::addZombieSpawnPit;
    std::vector<std::shared_ptr<SpawnPoint>> addZombieSpawnPit(const gx::Vec2& position, int pitId, int flags) override;
    void addLevelBorders(const gx::Vec2& groundPoint, bool leftSide) override;
    void addGroundBlockWithId(int id, const gx::Vec2& position, bool mirrored) override;
    void addObstacleWithSize(int sizeClass, const gx::Vec2& position, float extraWidth) override;
    gx::Vec2 groundPointAtX(const gx::Vec2& point) override;
    // The roof's angle at x in degrees (0 off every roof line).
    float groundKindAtX(const gx::Vec2& point) override;

    // ---- ground ----
    void addGroundMaterial(int kind, float x, float width);
    void addBuilding(float x, float width);
    int getSurfaceKindAtX(float x) const;
    gx::Color3B getBuildingColorAtX(float x) const;
    bool isBuildingEdge(float x) const;
    void addGroundFill(const gx::Vec2& position, float width);
    // The brick courses over a building's front wall (level points, its top
    // the roof the courses start under), tinted with the building's colour.
    void addWallCourses(const gx::Rect& area, const gx::Color3B& colour);
    static gx::Color3B randomBuildingColor();
    // A roof edge inside a building closes a roof over a lower one: its
    // corner carries on down to that roof (once the layout is laid).
    void addRoofStepWalls();
    // A garden roof's ramp is drawn in brick (no ramp is planted), so a
    // roof edge standing against a ramp shows the brick cornice the ramp
    // runs into, not a strip of lawn (once the layout is laid).
    void matchRoofEdgesToRamps();
    // A roof the layout ends with no edge piece (a flat stretch or a ramp's
    // top above the roof beside it or above a gap) is closed as an edge
    // closes one: a narrow cap and the building's side wall down to the
    // lower roof, or as deep as a building's end when nothing lies beside.
    // Under a wide cap's cornice the wall steps out to its rim's end, so the
    // cornice stands on brick and not over the air (once the layout is laid;
    // draws no random numbers).
    void finishRoofEnds();
    // The side wall's tiles at a roof's end x, from `top` down to `bottom`
    // in whole tiles squeezed to fit, their side face beyond x on the roof's
    // open side (mirrored: the roof lies left of x), tinted.
    void addSideWall(float x, float top, float bottom, bool mirrored, const gx::Color3B& colour);
    // A slope's top end at (x, y) over a lower roof at `foot`: the taller
    // building's end wall's face down to that roof (no cap on the slope).
    void addEndWallOverLowerRoof(float x, float y, float foot, bool mirrored, const gx::Color3B& colour);
    // A building's side wall face, in its colour, from `top` down to `bottom`,
    // its brick rows on the grid of the fronts' courses under the roof line
    // `rowLine`.
    void addWallFace(float x, float top, float bottom, float rowLine, bool mirrored, const gx::Color3B& colour,
                     const char* name);
    // That face from `top` down the fronts as deep as a building's end wall
    // under the roof line `y`, broken round a pit's lit window; the facade's
    // lights it crosses are hidden later.
    void addFaceDownTheFronts(float x, float top, float y, bool mirrored, const gx::Color3B& colour, const char* name);
    // A slope's ridge roll over its true top and its gutter under its true
    // foot: not where the slope goes on past the piece's end, nor where a
    // roof at its height meets it (once the layout is laid; draws no random
    // numbers).
    void addRidgesAndGutters();
    // A flat roof's end at (x, y) that a slope at `angle` (degrees) runs up
    // to: the corner's side face over the slope's top tiles, with the
    // flashing sealing them to it, beyond x on the roof's open side
    // (mirrored: the roof lies left of x), tinted. When the slope rises away
    // from the roof (its foot meets the roof's end) the face is the sloped
    // building's side wall rising from the roof, down past the roof's rim
    // and the fronts as deep as a building's end wall.
    void addWallOverSlope(float x, float y, bool mirrored, float angle, bool risesAway, const gx::Color3B& colour);
    // A taller part's corner over a slope's top rises this far over the
    // roof's line, past its deck's top.
    static constexpr float kWallOverRoof = 24;
    // The side wall at a slope's foot rises only to the slope's line over
    // the wall's outer side, where the eaves' first course rests on it (and
    // never less than this over the lower roof's line, past its rim): as
    // tall as a corner it stood over the ramp's foot as a post.
    static constexpr float kFootWallLeast = 4;
    // The facade windows and signs that a wall at a slope's foot runs down
    // across are hidden (a window cut by the wall read as drawn through
    // it); once the facades are decorated, drawing no random numbers.
    void hideLightsUnderSlopeFootWalls();

    // ---- areas the layouts lay ----
    // An escape point of the zombies (exact: they aim at its x).
    void addEscapePoint(const gx::Vec2& position, bool exact = false) { addEscapeJumpPlace(position, exact); }

    // ---- elements and decoration ----
    void addGameElementWithId(int id, const gx::Vec2& position, bool mirrored);
    // The crane behind a hanging container: its lattice mast of pieces 102
    // points tall standing behind the roofs, its jib on the top piece, about
    // this far over the roof at the crane's x (in the background's points).
    void addCrane(float levelX);
    static constexpr float kCraneTopOverRoof = 200;
    void decorateBuildings();
    // Past the outermost roofs the street below is out of sight: a lower
    // building across an alley stands at each end, as far as the view can
    // reach beyond the level's bounds, and one set back in each wide gap
    // between the roofs, so that no corner of the screen shows the city
    // ending in mist. Behind the actors, without a body: a zombie that
    // leaps off a roof falls past it. Draws no random numbers.
    void addNeighbourBuildings();
    // Its roof lies this far below the lower of the roofs beside it, across
    // an alley this wide from each.
    static constexpr float kNeighbourRoofDrop = 120;
    static constexpr float kNeighbourAlley = 60;
    // A gap narrower than this and two alleys stays open.
    static constexpr float kNeighbourLeast = 80;
    // The lit window under each of these holes that the hiding zombie's
    // icon swings in, in place of the facade's windows and signs it would
    // overlap. Holes whose windows would overlap or stand closer than
    // `kHidingWindowPier` share one wider window, also across pits.
    void addHidingWindows(const std::vector<std::shared_ptr<SpawnPoint>>& holes);
    // Each hiding zombie's thought bubble floats beside its window, under
    // the roof's cornice in front of the facade, with a trail of little
    // bubbles from the window's side up to it, laid again over every window
    // made so far (a window merged into a wider one moves its holes'
    // thoughts). Draws no random numbers.
    void layHidingThoughts();
    // The thought bubble's 40-point square beside the window: its side
    // reaches this far past the window's side, its top this far under the
    // roof line (clear of the cornice, 33.5 points down).
    static constexpr float kThoughtReach = 42;
    static constexpr float kThoughtTopUnderRoof = 36;
    // A pit or hatch stands on one building's flat roof with room under it
    // for its hiding windows inside the walls.
    bool holdsSpawnPosition(int positionId, float left, float right, float y) override;
    // The least wall between two hiding windows side by side, points.
    static constexpr float kHidingWindowPier = 32;
    template <class T>
    static void shuffleWindows(std::vector<T>& windows) {
        shuffleRandomly(windows);
    }

    // ---- state ----
    std::shared_ptr<gx::Node> _backgroundNode;
    std::shared_ptr<gx::Node> _groundNode;
    std::shared_ptr<gx::Sprite> _skyRoot;
    std::shared_ptr<gx::Sprite> _horizonLayer;
    std::shared_ptr<gx::Sprite> _middleLayer;
    std::shared_ptr<gx::Sprite> _middleMistLayer;
    std::shared_ptr<gx::Sprite> _lanternLayer;
    std::shared_ptr<gx::Sprite> _frontLayer;
    float _middleMistTileWidth = 0;
    gx::Vec2 _middleMistHome;
    float _middleMistDrift = 0;
    gx::Size _screenSize;
    // Moved by the debug background offset; the city never creates it.
    std::shared_ptr<gx::Node> _debugBackgroundNode;
    std::vector<std::shared_ptr<BuildingInfo>> _surfaceSegments;
    std::vector<std::shared_ptr<BuildingInfo>> _buildings;
    std::vector<std::shared_ptr<GroundInfo>> _groundSegments;
    // Roof edges that are no building's side: where, the roof's side they
    // stand on (mirrored: the roof is left of x) and the building's colour.
    struct RoofStep {
        gx::Vec2 position;
        bool mirrored = false;
        gx::Color3B colour;
    };
    std::vector<RoofStep> _roofSteps;
    // The roof edges' caps as laid: where, the roof's side (mirrored: the
    // roof is left of x), narrow or wide, their surface kind and sprite.
    struct RoofCap {
        gx::Vec2 position;
        bool mirrored = false;
        bool wide = false;
        int kind = 0;
        std::shared_ptr<gx::Sprite> sprite;
    };
    std::vector<RoofCap> _roofCaps;
    // The faces of the walls at slopes' feet that run down the fronts, as
    // laid (level points).
    std::vector<gx::Rect> _slopeFootWalls;
    // The hiding windows made so far: the icons' height, the leftmost and
    // rightmost icon x they frame, the window and the holes it is the room
    // of.
    struct HidingWindow {
        float y = 0;
        float left = 0;
        float right = 0;
        std::shared_ptr<gx::Node> node;
        std::vector<std::shared_ptr<SpawnPoint>> holes;
    };
    std::vector<HidingWindow> _hidingWindows;

protected:
    Catch_city() = default;
    ~Catch_city() override;
    friend class qm_node_allocator<Catch_city>;

private:
    void addLayoutOfLevel(int levelNumber);
};
