// The recipe table: every subject a manifest may name, and the function that
// paints it, in the file of its family (named beside it). knownRecipes()
// reads this table, so a subject is known exactly when it has a line here.
// Things a player handles go through paintThing, which puts them on their
// badge where they are buttons; a few are drawn straight on the canvas.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

const std::vector<RecipeEntry>& recipeTable() {
    static const std::vector<RecipeEntry> table = {
        {"anchor", paintAnchor},               // Props.cpp
        {"awareness", paintAwareness},         // Interface.cpp
        {"backpack", paintBackpack},           // Items.cpp
        {"badge", paintButton},                // Interface.cpp
        {"bait", paintThing},                  // Items.cpp
        {"balloon", paintThing},               // Items.cpp
        {"bar", paintBar},                     // Interface.cpp
        {"billboard", paintBillboard},         // Props.cpp
        {"bin", paintBin},                     // Props.cpp
        {"board", paintBoard},                 // Scenery.cpp
        {"bolt", paintBolt},                   // Effects.cpp
        {"bottle", paintThing},                // Items.cpp
        {"bottomfish", paintBottomfish},       // Creatures.cpp
        {"bubble", paintBubble},               // Effects.cpp
        {"building", paintBuilding},           // Buildings.cpp
        {"bush", paintBush},                   // Scenery.cpp
        {"button", paintButton},               // Interface.cpp
        {"car", paintCar},                     // Props.cpp
        {"cardboard", paintCardboard},         // Props.cpp
        {"carried", paintCarried},             // Props.cpp
        {"castle", paintCastle},               // Props.cpp
        {"catchsize", paintThing},             // Items.cpp
        {"checkbox", paintCheckbox},           // Interface.cpp
        {"clam", paintClam},                   // Props.cpp
        {"closemark", paintThing},             // Items.cpp
        {"clothes", paintClothes},             // Characters.cpp
        {"cloud", paintCloud},                 // Scenery.cpp
        {"coin", paintThing},                  // Items.cpp
        {"coral", paintCoral},                 // Props.cpp
        {"crate", paintCrate},                 // Scenery.cpp
        {"crateheap", paintCrateheap},         // Props.cpp
        {"creature", paintCreature},           // Creatures.cpp
        {"customer", paintCustomer},           // Characters.cpp
        {"dart", paintThing},                  // Items.cpp
        {"dartboard", paintDartboard},         // Kiosk.cpp
        {"deckchair", paintDeckchair},         // Props.cpp
        {"disc", paintDisc},                   // Interface.cpp
        {"dock", paintThing},                  // Items.cpp
        {"dot", paintDot},                     // Interface.cpp
        {"droid", paintThing},                 // Items.cpp
        {"earth", paintEarth},                 // Homeland.cpp
        {"facade", paintRoof},                 // Buildings.cpp
        {"face", paintFace},                   // Characters.cpp
        {"fallback", paintFallback},           // Interface.cpp
        {"fan", paintFan},                     // Props.cpp
        {"field", paintField},                 // Interface.cpp
        {"figure", paintFigure},               // Characters.cpp
        {"flame", paintFlame},                 // Effects.cpp
        {"fogband", paintFogband},             // Land.cpp
        {"frozenman", paintFrozenman},         // Props.cpp
        {"frozenrock", paintFrozenrock},       // Buildings.cpp
        {"gear", paintThing},                  // Items.cpp
        {"gift", paintThing},                  // Items.cpp
        {"globe", paintGlobe},                 // Interface.cpp
        {"glowball", paintGlowball},           // Effects.cpp
        {"gradient", paintGradient},           // Land.cpp
        {"grill", paintThing},                 // Items.cpp
        {"ground", paintGround},               // Land.cpp
        {"gun", paintThing},                   // Items.cpp
        {"hair", paintHair},                   // Characters.cpp
        {"hand", paintHand},                   // Interface.cpp
        {"harpoon", paintThing},               // Items.cpp
        {"hat", paintThing},                   // Items.cpp
        {"hatch", paintHatch},                 // Props.cpp
        {"head", paintHead},                   // Characters.cpp
        {"hidinghollow", paintHidinghollow},   // Buildings.cpp
        {"hidingwindow", paintHidingwindow},   // Buildings.cpp
        {"hills", paintHills},                 // Scenery.cpp
        {"hole", paintHole},                   // Scenery.cpp
        {"hood", paintHood},                   // Items.cpp
        {"icecream", paintThing},              // Items.cpp
        {"island", paintIsland},               // Scenery.cpp
        {"islandripples", paintIslandripples}, // Scenery.cpp
        {"jetengine", paintJetengine},         // Props.cpp
        {"jetpack", paintThing},               // Items.cpp
        {"jewel", paintThing},                 // Items.cpp
        {"jigsaw", paintThing},                // Items.cpp
        {"juicer", paintThing},                // Items.cpp
        {"keeper", paintKeeper},               // Characters.cpp
        {"kiosk", paintKiosk},                 // Kiosk.cpp
        {"labpart", paintLabpart},             // Homeland.cpp
        {"lagoonboat", paintLagoonboat},       // Props.cpp
        {"lamppost", paintLamppost},           // Buildings.cpp
        {"lanterns", paintLanterns},           // Buildings.cpp
        {"limb", paintLimb},                   // Characters.cpp
        {"lock", paintThing},                  // Items.cpp
        {"lump", paintLump},                   // Props.cpp
        {"machine", paintThing},               // Items.cpp
        {"moon", paintMoon},                   // Land.cpp
        {"multicatch", paintThing},            // Items.cpp
        {"mushrooms", paintMushrooms},         // Scenery.cpp
        {"neonsign", paintNeonsign},           // Buildings.cpp
        {"net", paintThing},                   // Items.cpp
        {"nightsky", paintNightsky},           // Land.cpp
        {"number", paintNumber},               // Interface.cpp
        {"panel", paintPanel},                 // Interface.cpp
        {"parasol", paintParasol},             // Props.cpp
        {"pictogram", paintButton},            // Interface.cpp
        {"pipe", paintPipe},                   // Scenery.cpp
        {"pipejoint", paintPipejoint},         // Homeland.cpp
        {"plainbutton", paintPlainbutton},     // Interface.cpp
        {"plantpart", paintPlantpart},         // Homeland.cpp
        {"plate", paintThing},                 // Items.cpp
        {"plutonium", paintThing},             // Items.cpp
        {"pointer", paintPointer},             // Interface.cpp
        {"pool", paintPool},                   // Land.cpp
        {"powericon", paintThing},             // Items.cpp
        {"powerpart", paintPowerpart},         // Homeland.cpp
        {"ramp", paintRoof},                   // Buildings.cpp
        {"rampfill", paintRoof},               // Buildings.cpp
        {"reticle", paintReticle},             // Interface.cpp
        {"ring", paintRing},                   // Interface.cpp
        {"rock", paintRock},                   // Scenery.cpp
        {"roof", paintRoof},                   // Buildings.cpp
        {"roofedge", paintRoof},               // Buildings.cpp
        {"roofvent", paintRoofvent},           // Props.cpp
        {"room", paintRoom},                   // Homeland.cpp
        {"rope", paintRope},                   // Scenery.cpp
        {"scene", paintScene},                 // Land.cpp
        {"seabed", paintSeabed},               // Land.cpp
        {"sealmark", paintThing},              // Items.cpp
        {"shadow", paintShadow},               // Interface.cpp
        {"shield", paintThing},                // Items.cpp
        {"ship", paintThing},                  // Items.cpp
        {"shore", paintShore},                 // Land.cpp
        {"sidewall", paintRoof},               // Buildings.cpp
        {"skeleton", paintSkeleton},           // Creatures.cpp
        {"sky", paintSky},                     // Land.cpp
        {"skyline", paintSkyline},             // Buildings.cpp
        {"slotmachine", paintSlotmachine},     // Interface.cpp
        {"smoke", paintSmoke},                 // Effects.cpp
        {"snore", paintSnore},                 // Effects.cpp
        {"snowflake", paintSnowflake},         // Effects.cpp
        {"snowman", paintSnowman},             // Props.cpp
        {"snowprop", paintSnowprop},           // Props.cpp
        {"soil", paintSoil},                   // Land.cpp
        {"spark", paintSpark},                 // Effects.cpp
        {"spinner", paintThing},               // Items.cpp
        {"splash", paintSplash},               // Effects.cpp
        {"splinter", paintSplinter},           // Props.cpp
        {"star", paintThing},                  // Items.cpp
        {"stonehead", paintStonehead},         // Props.cpp
        {"stopwatch", paintThing},             // Items.cpp
        {"submarine", paintSubmarine},         // Props.cpp
        {"summoning", paintThing},             // Items.cpp
        {"swampcabin", paintSwampcabin},       // Props.cpp
        {"table", paintThing},                 // Items.cpp
        {"tipcard", paintTipcard},             // Interface.cpp
        {"title", paintTitle},                 // Interface.cpp
        {"torso", paintTorso},                 // Characters.cpp
        {"trap", paintThing},                  // Items.cpp
        {"trapball", paintTrapball},           // Items.cpp
        {"tree", paintTree},                   // Scenery.cpp
        {"umbrella", paintThing},              // Items.cpp
        {"upgrade", paintThing},               // Items.cpp
        {"vent", paintVent},                   // Props.cpp
        {"volleyball", paintVolleyball},       // Props.cpp
        {"water", paintWater},                 // Land.cpp
        {"watertower", paintWatertower},       // Buildings.cpp
        {"windmill", paintWindmill},           // Props.cpp
        {"words", paintWords},                 // Interface.cpp
        {"world", paintWorld},                 // Land.cpp
        {"worldmap", paintWorldmap},           // Land.cpp
        {"worn", paintWorn},                   // Characters.cpp
        {"wreck", paintWreck},                 // Props.cpp
        {"empty", nullptr},                    // drawn on the canvas by Art.cpp
        {"glow", nullptr},                     // drawn on the canvas by Art.cpp
        {"rays", nullptr},                     // drawn on the canvas by Art.cpp
        {"strip", nullptr},                    // drawn on the canvas by Art.cpp
        {"backdrop", nullptr},                 // drawn on the canvas by Art.cpp
    };
    return table;
}

void paintRecipe(const Pen& p, const std::string& recipe, const ArtRecipe& s) {
    const std::string theme = themeOf(s);
    const Job job{p, s, recipe, Words(s.name), theme, themeNamed(theme), hashName(s.name)};
    for (const RecipeEntry& e : recipeTable())
        if (recipe == e.subject) {
            if (e.paint) e.paint(job);
            return;
        }
}

} // namespace resgen::art
