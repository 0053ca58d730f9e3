#pragma once

// The lagoon's catch level (theme 4): a moonlit lagoon whose playfield is cut
// by a horizontal water line (the definition's water level, 560). Ground
// strips and shaped blocks form a stepped sea floor under the water and dry
// land above it; shore blocks mark where the water begins and ends, and the
// water areas between them carry a moving surface that bodies splash into.
// Docks, houses on pillars, floating boats, corals, rocks and wrecks stand on
// the ground; the background is a sky, water gradients, the moon, horizon
// rows with stilt houses whose windows light up and reflect on the water,
// drifting mist and an underwater layer. Two ambient sounds cross-fade as the
// player goes under the water line and out of it.

#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "game/level/play/CatchLevel.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

class CameraHelper;
class DataNode;
class SoundEmitter;
class WaterArea;
namespace gx {
class DrawNode;
class Sprite;
} // namespace gx

// One dock over the water: a span at one height, start left of end.
class DockInfo {
public:
    // The two ends in either order.
    static std::shared_ptr<DockInfo> create(const gx::Vec2& a, const gx::Vec2& b);
    gx::Vec2 start;
    gx::Vec2 end;

protected:
    DockInfo() = default;
    friend class qm_managed_allocator<DockInfo>;
};

// The windows of the background houses.
enum BgWindowTypes {
    kBgWindowHouse1 = 0,
    kBgWindowHouse2 = 1,
    kBgWindowHouse3Upper = 2,
    kBgWindowHouse3Lower = 3,
    kBgWindowHouse4 = 4,
    kBgWindowHouse5 = 5,
};

// A window of a background house: dark or lit, about one in five switching
// on its own timer, and, when lit or switching, a flickering upside-down
// reflection in the level's reflections holder.
class BgBuildingWindow : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<BgBuildingWindow> create(BgWindowTypes type, gx::Node* reflections,
                                                    const gx::Vec2& reflectionPosition, bool mirrored);
    bool initWithWindowType(BgWindowTypes type, gx::Node* reflections, const gx::Vec2& reflectionPosition,
                            bool mirrored);
    ~BgBuildingWindow() override;
    // Every 0.1 s: the countdown runs down by the frame factor; at 0 the
    // window flips and waits 100 to 600 again.
    void tryToChangeWindowGraphics(float dt);

    std::string _reflectionImage;
    std::string _offImage;
    std::string _onImage;
    bool _canSwitch = false;
    BgWindowTypes _windowType = kBgWindowHouse1;
    bool _lit = false;
    std::shared_ptr<gx::Sprite> _window;
    std::shared_ptr<gx::Sprite> _reflection;
    float _countdown = 0;

protected:
    BgBuildingWindow() = default;
    friend class qm_node_allocator<BgBuildingWindow>;
};

// A stilt house (types 1 to 5) or the sign (7, any other type) of the
// lagoon's middle horizon row, with its windows.
class BgItem : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<BgItem> create(int type, gx::Node* reflections, const gx::Vec2& position);
    bool initWithType(int type, gx::Node* reflections, const gx::Vec2& position);
    // The spacing width of a type (the sign's for unknown types).
    static float widthOfType(int type);

    int _type = 0;
    std::shared_ptr<gx::Sprite> _image;
    std::vector<std::shared_ptr<BgBuildingWindow>> _windows;

protected:
    BgItem() = default;
    friend class qm_node_allocator<BgItem>;
};

