/*
 * Describes the water plant's machinery as a table of parts and has the picture grown from it. The
 * table is assembled once, on first use: pipework and purifier first, then the three pots, then
 * the tank and gauges of later levels. Both the first build and later level changes go through
 * updatePlantLayout, which hands the whole table and the level to buildMachineryParts. That walk
 * recognises parts already standing by their names, so each name must be unique in the table and
 * must not change between calls.
 */
#include "game/scenes/homeland/WaterPlantView.h"

#include "game/core/shell/TextContainer.h"

#include <string>

namespace {

// Sets what differs from row to row; the rest keeps MachineryPart's defaults: a plain, unscaled,
// opaque sprite anchored at its centre. With both level arguments left out, a part stands from
// level 1 and is never hidden.
MachineryPart row(const std::string& name, const char* image, gx::Vec2 position, int z, int from = 1,
                  int hiddenFrom = 0) {
    // Filled by position, so name, image and position must stay the first three members of
    // MachineryPart, in this order.
    MachineryPart p{name, image, position};
    p.z = z;
    p.fromLevel = from;
    p.hiddenFromLevel = hiddenFrom;
    return p;
}

// A pipe piece stretched along its own x from its left end, turned.
MachineryPart pipe(const char* name, const char* image, gx::Vec2 position, int z, float length, float rotation) {
    // No level is passed, so pipes stand from level 1. The length is a scale factor, not points.
    // With the anchor at the left end, the position is where the pipe starts, and both stretch and
    // turn leave that point in place. Positive angles turn clockwise: 90 runs down from the main,
    // about -90 runs up to it.
    MachineryPart p = row(name, image, position, z);
    p.scaleX = length;
    p.anchor = gx::Vec2(0, 0.5f);
    p.rotation = rotation;
    return p;
}

// Overwrites all four fields, also with the defaults of arguments left out. It therefore belongs
// round a row(); round a pipe() it would undo the anchor and rotation set there.
MachineryPart with(MachineryPart p, MachineryPart::Kind kind, gx::Vec2 anchor = {-1, -1}, float rotation = 0,
                   int opacity = 255) {
    p.kind = kind;
    p.anchor = anchor;
    p.rotation = rotation;
    p.opacity = opacity;
    return p;
}

// The three pots: pot n (0..2) from level n + 1, its lid and mixing fluid from
// level n + 4 (when its still water and bubbles go), its bottom ring from
// level n + 7.
void addPot(std::vector<MachineryPart>& t, int n) {
    static const char* const kSuffix[3] = {"", "_0", "_1"};
    static const char* const kNames[13] = {"Image_g_0",  "Image_g_1",  "Image_g_2", "Image_g_3", "Image_g_4",
                                           "Image_g_5",  "Image_g_6",  "Image_g_7", "Image_g_8", "Image_g_9",
                                           "Image_g_10", "Image_g_11", "wgParticle"};
    // The suffix runs one behind the pot: part 4 is Image_g_4, Image_g_4_0 and Image_g_4_1 for
    // pots 0, 1 and 2. The bubbles, part 12, are numbered their own way.
    auto name = [n](int i) -> std::string {
        if (i == 12) return n == 0 ? "wgParticle" : n == 1 ? "wgParticle2" : "wgParticle3";
        return std::string(kNames[i]) + kSuffix[n];
    };
    // For n = 2 the pot appears at level 3, changes to mixing fluid at 6 and gets its bottom ring
    // at 9.
    const int from = n + 1;
    struct Place {
        gx::Vec2 shadow, mix, highlight, body, connection, top, bottom, ringBottomBack, ringBottomFront, ringTopBack,
            ringTopFront, fluid, bubbles;
        int connectionZ;
    };
    // Values are matched to Place's fields by order alone, so a field added or moved there must be
    // added or moved in all three pots.
    static const Place kPlaces[3] = {
        {{-281, -126},
         {-280, -51},
         {-310, -30},
         {-327, -20},
         {-286, 119},
         {-281, 63},
         {-279, -116},
         {-281, -80},
         {-281, -94},
         {-281, 53},
         {-281, 39},
         {-279, -63},
         {-280, -116},
         7},
        {{-181, -125},
         {-180, -47},
         {-210, -29},
         {-227, -20},
         {-186, 119},
         {-181, 63},
         {-179, -116},
         {-180, -80},
         {-180, -94},
         {-181, 53},
         {-181, 39},
         {-180, -63},
         {-180, -116},
         36},
        {{-75, -131},
         {-80, -48},
         {-108, -30},
         {-127, -20},
         {-86, 119},
         {-81, 63},
         {-79, -116},
         {-81, -79},
         {-81, -93},
         {-81, 53},
         {-81, 39},
         {-80, -63},
         {-80, -116},
         7},
    };
    const Place& p = kPlaces[n];
    t.push_back(row(name(0), "waterplant_pot_shadow.png", p.shadow, 3, from));
    // The column's frames end well over the floor: it stands on a plinth
    // from under its foot down to the floor, behind its lowest ring.
    t.push_back(row("PotPlinth" + std::string(kSuffix[n]), "waterplant_pot_plinth.png", {p.bottom.x, -139}, 3, from));
    // Starts at the very level that hides the still water and bubbles below, n + 4. If the two
    // numbers differed, the pot would show both fluids or neither for a while.
    t.push_back(with(row(name(1), "waterplant_pot_body_fluid_mix_1.png", p.mix, 5, n + 4), MachineryPart::MixingFluid));
    t.push_back(with(row(name(2), "waterplant_pot_body_highlight.png", p.highlight, 6, from), MachineryPart::Sprite,
                     {-1, -1}, 180));
    // Anchored at its left edge, hence an x well to the left of the pot's other parts.
    t.push_back(
        with(row(name(3), "waterplant_pot_body.png", p.body, 4, from), MachineryPart::Sprite, gx::Vec2(0, 0.5f)));
    t.push_back(row(name(4), "waterplant_pot_body_connection.png", p.connection, p.connectionZ, from));
    t.push_back(row(name(5), "waterplant_pot_body_top.png", p.top, 6, n + 4));
    t.push_back(row(name(6), "waterplant_pot_body_bottom.png", p.bottom, 6, n + 7));
    // Each ring is split in two: the back half at z 0 and the front half at 7 enclose the body and
    // fluid at 4 and 5, so the ring seems to go round the pot.
    t.push_back(row(name(7), "waterplant_pot_body_new_circle_bottom_back.png", p.ringBottomBack, 0, from));
    t.push_back(row(name(8), "waterplant_pot_body_new_circle_bottom_front.png", p.ringBottomFront, 7, from));
    t.push_back(row(name(9), "waterplant_pot_body_new_circle_top_back.png", p.ringTopBack, 0, from));
    t.push_back(row(name(10), "waterplant_pot_body_new_circle_top_front.png", p.ringTopFront, 7, from));
    // Slightly see-through, so that the body and the bubbles, both at z 4, show through the water
    // at 5.
    t.push_back(with(row(name(11), "waterplant_pot_body_fluid.png", p.fluid, 5, from, n + 4), MachineryPart::Sprite,
                     {-1, -1}, 0, 210));
    t.push_back(with(row(name(12), "weaterbubble.plist", p.bubbles, 4, from, n + 4), MachineryPart::Particles));
}

std::vector<MachineryPart> waterTable() {
    std::vector<MachineryPart> t;
    // Pipework, from level 1 on: a riser from the wall connection to a main
    // over the pots, drops into the pots' connections and a line down into
    // the purifier at the right.
    t.push_back(row("Image_72_0_0", "waterplant_licence.png", {309, 113}, 0));
    t.push_back(row("Image_3", "waterplant_pipe_wall_connection.png", {-400, -66}, 2));
    t.push_back(pipe("Image_22_1", "waterplant_pipe_1.png", {-400, -50}, 1, 8.5f, -89.722f));
    t.push_back(pipe("Image_22", "waterplant_pipe_1.png", {-400, 150}, 1, 8.5f, 0));
    t.push_back(pipe("Image_22_0", "waterplant_pipe_1.png", {-230, 150}, 1, 8.5f, 0));
    t.push_back(pipe("Image_22_0_1", "waterplant_pipe_1.png", {-60, 150}, 1, 8.5f, 0));
    t.push_back(row("Image_14_1_2", "waterplant_pipe_double_connection.png", {-400, 150}, 3));
    t.push_back(row("Image_14_1", "waterplant_pipe_double_connection.png", {-286, 150}, 3));
    t.push_back(row("Image_14_1_3", "waterplant_pipe_double_connection.png", {-186, 150}, 3));
    t.push_back(row("Image_14_1_3_4", "waterplant_pipe_double_connection.png", {-86, 150}, 3));
    t.push_back(row("Image_14_1_4", "waterplant_pipe_double_connection.png", {110, 150}, 3));
    t.push_back(row("Image_14", "waterplant_pipe_triple_connection.png", {253, 150}, 3));
    // These drops share their x with the double connections above and with the pots' connections
    // in addPot (-286, -186, -86); moving a pot means moving all three.
    t.push_back(pipe("Image_29", "waterplant_pipe_2_bottom.png", {-286, 150}, 2, 0.5f, 90));
    t.push_back(pipe("Image_29_1", "waterplant_pipe_2_bottom.png", {-186, 150}, 2, 0.5f, 90));
    t.push_back(pipe("Image_29_1_2", "waterplant_pipe_2_bottom.png", {-86, 150}, 2, 0.5f, 90));
    t.push_back(pipe("Image_29_0", "waterplant_pipe_2_right_1.png", {253, 150}, 2, 4.75f, 91.2961f));
    MachineryPart purifier = row("Image_29_0_1", "waterplant_purifier.png", {253, -45}, 6);
    t.push_back(purifier);
    // The purifier and the tank stand on plinths that reach the floor, which
    // their frames do not.
    t.push_back(row("PurifierPlinth", "waterplant_purifier_plinth.png", {253, -158}, 5));
    t.push_back(pipe("Image_14_0", "waterplant_pipe_2_highlight.png", {-400, 154}, 4, 8.5f, 0));
    t.push_back(pipe("Image_14_0_3", "waterplant_pipe_2_highlight.png", {-230, 154}, 4, 8.5f, 0));
    t.push_back(pipe("Image_14_0_2_3", "waterplant_pipe_2_highlight.png", {-60, 154}, 4, 8.5f, 0));
    // The starts lie 50 points apart for a scale of 2.5, or 20 points a unit. The last piece's
    // 2.15 thus covers 43 points, from 210 to 253, where the line down to the purifier begins.
    t.push_back(pipe("Image_29_0_1_2", "waterplant_pipe_2_middle_fluid_1.png", {110, 150}, 5, 2.5f, 0));
    t.push_back(pipe("Image_29_0_1_2_3", "waterplant_pipe_2_middle_fluid_1.png", {160, 150}, 5, 2.5f, 0));
    t.push_back(pipe("Image_29_0_1_2_4", "waterplant_pipe_2_middle_fluid_1.png", {210, 150}, 5, 2.15f, 0));
    t.push_back(pipe("Image_29_0_1_2_0", "waterplant_pipe_2_middle_fluid_2.png", {-400, 150}, 5, 8.5f, 0));
    t.push_back(pipe("Image_291", "waterplant_pipe_2_middle_fluid_2.png", {-230, 150}, 5, 8.5f, 0));
    t.push_back(pipe("Image_291_0", "waterplant_pipe_2_middle_fluid_2.png", {-60, 150}, 5, 8.5f, 0));
    // Turned by 180, this end piece reaches back to the left from 253, while its partner reaches
    // right from -400. Their z of 26 keeps both above the pipes and the fluid.
    t.push_back(pipe("Image_14_0_1", "waterplant_pipe_2_right_2.png", {253, 150}, 26, 1, 180));
    t.push_back(pipe("Image_14_0_1_2_3", "waterplant_pipe_2_left.png", {-400, 150}, 26, 1, 0));
    t.push_back(row("Image_10_0_2", "waterplant_purifier_shadow.png", {253, -140}, 0));
    for (int n = 0; n < 3; ++n) addPot(t, n);
    // The tank's four parts share level 7, so that it arrives complete with shadow and plinth.
    t.push_back(row("Image_c", "waterplant_tank_shadow.png", {63, -104}, 0, 7));
    t.push_back(row("Image_c_1", "waterplant_tank.png", {28, -78}, 6, 7));
    t.push_back(row("TankPlinth", "waterplant_tank_plinth.png", {28, -152}, 5, 7));
    t.push_back(row("Image_c_1_2", "waterplant_tank_highlight.png", {34, -55}, 6, 7));
    t.push_back(row("Image_59_0", "waterplant_purifier_connection_2.png", {70, 8}, 0, 4));
    t.push_back(row("Image_51_0", "waterplant_purifier_gage.png", {282, -8}, 0, 6));
    t.push_back(row("Image_51_0_1_2", "waterplant_purifier_gage_pointer.png", {283, 1}, 0, 6));
    t.push_back(row("Image_61", "waterplant_tank_gage.png", {80, -10}, 14, 9));
    t.push_back(row("Image_61_0", "waterplant_tank_gage_pointer.png", {83, 4}, 14, 9));
    // These two sit between neighbouring pots and come at level 9, together with the third pot's
    // bottom ring.
    t.push_back(row("Image_61_0_1", "waterplant_pot_body_connection_lower.png", {-129, -119}, 14, 9));
    t.push_back(row("Image_61_0_1_2", "waterplant_pot_body_connection_lower.png", {-233, -119}, 14, 9));
    return t;
}

} // namespace

const std::vector<MachineryPart>& Homeland_waterPlant::machineryTable() {
    static const std::vector<MachineryPart> table = waterTable();
    return table;
}

Homeland_waterPlant* Homeland_waterPlant::getInstance() {
    static Homeland_waterPlant* s_instance = new Homeland_waterPlant();
    return s_instance;
}

Homeland_waterPlant::Homeland_waterPlant()
    : PlantView(Traits{3, "popup_title_water_factory.png", {-350, 190}, {-250, 186}, false, 0}) {}

// An empty root needs no special path: the table walk makes every part whose level is reached.
void Homeland_waterPlant::buildPicture(int level) {
    updatePlantLayout(level);
}

// The label is set before the check, so it follows the level even when there is no root to build
// in. Going back to a lower level takes no machinery away, since the walk only adds and hides.
void Homeland_waterPlant::updatePlantLayout(int level) {
    showLevel(level);
    if (level < 1 || !_root) return;
    buildMachineryParts(_root.get(), machineryTable(), level);
}
