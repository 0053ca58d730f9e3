/*
 * Builds a plant's picture from a table of named parts and sends drops of magma through it. A
 * level change adds the parts that are not there yet and hides outgrown ones, without clearing the
 * root. Each pot that is open at the level gets a pool of hidden sprites, once per picture. A
 * half-second timer on the root calls startDrop for each pot, which sends off the sprite at the
 * front of the pool and moves it to the back. The pools must be emptied whenever the root is
 * replaced, or the new picture would get no drops.
 */
#include "game/scenes/homeland/SmeltingPlantView.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/scenes/homeland/PlantPreview.h"

#include <cstdlib>

// Can be called again on the same root as the level rises: a part is known by its name, so one
// already there is not made twice. Built straight at level 5, a part for levels 1 to 3 is made and
// hidden in the same pass. Nothing here shows a hidden part again, so a lower level does not bring
// it back.
void buildMachineryParts(gx::Node* root, const std::vector<MachineryPart>& table, int level,
                         const std::function<void(const MachineryPart&, gx::Node*)>& made) {
    if (!root) return;
    for (const MachineryPart& part : table) {
        if (level >= part.fromLevel && !root->getChildByName(part.name)) {
            gx::Node* node = nullptr;
            std::shared_ptr<gx::Node> held;
            if (part.kind == MachineryPart::Particles) {
                held = qm_node_allocator<gx::Node>::hold(gx::ParticleSystemQuad::create(part.image));
                if (!held) gx::logAt(gx::LogLevel::Warning, "plant: particle list %s did not load", part.image.c_str());
            } else {
                held = QMUtils::createSpriteAtPosition(part.image, part.position);
            }
            node = held.get();
            // A part that could not be made leaves its name free, so the next call tries it again.
            if (node) {
                node->setPosition(part.position);
                root->addChild(node, part.z);
                node->setName(part.name);
                // Only values that differ from the defaults are applied; a negative anchor x means
                // that the node keeps its own anchor.
                if (part.scaleX != 1) node->setScaleX(part.scaleX);
                if (part.scaleY != 1) node->setScaleY(part.scaleY);
                if (part.anchor.x >= 0) node->setAnchorPoint(part.anchor);
                if (part.rotation != 0) node->setRotation(part.rotation);
                if (part.opacity != 255) node->setOpacity(static_cast<uint8_t>(part.opacity));
                if (part.kind == MachineryPart::MixingFluid)
                    if (gx::Action* mix = plantFrameLoop("waterplant_pot_body_fluid_mix_%d.png", 1, 3, 0.05f))
                        node->runAction(mix);
                // Called for new parts only, so whatever the callback adds is not doubled at the
                // next level.
                if (made) made(part, node);
            }
        }
        // Stands outside the creation branch because the part to hide was usually made by a call
        // at an earlier level.
        if (part.hiddenFromLevel > 0 && level >= part.hiddenFromLevel)
            if (gx::Node* node = root->getChildByName(part.name)) node->setVisible(false);
    }
}

