#pragma once

// The beach's catch level (theme 1). Its background is a sky with drifting
// clouds over a sea with swaying islands, palms behind the ground, swaying
// front items in front of the actors and, in some levels, a castaway ship
// sailing across the sea once. Its ground is sloping blocks, sand strips and
// cliffs; its game elements are props, boats, beach houses, a truck and a
// dock; its ends are forest with bushes; its pits are pools; each level
// number has its layout.

#include "game/level/themes/BeachSnowLevel.h"

#include <memory>
#include <vector>

namespace gx {
class Sprite;
}
namespace theme {
struct PictureTops;
}

class Catch_beach : public BeachSnowLevel {
public:
    static std::shared_ptr<Catch_beach> create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder);

    // One cloud picture's width; the drift wraps by it.
    static constexpr float kCloudWidth = 1024.0f;

    // ---- hooks ----
    bool init() override;
    void updateBackgroundParallax(const gx::Vec2& factor, const gx::Vec2& layerPosition) override;
    void levelTick(float dt) override;
    void createLevelBackground() override;
    std::shared_ptr<gx::Sprite> createGroundDetailBall() override;
    // A cliff pair's second cliff also frames a gap (see _chasms).
    void addCliff(const gx::Vec2& position, bool facing) override;
    // The sand's texture over a cliff face's body, cut to the face's edge
    // (a clipping node named "cliff face texture" in the ground layer).
    void addFaceTexture(const gx::Vec2& position, bool facing);
    // The layout, then the shore along the slopes and rims that lie near
    // the sea's line, and the sea in its gaps.
    void addLayoutForLevel(int levelNumber) override;
    // A block, its drawn top kept for the shore along it (see
    // layShoresNearTheSea).
    void addGroundBlockWithId(int id, const gx::Vec2& position, bool mirrored) override;
    // The beach's far edge behind the drawn tops of the slopes and the
    // cliffs' rims, once the layout has settled the sea's line: wet sand and
    // a thin, broken lace of foam only where a top lies near that line (a
    // draw node named "slope shore" in the ground layer, behind the pieces,
    // for each top that comes near it). The sea has one height: a slope's
    // top high over it stands against the open sea further out, dry.
    void layShoresNearTheSea();
    // The drawn top of a block or a cliff's rim: its picture's tops, where
    // its picture's top edge and left side (its right one when mirrored)
    // stand in the level, and over how many of its columns the shore may
    // run (all when -1).
    struct ShoreTop {
        const theme::PictureTops* tops = nullptr;
        float left = 0;
        float top = 0;
        bool mirrored = false;
        int columns = -1;
    };
    std::vector<ShoreTop> _shoreTops;
    // The beach's houses and boats stand at a level's ends, where its ship
    // comes in: it waits beside them.
    bool shipWaitsBesideTallPieces() const override { return true; }
    // Brings the castaway ship in (what the scheduled callback does).
    void createCastawayShip();
    // Lowers each palm standing behind the cage ship's hull at its hover
    // point until the lower half of its crown shows under the hull, so that
    // the trunk never seems to hold the ship up. Done once, when the ship and
    // the view are first in place; a palm keeps its x and stays inside the
    // heights the palms are drawn from.
    void lowerPalmsBehindTheShip();
    // Moves each palm that would stand in or at the edge of a spawn pit's
    // opening, at any view that shows the pit, aside along the beach until
    // its trunk rises from flat sand a margin from the opening. Done once,
    // when the pits are laid.
    void keepPalmsClearOfPits();
    // Moves each palm whose crown reaches into the opening view from past
    // one of its sides, its trunk out of the picture, out past that side:
    // a lone frond hanging in from the screen's edge reads as nothing. Done
    // once, when the view has come to rest after the ship let the hunter go
    // (the view turns toward the zombies first), given where the view is.
    void keepPalmsWholeInTheOpeningView(const gx::Vec2& viewPosition);
    // Raises each palm that, as the opening view shows it, rises little out
    // of the ground in front of it (behind a slope or a raised strip over
    // the beach's lowest sand, only its crown over the sand, or at the
    // water's edge on a stub of trunk) until a good length of its trunk
    // stands on that ground; a palm whose foot lies over a gap in the
    // ground, that the raised ground hides to its crown, whose crown would
    // rise into the screen's top row, or that would come to stand behind the
    // waiting ship's hull, is not shown (at the water's edge it is raised
    // only as far as there is room, or left where it stood). Done with the
    // pass above, given where the view is.
    void standPalmsOnTheGroundInFront();
    // Cuts the surf at each spawn pit's mouth with its lips: the pit is dug
    // in the beach above the waterline, not in the wash. Done once, when the
    // pits are laid.
    void breakSurfAtPits();

    // The sea in the bottom of each gap between a pair of cliffs: its
    // surface this far under the sea's line (or under the gap's lips where
    // they stand lower) ...
    static constexpr float kChasmWaterUnderSand = 24.0f;
    // ... and at least this far under the lips.
    static constexpr float kChasmWaterUnderLips = 80.0f;
    // A gap between a pair of cliffs: from the ground's end at `left` to its
    // start again at `right`, its lips at `lips`; and what shows the sea in
    // its bottom (laid once the layout is done).
    struct Chasm {
        float left = 0;
        float right = 0;
        float lips = 0;
        gx::Node* water = nullptr;
    };
    std::vector<Chasm> _chasms;

    // ---- element pools (filled by init) ----
    std::vector<int> _sizeOnePool;
    std::vector<int> _sizeTwoPool;
    std::vector<int> _sizeThreePool;
    std::vector<int> _sizeFourPool;
    std::vector<int> _sizeThreeBossPool;
    std::vector<int> _sizeFourBossPool;

    // ---- layers ----
    // Sky, clouds, sea, islands and the castaway ship.
    std::shared_ptr<gx::Sprite> _horizonRoot;
    std::shared_ptr<gx::Sprite> _castawayShip;
    std::shared_ptr<gx::Node> _debugBackgroundNode;
    bool _palmsClearOfShip = false;
    bool _palmsClearOfPits = false;
    bool _palmsWholeInView = false;
    bool _surfBrokenAtPits = false;
    // The cliff whose drop lies to its right, waiting for its pair.
    bool _cliffOpen = false;
    gx::Vec2 _openCliff;
    gx::Vec2 _lastViewPosition;
    int _viewStillFrames = 0;

