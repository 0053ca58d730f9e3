#pragma once

// What the beach and the snow levels have in common: the sloping ground
// (blocks, strips, cliffs), game elements from a catalogue of pictures,
// polygons, fronts and ship lines, obstacles that become random elements,
// layouts run step by step from a table, forest borders with bushes, pit
// pools and the action area that clears a zombie's restricted-area flag.
// Each theme supplies its pictures and tables; the building is done here
// once.

#include "game/level/play/CatchLevel.h"
#include "game/level/themes/BeachSnowGround.h"
#include "game/level/themes/ThemeParts.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class b2Fixture;

namespace gx {
class Sprite;
}

namespace theme {

// The beach's and the snow's layout steps beyond those every theme shares
// (theme::LayoutStep): 'F' fill at (x, y) over w; 'C' cliff at (x, y),
// facing id; 'E' element id at (x, y), mirrored when w is not 0. Every
// other op is the theme's own.

// A game element of the catalogue: its picture centred at position +
// centre, drawn at `scale` in the level objects' z order `z`; its static
// polygons in points relative to the centre; fronts in front of the actors;
// the lines above it the cage ship keeps clear of (from x - left to
// x + right at y + height; the first one also blocks the ship unless
// `firstLineBlocks` is false); and an optional breakable part.
struct SlopeElement {
    struct Polygon {
        int material;
        std::vector<gx::Vec2> points;
    };
    struct ShipLine {
        float left;
        float right;
        float height;
    };
    struct Breakable {
        int type = 0;
        // Relative to the position; the x when mirrored.
        gx::Vec2 at;
        float mirroredX = 0;
        float distance = 0;
    };
    const char* frame = nullptr;
    gx::Vec2 centre;
    std::vector<Polygon> polygons;
    // Polygons laid under the picture's drawn top when the level builds the
    // element, instead of given ones: their corner counts and materials.
    struct Slice {
        int count;
        int material;
    };
    std::vector<Slice> slices;
    std::vector<const char*> fronts;
    std::vector<ShipLine> shipLines;
    Breakable breakable;
    float scale = 1;
    int z = 0;
    bool firstLineBlocks = true;
};

using ElementCatalogue = std::map<int, SlopeElement>;

// An element whose polygons are side by side convex outlines, left to right
// one of each given corner count and material, from 10 points below the
// ground up to the picture's drawn top (see PictureOutline.h).
SlopeElement slicedElement(const char* frame, const gx::Vec2& centre,
                           std::initializer_list<std::pair<int, int>> countsAndMaterials);

// The element's polygons in points about its picture's centre: the given
// ones, or its slices laid under the drawn top the sheet group's tops file
// gives (none when the file lacks the frame).
std::vector<SlopeElement::Polygon> elementPolygons(const SlopeElement& element, const std::string& group);

// An element with drawn outlines.
SlopeElement drawnElement(const char* frame, const gx::Vec2& centre, std::vector<SlopeElement::Polygon> polygons);

// The forest at a level's end, its bushes and their action areas.
struct BorderLook {
    const char* forestFrame = nullptr;
    // Drawn in front of the actors over the forest, when given.
    const char* forestFrontFrame = nullptr;
    // The forest's corner stands this far outside the bound and this far
    // below the ground point; its picture is drawn at `forestScale`.
    float outside = 0;
    float below = 0;
    float forestScale = 1;
    struct Bush {
        const char* frame;
        // Inwards from the forest's corner.
        float inside;
    };
    std::vector<Bush> bushes;
    // The bushes' feet stand this far above the forest's corner.
    float bushRaise = 0;
    // When set, once the ground is built each bush is lowered or raised to
    // the lowest ground under the drift at its foot, its foot this far into
    // it: the border stands at the bound's height, and a bush inside it over
    // a slope or a drop hung in the air or hung its foot down over the
    // ground's face.
    bool bushesOnGround = false;
    float bushSink = 0;
    // When set, once the ground is built the forest and its front row are
    // lowered or raised together to the lowest ground under the forest's
    // drift (the middle `forestDriftSpan` of its width), standing `below`
    // into it: the bound's height is not the ground's where a slope or a
    // drop lies under the forest, and the drift along the trees' feet stood
    // out over the lower ground as a white shelf in the air. Ground more
    // than `forestReach` under the bound's height (a pit's or a cliff's
    // floor) is not followed.
    bool forestOnGround = false;
    float forestDriftSpan = 0.8f;
    float forestReach = 250;
    // Each bush's area: this wide around the bush, this high, its bottom
    // this far above the ground point.
    float areaWidth = 0;
    float areaHeight = 0;
    float areaBottom = 0;
};

// A sliding stretch: the frame at `at`, scaled to (scaleX, scaleY).
std::shared_ptr<gx::Sprite> stretchedSprite(const char* frame, const gx::Vec2& at, const gx::Vec2& anchor, float scaleX,
                                            float scaleY = 1);

} // namespace theme