namespace {

using P = MachineryPart;

// The order is not the order of travel. A drop starts at one of the entries 1 to 5, sinks to entry
// 0 in the pot's mouth, falls to entry 7 on the belt and rides to entry 6, the belt's end, which
// all pots share.
const std::array<gx::Vec2, 8> kDropPaths[Homeland_SmelterPlant::kPotCount] = {
    {{{-186, 84}, {-210, 100}, {-163, 101}, {-185, 104}, {-196, 99}, {-178, 97}, {273, -111}, {-186, -110}}},
    {{{3, 84}, {-21, 100}, {26, 101}, {4, 104}, {-7, 99}, {11, 97}, {273, -111}, {3, -110}}},
    {{{193, 84}, {169, 100}, {216, 101}, {194, 104}, {183, 99}, {201, 97}, {273, -111}, {193, -110}}},
};
// Shorter for pots nearer the belt's end, so that drops ride at much the same pace: 459 units in 5
// s, 270 in 3 s and 80 in 1 s.
const float kBeltSeconds[Homeland_SmelterPlant::kPotCount] = {5, 3, 1};

// A hiddenFrom of 0 means that the part is never hidden.
MachineryPart part(const char* name, const char* image, gx::Vec2 position, int z, int from, int hiddenFrom = 0) {
    MachineryPart p{name, image, position};
    p.z = z;
    p.fromLevel = from;
    p.hiddenFromLevel = hiddenFrom;
    return p;
}

// The default anchor of -1 leaves the node's own. The pours pass {0.5, 1} instead, so that their
// stretch of 6.7 runs downwards from the top edge.
MachineryPart scaled(MachineryPart p, float sx, float sy, gx::Vec2 anchor = {-1, -1}) {
    p.scaleX = sx;
    p.scaleY = sy;
    p.anchor = anchor;
    return p;
}

// Names must be unique, since the builder takes a second part of the same name for one already
// made. Where a picture replaces another, the old one's hiddenFrom equals the new one's from: the
// first pot shows smelting_pot_1 at levels 1 to 3, smelting_pot_2 at 4 to 6 and smelting_pot_3
// from 7. The second and third pot follow one and two levels later.
std::vector<MachineryPart> smeltingTable() {
    return {
        // The pots' stands: legs from under each pot's deck down to the
        // floor, behind the casting line, which hangs from the decks. The
        // second and third stand wait for their pots from the first level.
        part("PotStand_0", "smelting_pot_stand.png", {-187, -122}, 0, 1),
        part("PotStand_1", "smelting_pot_stand.png", {2, -122}, 0, 1),
        part("PotStand_2", "smelting_pot_stand.png", {190, -122}, 0, 1),
        part("Image_15", "smelting_care_fire.png", {102, 27}, 0, 1),
        part("Image_g_0", "smelting_pot_1.png", {-187, 7}, 0, 1, 4),
        part("Image_g_1", "smelting_pot_railing_2.png", {-187, -89}, 1, 1),
        part("Image_g_2", "smelting_pot_magma_1.png", {-187, 93}, 6, 1),
        scaled(part("Image_g_3", "smelting_pot_magma_2.png", {-186, 79}, 3, 1), 1, 6.7f, {0.5f, 1}),
        part("Image_g_4", "smelting_pot_magma_3.png", {-186, -105}, 4, 1),
        part("Image_g_11_0", "smelting_pot_railing_1.png", {2, -83}, 1, 1, 2),
        part("Image_g_11_1", "smelting_pot_railing_1.png", {191, -83}, 1, 1, 3),
        scaled(part("Image_9", "smelting_belt_entry.png", {-342, -103}, 1, 1), -1, 1),
        part("Image_9_0", "smelting_belt_entry.png", {335, -104}, 1, 1),
        part("Image_12", "smelting_belt_shadow.png", {-2, -138}, 0, 1),
        // The overhead casting line is drawn over the pours and their
        // splashes: each pour runs down into the mould under it and is lost
        // in it, instead of showing on past the mould's iron.
        part("Image_13", "smelting_belt.png", {-3, -114}, 5, 1),
        scaled(part("Image_14", "smelting_belt_magma.png", {-3, -112}, 3, 1), 13, 1),
        part("Image_g_0_0", "smelting_pot_1.png", {3, 5}, 0, 2, 5),
        part("Image_g_1_0", "smelting_pot_railing_2.png", {2, -87}, 1, 2),
        part("Image_g_2_0", "smelting_pot_magma_1.png", {2, 90}, 6, 2),
        scaled(part("Image_g_3_0", "smelting_pot_magma_2.png", {3, 81}, 3, 2), 1, 6.7f, {0.5f, 1}),
        part("Image_g_4_0", "smelting_pot_magma_3.png", {3, -107}, 4, 2),
        part("Image_g_0_1", "smelting_pot_1.png", {192, 7}, 0, 3, 6),
        part("Image_g_1_1", "smelting_pot_railing_2.png", {190, -89}, 1, 3),
        part("Image_g_2_1", "smelting_pot_magma_1.png", {193, 93}, 6, 3),
        scaled(part("Image_g_3_1", "smelting_pot_magma_2.png", {193, 84}, 3, 3), 1, 6.7f, {0.5f, 1}),
        part("Image_g_4_1", "smelting_pot_magma_3.png", {194, -105}, 4, 3),
        part("Image_40", "smelting_shelf.png", {-304, 62}, 0, 3),
        part("Image_g_01", "smelting_pot_2.png", {-187, 5}, 0, 4, 7),
        // The rail the ladle's trolleys ride, run out from the side wall
        // under the plant's ribbon: the chains hang from it.
        part("CraneRail", "smelting_crane_rail.png", {-412, 165}, 0, 4),
        part("Image_41", "smelting_ceiling_hook_back.png", {-350, 145}, 0, 4),
        part("Image_42", "smelting_ceiling.png", {-359, 80}, 0, 4),
        part("Image_43", "smelting_ceiling_hook_front.png", {-366, 144}, 0, 4),
        part("Image_g_01_0", "smelting_pot_2.png", {2, 4}, 0, 5, 8),
        part("Image_g_01_1", "smelting_pot_2.png", {191, 7}, 0, 6, 9),
        part("Image_40_0", "smelting_shelf.png", {302, 64}, 0, 6),
        part("Image_g_02", "smelting_pot_3.png", {-187, 5}, 0, 7),
        part("Image_14_0", "smelting_belt_track.png", {-3, -127}, 3, 7),
        part("Image_46", "smelting_warning.png", {97, 64}, 0, 7),
        part("Image_g_02_0", "smelting_pot_3.png", {2, 4}, 0, 8),
        part("Image_g_02_1", "smelting_pot_3.png", {191, 7}, 0, 9),
    };
}

} // namespace

