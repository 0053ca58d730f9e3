#pragma once

// What a person sees of a level now: the things drawn inside the view and
// the heads-up display, each told by its kind as a player tells it (a
// zombie, a head peeking from a hole, a bait, the hunter, the cage ship, the
// cheer over a catch, a button, the zombie counter's text, the "!" a zombie
// that noticed the hunter shows over its head and the meter that fills over
// one that is noticing him, an animal of the level, a passing tip on its dark
// plate) with its box on the
// screen. Only nodes
// that are shown (they and all their ancestors visible, not faded out) and
// whose drawn box meets the visible area count; nothing hidden, off the
// screen or kept in the level's own lists is read. A player test decides by
// this alone.

#include "engine/math/Geometry.h"

#include <string>
#include <vector>

namespace gx {
class Node;
class Scene;
} // namespace gx

namespace gx::test {

struct SeenThing {
    enum class Kind {
        Hunter,
        Zombie,
        HeadInHole,
        Hole,
        Bait,
        CageShip,
        CatchCheer,
        Button,
        CounterText,
        NoticeMark,
        AwarenessMeter,
        Animal,
        Tip
    };
    Kind kind;
    // The drawn box on the screen, in design points (y up), cut to the view.
    Rect box;
    // The text shown, for the counter and a tip; which button, for a button;
    // "face" for a hole with the face of a waiting zombie drawn down in it.
    std::string text;
    // Where its foot stands in the level (the points the scenery scrolls
    // with, as a person places things against the ground); the foot on the
    // screen for what is not part of the level.
    Vec2 place;
    // The share of its box that the thumbs' buttons (walk, jump, fire,
    // bait, second slot, weapon) cover: a thing mostly under them is not
    // made out behind their rings and pictures.
    float underButtons = 0;
    // The node drawn, only for reading its figures after a decision made
    // by what is seen.
    const Node* node = nullptr;
    Vec2 centre() const { return Vec2(box.getMidX(), box.getMidY()); }
    // Where it stands: the middle of its box's foot.
    Vec2 foot() const { return Vec2(box.getMidX(), box.getMinY()); }
};

const char* kindName(SeenThing::Kind kind);

// What the running scene shows inside `view` (the visible design area).
std::vector<SeenThing> seenInView(const Scene* scene, const Rect& view);
// What the scene shows on the screen now: inside the GL view's visible area.
std::vector<SeenThing> seenOnScreen(const Scene* scene);

// Whether a notice mark (or, with `orMeter`, an awareness meter) is seen
// over the zombie's head: above its box and across its middle, as the
// marks follow the head they belong to.
bool markOver(const SeenThing& zombie, const std::vector<SeenThing>& seen, bool orMeter = false);
// Whether a zombie is seen with the notice mark over its head.
bool zombieSeenNoticing(const std::vector<SeenThing>& seen);

// The things seen, one a line, for a record.
std::string seenText(const std::vector<SeenThing>& seen);

} // namespace gx::test