class BeachSnowLevel : public CatchLevel {
public:
    // The action area id that clears a zombie's restricted-area flag.
    static constexpr int kClearZombieFlagArea = 7666;

    // The theme's large game elements by id.
    virtual const theme::ElementCatalogue& elementCatalogue() const = 0;

    // ---- hooks ----
    void customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                             const std::shared_ptr<Actor>& actor) override;
    // No debug background node: nothing moves.
    void setDebugBackgroundOffset() override;
    void addLayoutForLevel(int levelNumber) override;
    using CatchLevel::addZombieSpawnPit;
    // Through the hook the position is the caller's copy; called with a
    // variable, the position is raised as the pit's picture is.
    std::vector<std::shared_ptr<SpawnPoint>> addZombieSpawnPit(const gx::Vec2& position, int pitId, int flags) override;
    std::vector<std::shared_ptr<SpawnPoint>> addZombieSpawnPit(gx::Vec2& position, int pitId, int flags);
    void addLevelBorders(const gx::Vec2& groundPoint, bool leftSide) override;
    // The height of the ground the layout lays at the bound x of
    // `groundPoint`: the last ground fill spanning it, else the point's own.
    float borderGroundHeight(const gx::Vec2& groundPoint) const;
    // Stands the border bushes on the ground built under them, when the
    // look says so; called once the ground is all built.
    void standBorderBushesOnGround();
    // Stands each border forest with its front row on the ground under its
    // drift, when the look says so; called once the ground is all built.
    void standBorderForestsOnGround();
    void addGroundBlockWithId(int id, const gx::Vec2& position, bool mirrored) override;
    // Through the hook the position is the caller's copy; called with a
    // variable, the largest class moves it 250 points right.
    void addObstacleWithSize(int sizeClass, const gx::Vec2& position, float spread) override;
    void addObstacleWithSize(int sizeClass, gx::Vec2& position, float spread);

    // ---- ground and elements (virtual so that a layout's calls can be
    // followed one by one) ----
    virtual void addGroundFill(const gx::Vec2& position, float width);
    // Facing true: the cliff at the right end of raised ground.
    virtual void addCliff(const gx::Vec2& position, bool facing);
    virtual void addGameElementWithId(int id, const gx::Vec2& position, bool mirrored);
    // What lies in the drop between a cliff facing right and the next one
    // facing left, once the whole layout is laid; nothing by default.
    virtual void layChasmDepth(float left, float right, float lips) {}
    // One detail ball in the ground layer; the caller places it.
    virtual std::shared_ptr<gx::Sprite> createGroundDetailBall() = 0;

    // ---- layers ----
    std::shared_ptr<gx::Node> _backLayer;
    std::shared_ptr<gx::Node> _groundLayer;
    std::shared_ptr<gx::Sprite> _cloudsRoot;
    std::shared_ptr<gx::Sprite> _palmRoot;
    // The shores along the strips, in the back layer in front of the sea and
    // behind the palms (none when the area lays no shore).
    std::shared_ptr<gx::Sprite> _shoreRoot;
    // In the front graphics holder's level foreground.
    std::shared_ptr<gx::Sprite> _frontRoot;
    // Horizontal drift of the clouds.
    float _cloudOffset = 0;
    // The border bushes, in the order they were added.
    std::vector<std::shared_ptr<gx::Sprite>> _borderBushes;
    // Each border forest with its front row (null when it has none), left
    // border first.
    struct BorderForest {
        std::shared_ptr<gx::Sprite> forest;
        std::shared_ptr<gx::Sprite> front;
        bool leftSide = true;
    };
    std::vector<BorderForest> _borderForests;
    // The shapes the game elements laid (houses, rocks, stumps...): the
    // borders stand on the ground, never on an element by the bound.
    std::set<const b2Fixture*> _elementFixtures;

