#pragma once

// An invisible rectangle of a level that reacts when an actor's box overlaps
// it: bushes, cliff edges, roof jump and landing areas, zombie escape areas,
// the push areas at the level's two ends, and plain areas with an id that a
// theme handles itself. The classes hold data only; the level makes the
// areas and reacts to the overlaps. Areas are never added to the scene graph.

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class LevelItemBush;

class LevelActionArea : public QMBase<gx::Node> {
public:
    // Kinds of area (`type`); every other number is a plain area the theme
    // handles.
    static constexpr int kPlain = 0;
    static constexpr int kBush = 8;
    static constexpr int kCliff = 9;
    static constexpr int kEdgePush = 10;
    static constexpr int kZombieEscape = 11;
    static constexpr int kRoof = 12;

    // Empty when the node cannot be initialised.
    static std::shared_ptr<LevelActionArea> create();

    // Node::init, then every field back to the values of a fresh area.
    bool init() override;

    gx::Vec2 getAreaOrigin() const { return rect.origin; }

    // Level points.
    gx::Rect rect;
    // Handled once; then the area leaves the level.
    bool once = false;
    // Which actors' boxes are tested against the area.
    bool forPlayer = true;
    bool forOthers = true;
    // Theme-defined number of a plain area, -1 for none.
    int id = -1;
    int type = kPlain;
};

// A bush the actors walk through (type 8): it sways when one does.
class ActionAreaBush : public LevelActionArea {
public:
    static std::shared_ptr<ActionAreaBush> create();
    std::shared_ptr<LevelItemBush> bush;
};

// The push area at one end of the level (type 10); `side` is set for the left
// end.
class ActionAreaWallBush : public LevelActionArea {
public:
    static std::shared_ptr<ActionAreaWallBush> create();
    bool side = false;
};

// A cliff edge (type 9); `side` is set when the edge faces right.
class ActionAreaCliff : public LevelActionArea {
public:
    static std::shared_ptr<ActionAreaCliff> create();
    bool side = false;
};

// A roof area (type 12): a place to jump from (toward the right when
// `rightwards`, onto a roof when `toRoof`, reaching `jumpWidth` points) or a
// place to land (`landing`; `jump` when one may also jump from it).
class ActionAreaRoofArea : public LevelActionArea {
public:
    static std::shared_ptr<ActionAreaRoofArea> create();
    bool rightwards = false;
    bool landing = false;
    bool jump = false;
    bool toRoof = false;
    // A landing place that a zombie measures without its usual margin (the
    // short ones at the ends of raised roof parts).
    bool noMargin = false;
    float jumpWidth = 0;
};