const std::vector<MachineryPart>& Homeland_SmelterPlant::machineryTable() {
    static const std::vector<MachineryPart> table = smeltingTable();
    return table;
}

const std::array<gx::Vec2, 8>& Homeland_SmelterPlant::dropPath(int pot) {
    // A pot number out of range gets the nearest pot's path: -1 gives the first, 5 the last.
    return kDropPaths[std::clamp(pot, 0, kPotCount - 1)];
}

float Homeland_SmelterPlant::beltSeconds(int pot) {
    return kBeltSeconds[std::clamp(pot, 0, kPotCount - 1)];
}

Homeland_SmelterPlant* Homeland_SmelterPlant::getInstance() {
    static Homeland_SmelterPlant* s_instance = new Homeland_SmelterPlant();
    return s_instance;
}

Homeland_SmelterPlant::Homeland_SmelterPlant()
    : PlantView(Traits{1, "popup_title_smelting_factory.png", {-350, 190}, {-250, 186}, false, 0}) {}

void Homeland_SmelterPlant::buildPicture(int level) {
    // Has to come before the layout: with the filled marks of an earlier picture still set,
    // createMagmaPools would skip those pots.
    emptyPools();
    updatePlantLayout(level);
    // Every half second, for as long as the room stands, each pot lets its
    // next drop go.
    if (_root)
        _root->schedule(
            [this](float) {
                actupdete();
                actupdete2();
                actupdete3();
            },
            0.5f, "smelting_drops");
}

// Below level 1, or without a root, only showLevel runs. Otherwise parts come first and pools
// after them, both adding just what this level brings.
void Homeland_SmelterPlant::updatePlantLayout(int level) {
    showLevel(level);
    if (level < 1 || !_root) return;
    gx::Node* root = _root.get();
    // The mouths are told by their image, not by name, so each pot gets its sparks once, at the
    // level that makes its magma_1 part.
    buildMachineryParts(root, machineryTable(), level, [root](const MachineryPart& made, gx::Node*) {
        // Sparks rise from every pot's mouth.
        if (made.image != "smelting_pot_magma_1.png") return;
        gx::ParticleSystemQuad* sparks = gx::ParticleSystemQuad::create("smelting.plist");
        if (!sparks) {
            gx::logAt(gx::LogLevel::Warning, "plant: particle list smelting.plist did not load");
            return;
        }
        sparks->setPosition(made.position);
        sparks->setAutoRemoveOnFinish(true);
        sparks->setScale(0.5f);
        root->addChild(sparks, kSparksZ, kSparksTag);
    });
    createMagmaPools(level);
}

