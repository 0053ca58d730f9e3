// The recipe table: every subject a manifest may name, and the function that
// paints it, in the file of its family (named beside it). knownRecipes()
// reads this table, so a subject is known exactly when it has a line here.
// Things a player handles go through drawThing, which puts them on their
// badge where they are buttons.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// Maps a recipe's subject to the functions that make its picture, and runs the painting half of
// that work. paintRecipe gathers what a painter needs into one Job, asks recipeEntry for the
// entry, and calls the painter if the entry has one. recipeEntry searches the list that
// recipeTable builds and throws for a subject that isn't there, so a misspelt name stops with an
// error and does not give a blank picture. The finishing functions are only listed here: nothing
// in this chain calls them, and whoever wants one must take it from the entry. The list is the one
// piece of shared state, and it is constant once built.
const std::vector<RecipeEntry>& recipeTable() {
    // Built on the first call and kept for the rest of the program, so the table is ready even if
    // another file's static initialiser asks for it. Each line gives the subject, then its painter
    // or nullptr, then a finishing function where there is one. Several subjects may share a
    // painter: "roof", "ramp" and "facade" all go to paintRoof, which can tell them apart by the
    // recipe name in its Job. The lines are only roughly alphabetical ("banner" stands before
    // "balloon", "cranetop" before "cranerail"), so a binary search over them would miss entries.
    static const std::vector<RecipeEntry> table = {
        {"anchor", paintAnchor},                     // Props.cpp
        {"awareness", paintAwareness},               // Interface.cpp
        {"backpack", paintBackpack},                 // Wearables.cpp
        {"badge", paintButton},                      // Interface.cpp
        {"bait", paintBait},                         // Items.cpp
        {"banner", paintBanner, finishBanner},       // Panels.cpp
        {"balloon", paintBalloon},                   // Items.cpp
        {"bar", paintBar},                           // Interface.cpp
        {"billboard", paintBillboard},               // SnowAndCity.cpp
        {"bin", paintBin},                           // Props.cpp
        {"board", paintBoard},                       // Scenery.cpp
        {"bolt", paintBolt},                         // Effects.cpp
        {"bottle", paintBottle},                     // Items.cpp
        {"bottomfish", paintBottomfish},             // Creatures.cpp
        {"fishhollow", paintFishhollow},             // Creatures.cpp
        {"fishlip", paintFishlip},                   // Creatures.cpp
        {"boxarrow", paintBoxarrow},                 // Panels.cpp
        {"bubble", paintBubble},                     // Effects.cpp
        {"bubblespike", paintBubblespike},           // Panels.cpp
        {"building", paintBuilding},                 // Buildings.cpp
        {"bush", paintBush},                         // Scenery.cpp
        {"button", paintButton},                     // Interface.cpp
        {"car", paintCar},                           // Props.cpp
        {"cardboard", paintCardboard},               // SnowAndCity.cpp
        {"carried", paintCarried},                   // Props.cpp
        {"castle", paintCastle},                     // Props.cpp
        {"catchsize", paintCatchsize},               // Items.cpp
        {"chain", paintChain},                       // HangingLoads.cpp
        {"checkbox", paintCheckbox},                 // Interface.cpp
        {"clam", paintClam},                         // Props.cpp
        {"closemark", paintCloseMark},               // Items.cpp
        {"clothes", paintClothes},                   // Characters.cpp
        {"cloud", paintCloud},                       // Scenery.cpp
        {"coin", paintCoin},                         // Items.cpp
        {"container", paintContainer},               // HangingLoads.cpp
        {"coral", paintCoral},                       // Props.cpp
        {"cranemast", paintCranemast},               // Buildings.cpp
        {"cranetop", paintCranetop},                 // CitySkyline.cpp
        {"cranerail", paintCranerail},               // Machines.cpp
        {"crate", paintCrate},                       // Scenery.cpp
        {"crateheap", paintCrateheap},               // Props.cpp
        {"creature", paintCreature},                 // Creatures.cpp
        {"customer", paintCustomer},                 // Characters.cpp
        {"dart", paintDart},                         // Items.cpp
        {"dartboard", paintDartboard},               // Kiosk.cpp
        {"deckchair", paintDeckchair},               // Props.cpp
        {"disc", paintDisc},                         // Interface.cpp
        {"dish", paintDish},                         // Kiosk.cpp
        {"dock", paintDock},                         // Items.cpp
        {"dot", paintDot},                           // PageBar.cpp
        {"droid", paintDroid},                       // Machines.cpp
        {"earth", paintEarth},                       // Homeland.cpp
        {"facade", paintRoof},                       // Buildings.cpp
        {"face", paintFace},                         // Characters.cpp
        {"fallback", paintFallback},                 // Interface.cpp
        {"fan", paintFan},                           // Props.cpp
        {"farrange", paintFarrange, finishFarrange}, // Ranges.cpp
        {"field", paintField},                       // Interface.cpp
        {"figure", paintFigure},                     // Characters.cpp
        {"flame", paintFlame},                       // Effects.cpp
        {"fogband", paintFogband},                   // Land.cpp
        {"frozenman", paintFrozenman},               // SnowAndCity.cpp
        {"frozenrock", paintFrozenrock},             // Buildings.cpp
        {"footing", paintFooting},                   // GripsAndFootings.cpp
        {"gear", paintGear},                         // Items.cpp
        {"gift", paintGift},                         // Items.cpp
        {"grip", paintGrip},                         // GripsAndFootings.cpp
        {"globe", paintGlobe},                       // Interface.cpp
        {"glowball", paintGlowball},                 // Effects.cpp
        {"gradient", paintGradient},                 // Land.cpp
        {"grill", paintGrill},                       // Items.cpp
        {"ground", paintGround},                     // Land.cpp
        {"gun", paintGun},                           // Items.cpp
        {"hair", paintHair},                         // Characters.cpp
        {"hand", paintHand},                         // Interface.cpp
        {"harpoon", paintHarpoon},                   // Items.cpp
        {"hat", paintHat},                           // Wearables.cpp
        {"hatch", paintHatch},                       // SnowAndCity.cpp
        {"hazyrange", paintHazyrange},               // Ranges.cpp
        {"head", paintHead, finishHead},             // Characters.cpp
        {"hookball", paintHookball},                 // HangingLoads.cpp
        {"hunterantenna", paintHunterantenna},       // Characters.cpp
        {"hunterarm", paintHunterarm},               // Characters.cpp
        {"hunterbackarm", paintHunterbackarm},       // Characters.cpp
        {"hunterbelt", paintHunterbelt},             // Characters.cpp
        {"hunterboot", paintHunterboot},             // Characters.cpp
        {"hunterhead", paintHunterhead, finishHead}, // Characters.cpp
        {"hunterknob", paintHunterknob},             // Characters.cpp
        {"huntershin", paintHuntershin},             // Characters.cpp
        {"huntershoulder", paintHuntershoulder},     // Characters.cpp
        {"hunterthigh", paintHunterthigh},           // Characters.cpp
        {"huntertorso", paintHuntertorso},           // Characters.cpp
        {"heart", paintHeart},                       // MenuSigns.cpp
        {"hidinghollow", paintHidinghollow},         // Pits.cpp
        {"hidingshaft", paintHidingshaft},           // Pits.cpp
        {"hidingwindow", paintHidingwindow},         // Buildings.cpp
        {"hills", paintHills},                       // Scenery.cpp
        {"hole", paintHole},                         // Scenery.cpp
        {"hood", paintHood},                         // Wearables.cpp
        {"icecream", paintIcecream},                 // Items.cpp
        {"insignia", paintInsignia},                 // MenuSigns.cpp
        {"island", paintIsland},                     // Scenery.cpp
        {"islandripples", paintIslandripples},       // Scenery.cpp
        {"jetengine", paintJetengine},               // Props.cpp
        {"jetpack", paintJetpack},                   // Items.cpp
        {"jetty", paintJetty},                       // Buildings.cpp
        {"jewel", paintJewel},                       // Items.cpp
        {"jigsaw", paintJigsaw},                     // Items.cpp
        {"juicer", paintJuicer},                     // Items.cpp
        {"keeper", paintKeeper},                     // Characters.cpp
        {"kiosk", paintKiosk},                       // Kiosk.cpp
        {"labpart", paintLabpart},                   // HomelandLab.cpp
        {"lagoonboat", paintLagoonboat},             // Props.cpp
        {"lamppost", paintLamppost},                 // Buildings.cpp
        {"lanterns", paintLanterns},                 // Buildings.cpp
        {"limb", paintLimb},                         // Characters.cpp
        {"lock", paintLock},                         // Items.cpp
        {"lump", paintLump},                         // Props.cpp
        {"machine", paintMachine},                   // Items.cpp
        {"moltensplash", paintMoltensplash},         // Homeland.cpp
        {"moon", paintMoon},                         // Land.cpp
        {"multicatch", paintMulticatch},             // Items.cpp
        {"mushrooms", paintMushrooms},               // Scenery.cpp
        {"neonsign", paintNeonsign},                 // Buildings.cpp
        {"net", paintNet},                           // Items.cpp
        {"nightsky", paintNightsky},                 // Land.cpp
        {"number", paintNumber},                     // Interface.cpp
        {"panel", nullptr, finishPanel},             // Panels.cpp
        {"parasol", paintParasol},                   // Props.cpp
        {"pictogram", paintButton},                  // Interface.cpp
        {"pipe", paintPipe},                         // Scenery.cpp
        {"pipejoint", paintPipejoint},               // Homeland.cpp
        {"plainbutton", paintPlainbutton},           // Interface.cpp
        {"plantpart", paintPlantpart},               // Homeland.cpp
        {"plate", paintPlate},                       // Items.cpp
        {"plinth", paintPlinth},                     // Machines.cpp
        {"plutonium", paintPlutonium},               // Items.cpp
        {"pointer", paintPointer},                   // Interface.cpp
        {"pool", paintPool},                         // Pits.cpp
        {"potstand", paintPotstand},                 // Machines.cpp
        {"powericon", paintPowerIcon},               // Items.cpp
        {"powerpart", paintPowerpart},               // Homeland.cpp
        {"ramp", paintRoof},                         // Buildings.cpp
        {"steelramp", paintRoof},                    // Buildings.cpp
        {"rampfill", paintRoof},                     // Buildings.cpp
        {"reticle", paintReticle},                   // Interface.cpp
        {"reward", paintReward},                     // MenuSigns.cpp
        {"ring", paintRing},                         // Interface.cpp
        {"rock", paintRock},                         // Scenery.cpp
        {"roof", paintRoof},                         // Buildings.cpp
        {"steelroof", paintRoof},                    // Buildings.cpp
        {"lawnroof", paintRoof},                     // Buildings.cpp
        {"roofedge", paintRoof},                     // Buildings.cpp
        {"steelroofedge", paintRoof},                // Buildings.cpp
        {"lawnroofedge", paintRoof},                 // Buildings.cpp
        {"slopewall", paintSlopewall},               // CityRoofs.cpp
        {"wallcoping", paintWallcoping},             // CityRoofs.cpp
        {"flashing", paintFlashing},                 // CityRoofs.cpp
        {"ridgeroll", paintRidgeroll},               // CityRoofs.cpp
        {"eavesgutter", paintEavesgutter},           // CityRoofs.cpp
        {"roofvent", paintRoofvent},                 // SnowAndCity.cpp
        {"room", paintRoom},                         // Homeland.cpp
        {"rope", paintRope},                         // Scenery.cpp
        {"sailship", paintSailship},                 // Sailship.cpp
        {"scene", paintScene},                       // Land.cpp
        {"seabed", paintSeabed},                     // Land.cpp
        {"sealmark", paintSealmark},                 // Items.cpp
        {"shadow", paintShadow},                     // Interface.cpp
        {"shield", paintShield},                     // Items.cpp
        {"shark", paintShark},                       // Creatures.cpp
        {"ship", paintShip},                         // Machines.cpp
        {"shore", paintShore},                       // Land.cpp
        {"sidewall", paintRoof},                     // Buildings.cpp
        {"skeleton", paintSkeleton},                 // Creatures.cpp
        {"sky", paintSky},                           // Land.cpp
        {"skistand", paintSkistand},                 // SnowSkis.cpp
        {"skyline", paintSkyline},                   // Buildings.cpp
        {"slotmachine", paintSlotmachine},           // Interface.cpp
        {"smoke", paintSmoke},                       // Effects.cpp
        {"snore", paintSnore},                       // Effects.cpp
        {"snowflake", paintSnowflake},               // Effects.cpp
        {"snowman", paintSnowman},                   // SnowAndCity.cpp
        {"snowprop", paintSnowprop},                 // SnowAndCity.cpp
        {"soil", paintSoil},                         // Land.cpp
        {"spark", paintSpark},                       // Effects.cpp
        {"spinner", paintSpinner},                   // Items.cpp
        {"splash", paintSplash},                     // Effects.cpp
        {"splinter", paintSplinter},                 // Props.cpp
        {"star", paintStar},                         // Items.cpp
        {"stilthouse", paintStilthouse},             // Buildings.cpp
        {"stonehead", paintStonehead},               // Props.cpp
        {"stopwatch", paintStopwatch},               // Items.cpp
        {"submarine", paintSubmarine},               // Props.cpp
        {"summoning", paintSummoning},               // Items.cpp
        {"surf", paintSurf},                         // BeachShore.cpp
        {"surfend", paintSurfend},                   // BeachShore.cpp
        {"dune", paintDune},                         // BeachShore.cpp
        {"duneend", paintDuneend},                   // BeachShore.cpp
        {"chasmwater", paintChasmwater},             // BeachShore.cpp
        {"chasmdepth", paintChasmdepth},             // BeachShore.cpp
        {"chasmfoam", paintChasmfoam},               // BeachShore.cpp
        {"swampcabin", paintSwampcabin},             // Props.cpp
        {"swampfarshore", paintSwampfarshore},       // SwampShores.cpp
        {"swampnearshore", paintSwampnearshore},     // SwampShores.cpp
        {"table", paintTable},                       // Items.cpp
        {"taskbox", paintTaskbox},                   // Interface.cpp
        {"tipcard", paintTipcard},                   // Interface.cpp
        {"title", paintTitle},                       // Interface.cpp
        {"torso", paintTorso},                       // Characters.cpp
        {"trap", paintTrap},                         // Items.cpp
        {"trapball", paintTrapball},                 // Items.cpp
        {"tree", paintTree},                         // Scenery.cpp
        {"umbrella", paintUmbrella},                 // Items.cpp
        {"upgrade", paintUpgrade},                   // Items.cpp
        {"vent", paintVent},                         // Props.cpp
        {"volleyball", paintVolleyball},             // Props.cpp
        {"wallfitting", paintWallfitting},           // Machines.cpp
        {"water", paintWater},                       // Land.cpp
        {"watertower", paintWatertower},             // Buildings.cpp
        {"windmill", paintWindmill},                 // SnowAndCity.cpp
        {"words", paintWords},                       // Interface.cpp
        {"world", paintWorld},                       // Land.cpp
        {"worldmap", paintWorldmap},                 // Land.cpp
        {"worn", paintWorn},                         // Characters.cpp
        {"wreck", paintWreck},                       // Props.cpp
        {"empty", nullptr},                          // a clear point: nothing drawn
        {"glow", nullptr, finishGlow},               // Panels.cpp
        {"rays", nullptr, finishRays},               // Panels.cpp
        {"strip", nullptr, finishStrip},             // Panels.cpp
        {"backdrop", nullptr, finishBackdrop},       // Panels.cpp
    };
    // Hands out the table itself, not a copy. The vector is const and never grows after it is
    // built, so its elements do not move, and a reference to one of them stays good after this
    // call. recipeEntry depends on this when it returns an entry by reference; returning the
    // vector by value here would leave that reference pointing into a destroyed temporary.
    return table;
}

