/*
 * Turns a scene tree into a flat list of what can be seen in a view, and answers questions from
 * that list alone. seenInView finds the level node, walks the visible nodes depth first, records
 * each recognised one with its box cut to the view, and then makes a second pass to work out how
 * much of it the buttons cover. seenOnScreen runs the same walk with the GL view's visible area.
 * markOver, zombieSeenNoticing and seenText read only the finished list, so they can be called on
 * a stored one.
 */
#include "support/game/ProgramSight.h"

#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/core/shell/TextContainer.h"
#include "game/level/hud/Controls.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/level/play/CatchLevel.h"
#include "game/world/stage/CatchIndicator.h"
#include "game/world/actors/Player.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/zombies/Zombie.h"
#include "game/world/zombies/ZombieHead.h"
#include "support/game/ProgramFixture.h"

#include <cstdio>
#include <functional>
#include <set>
#include <string>

namespace gx::test {

// The switch has no default label, so a compiler that checks enum switches can point out a new
// kind without a name here.
const char* kindName(SeenThing::Kind kind) {
    switch (kind) {
    case SeenThing::Kind::Hunter:
        return "hunter";
    case SeenThing::Kind::Zombie:
        return "zombie";
    case SeenThing::Kind::HeadInHole:
        return "head peeking from a hole";
    case SeenThing::Kind::Hole:
        return "hole";
    case SeenThing::Kind::Bait:
        return "bait";
    case SeenThing::Kind::CageShip:
        return "cage ship";
    case SeenThing::Kind::CatchCheer:
        return "catch cheer";
    case SeenThing::Kind::Button:
        return "button";
    case SeenThing::Kind::CounterText:
        return "counter";
    case SeenThing::Kind::NoticeMark:
        return "notice mark";
    case SeenThing::Kind::AwarenessMeter:
        return "awareness meter";
    case SeenThing::Kind::Animal:
        return "animal";
    case SeenThing::Kind::Tip:
        return "tip";
    }
    return "?";
}

namespace {

// Whether the node is drawn at all: it and each ancestor visible, not faded.
bool drawn(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    // Only the node's own displayed opacity is read, so a faded ancestor counts only as far as the
    // engine carries its fade down.
    return node->getDisplayedOpacity() > 0;
}

// The drawn box cut to the view; empty when they do not meet.
bool inView(const Node* node, const Rect& view, Rect* box) {
    // On false the caller's box is left untouched, so it may be read only after true. A box
    // spanning x -20 to 60 in a view starting at 0 comes out as x 0, width 60.
    const Rect whole = drawnBox(node);
    if (whole.size.width <= 0 || whole.size.height <= 0 || !whole.intersectsRect(view)) return false;
    const float x0 = std::max(whole.getMinX(), view.getMinX()), x1 = std::min(whole.getMaxX(), view.getMaxX());
    const float y0 = std::max(whole.getMinY(), view.getMinY()), y1 = std::min(whole.getMaxY(), view.getMaxY());
    *box = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

} // namespace

std::vector<SeenThing> seenInView(const Scene* scene, const Rect& view) {
    std::vector<SeenThing> seen;
    // No scene gives an empty list, the same answer as a scene with nothing to see.
    if (!scene) return seen;
    // The level's own node, which the camera moves: places are told in it.
    const Node* level = nullptr;
    // Depth first, and the first CatchLevel met wins: once it is set, the remaining calls return
    // at once. Visibility plays no part here. The lambda is held in a std::function so that it can
    // call itself.
    std::function<void(const Node*)> findLevel = [&](const Node* node) {
        if (level) return;
        if (dynamic_cast<const CatchLevel*>(node)) level = node;
        for (const Node* child : node->getChildren()) findLevel(child);
    };
    findLevel(scene);
    // The marks over zombies' heads are told by their pictures: the "!" of
    // a zombie that noticed the hunter, and the meter's fill steps.
    const SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    const SpriteFrame* noticeMark = frames->getSpriteFrameByName("zombie_notice_mark.png");
    std::set<const SpriteFrame*> meterSteps;
    // Steps 0 to 18; a picture that is not in the cache is left out of the set, so null never gets
    // in.
    for (int step = 0; step < 19; ++step)
        if (const SpriteFrame* frame = frames->getSpriteFrameByName("zombie_aware_" + std::to_string(step) + ".png"))
            meterSteps.insert(frame);
    // Adds the node only if it is drawn and meets the view. The foot is taken from the cut box, so
    // a thing spanning y -30 to 50 in a view starting at 0 has its foot at 0. Without a level the
    // place stays in screen points. The 0 is the button share, filled in by the last pass.
    const auto add = [&](SeenThing::Kind kind, const Node* node, const std::string& text = "") {
        Rect box;
        if (!drawn(node) || !inView(node, view, &box)) return;
        const Vec2 foot(box.getMidX(), box.getMinY());
        seen.push_back({kind, box, text, level ? level->convertToNodeSpace(foot) : foot, 0, node});
    };
    std::function<void(const Node*)> visit = [&](const Node* node) {
        // Skips the whole subtree, as nothing below a hidden node is drawn. Opacity is left to
        // add, so the children of a faded node are still looked at.
        if (!node->isVisible()) return;
        // Returning here ends the descent: the thing gets one entry, and the nodes it is built
        // from are not listed on their own.
        if (dynamic_cast<const Player*>(node)) return add(SeenThing::Kind::Hunter, node);
        if (dynamic_cast<const Zombie*>(node)) return add(SeenThing::Kind::Zombie, node);
        if (dynamic_cast<const Bait*>(node)) return add(SeenThing::Kind::Bait, node);
        if (dynamic_cast<const LevelHazard*>(node)) return add(SeenThing::Kind::Animal, node);
        if (dynamic_cast<const CatchIndicator*>(node)) return add(SeenThing::Kind::CatchCheer, node);
        // There is no return, so the ship's children are still walked and can get entries of their
        // own.
        if (const auto* ship = dynamic_cast<const CageShip*>(node)) add(SeenThing::Kind::CageShip, ship);
        // A hole's ring and marks are its own children; the head peeking
        // from it stands on a container of the level's.
        if (const auto* hole = dynamic_cast<const SpawnPoint*>(node)) {
            // The face drawn down in it (over the level, in front) tells a
            // zombie waiting there.
            const Sprite* face = hole->icon.get();
            // A face squeezed to almost no width shows nothing, even though it is visible and
            // opaque, so it does not count as waiting.
            const bool waiting = face && drawn(face) && face->getScaleX() > 0.01f;
            return add(SeenThing::Kind::Hole, node, waiting ? "face" : "");
        }
        if (dynamic_cast<const ZombieHead*>(node)) return add(SeenThing::Kind::HeadInHole, node);
        if (const auto* sprite = dynamic_cast<const Sprite*>(node)) {
            const SpriteFrame* frame = sprite->getSpriteFrame();
            // Frames are compared by pointer. The null check matters: if the mark's picture is not
            // loaded, noticeMark is null and would match each sprite without a frame.
            if (frame && frame == noticeMark) return add(SeenThing::Kind::NoticeMark, node);
            if (frame && meterSteps.count(frame)) return add(SeenThing::Kind::AwarenessMeter, node);
        }
        // A passing tip is its words over a dark plate of its own.
        if (const auto* tip = dynamic_cast<const TextContainer*>(node); tip && tip->getChildByName(kTipPlateName))
            return add(SeenThing::Kind::Tip, tip, tip->getText());
        if (const auto* controls = dynamic_cast<const Controls*>(node)) {
            const std::pair<const Node*, const char*> buttons[] = {{controls->getShootButton(), "fire"},
                                                                   {controls->getBaitSlotButton(), "bait"},
                                                                   {controls->getSecondSlotButton(), "second slot"},
                                                                   {controls->getWeaponChangeButton(), "weapon"},
                                                                   {controls->getMoveLeftButton(), "left"},
                                                                   {controls->getMoveRightButton(), "right"},
                                                                   {controls->getJumpButton(), "jump"}};
            // The name becomes the entry's text, which is how a reader tells one button from
            // another. A getter that gives null is skipped.
            for (const auto& [button, name] : buttons)
                if (button) add(SeenThing::Kind::Button, button, name);
            if (const GameplayProgressBar* bar = controls->getObjectivesBar())
                if (const Label* counter = bar->getCounterLabel())
                    add(SeenThing::Kind::CounterText, counter, counter->getString());
        }
        for (const Node* child : node->getChildren()) visit(child);
    };
    visit(scene);
    // What the buttons cover, sampled on a grid over each thing's box.
    std::vector<Rect> buttons;
    // Collected after the walk because a button may come later in the list than the things it
    // covers.
    for (const SeenThing& thing : seen)
        if (thing.kind == SeenThing::Kind::Button) buttons.push_back(thing.box);
    for (SeenThing& thing : seen) {
        // These keep a share of 0; without this a button would count as covered by itself.
        if (thing.kind == SeenThing::Kind::Button || thing.kind == SeenThing::Kind::CounterText ||
            thing.kind == SeenThing::Kind::Tip)
            continue;
        // 64 sample points to a box. If a button covers the left 20 of an 80 wide box over its
        // full height, the columns at 5 and 15 fall in it: 16 of 64, a share of 0.25.
        constexpr int kGrid = 8;
        int covered = 0;
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) {
                // The half step puts each point in the middle of its cell, so none lies on the
                // box's edge.
                const Vec2 point(thing.box.getMinX() + thing.box.size.width * (i + 0.5f) / kGrid,
                                 thing.box.getMinY() + thing.box.size.height * (j + 0.5f) / kGrid);
                for (const Rect& button : buttons)
                    if (button.containsPoint(point)) {
                        ++covered;
                        // A point under two overlapping buttons counts once, which keeps the share
                        // at 1 or below.
                        break;
                    }
            }
        thing.underButtons = static_cast<float>(covered) / (kGrid * kGrid);
    }
    return seen;
}

std::vector<SeenThing> seenOnScreen(const Scene* scene) {
    const GLView* view = Director::getInstance()->getOpenGLView();
    // With no GL view there is no screen to see, so the list is empty.
    return view ? seenInView(scene, view->getVisibleRect()) : std::vector<SeenThing>{};
}

bool zombieSeenNoticing(const std::vector<SeenThing>& seen) {
    // Leaves orMeter at false: a meter that is still filling does not count as having noticed.
    for (const SeenThing& thing : seen)
        if (thing.kind == SeenThing::Kind::Zombie && markOver(thing, seen)) return true;
    return false;
}

// For a zombie box of x 100 to 160 and y 50 to 150, the mark's middle must lie at x 70 to 190 and
// at y 100 or higher, with its bottom no higher than 250. A mark is not tied to one zombie: it
// counts for each whose range it falls in.
bool markOver(const SeenThing& zombie, const std::vector<SeenThing>& seen, bool orMeter) {
    for (const SeenThing& mark : seen) {
        const bool kind =
            mark.kind == SeenThing::Kind::NoticeMark || (orMeter && mark.kind == SeenThing::Kind::AwarenessMeter);
        if (!kind) continue;
        const float x = mark.box.getMidX();
        const bool across = x >= zombie.box.getMinX() - 30 && x <= zombie.box.getMaxX() + 30;
        const bool above =
            mark.box.getMidY() >= zombie.box.getMidY() && mark.box.getMinY() <= zombie.box.getMaxY() + 100;
        if (across && above) return true;
    }
    return false;
}

std::string seenText(const std::vector<SeenThing>& seen) {
    std::string text;
    char line[160];
    for (const SeenThing& thing : seen) {
        // The first pair is the middle of the cut box while the level pair is the foot, so the two
        // differ even when the level has not scrolled. A share of 0.25 prints as 25%.
        std::snprintf(
            line, sizeof line, "%s at %.0f,%.0f (%.0f x %.0f), in the level %.0f,%.0f, %.0f%% under buttons%s%s\n",
            kindName(thing.kind), thing.box.getMidX(), thing.box.getMidY(), thing.box.size.width, thing.box.size.height,
            thing.place.x, thing.place.y, thing.underButtons * 100, thing.text.empty() ? "" : " ", thing.text.c_str());
        text += line;
    }
    return text;
}

} // namespace gx::test