class Catch_lagoon : public CatchLevel {
public:
    static std::shared_ptr<Catch_lagoon> create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder);

    // The colour of whatever lies below the water line.
    static const gx::Color3B kUnderwaterTint;
    // A pit's sand dug into the floor under the water takes the floor's
    // sea-green there: with the blue tint alone its lip stayed a warm tan
    // strip along the walking line beside the floor's green.
    static const gx::Color3B kSunkenSandTint;
    // The veil of water over what lies below the line: its colour, its
    // opacity at depth, how far under the line it begins (below the
    // surface's troughs) and over what depth it thickens, how far it
    // reaches past the level's bounds and the foreground depth it lies at
    // (over the houses' fronts and stilts). A clear turquoise laid thinly:
    // a dark blue laid at half strength turned the sand, the rocks behind
    // and the water alike into grey-green mid tones, and nothing stood out.
    static const gx::Color3B kWaterVeilColour;
    static constexpr uint8_t kWaterVeilOpacity = 72;
    static constexpr float kWaterVeilClear = 30;
    static constexpr float kWaterVeilFade = 160;
    static constexpr float kWaterVeilMargin = 2000;
    static constexpr int kWaterVeilZ = 5;
    // The shade laid over the far water: its colour at the line (the near
    // water's) and over the rest (a deeper blue than the far water's, a
    // little lighter than the near water), how high over the line the
    // near water's colour gives way to the blue, its opacity at the line,
    // how high over the line it reaches (about as high as the far beach's
    // foot rides, the beach laid over it, so it thins out to nothing by
    // there) and how far past the level's bounds. The waves' crests
    // on the far water: their rows, how high over the line the farthest
    // row lies, and their colour and opacity in the nearest row.
    static const gx::Color3B kFarWaterFootColour;
    static const gx::Color3B kFarWaterDeepColour;
    static constexpr float kFarWaterTealHeight = 45;
    static constexpr float kFarWaterFootOpacity = 1.0f;
    static constexpr float kFarWaterFootHeight = 200;
    static constexpr float kFarWaterFootMargin = 2000;
    static constexpr int kFarWaveRows = 14;
    static constexpr float kFarWaveReach = 170;
    static const gx::Color3B kFarWaveCrestColour;
    static constexpr float kFarWaveCrestOpacity = 0.55f;
    // The open water under the line: how far past the level's bounds it
    // reaches; its glow's colour, opacity at the line and the depth it
    // thins out over; the light shafts' spacing, their reach down from the
    // line, their lean (across per point down) and their opacity at the
    // line; the drifting specks' spacing; and the far floor's shapes'
    // spacing and the height in the underwater row they stand on (its
    // picture's own floor).
    static constexpr float kDeepWaterMargin = 2000;
    // The open water darkens toward the floor: a deep blue thickening from
    // this depth to the next (to this opacity), and even below. It lies
    // behind the near floor, so the sunlit sand stands out of it; the thin
    // veil in front no longer deepened the water by itself.
    static const gx::Color3B kDeepWaterShadeColour;
    static constexpr float kDeepWaterShadeFrom = 120;
    static constexpr float kDeepWaterShadeFull = 400;
    static constexpr float kDeepWaterShadeOpacity = 0.55f;
    static const gx::Color3B kDeepWaterGlowColour;
    static constexpr float kDeepWaterGlowOpacity = 0.55f;
    static constexpr float kDeepWaterGlowDepth = 700;
    // The glow is clear down to this depth and full from the next one.
    static constexpr float kDeepWaterGlowClear = 30;
    static constexpr float kDeepWaterGlowFull = 140;
    static constexpr float kDeepWaterShaftSpacing = 260;
    static constexpr float kDeepWaterShaftReach = 900;
    static constexpr float kDeepWaterShaftLean = 0.35f;
    static constexpr float kDeepWaterShaftOpacity = 0.32f;
    static constexpr float kDeepWaterSpeckSpacing = 40;
    static constexpr float kFarFloorSpacing = 230;
    static constexpr float kFarFloorBase = 230;
    // The action area whose zombies lose their area flag.
    static constexpr int kClearZombieFlagArea = 7666;
    // Ground block ids: the shore and the dock pieces.
    static constexpr int kShoreBlock = 19;
    static constexpr int kDockPlank = 43;
    static constexpr int kDockStairsNear = 44;
    static constexpr int kDockStairsFar = 45;

    // ---- hooks ----
    bool init() override;
    using Level::bodyHitWater;
    void bodyHitWater(int kind, const gx::Vec2& position, const b2Vec2& velocity) override;
    void customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                             const std::shared_ptr<Actor>& actor) override;
    void addLevelObjectsAndShipToLevel() override;
    void pauseLevel() override;
    void resumeLevel() override;
    void setDebugBackgroundOffset() override;
    void updateBackgroundParallax(const gx::Vec2& factor, const gx::Vec2& layerPosition) override;
    void levelTick(float dt) override;
    void setCameraHelper(const std::shared_ptr<CameraHelper>& helper) override;
    void addDecorations() override;
    void addRandomGameElements() override;
    void addBottomFishHoles() override;
    void addLayoutForLevel(int levelNumber) override;
    void createLevelBackground() override;
    using CatchLevel::addZombieSpawnPit;
    std::vector<std::shared_ptr<SpawnPoint>> addZombieSpawnPit(const gx::Vec2& position, int pitId, int flags) override;
    // A pit stands only where the ground lies level under its whole
    // picture, lips and heaps too: on a shore's rounded top the lip stuck
    // out over the falling slope as a ledge. The picture lies centred on the
    // holes within kPitPictureSlack points; along it the ground's line
    // stays within kPitLevelTolerance of its height at the holes.
    bool holdsSpawnPosition(int positionId, float left, float right, float y) override;
    static constexpr float kPitPictureSlack = 15;
    static constexpr float kPitLevelTolerance = 3;
    static float pitPictureWidth(int pitId);
    void addLevelBorders(const gx::Vec2& groundPoint, bool leftSide) override;
    void addGroundBlockWithId(int id, const gx::Vec2& position, bool mirrored) override;
    void addObstacleWithSize(int sizeClass, const gx::Vec2& position, float extraWidth) override;

    // The hooks' work with the caller's position written back: a mirrored
    // block moves it by its width, an obstacle of class 9 by 280, a pit onto
    // the ground when it lies below it, by its x adjustment and then 5 up, a
    // splash to where it lands.
    void placeGroundBlock(int id, gx::Vec2& position, bool mirrored);
    // The sea floor's sand texture over a ground piece's fill (level points).
    void addSeabedSand(const gx::Rect& area);
    // The same sand over a block's picture, on the level's grid, cut to the
    // block's body under its surface band: from its lower left corner over
    // its size, down to its frame's foot, `below` under its line.
    static constexpr float kBlockSandUnderSurface = 16;
    // How far a block's grass band (its dark under-edge too) reaches under its top edge.
    static constexpr float kGrassBandDepth = 18;
    // How deep under a bank's surface its sand shows wet where it goes down
    // into the water, and the shade laid over it there.
    static constexpr float kWetBankDepth = 10;
    // Over this depth under the line the wet sand's shade fades out.
    static constexpr float kWetBankFade = 40;
    static const gx::Color4F kWetBankShade;
    void addBlockSand(const gx::Vec2& corner, const gx::Size& size, float below, bool mirrored);
    // Lays the sea floor's sand over the part of a piece's grass band that
    // lies under the water line; `surface` is the band's top edge from left
    // to right, `depth` how far the band reaches under it.
    void coverGrassUnderWater(const std::vector<gx::Vec2>& surface, float depth);
    // Where a bank comes out of the water its grass ends kGrassClearOfWater
    // points over the water line and thickens to the whole band over
    // kGrassTaperSpan points inland; the wet sand of the waterline fades in
    // from kWaterlineOver points over the line, under the grass's last
    // blades, is whole from kWaterlineFull over it to kWaterlineUnder under
    // it and fades out by kWetBankFade under it.
    static constexpr float kGrassClearOfWater = 6;
    static constexpr float kGrassTaperSpan = 30;
    static constexpr float kWaterlineOver = 12;
    static constexpr float kWaterlineFull = 3;
    static constexpr float kWaterlineUnder = 10;
    // The wet sand and the foam along a piece's surface (left to right)
    // where it crosses the water line.
    void addWaterline(const std::vector<gx::Vec2>& surface);
    // The sea floor seen through the water, once every ground piece is laid:
    // over each piece's sand a shade that follows the piece's surface, light
    // just under its band and darker and bluer further down, and on the
    // pieces under the water line a scatter of weed and stones, smaller and
    // bluer the deeper they lie.
    void addSeabedDepth();
    // The share of a pit's shaft picture its dark inside spans, and how much
    // wider than the hiding head that inside is drawn.
    static constexpr float kShaftInsideShare = 26.0f / 28.0f;
    static constexpr float kShaftRoomBesideHead = 2;
    // The dunes heaped on a flat strip's top under the water: how far
    // under the line a strip's top must lie to carry them, their highest
    // rise over the walking line, the run over which they taper to the
    // line at a strip's ends, and their height over the line at a level x.
    static constexpr float kDuneClearOfLine = 60;
    static constexpr float kDuneHighest = 33;
    static constexpr float kDuneEndTaper = 40;
    static float duneHeightAt(float x);
    // How far the dunes of the strip from `left` over `width` rise over
    // its top at x (tapering at its ends and beside the pits).
    float duneRiseAt(float left, float width, float x) const;
    // The ground's top as drawn at x, dunes included; NaN where none lies.
    float groundTopDrawnAt(float x) const;
    // What stands on the ground and goes into it (a house's stilts, the
    // feet of a border forest under the water) shows only over the ground:
    // it is drawn through a stencil from the ground's drawn top (laid once
    // the dunes are known) up to `top`, over `left` to `right`; `foot`
    // where no ground lies. Returns the node to add in the picture's place.
    struct GroundCut {
        gx::DrawNode* stencil = nullptr; // owned by its clipping node
        float left = 0, right = 0, top = 0, foot = 0;
    };
    std::vector<GroundCut> _groundCuts;
    gx::Node* plantedInGround(const std::shared_ptr<gx::Sprite>& picture, const GroundCut& cut, const char* name);
    void cutAtGroundTop();
    void addSeabedDunes(float left, float width, float surface);
    // Whether a block's end lies at x on the walking line `line`.
    bool meetsBlockAt(float x, float line) const;
    // Over how many points a dune strip's lit top rises to a block's sand
    // top where the two meet.
    static constexpr float kLitRampToBlock = 24;
    // The share of the water's look a floor takes whose top lies at `top`:
    // none down to `from` points under the water line, all from `to` down.
    float underWaterShare(float top, float from, float to) const;
    // A block's slope under the water is lit along its top as the flat
    // floor is; from the line down the light fades in, wholly lit from
    // kLitWholeFrom under it. (Faded in only from 30 to 60 points under the
    // line, the slope's top band stood unlit and dark over the lit sand
    // under it where a bank goes into the water.)
    static constexpr float kLitFadesFrom = 0;
    static constexpr float kLitWholeFrom = 24;
    void addSlopeLight(const std::vector<gx::Vec2>& surface);
    // The sea's blue laid over a piece's face seen through the water, from
    // kWaterVeilFrom points under its top (the surface line from left to
    // right) down to `bottom`, at its thickest from kWaterVeilDeepest.
    static constexpr float kWaterVeilFrom = 24;
    static constexpr float kWaterVeilDeepest = 330;
    // and it is laid whole from this far under the water line down
    static constexpr float kWaterVeilUnderLine = 160;
    void addSeabedWater(const std::vector<gx::Vec2>& surface, float bottom);
    // The flat strips under the water that carry dunes (left, width, top)
    // and the spans of the pits dug into the floor, with room on each side
    // where no dune rises.
    std::vector<std::tuple<float, float, float>> _duneStrips;
    std::vector<std::pair<float, float>> _pitSpans;
    static constexpr float kPitDuneRoom = 20;
    // The shade's colour (premultiplied) `depth` points under a surface,
    // `water` the share of the water in front of the floor there (see
    // waterInFrontAt): seen through the water the deep sand turns a dark
    // sea-blue, while the dry land's section only darkens a little, warm.
    static gx::Color4F seabedShadeAt(float depth, float water = 1);
    // The sunlit top of the sand (the shade's top band) `under` points
    // under the water line: sea-green through the water, cream out of it.
    static gx::Color4F sunlitSandUnderWater(float under);
    // How much of the water lies in front of what is drawn at height y: none
    // at and over the water line, rising smoothly under it to all from
    // kWaterInFrontWhole points down. The floor's depth shade, the sea's
    // blue over its face and the veil of water in front of the level all go
    // by it, so that everything under the line is under the water's tint
    // and a bank's section turns to the water's colour along the line
    // itself. Weighed by how far a column lay from the nearest dry land,
    // the shading stood as a soft upright band down a bank's face that
    // followed neither the line nor the bank, and the sand under a shallow
    // pool's water band stayed bright and untinted.
    float waterInFrontAt(float y) const;
    static constexpr float kWaterInFrontWhole = 60;
    // The small things lying in the sea floor seen from the side, on a
    // piece's face from its surface (left to right) down to `bottom`:
    // ripples, stones of several sizes, pebbles, shells and now and then a
    // starfish, smaller and bluer the deeper they lie.
    void addSeabedFloorThings(const std::vector<gx::Vec2>& surface, float bottom);
    // The near floor's top edge along a dune strip's walking line (the
    // strip from `left` over `width`, its line at `surface`): a soft,
    // slightly uneven lip of sunlit sand with stones and shells lying on
    // it, away from the strip's ends and the pits' mouths.
    void addSeabedLip(float left, float width, float surface);
    // A pool in a dip of the beach: water between two shores whose floor
    // lies no deeper than kPoolDeepest under the line. Seen past its near
    // banks, nothing stood behind its water but the far sea and sky, down to
    // the pool's surface, and the pool read as the background showing
    // through a hole in the land. Behind each such pool the hollow's far
    // bank is drawn (no body, nothing walks on it): the beach's sand, shaded
    // as the hollow's inner side, rising from under the water to the lips'
    // height with the beach's grass along its top, a wet rim where the
    // water laps it, and under the line the pool's shallow water over its
    // sand, with a few ripples lit on its surface.
    static constexpr float kPoolDeepest = 80;
    // How far the far bank's top rises over the lips in its middle (the
    // back of the hollow seen a little from above), and its grass band's
    // depth under that top.
    static constexpr float kPoolBankRise = 3;
    static constexpr float kPoolBankGrass = 8;
    // How far over the water's resting surface the wet rim reaches, where
    // the waves wash it.
    static constexpr float kPoolWetRim = 10;
    // How far over the water's top the far bank's foot lies in the pool's
    // middle (its surface seen a little from above).
    static constexpr float kPoolFarRise = 9;
    struct Pool {
        // from lip to lip, the foot of the far bank's sand and where the
        // near banks meet the water
        float left, right, floor, shoreLeft, shoreRight;
    };
    std::vector<Pool> findPools() const;
    void addPoolBanks();
    // The far bank of one pool between the lips at `left` and `right`, its
    // sand reaching down to `floor` (behind the pool's near floor), the near
    // banks meeting the water at `shoreLeft` and `shoreRight`.
    void addPoolBank(float left, float right, float floor, float shoreLeft, float shoreRight);
    void placeObstacle(int sizeClass, gx::Vec2& position, float extraWidth);
    std::vector<std::shared_ptr<SpawnPoint>> placeZombieSpawnPit(gx::Vec2& position, int pitId, int flags);
    // A body crossed the water line (kind 0 an actor, 1 a bait, 2 another
    // item, 3 a trap, 4 a body part of the player, 5 one of another actor)
    // with its velocity (m/s): sound, circles, surface push and drops.
    void bodyHitWater(int kind, gx::Vec2& position, const gx::Vec2& velocity, bool quiet);
    // What a body of the kind makes crossing the line at vertical speed vy
    // (m/s): its share of the surface push, its circles' scale, the cap of
    // the push and its sound (null: none).
    struct Splash {
        float strength;
        float circle;
        float cap;
        const char* sound;
    };
    static Splash splashFor(int kind, float vy);
    // The two ambient sounds for a player at y: the listener is held within
    // the half-range of the line, so any depth sounds as 25 below it.
    void updateAmbience(float playerY);

    // ---- water (surface columns once the camera is known) ----
    void addWaterAreas();
    void addWaterArea(float x, float width);
    // The same with its light line from crestLeft to crestRight (where its
    // shores' slopes go under the water).
    void addWaterArea(float x, float width, float crestLeft, float crestRight, float slopeLeft = 0,
                      float slopeRight = 0);
    void waterCircleAnimation(const std::shared_ptr<gx::Sprite>& sprite, const gx::Vec2& velocity, float scale,
                              float low, float high);

    // ---- ground, elements and docks ----
    void addFlatGround(const gx::Vec2& position, float width);
    // The veil of water over the level below the line, from left over width.
    void addWaterVeil(float left, float width, float water);
    // The far water's foot over the line, shaded into the near water.
    void addFarWaterFoot(float left, float width, float water);
    // The open water under the line seen from the sea floor: its glow
    // towards the surface, the light shafts slanting down from it and the
    // specks drifting in it, from left over width; in the underwater row,
    // the far floor's rocks and weed standing as dark shapes.
    void addDeepWater(float left, float width, float water);
    // The deep water's layer, moved across with the underwater row.
    gx::Node* _deepWater = nullptr;
    // The height of the walkable profile laid so far at x (a strip's
    // height, a block's soft S between its ends); NaN where none lies.
    float groundHeightUnder(float x) const;
    // The top of the sand as the pieces' pictures draw it at x: their line
    // lifted as the sprites are, the sand's rim over it and the grass's edge
    // reaching a little out from it; NaN where no piece lies.
    float sandTopAt(float x) const;
    static constexpr float kSandRimOverLine = 4;
    // How far over a flat strip's walking line its near floor's top is
    // drawn (the strip's picture is lifted as the sprites are, and its lit
    // lip starts a point over that): what lies on the floor rests there.
    float floorTopOverLine() const { return _groundSpriteLift + 1; }
    static constexpr float kSandEdgeReach = 5;
    // How far a house's stilts reach into the ground under it.
    static constexpr float kStiltFooting = 16;
    // A house's posts are stretched at most this many times their picture.
    static constexpr float kStiltStretch = 2;
    // A picture of posts laid under another reaches this far (points of the
    // picture) up into it.
    static constexpr float kStiltOverlap = 12;
    void addGameElementWithId(int id, gx::Vec2& position, bool mirrored);
    void addDock(float x, float y, float width);
    bool isOverDock(float x) const;
    void buildDocks();
    // A post of a dock from `top` (a deck's or a stair's foot) at x down
    // into the ground under it; none where the ground reaches up to it.
    void addDockPost(float x, float top);
    void addGeyser(const gx::Vec2& point);
    // A decoration picture no wider than the area (null when none fits), not
    // yet added.
    std::shared_ptr<gx::Sprite> addGroundDecoration(float width, const gx::Vec2& position);
    // The span (x, y, width; the height is not read) as both a jellyfish and
    // a shark area.
    void addSeaHazardArea(const gx::Rect& rect);

    // ---- state ----
    std::shared_ptr<SoundEmitter> _underwaterAmbience;
    std::shared_ptr<SoundEmitter> _surfaceAmbience;
    float _ambienceHalfRange = 25;
    std::vector<std::shared_ptr<WaterArea>> _waterAreas;
    // Left x and width of each water area, in the same order.
    std::vector<gx::Vec2> _waterSpans;
    // Left and right x of each water area's light line, in the same order.
    std::vector<gx::Vec2> _crestSpans;
    // Per water area, how steeply the shore's grass rises out of the water
    // at its left and right ends (0 where no shore ends it).
    std::vector<gx::Vec2> _shoreSlopes;
    std::vector<std::shared_ptr<DataNode>> _landingBlocks;
    // A palm on dry land and the stretch of its strip its holder may stand
    // on (never within 200 of a level border, nor 80 of the strip's ends).
    struct Palm {
        gx::Node* holder = nullptr;
        float from = 0;
        float to = 0;
    };
    std::vector<Palm> _palms;
    bool _palmsClearOfShip = false;
    // Moves each palm whose trunk rises behind the cage ship's hull at its
    // hover point along its strip until its trunk stands clear of the hull,
    // unless the lower half of its crown already shows under the hull, so
    // that no trunk seems to hold the ship up; a palm with no room on its
    // strip is left out. Done once, when the ship and the view are first in
    // place.
    void movePalmsFromUnderTheShip();
    // The skeletons on the far sea floor (the underwater row holds them).
    std::vector<gx::Sprite*> _skeletons;
    // How much of its opacity a skeleton loses or regains per update while
    // a bottom fish's hole is in front of it or no longer is.
    static constexpr int kSkeletonFadeStep = 15;
    // Fades out each skeleton whose picture meets a bottom fish's hole on
    // the screen, and fades the others back in.
    void keepSkeletonsClearOfFish();
    // How far the far shore (its two rows, the houses' reflections and the
    // mist) is raised over its parallax place when the view's top edge
    // would cut it: `shown` is how many points of it lie in view there, over
    // its lowest edge, which the town's shore draws kShoreUnderRow points
    // under the middle row's place. Under kShoreLeastShown it is held just out of
    // sight, the far sea running up to the screen's top, and from there it
    // comes into view faster than the camera moves until kShoreWhole, where
    // it is back on its own place: seen from low down the view's top cut
    // the shore into a strip of house feet.
    static float farShoreLift(float shown);
    static constexpr float kShoreUnderRow = 16;
    static constexpr float kShoreLeastShown = 80;
    static constexpr float kShoreWhole = 200;
    std::vector<std::shared_ptr<DataNode>> _geysers;
    std::shared_ptr<gx::Sprite> _middleHorizonRow;
    std::shared_ptr<gx::Sprite> _farHorizonRow;
    std::shared_ptr<gx::Sprite> _houseReflections;
    std::shared_ptr<gx::Sprite> _mistRow;
    std::shared_ptr<gx::Sprite> _underwaterRow;
    std::shared_ptr<gx::Sprite> _gameLayerFiller;
    gx::Size _screenSize;
    float _groundSpriteLift = 5;
    float _mistScroll = 0;
    std::vector<std::shared_ptr<DockInfo>> _docks;
    // The layers every theme level has.
    std::shared_ptr<gx::Node> _backgroundNode;
    std::shared_ptr<gx::Node> _groundNode;
    // The docks' decks, stairs and posts: in the background, behind the
    // ground's fills and pictures, so that the posts' feet and the stairs'
    // lower steps are hidden in the ground they reach into (drawn over the
    // ground, the stairs stood on the sand in front of it).
    std::shared_ptr<gx::Node> _dockNode;
    std::shared_ptr<gx::Sprite> _skyRoot;
    std::shared_ptr<gx::Sprite> _moonHolder;
    std::shared_ptr<gx::Sprite> _waterSurfaceGradient;
    std::vector<std::shared_ptr<BgItem>> _backgroundHouses;
    // The walkable profile the layout laid, piece by piece: a flat strip
    // (id -1) or a block, from its left end to its right end.
    struct GroundPiece {
        int id = -1;
        gx::Vec2 start;
        gx::Vec2 end;
    };
    std::vector<GroundPiece> _groundPieces;

protected:
    Catch_lagoon() = default;
    ~Catch_lagoon() override;
    friend class qm_node_allocator<Catch_lagoon>;

private:
    // The background houses along the middle horizon row.
    void addBackgroundHouses();
    void addLayoutOfLevel(int levelNumber);
};