// Finds the entry for a subject, or throws; there is no "not found" value for a caller to test. An
// entry that comes back may still have a null painter, as "panel" and "empty" do, so callers must
// check the function pointer they want before calling it. The reference points into the static
// table, so the caller neither owns it nor has to copy it.
const RecipeEntry& recipeEntry(const std::string& subject) {
    // Goes through the lines from the top and stops at the first whose whole name matches. The
    // comparison is exact and sees upper and lower case as different: "roof" does not stop at
    // "roofedge", and "Roof" finds nothing. If two lines carried the same subject, the lower one
    // could never be reached, so a new line needs a name of its own. The search takes time in
    // proportion to the table's length, a small cost as paintRecipe does it once for each picture.
    for (const RecipeEntry& e : recipeTable())
        if (subject == e.subject) return e;
    // Reached only when the loop has passed the last line without a match. An empty subject ends
    // here too, as no line has an empty name, and the message then reads: no recipe "". The
    // quotation marks make such a name, or one with a stray space, visible in the message. A
    // recipe that is meant to draw nothing has to say "empty", which is found in the table and so
    // does not throw.
    throw Error("no recipe \"" + subject + "\"");
}

// Paints one recipe with the caller's pen. The subject comes in as its own argument and is not
// checked against anything in s; the detail words, the theme and the seed are what is taken from
// s. Only the painter runs here. For "farrange" this draws the hills and any town or haze, but the
// fade of a "shore" row is the work of finishFarrange, which needs the finished canvas and its
// scale, and this function has neither.
void paintRecipe(const Pen& p, const std::string& recipe, const ArtRecipe& s) {
    // The theme's name is kept in a local variable because it is used twice below: as the name
    // itself, which painters such as paintFarrange pass on to drawHills, and to look up the Theme
    // whose colours they read. Taking both from one string keeps the two in step. It is declared
    // before the job, so it is destroyed after it and is still there for as long as the painter
    // runs.
    const std::string theme = themeOf(s);
    // The values are matched to Job's members by position, so their order here has to follow the
    // order in which Job declares them. The detail text is split into Words once, and painters ask
    // it questions such as is("town"); a finishing function gets no Job and makes its own Words
    // from s.detail, as finishFarrange does. The seed is made from s.name alone, so a change to
    // the detail or the theme leaves it as it was, while renaming a recipe can change the shapes
    // drawn from it. The job lives only until this function returns, so a painter must not keep a
    // pointer to it.
    const Job job{p, s, recipe, Words(s.detail), theme, themeNamed(theme), hashName(s.name)};
    // The lookup comes before any drawing, so an unknown recipe throws while the pen's surface is
    // still as the caller left it. A null painter is a normal case and not an error: "empty" has
    // neither function and leaves the surface untouched, and "glow" draws nothing at this stage
    // because its line names only finishGlow. With "hazyrange" the pointer is paintHazyrange,
    // which then takes its pen, theme, colours and seed from the job. Without the test, those
    // subjects with no painter would call through a null pointer.
    if (const PaintFn paint = recipeEntry(recipe).paint) paint(job);
}

} // namespace resgen::art