void Homeland_SmelterPlant::createMagmaPools(int level) {
    if (!_root) return;
    for (int pot = 0; pot < kPotCount; ++pot) {
        // Pot 0 opens at level 1, pot 1 at level 2 and pot 2 at level 3. The mark keeps a later
        // level change from filling a pool twice.
        if (level < pot + 1 || _poolFilled[pot]) continue;
        _poolFilled[pot] = true;
        // Each round adds one sprite of each image, so the two kinds take turns as the pool is
        // worked through.
        for (int i = 0; i < kDropsPerPot / 2; ++i) {
            for (const char* image : {"smelting_magma_bubble_2.png", "smelting_magma_bubble_1.png"}) {
                std::shared_ptr<gx::Sprite> drop = QMUtils::createSpriteAtPosition(image, kDropPaths[pot][0]);
                if (!drop) continue;
                _root->addChild(drop.get(), kDropZ);
                // Visibility doubles as the pool's state: a hidden drop is free, a visible one is
                // on its way.
                drop->setVisible(false);
                _magmaPools[pot].push_back(drop);
            }
        }
    }
}

const std::vector<std::shared_ptr<gx::Sprite>>& Homeland_SmelterPlant::getMagmaPool(int pot) const {
    return _magmaPools[std::clamp(pot, 0, kPotCount - 1)];
}

// The three ticks run at any level; a pot that is not open yet has an empty pool, and startDrop
// returns at once.
void Homeland_SmelterPlant::actupdete() {
    startDrop(0);
}

void Homeland_SmelterPlant::actupdete2() {
    startDrop(1);
}

void Homeland_SmelterPlant::actupdete3() {
    startDrop(2);
}

void Homeland_SmelterPlant::startDrop(int pot) {
    std::vector<std::shared_ptr<gx::Sprite>>& pool = _magmaPools[pot];
    // The front drop is the one sent off longest ago, and all drops of a pot take equally long. If
    // it is still visible, none is free and this tick passes without a drop.
    if (pool.empty() || pool.front()->isVisible()) return;
    // One of the five spawn points over the mouth, from the game's one
    // seeded generator.
    const int r = std::abs(std::rand()) % 5;
    const std::array<gx::Vec2, 8>& path = kDropPaths[pot];
    // A copy of the pointer, not a reference into the pool: the erase below would shift another
    // drop into that place.
    std::shared_ptr<gx::Sprite> drop = pool.front();
    drop->setPosition(path[1 + r]);
    drop->setScale(0.1f);
    // On its way from now on, before its first frame shows it: a second
    // start in the same frame must not take it again.
    drop->setVisible(true);
    // From the mouth down to the belt the drop goes through the pot: it is
    // drawn behind the pot's front (and the belt) on that stretch, and comes
    // out on the belt under the pot, over everything again.
    gx::Sprite* moving = drop.get();
    auto drawnAt = [moving](int z) {
        return gx::CallFunc::create([moving, z] {
            if (moving->getParent()) moving->getParent()->reorderChild(moving, z);
        });
    };
    // For the first pot the trip takes 0.2 + 0.4 + 1.5 + 5 = 7.1 s, so with a start every half
    // second up to 15 drops can be out at once. The final Hide is what frees the drop for another
    // trip.
    drop->runAction(gx::Sequence::create(gx::Show::create(), gx::ScaleTo::create(0.2f, 1.0f),
                                         gx::MoveTo::create(0.4f, path[0]), drawnAt(kDropInsidePotZ),
                                         gx::MoveTo::create(1.5f, path[7]), drawnAt(kDropZ),
                                         gx::MoveTo::create(kBeltSeconds[pot], path[6]), gx::Hide::create(), nullptr));
    // Moving the started drop to the back keeps the pool in order of start, on which the test of
    // the front drop rests.
    pool.erase(pool.begin());
    pool.push_back(drop);
}

// Lets go of the references only; the sprites remain children of the root until that drops them.
// List and mark are reset together, since a pot marked as filled is not filled again.
void Homeland_SmelterPlant::emptyPools() {
    for (auto& pool : _magmaPools) pool.clear();
    _poolFilled = {};
}

void Homeland_SmelterPlant::dropPlantNodes() {
    // A timer tick that comes after this finds empty pools and starts nothing.
    emptyPools();
}