protected:
    BeachSnowLevel() = default;

    // ---- what each theme supplies ----
    virtual const theme::SlopeGroundLook& groundLook() const = 0;
    virtual const theme::LayoutTable& layoutTable() const = 0;
    virtual const theme::BorderLook& borderLook() const = 0;
    // The area's name in its frame names ("beach", "snow").
    virtual const char* areaName() const = 0;
    // How far a spawn pit's picture and position stand above the given
    // point.
    virtual float pitRaise() const { return 0; }
    // The theme's pool picture of pits 5700 to 5703, numbered 1 to 4.
    virtual const char* pitPictureFormat() const = 0;
    // The hollow under each of a pit's holes, behind its hiding zombie's head.
    virtual const char* hidingHollowFrame() const = 0;
    // The element an obstacle of the class becomes (drawn with the level's
    // generator), or -1 for none; may move the position.
    virtual int obstacleElement(int sizeClass, gx::Vec2& position) = 0;
    // Every level number without a layout of its own.
    virtual void addFallbackLayout() = 0;
    // A layout step of the theme's own kind; false when the step is not one.
    virtual bool addThemeLayoutStep(const theme::LayoutStep& step) {
        (void)step;
        return false;
    }

    // The back and ground layers, and the level's edge areas this wide.
    void createLayers(float edgeAreaWidth);
    // The ground's base strip (the colour frame over the level's width) with
    // `balls` detail balls below it, unless the floor lies deep.
    void addGroundBaseStrip(const char* colourFrame, int balls);
    // The level reaches far down: its ground's rock fills the screen's foot.
    bool floorLiesDeep() const { return _levelInfo && _levelInfo->lowFloor; }
    // Palms at (60, 20) and front items at (-120, bottom - 30) times the
    // parallax factor.
    void placePalmsAndFront(const gx::Vec2& factor, float bottom);
    // Cuts the surf along the sea's line from x `from` to `to` (see
    // theme::breakShores).
    void breakShoresAt(float from, float to);
    // The line the sea meets the sand at: the lowest strip's (0 with none).
    float seaLine() const { return theme::seaLineOf(_shoreRuns); }

private:
    theme::SlopeGroundTarget groundTarget();

    // The rock laid under the ground pieces so far, kept to join each new
    // piece's rock to its neighbours'.
    std::vector<theme::RockRun> _rockRuns;
    // The shores laid along the strips so far, kept to settle where each
    // one runs on into its neighbour's and where it runs out.
    std::vector<theme::ShoreRun> _shoreRuns;
    // The stretches the surf is cut along.
    std::vector<std::pair<float, float>> _shoreBreaks;
    // The cliffs laid so far (where, and whether facing right), whose faces
    // take on the rock beside them once all of it is laid.
    std::vector<std::pair<gx::Vec2, bool>> _cliffs;
    // The fills and blocks laid so far, whose ends that stand over lower
    // ground with nothing to meet them take a cliff's face.
    std::vector<theme::GroundPiece> _groundPieces;
};