protected:
    Catch_beach() = default;
    ~Catch_beach() override;
    friend class qm_node_allocator<Catch_beach>;

    const theme::SlopeGroundLook& groundLook() const override;
    const theme::ElementCatalogue& elementCatalogue() const override;
    const theme::LayoutTable& layoutTable() const override;
    const theme::BorderLook& borderLook() const override;
    const char* areaName() const override { return "beach"; }
    const char* pitPictureFormat() const override { return "beach_game_swamp_%d.png"; }
    const char* hidingHollowFrame() const override { return "beach_game_hiding_hollow.png"; }
    int obstacleElement(int sizeClass, gx::Vec2& position) override;
    void addFallbackLayout() override;
    bool addThemeLayoutStep(const theme::LayoutStep& step) override;
    // The sea's water, its foam at each cliff's foot and the cleft's far
    // side behind it, in each gap the layout framed with a pair of cliffs.
    void layChasmWater();
    // The gap's two near faces where they turn into the cleft: a band of
    // packed sand along each, opaque, with its beds, cracks, ledges and a
    // firm cut edge down to the water, and the water in front of it under
    // the line (a draw node named "chasm face shade" in the ground layer).
    void addFaceShade(const Chasm& chasm, float surface);
    // The cleft's far side behind the gap, from under the water's surface up
    // to a little over the lips, its top a crumbling edge (a clipping node
    // named "chasm far wall" in the ground layer, behind the water),
    // darkening with depth. Drawn only.
    void addFarWall(const Chasm& chasm, float surface);
};
