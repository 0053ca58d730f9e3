// The zombie kinds and the bosses: what each one looks like, and their
// heads. A frame's "detail" names the kind it belongs to ("zombie 7 head
// a1", "boss 12", "zombie 9 grey"); the kind's look (its skin, the shape of
// its skull, its hair, what it wears on its head and on its body, a mark on
// its face, what it carries) comes from the table below,
// so that a player tells the Snowman from the Skier at a glance, in a level
// and on its card. Their bodies are drawn in ZombieBodies.cpp.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

namespace {

// An empty token has to be refused first, since std::all_of is true for an empty range and
// std::stoi would then throw on it. The cast is needed because std::isdigit is undefined for a
// negative char. A sign or a mixed token fails: "12" passes, while "-3", "a1" and "5star" do not.
bool isNumberToken(const std::string& t) {
    return !t.empty() &&
           std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The letter codes of a head's faces (a1 normal ... f2 stunned).
bool isFaceCodeToken(const std::string& t) {
    // The letters stop at g, so a plutonium token such as "p3" is not taken for a face, and the
    // exact length of two keeps out "a10".
    return t.size() == 2 && t[0] >= 'a' && t[0] <= 'g' && std::isdigit(static_cast<unsigned char>(t[1]));
}

// clang-format off
const std::map<std::string, ZombieLook>& zombieLookTable() {
    using S = Skull; using H = HairStyle; using T = Headwear; using F = FaceMark; using O = Outfit; using C = Carried;
    // key, skin, cloth, trim, hair colour, skull, hair, headwear, face mark, outfit, carried,
    // headwear is its own frame in play, hair is its own frame in play, bare arms, shorts
    static const std::map<std::string, ZombieLook> table = {
        // the swamp
        {"zombie_1",      {0x8fbf6a, 0x8a6a4a, 0x5a4a3a, 0x3a3226, S::Round,  H::Tufts,  T::None,       F::Underbite,  O::Rags,       C::Club}},
        {"zombie_2",      {0x5fcf4a, 0x3a3a3a, 0xd0d0c0, 0x202020, S::Round,  H::Mohawk, T::None,       F::Fangs,      O::Tank,       C::Club,      false, false, true}},
        {"zombie_3",      {0x88aa55, 0x4a3a22, 0x6a9ad0, 0x4a3a22, S::Wide,   H::Bald,   T::None,       F::Eyepatch,   O::Overalls,   C::Club}},
        {"zombie_4",      {0xa7b86a, 0xe0a040, 0xffffff, 0x6a4a2a, S::Egg,    H::Slick,  T::None,       F::Freckles,   O::Belly,      C::None,      false, false, true}},
        {"zombie_5",      {0x86b59a, 0x6a8a3a, 0xf0f0f0, 0x2e2a24, S::Pear,   H::Spiky,  T::Headphones, F::Tongue,     O::Tracksuit,  C::None}},
        // the beach
        {"zombie_6",      {0x9fc48a, 0x7a9ad0, 0xe8e8f0, 0x6a4a2a, S::Round,  H::Bald,   T::Nightcap,   F::Bags,       O::Pyjamas,    C::Club}},
        {"zombie_7",      {0xa8c070, 0xe05a3a, 0xf8e040, 0xd8b048, S::Tall,   H::Tufts,  T::None,       F::Sunglasses, O::Hawaiian,   C::Club,      false, true,  true,  true}},
        {"zombie_8",      {0xe08a70, 0xf0f0e8, 0x3a8ad0, 0x8a5a2a, S::Square, H::Spiky,  T::None,       F::Zinc,       O::Lifeguard,  C::Kite,      false, true,  true,  true}},
        {"zombie_9",      {0x98a86e, 0x2a4a6a, 0x40c0e0, 0xe8c860, S::Tall,   H::Long,   T::None,       F::None,       O::Bare,       C::Board,     false, false, false, true}},
        {"zombie_10",     {0xd07050, 0xc04830, 0xf0a060, 0x2e2a24, S::Wide,   H::Bald,   T::Stalks,     F::Mandibles,  O::Shell,      C::Claws}},
        // the snow
        {"zombie_11",     {0xe4eef4, 0x202020, 0xd03030, 0x202020, S::Round,  H::Bald,   T::TopHat,     F::Carrot,     O::SnowBody,   C::Club,      true}},
        {"zombie_12",     {0xa8c8c8, 0x3a7a4a, 0xf0f0f0, 0x6a4a2a, S::Pear,   H::Tufts,  T::Earmuffs,   F::RedNose,    O::Sweater,    C::Club}},
        {"zombie_13",     {0xb0d0e8, 0x4a6ab0, 0xe8f0ff, 0x2e2a24, S::Tall,   H::Bald,   T::Icicles,    F::Frost,      O::Parka,      C::Snowball}},
        {"zombie_14",     {0x9ab8b0, 0xe04040, 0xf0f0f0, 0x6a4a2a, S::Egg,    H::Bald,   T::Goggles,    F::None,       O::SkiJacket,  C::Skis}},
        {"zombie_15",     {0x8aa898, 0x30343e, 0xe0e0e8, 0x3a3226, S::Square, H::Slick,  T::Ushanka,    F::Glasses,    O::Suit,       C::Briefcase}},
        // the city
        {"zombie_16",     {0x98a878, 0x7a6a4a, 0x5a8a4a, 0x5a4a3a, S::Pear,   H::Shaggy, T::Beret,      F::Beard,      O::Trench,     C::Umbrella,  true}},
        {"zombie_17",     {0x9fc48a, 0x3a6ad0, 0xf0c020, 0x2e2a24, S::Tall,   H::Bald,   T::Cap,        F::Moustache,  O::Courier,    C::Wings,     true}},
        {"zombie_18",     {0x86b59a, 0x3a2a6a, 0x40f0c0, 0xf040c0, S::Egg,    H::Spiky,  T::Hood,       F::Piercing,   O::Hoodie,     C::Backpack,  true}},
        {"zombie_19",     {0xa7b86a, 0xf08a20, 0xe8f060, 0x3a3226, S::Square, H::Bald,   T::HardHat,    F::Moustache,  O::HiVis,      C::Jetpack}},
        {"zombie_20",     {0x6fae4a, 0x4a3a2a, 0x6ad04a, 0x3a8a2a, S::Wide,   H::Bald,   T::Sprouts,    F::Warts,      O::Vines,      C::Propeller, true}},
        // the lagoon
        {"zombie_21",     {0x7ac0b0, 0xd05a8a, 0x3aa0a0, 0xd85a3a, S::Round,  H::Long,   T::Fins,       F::Lipstick,   O::Bikini,     C::Tail,      false, false, true}},
        {"zombie_22",     {0x8ab8b8, 0x2a4a8a, 0xf0f0f0, 0x2e2a24, S::Square, H::Bald,   T::Coral,      F::Barnacles,  O::Sailor,     C::Bubble}},
        {"zombie_23",     {0x86b5a0, 0x1a1a2a, 0xf0d020, 0x2e2a24, S::Egg,    H::Bald,   T::Snorkel,    F::None,       O::Wetsuit,    C::Jellyfish}},
        {"zombie_24",     {0x7fae8a, 0x8a3a6a, 0xf0e0c0, 0x3a7a2a, S::Egg,    H::Kelp,   T::None,       F::Lipstick,   O::Apron,      C::Backpack}},
        {"zombie_25",     {0x98b890, 0x7a6a4a, 0xe0b040, 0xe8e8e8, S::Square, H::Bald,   T::Sou,        F::Beard,      O::DivingSuit, C::None}},
        // the bodies without a kind of their own
        {"zombie_small",  {0x9fc48a, 0x7a5a8a, 0xd0d0c0, 0x3a3226, S::Round,  H::Tufts,  T::None,       F::None,       O::Rags,       C::None}},
        {"zombie_big",    {0x7fae7a, 0x6a4a3a, 0xd0d0c0, 0x3a3226, S::Wide,   H::Tufts,  T::None,       F::Underbite,  O::Rags,       C::None}},
        {"zombie_dummy",  {0xd8c090, 0xb08a5a, 0x8a6a3a, 0xe0c060, S::Round,  H::Bald,   T::StrawHat,   F::Stitches,   O::Sack,       C::None,      true}},
        // the plutonium zombies
        {"zombie_p1",     {0x7ee07a, 0x3a6ab0, 0xe8c860, 0x6a4a2a, S::Tall,   H::Tufts,  T::StrawHat,   F::Beard,      O::Overalls,   C::Banjo}},
        {"zombie_p2",     {0x7ee07a, 0xd03a8a, 0xf0f040, 0x202020, S::Round,  H::Bald,   T::Cap,        F::Sunglasses, O::Hoodie,     C::Boombox}},
        {"zombie_p3",     {0x7ee07a, 0x8a6a4a, 0xc0c0c0, 0x3a3226, S::Pear,   H::Bald,   T::Beanie,     F::Scar,       O::Trench,     C::Bag}},
        {"zombie_p4",     {0x7ee07a, 0xf0f0f0, 0xd03030, 0x202020, S::Round,  H::Bald,   T::PaperHat,   F::Moustache,  O::Apron,      C::Pizza}},
        {"zombie_p5",     {0x7ee07a, 0x6a3a8a, 0xb060d0, 0x202020, S::Egg,    H::Bald,   T::None,       F::Cyclops,    O::Scales,     C::Tentacles}},
        // the bosses of the swamp
        {"boss_1",        {0x7a9a5a, 0x5a4030, 0x9a9a9a, 0x2e2a24, S::Square, H::Bald,   T::Horns,      F::Tusks,      O::Brute,      C::Club}},
        {"boss_2",        {0x8ab060, 0xe0e0e0, 0xd03030, 0x2e2a24, S::Pear,   H::Bald,   T::Bandana,    F::Sunglasses, O::Tank,       C::Club,      false, false, true}},
        {"boss_3",        {0xd8d8d0, 0x8a8078, 0xb0a898, 0x9a9088, S::Wide,   H::Shaggy, T::None,       F::Fangs,      O::Fur,        C::Log}},
        {"boss_4",        {0x8a7a4a, 0x8a1a2a, 0xf0f0f0, 0x4a3a22, S::Egg,    H::Bald,   T::Crown,      F::Warts,      O::Robe,       C::Bait}},
        {"boss_5",        {0x8aa090, 0x9aa0a8, 0x5a6068, 0x2e2a24, S::Square, H::Bald,   T::Bucket,     F::Stitches,   O::Armour,     C::None}},
        // the bosses of the beach
        {"boss_6",        {0xb8a860, 0xe8d8a0, 0xd8a020, 0x2e2a24, S::Tall,   H::Bald,   T::Pharaoh,    F::Goatee,     O::Toga,       C::Club,      true,  true}},
        {"boss_7",        {0xa0c8e0, 0x6a8ab0, 0xf0f8ff, 0xe8f0ff, S::Wide,   H::Spiky,  T::None,       F::Frost,      O::Shell,      C::Club,      false, true}},
        {"boss_8",        {0x8a9a6a, 0xe0e0d0, 0xd04040, 0x2e2a24, S::Pear,   H::Tufts,  T::None,       F::Moustache,  O::Overalls,   C::Plunger,   false, true}},
        {"boss_9",        {0x70b8b0, 0x3a8ab0, 0xf0d060, 0x8a3aa0, S::Egg,    H::Long,   T::None,       F::Lipstick,   O::Scales,     C::Trident,   false, true}},
        {"boss_10",       {0x9a8a5a, 0x7a4a2a, 0xe8e0c8, 0x2e2a24, S::Wide,   H::Bald,   T::Feathers,   F::Warpaint,   O::Bones,      C::Spear,     true,  true}},
        // the bosses of the snow
        {"boss_11",       {0x98c0d0, 0x2a6a9a, 0xf0f0f0, 0xe8d070, S::Wide,   H::Long,   T::Beanie,     F::Beard,      O::Wetsuit,    C::Board,     true}},
        {"boss_12",       {0xb8d0e0, 0x2a2a3a, 0xf0f0f0, 0xe0e8f0, S::Tall,   H::Slick,  T::TopHat,     F::Monocle,    O::Suit,       C::Cane}},
        {"boss_13",       {0x86b59a, 0x2a2a3a, 0xf040c0, 0x40f0f0, S::Round,  H::Mohawk, T::None,       F::Glasses,    O::Hoodie,     C::Club}},
        {"boss_14",       {0x6a8a9a, 0x2a3a5a, 0x8ab0d0, 0x2e2a24, S::Egg,    H::Bald,   T::None,       F::Maw,        O::Sailor,     C::None}},
        {"boss_15",       {0x8a9a88, 0x4a5a3a, 0xe0c040, 0x2e2a24, S::Square, H::Bald,   T::OfficerCap, F::GasMask,    O::Uniform,    C::Shield}},
        // the bosses of the city
        {"boss_16",       {0x9a8a5a, 0xe8b040, 0x6aa03a, 0x6a4a2a, S::Pear,   H::Bald,   T::StrawHat,   F::Beard,      O::Hawaiian,   C::Umbrella,  true}},
        {"boss_17",       {0xc8e0f0, 0xe8f0f8, 0x8ab0d0, 0xf0f8ff, S::Tall,   H::Bald,   T::Icicles,    F::Beard,      O::Parka,      C::Wings}},
        {"boss_18",       {0x86b59a, 0x2a2a3a, 0xd03030, 0x2e2a24, S::Square, H::Slick,  T::Hood,       F::Glasses,    O::Trench,     C::Backpack,  true}},
        {"boss_19",       {0x7ac0b0, 0xe0607a, 0xf0a0b0, 0xd85a3a, S::Round,  H::Long,   T::Coral,      F::Lipstick,   O::Bikini,     C::Glider}},
        {"boss_20",       {0x6a9a5a, 0x3a3a4a, 0xc02020, 0x202020, S::Square, H::Mohawk, T::None,       F::Scar,       O::Tracksuit,  C::Propeller, true}},
        // what the bosses of the snow and the city split into
        {"boss_11_split", {0x98c0d0, 0x2a6a9a, 0xf0f0f0, 0xe8d070, S::Wide,   H::Long,   T::Beanie,     F::Beard,      O::Wetsuit,    C::None,      true}},
        {"boss_20_split", {0x6a9a5a, 0x3a3a4a, 0xc02020, 0x202020, S::Square, H::Slick,  T::Hood,       F::Glasses,    O::Suit,       C::Backpack,  true}},
    };
    // The map is a function-local static, built on the first call, with its initialisation guarded
    // by the language if several threads arrive at once. zombieLookOf hands out references into
    // it, which stay valid because the const map does not change afterwards. The four flags at the
    // end of a row are positional: a row that sets shorts must also spell out the three before it,
    // as zombie_9 does with false, false, false, true.
    return table;
}
// clang-format on

} // namespace

// Gathers the tokens in one pass and then settles the key by precedence: a boss first, then a
// plutonium zombie, then small, big or dummy, and last a plain number. So "boss 12" gives boss_12,
// and "zombie p3 head a1" gives zombie_p3 with the face code set. The key need not be in the
// table, since zombieLookOf supplies the fallbacks.
ZombieKind zombieKindOf(const Words& w) {
    ZombieKind k;
    int number = -1;
    std::string plutonium;
    for (const auto& t : w.tokens) {
        // The first number wins and later ones are passed over, so a frame's own number may follow
        // the kind's: in "boss 20 propeller 3" the kind is 20. Minus one marks that no number was
        // seen yet. std::stoi throws on a run of digits too long for an int.
        if (number < 0 && isNumberToken(t)) number = std::stoi(t);
        // Matched by shape alone, a p and one digit, so p0 or p9 pass as well; their keys miss the
        // table and end with the look of zombie_1. If two such tokens occur, the last one stays.
        if (t.size() == 2 && t[0] == 'p' && std::isdigit(static_cast<unsigned char>(t[1]))) plutonium = t;
        if (isFaceCodeToken(t)) k.faceCode = true;
    }
    k.boss = w.is("boss");
    // One of the three words is enough. "5szombie" also keeps inPlay off below, so that head is
    // drawn with its hat and hair on it even when a face code is present.
    k.super = w.is("5star") || w.is("special") || w.is("5szombie");
    // The two families treat a number out of range differently. A boss is clamped, so a missing
    // number (-1) gives boss_1 and 25 gives boss_20, whereas a zombie outside 1 to 25 becomes
    // zombie_1. The split ending is added for bosses alone.
    if (k.boss)
        k.key = "boss_" + std::to_string(std::clamp(number, 1, 20)) + (w.is("split") ? "_split" : "");
    else if (!plutonium.empty())
        k.key = "zombie_" + plutonium;
    else if (w.is("small") || w.is("big") || w.is("dummy"))
        k.key = std::string("zombie_") + (w.is("small") ? "small" : w.is("big") ? "big" : "dummy");
    else
        k.key = "zombie_" + std::to_string(number >= 1 && number <= 25 ? number : 1);
    // A head made for play gets its hat or hair as a frame of its own; a
    // picture of the head alone (an icon, a card) shows them itself.
    k.inPlay = (k.faceCode || w.is("dummy")) && w.is("head") && !w.is("5szombie");
    return k;
}

// Looks for the exact key, then for the key without its split ending, then settles for zombie_1,
// so a caller gets a look whatever the key. The reference points into the static table and may be
// kept without a copy.
const ZombieLook& zombieLookOf(const ZombieKind& k) {
    const auto& table = zombieLookTable();
    const auto it = table.find(k.key);
    // boss_11_split and boss_20_split have rows of their own and stop here. For "boss_12_split"
    // rfind below gives 7, and substr leaves "boss_12". A key without that ending makes rfind
    // return npos, so substr keeps it whole and the second search misses again.
    if (it != table.end()) return it->second;
    // a split piece not in the table looks like its boss
    const auto boss = table.find(k.key.substr(0, k.key.rfind("_split")));
    // std::map::at throws when its key is absent, so the row zombie_1 must stay in the table: it
    // catches the keys that both searches miss.
    return boss != table.end() ? boss->second : table.at("zombie_1");
}

// ---------------------------------------------------------------------------
// The head

namespace {

// Centre and half-axes, with y growing downwards, so the crown lies at cy - ry and the chin at cy
// + ry. Hair, hats and face marks are laid out as fractions of rx and ry, which lets one set of
// shapes fit a small icon and a large head alike.
struct ZombieHeadBox {
    double cx, cy, rx, ry; // the skull's ellipse
};

// Leaves the skull's closed outline as the current path and paints nothing; the caller fills,
// clips or strokes it. The outline is an ellipse walked in steps of 9 degrees and bent per skull:
// px and py reshape the unit circle, kx and ky scale it. The same box, skull and seed give the
// same path again, which litSkull relies on to retrace its rim.
void zombieSkullPath(cairo_t* cr, const ZombieHeadBox& b, Skull s, uint32_t seed) {
    cairo_new_path(cr);
    const int n = 40;
    for (int i = 0; i <= n; ++i) {
        const double a = i * 2 * M_PI / n;
        const double c = std::cos(a), sn = std::sin(a); // sn > 0: the lower half
        double kx = 1, ky = 1;
        double px = c, py = sn;
        switch (s) {
        case Skull::Round:
            break;
        case Skull::Tall:
            kx = 0.8;
            break;
        case Skull::Wide:
            // The flattened skull is also shifted down so that the chin stays near the bottom of
            // the box. Before the lumps the top lies at (-1 + 0.12) * 0.88 = -0.77 of ry and the
            // bottom at 1.12 * 0.88 = 0.99.
            ky = 0.88;
            py = sn + 0.12;
            break;
        case Skull::Square:
            // An exponent below 1 pushes the points out towards the corners: at 45 degrees 0.707
            // becomes about 0.86, then 0.81 after the scale of 0.95. The sign is taken apart
            // first, because std::pow of a negative base with a fractional exponent gives NaN.
            px = (c < 0 ? -1 : 1) * std::pow(std::abs(c), 0.45);
            py = (sn < 0 ? -1 : 1) * std::pow(std::abs(sn), 0.45);
            kx = ky = 0.95;
            break;
        case Skull::Pear:
            // The width grows from 0.78 at the crown to 1.05 at the chin, where the extra 0.05 of
            // the lower half is included, so the jowls are heavier than the brow.
            kx = 0.78 + 0.22 * (sn + 1) / 2 + (sn > 0 ? 0.05 : 0);
            break;
        case Skull::Egg:
            // The upper half keeps its full width. Below the middle the head narrows with sn, to
            // 0.79 at 45 degrees and 0.7 at the chin.
            kx = 1.0 - 0.3 * std::max(0.0, sn);
            break;
        }
        // The index wraps so that the last point, i = 40, gets the same lump as the first; without
        // that the outline would close with a small notch at the right side.
        const double lump = 1 - 0.05 * rnd(seed, i % n);
        const double x = b.cx + px * b.rx * kx * lump, y = b.cy + py * b.ry * ky * lump;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    // Closing joins the ends with a proper line join, so the rim's stroke shows no gap where the
    // outline starts.
    cairo_close_path(cr);
}

// The skull's skin lit from above: brighter over the brow, the kind's own
// colour over the cheeks, darker towards the chin and the rim, with a few
// blotches of decay, so a head reads as a rounded head and not as a flat
// cut-out of one colour.
void litSkull(const Pen& p, const ZombieHeadBox& b, Skull s, const Col& skin, uint32_t seed) {
    // Works in three passes: the gradient fill, the blotches clipped to the skull, and the dark
    // rim last so that it covers the ragged edges of both. The path is built twice because
    // cairo_clip consumes it and cairo_restore does not bring it back.
    cairo_t* cr = p.cr;
    // The gradient's outer circle is a quarter larger than the longer half-axis, so the darkest
    // stop falls at or beyond the rim. The skin's own colour sits halfway along, and the bright
    // centre is moved up and to the left.
    const double reach = std::max(b.rx, b.ry) * 1.25;
    zombieSkullPath(cr, b, s, seed);
    cairo_pattern_t* g =
        cairo_pattern_create_radial(b.cx - b.rx * 0.3, b.cy - b.ry * 0.45, 0, b.cx, b.cy - b.ry * 0.1, reach);
    const Col lit = light(skin, 0.15), shade = dark(skin, 0.82);
    cairo_pattern_add_color_stop_rgb(g, 0, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, skin.r, skin.g, skin.b);
    cairo_pattern_add_color_stop_rgb(g, 1, shade.r, shade.g, shade.b);
    cairo_set_source(cr, g);
    // Dropping the reference straight after cairo_set_source is right, since the context holds one
    // of its own until another source is set.
    cairo_pattern_destroy(g);
    // The path must survive the fill, because the clip below is made from it.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // blotches where no eye or mouth covers them: the temples, a cheek, the crown
    static const double kSpots[4][2] = {{-0.62, -0.3}, {0.6, 0.2}, {0.25, -0.66}, {-0.55, 0.42}};
    for (int i = 0; i < 4; ++i) {
        // The draws use indices from 60 and from 70, apart from the 0 to 39 that the skull's lumps
        // use, so whether a spot appears and how large it is do not follow the outline. The seed
        // fixes both, and the spots stay put from one face of a kind to the next.
        if (rnd(seed, 60 + i) < 0.35) continue;
        const double r = std::min(b.rx, b.ry) * (0.09 + 0.07 * rnd(seed, 70 + i));
        cairo_new_path(cr);
        oval(cr, b.cx + kSpots[i][0] * b.rx, b.cy + kSpots[i][1] * b.ry, r * 1.3, r);
        setCol(cr, alpha(dark(skin, 0.72), 0.35));
        cairo_fill(cr);
    }
    // The clip has to be lifted before the rim is stroked, or the outer half of the line's width
    // would be cut away.
    cairo_restore(cr);
    zombieSkullPath(cr, b, s, seed);
    setCol(cr, dark(skin, 0.45));
    cairo_set_line_width(cr, p.line());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Hair, headwear and beards shaded as the skin is, from their own colour at
// the upper left to a darker one at the lower right: never lighter than
// their colour, so dark hair stays dark over the crown.
// (false while a head is drawn flat)
thread_local bool g_litHair = true;

// Fills and outlines the current path, and consumes it. Callers build one closed shape, call this,
// and start the next. When g_litHair is off it hands the same path to the flat inked(), so the
// shapes themselves need no second version.
void litInked(const Pen& p, const Col& fill) {
    if (!g_litHair) {
        inked(p, fill);
        return;
    }
    cairo_t* cr = p.cr;
    double x0, y0, x1, y1;
    // The extents are read while the path still exists, and the gradient runs from corner to
    // corner of that box, so a tiny bobble and a wide hat both show the full range of shade. The
    // box is in user space: a feather drawn under a rotation carries its shading round with it.
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    const Col shade = dark(fill, 0.7);
    // Both stops keep the alpha of the fill, so a see-through colour does not turn opaque towards
    // its dark end.
    cairo_pattern_add_color_stop_rgba(g, 0, fill.r, fill.g, fill.b, fill.a);
    cairo_pattern_add_color_stop_rgba(g, 1, shade.r, shade.g, shade.b, fill.a);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill_preserve(cr);
    setCol(cr, dark(fill, 0.45));
    cairo_set_line_width(cr, p.line());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Draws one style over a head whose crown is at top. Cases that make a single closed shape go
// through litInked and get a rim; the loose tufts and fur are filled plainly without one. The seed
// matters to Tufts alone, where it moves the tips.
void drawHairStyle(const Pen& p, const ZombieHeadBox& b, HairStyle h, const Col& col, uint32_t seed) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const double top = b.cy - b.ry;
    cairo_new_path(cr);
    switch (h) {
    case HairStyle::Bald:
        // a shine on the pate
        oval(cr, b.cx - b.rx * 0.35, top + b.ry * 0.3, b.rx * 0.14, b.ry * 0.07);
        setCol(cr, alpha(kWhiteC, 0.45));
        cairo_fill(cr);
        return;
    // Four triangles centred at -0.6, -0.2, 0.2 and 0.6 of rx. The expression is evaluated from
    // the left in double, so dividing by 3 does not truncate. The triangles are left open, since
    // cairo_fill closes each subpath itself, and one fill serves the four.
    case HairStyle::Tufts:
        for (int i = 0; i < 4; ++i) {
            const double x = b.cx - b.rx * 0.6 + b.rx * 1.2 * i / 3;
            cairo_move_to(cr, x - b.rx * 0.15, top + b.ry * 0.2);
            cairo_line_to(cr, x + b.rx * 0.2 * (rnd(seed, i + 20) - 0.5), top - b.ry * 0.02);
            cairo_line_to(cr, x + b.rx * 0.15, top + b.ry * 0.2);
        }
        setCol(cr, col);
        cairo_fill(cr);
        return;
    // A saw edge of five teeth: the tips stand at -0.4, -0.2, 0, 0.2 and 0.4 of rx, and each is
    // followed by a notch 0.1 further on. The last notch lies at 0.5, right above the closing
    // corner of the base.
    case HairStyle::Mohawk:
        cairo_move_to(cr, b.cx - b.rx * 0.5, top + b.ry * 0.25);
        for (int i = 0; i < 5; ++i) {
            const double x = b.cx - b.rx * 0.5 + b.rx * (i + 0.5) * 0.2;
            cairo_line_to(cr, x, top - b.ry * 0.05);
            cairo_line_to(cr, x + b.rx * 0.1, top + b.ry * 0.12);
        }
        cairo_line_to(cr, b.cx + b.rx * 0.5, top + b.ry * 0.25);
        cairo_close_path(cr);
        litInked(p, col);
        return;
    // The outer edge climbs the left side, passes over the crown and comes down on the right; the
    // inner edge returns higher up the face and leaves it open. drawZombieHead draws this before
    // the skull and lays the Slick cap over the crown afterwards.
    case HairStyle::Long:
        // a cap of hair falling down both sides past the cheeks
        cairo_move_to(cr, b.cx - b.rx * 1.0, b.cy + b.ry * 0.6);
        cairo_curve_to(cr, b.cx - b.rx * 1.1, top, b.cx + b.rx * 1.1, top, b.cx + b.rx * 1.0, b.cy + b.ry * 0.6);
        cairo_line_to(cr, b.cx + b.rx * 0.78, b.cy + b.ry * 0.6);
        cairo_curve_to(cr, b.cx + b.rx * 0.8, b.cy - b.ry * 0.3, b.cx + b.rx * 0.3, b.cy - b.ry * 0.55, b.cx,
                       b.cy - b.ry * 0.5);
        cairo_curve_to(cr, b.cx - b.rx * 0.3, b.cy - b.ry * 0.55, b.cx - b.rx * 0.8, b.cy - b.ry * 0.3,
                       b.cx - b.rx * 0.78, b.cy + b.ry * 0.6);
        cairo_close_path(cr);
        litInked(p, col);
        return;
    // Seven tips stand 30 degrees apart from the left side over the crown to the right, at 1.12 of
    // the ellipse, with valleys at 0.8 halfway between them. With y downwards the angles from pi
    // to 2 pi are the upper half. The last tip has no valley after it, as the line then drops to
    // the right temple.
    case HairStyle::Spiky:
        cairo_move_to(cr, b.cx - b.rx * 0.95, b.cy - b.ry * 0.3);
        for (int i = 0; i <= 6; ++i) {
            const double a = M_PI + i * M_PI / 6;
            const double tipX = b.cx + std::cos(a) * b.rx * 1.12, tipY = b.cy + std::sin(a) * b.ry * 1.12;
            const double baseA = a + M_PI / 12;
            cairo_line_to(cr, tipX, tipY);
            if (i < 6) cairo_line_to(cr, b.cx + std::cos(baseA) * b.rx * 0.8, b.cy + std::sin(baseA) * b.ry * 0.8);
        }
        cairo_line_to(cr, b.cx + b.rx * 0.95, b.cy - b.ry * 0.3);
        cairo_close_path(cr);
        litInked(p, col);
        return;
    // A plain rectangle is clipped to the box's ellipse, which gives the rounded crown and a
    // straight hairline a little above the middle of the head. The parting is stroked inside the
    // same clip, so it cannot stick out over the top.
    case HairStyle::Slick:
        // combed flat with a parting
        cairo_save(cr);
        oval(cr, b.cx, b.cy, b.rx, b.ry);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, b.cx - b.rx, top - lw, b.rx * 2, b.ry * 0.55);
        setCol(cr, col);
        cairo_fill(cr);
        strokeLine(p, b.cx - b.rx * 0.3, top, b.cx - b.rx * 0.25, top + b.ry * 0.5, std::max(1.0, lw * 0.6),
                   light(col, 0.5));
        cairo_restore(cr);
        return;
    // Sixteen locks start a little below the middle on the left, at 0.85 pi, run over the crown
    // and end as far below it on the right, at 2.15 pi. The lower part of the face stays free.
    case HairStyle::Shaggy:
        // a fringe of shaggy fur all round the head
        for (int i = 0; i < 16; ++i) {
            const double a = M_PI * 0.85 + i * M_PI * 1.3 / 15;
            const double x = b.cx + std::cos(a) * b.rx, y = b.cy + std::sin(a) * b.ry;
            cairo_move_to(cr, x - b.rx * 0.1, y);
            cairo_line_to(cr, b.cx + std::cos(a) * b.rx * 1.12, b.cy + std::sin(a) * b.ry * 1.12);
            cairo_line_to(cr, x + b.rx * 0.1, y + b.ry * 0.1);
        }
        setCol(cr, col);
        cairo_fill(cr);
        return;
    // Each strand is one curve stroked twice, first wide and dark and then narrow and light, so
    // the path is preserved between the two strokes. The two strands on the left end by swinging
    // outwards to the left, the other three to the right. A clump on the crown hides their roots.
    case HairStyle::Kelp:
        // strands of seaweed hanging down over the sides
        for (int i = 0; i < 5; ++i) {
            const double x = b.cx - b.rx * 0.9 + b.rx * 1.8 * i / 4;
            cairo_new_path(cr);
            cairo_move_to(cr, x, top + b.ry * 0.15);
            cairo_curve_to(cr, x + b.rx * 0.25, b.cy - b.ry * 0.3, x - b.rx * 0.25, b.cy + b.ry * 0.1,
                           x + b.rx * 0.1 * (i < 2 ? -1 : 1), b.cy + b.ry * 0.65);
            // each strand darker at its edges, lit along its middle
            setCol(cr, dark(col, 0.75));
            cairo_set_line_width(cr, std::max(1.5, b.rx * 0.16));
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke_preserve(cr);
            setCol(cr, light(col, 0.2));
            cairo_set_line_width(cr, std::max(0.75, b.rx * 0.06));
            cairo_stroke(cr);
        }
        oval(cr, b.cx, top + b.ry * 0.08, b.rx * 0.35, b.ry * 0.18);
        litInked(p, col);
        return;
    }
}

// Places the hat by the head box alone, so drawZombieHead can pass the real skull and
// drawZombieHat a box made to suit a separate frame. The style h is passed apart from the look
// because it may differ from L.headwear, as when a hooded kind gets a cap; cloth and trim still
// come from the look.
void drawHeadwear(const Pen& p, const ZombieHeadBox& b, Headwear h, const ZombieLook& L) {
    cairo_t* cr = p.cr;
    const double lw = p.line();
    const double top = b.cy - b.ry;
    const Col cloth = hex(L.cloth), trim = hex(L.trim);
    cairo_new_path(cr);
    switch (h) {
    case Headwear::None:
        return;
    case Headwear::Nightcap:
        // a floppy cone falling to one side, with its bobble
        cairo_move_to(cr, b.cx - b.rx * 0.95, top + b.ry * 0.45);
        cairo_curve_to(cr, b.cx - b.rx * 0.8, top - b.ry * 0.35, b.cx + b.rx * 0.6, top - b.ry * 0.45,
                       b.cx + b.rx * 1.05, top + b.ry * 0.5);
        cairo_line_to(cr, b.cx + b.rx * 0.75, top + b.ry * 0.45);
        cairo_close_path(cr);
        litInked(p, trim);
        cairo_new_path(cr);
        // The three stripes are strokes laid over the finished cone, not clipped to it, so their
        // ends are chosen to stay within its outline.
        for (int i = 0; i < 3; ++i) {
            const double x = b.cx - b.rx * 0.5 + i * b.rx * 0.45;
            strokeLine(p, x, top - b.ry * 0.1, x + b.rx * 0.15, top + b.ry * 0.4, std::max(1.0, lw * 0.8), cloth);
        }
        oval(cr, b.cx + b.rx * 1.0, top + b.ry * 0.6, b.rx * 0.15, b.rx * 0.15);
        litInked(p, kWhiteC);
        return;
    // The three share a crown standing on a brim at 0.3 of ry below the top of the head. The top
    // hat's crown is 0.55 of ry high and so rises 0.25 above the head, the others' 0.35 rises just
    // 0.05. The brim is drawn after the crown to cover its lower edge.
    case Headwear::TopHat:
    case Headwear::StrawHat:
    case Headwear::Sou: {
        const bool top_ = h == Headwear::TopHat;
        const Col c = top_ ? hex(0x202024) : h == Headwear::Sou ? hex(0xf0c820) : hex(0xe8c870);
        const double brimY = top + b.ry * 0.3;
        const double crownH = top_ ? b.ry * 0.55 : b.ry * 0.35;
        rrect(cr, b.cx - b.rx * (top_ ? 0.55 : 0.6), brimY - crownH, b.rx * (top_ ? 1.1 : 1.2), crownH, b.rx * 0.12);
        litInked(p, c);
        // The sou'wester leaves here with its own slanted brim, so it gets neither the oval brim
        // nor the coloured band below.
        if (h == Headwear::Sou) {
            // the oilskin's brim, longer at the back
            cairo_new_path(cr);
            cairo_move_to(cr, b.cx - b.rx * 1.15, brimY + b.ry * 0.25);
            cairo_line_to(cr, b.cx + b.rx * 0.9, brimY);
            cairo_line_to(cr, b.cx + b.rx * 0.9, brimY - b.ry * 0.08);
            cairo_line_to(cr, b.cx - b.rx * 0.9, brimY - b.ry * 0.1);
            cairo_close_path(cr);
            litInked(p, c);
            return;
        }
        oval(cr, b.cx, brimY, b.rx * (top_ ? 0.85 : 1.1), b.ry * 0.09);
        litInked(p, c);
        cairo_rectangle(cr, b.cx - b.rx * (top_ ? 0.55 : 0.6), brimY - b.ry * 0.14, b.rx * (top_ ? 1.1 : 1.2),
                        b.ry * 0.07);
        setCol(cr, top_ ? trim : hex(0xc03030));
        cairo_fill(cr);
        return;
    }
    // One dome serves the three. The hard hat then gets a rim all round and a ridge, and the other
    // two a peak pointing right. A cap takes the kind's trim colour, an officer's cap the cloth
    // with a badge in the trim, and the hard hat a fixed yellow.
    case Headwear::Cap:
    case Headwear::HardHat:
    case Headwear::OfficerCap: {
        const Col c = h == Headwear::HardHat ? hex(0xf0c020) : h == Headwear::OfficerCap ? cloth : trim;
        cairo_move_to(cr, b.cx - b.rx * 0.9, top + b.ry * 0.42);
        cairo_curve_to(cr, b.cx - b.rx * 0.9, top - b.ry * 0.05, b.cx + b.rx * 0.9, top - b.ry * 0.05,
                       b.cx + b.rx * 0.9, top + b.ry * 0.42);
        cairo_close_path(cr);
        litInked(p, c);
        if (h == Headwear::HardHat) {
            rrect(cr, b.cx - b.rx * 1.1, top + b.ry * 0.36, b.rx * 2.2, b.ry * 0.1, b.ry * 0.05);
            litInked(p, c);
            strokeLine(p, b.cx, top + b.ry * 0.02, b.cx, top + b.ry * 0.36, std::max(1.0, lw), dark(c, 0.7));
        } else {
            // the peak, forward
            cairo_new_path(cr);
            cairo_move_to(cr, b.cx + b.rx * 0.3, top + b.ry * 0.36);
            cairo_line_to(cr, b.cx + b.rx * 1.2, top + b.ry * 0.44);
            cairo_line_to(cr, b.cx + b.rx * 0.3, top + b.ry * 0.5);
            cairo_close_path(cr);
            litInked(p, h == Headwear::OfficerCap ? hex(0x202020) : dark(c, 0.8));
            if (h == Headwear::OfficerCap) {
                oval(cr, b.cx, top + b.ry * 0.22, b.rx * 0.14, b.rx * 0.14);
                litInked(p, trim);
            }
        }
        return;
    }
    case Headwear::Beanie:
    case Headwear::Ushanka:
    case Headwear::Beret: {
        const Col c = h == Headwear::Ushanka ? hex(0x6a4a2a) : h == Headwear::Beret ? hex(0x3a3a5a) : trim;
        // The beret is a flat oval set off centre and shares nothing with the knitted dome below,
        // so it returns before that is built.
        if (h == Headwear::Beret) {
            oval(cr, b.cx - b.rx * 0.1, top + b.ry * 0.18, b.rx * 0.95, b.ry * 0.22);
            litInked(p, c);
            strokeLine(p, b.cx - b.rx * 0.1, top, b.cx - b.rx * 0.05, top - b.ry * 0.08, std::max(1.0, lw), c);
            return;
        }
        cairo_move_to(cr, b.cx - b.rx * 0.92, top + b.ry * 0.5);
        cairo_curve_to(cr, b.cx - b.rx * 0.95, top - b.ry * 0.1, b.cx + b.rx * 0.95, top - b.ry * 0.1,
                       b.cx + b.rx * 0.92, top + b.ry * 0.5);
        cairo_close_path(cr);
        litInked(p, c);
        // The flaps come before the fur band so that the band covers their upper ends: they start
        // at 0.35 of ry below the top, inside the band's stretch from 0.3 to 0.5.
        if (h == Headwear::Ushanka) {
            for (int side : {-1, 1}) {
                rrect(cr, b.cx + side * b.rx * 0.95 - b.rx * 0.2, top + b.ry * 0.35, b.rx * 0.4, b.ry * 0.7,
                      b.rx * 0.15);
                litInked(p, hex(0xa88a6a));
            }
            rrect(cr, b.cx - b.rx * 0.95, top + b.ry * 0.3, b.rx * 1.9, b.ry * 0.2, b.ry * 0.08);
            litInked(p, hex(0xa88a6a));
            return;
        }
        // Seven short strokes from -0.72 to 0.72 of rx suggest the ribbed edge of a knitted cap.
        for (int i = -3; i <= 3; ++i)
            strokeLine(p, b.cx + i * b.rx * 0.24, top + b.ry * 0.36, b.cx + i * b.rx * 0.24, top + b.ry * 0.5,
                       std::max(1.0, lw * 0.6), dark(c, 0.7));
        oval(cr, b.cx, top - b.ry * 0.02, b.rx * 0.18, b.rx * 0.18);
        litInked(p, kWhiteC);
        return;
    }
    case Headwear::Goggles:
        // ski goggles pushed up on the brow
        rrect(cr, b.cx - b.rx * 1.0, top + b.ry * 0.32, b.rx * 2.0, b.ry * 0.1, b.ry * 0.04);
        setCol(cr, hex(0x202020));
        cairo_fill(cr);
        rrect(cr, b.cx - b.rx * 0.7, top + b.ry * 0.2, b.rx * 1.4, b.ry * 0.3, b.ry * 0.14);
        litInked(p, hex(0xf0a020));
        rrect(cr, b.cx - b.rx * 0.6, top + b.ry * 0.25, b.rx * 1.2, b.ry * 0.2, b.ry * 0.1);
        setCol(cr, hex(0x60c0f0));
        cairo_fill(cr);
        return;
    // The mask spans from 0.35 of ry above the head's centre to 0.25 below it, so its middle falls
    // at -0.05, the height drawZombieHead gives the eyes. Headwear is drawn after the eyes, and
    // the glass is mostly transparent so that they still show.
    case Headwear::Snorkel:
        // a diving mask over the eyes and the snorkel beside it
        rrect(cr, b.cx - b.rx * 0.75, b.cy - b.ry * 0.35, b.rx * 1.5, b.ry * 0.6, b.ry * 0.18);
        fillStroke(p, alpha(hex(0xa0e0f0), 0.35), hex(0xf0d020), std::max(1.5, lw * 1.6));
        strokeLine(p, b.cx + b.rx * 0.9, b.cy + b.ry * 0.1, b.cx + b.rx * 0.9, top - b.ry * 0.05,
                   std::max(2.0, b.rx * 0.16), hex(0xf06020));
        return;
    case Headwear::Crown:
        cairo_move_to(cr, b.cx - b.rx * 0.7, top + b.ry * 0.35);
        cairo_line_to(cr, b.cx - b.rx * 0.75, top - b.ry * 0.05);
        cairo_line_to(cr, b.cx - b.rx * 0.38, top + b.ry * 0.15);
        cairo_line_to(cr, b.cx, top - b.ry * 0.12);
        cairo_line_to(cr, b.cx + b.rx * 0.38, top + b.ry * 0.15);
        cairo_line_to(cr, b.cx + b.rx * 0.75, top - b.ry * 0.05);
        cairo_line_to(cr, b.cx + b.rx * 0.7, top + b.ry * 0.35);
        cairo_close_path(cr);
        litInked(p, hex(0xf0c030));
        oval(cr, b.cx, top + b.ry * 0.22, b.rx * 0.1, b.rx * 0.1);
        litInked(p, hex(0xd02040));
        return;
    // The side factor mirrors one horn into the other. Each starts a new path and is inked by
    // itself, so the shading is worked out for one horn at a time.
    case Headwear::Horns:
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, b.cx + side * b.rx * 0.45, top + b.ry * 0.25);
            cairo_curve_to(cr, b.cx + side * b.rx * 0.7, top - b.ry * 0.05, b.cx + side * b.rx * 1.0, top,
                           b.cx + side * b.rx * 1.1, top - b.ry * 0.1);
            cairo_line_to(cr, b.cx + side * b.rx * 0.8, top + b.ry * 0.35);
            cairo_close_path(cr);
            litInked(p, hex(0xe8e0c8));
        }
        return;
    case Headwear::Bandana:
        // The band is drawn as a bar across the whole width and trimmed by a clip one line width
        // larger than the head, so it follows the head's curve and still covers the rim. The clip
        // is lifted before the knot's two ends, which hang outside the head.
        cairo_save(cr);
        oval(cr, b.cx, b.cy, b.rx + lw, b.ry + lw);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, top + b.ry * 0.18, p.w, b.ry * 0.28);
        litInked(p, trim);
        for (int i = 0; i < 4; ++i) {
            oval(cr, b.cx - b.rx * 0.6 + i * b.rx * 0.4, top + b.ry * 0.32, b.rx * 0.05, b.rx * 0.05);
            setCol(cr, kWhiteC);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        for (int i = 0; i < 2; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, b.cx - b.rx * 0.9, top + b.ry * 0.3);
            cairo_line_to(cr, b.cx - b.rx * (1.2 + 0.1 * i), top + b.ry * (0.5 + 0.25 * i));
            cairo_line_to(cr, b.cx - b.rx * (1.0 + 0.1 * i), top + b.ry * (0.6 + 0.25 * i));
            cairo_close_path(cr);
            litInked(p, trim);
        }
        return;
    // The arc from 1.05 to 1.95 pi is the upper half, with y downwards, and forms the band over
    // the head. The pads are drawn afterwards and hide its ends.
    case Headwear::Earmuffs:
    case Headwear::Headphones: {
        const Col c = h == Headwear::Earmuffs ? hex(0xf0f0f0) : hex(0x202024);
        cairo_arc(cr, b.cx, b.cy, b.rx * 0.98, M_PI * 1.05, M_PI * 1.95);
        setCol(cr, h == Headwear::Earmuffs ? trim : hex(0x505058));
        cairo_set_line_width(cr, std::max(1.5, b.rx * 0.1));
        cairo_stroke(cr);
        for (int side : {-1, 1}) {
            oval(cr, b.cx + side * b.rx * 0.95, b.cy, b.rx * 0.22, b.ry * 0.26);
            litInked(p, h == Headwear::Earmuffs ? c : hex(0xf03030));
        }
        return;
    }
    // The stalk is stroked first, then the white ball and its pupil at the tip, so the end of the
    // line vanishes under the eye.
    case Headwear::Stalks:
        // a crab's eyes on stalks over its shell
        for (int side : {-1, 1}) {
            strokeLine(p, b.cx + side * b.rx * 0.3, top + b.ry * 0.25, b.cx + side * b.rx * 0.45, top - b.ry * 0.05,
                       std::max(1.5, b.rx * 0.08), dark(hex(L.skin), 0.8));
            oval(cr, b.cx + side * b.rx * 0.45, top - b.ry * 0.02, b.rx * 0.11, b.rx * 0.11);
            litInked(p, kWhiteC);
            oval(cr, b.cx + side * b.rx * 0.45, top - b.ry * 0.02, b.rx * 0.05, b.rx * 0.05);
            setCol(cr, kInk);
            cairo_fill(cr);
        }
        return;
    // Three branches whose tops lean away from the middle by the sign of i, so the centre one
    // stands straight. Each has a twig that goes off to the right.
    case Headwear::Coral:
        for (int i = -1; i <= 1; ++i) {
            const double x = b.cx + i * b.rx * 0.45;
            strokeLine(p, x, top + b.ry * 0.3, x + i * b.rx * 0.1, top - b.ry * 0.05, std::max(2.0, b.rx * 0.13),
                       hex(0xf06a8a));
            strokeLine(p, x + i * b.rx * 0.05, top + b.ry * 0.12, x + b.rx * 0.2, top + b.ry * 0.02,
                       std::max(1.5, b.rx * 0.09), hex(0xf06a8a));
        }
        return;
    // The side fins reach 1.15 of rx from the centre, beyond the skull. This is why drawZombieHead
    // narrows the head for them: with rx just under 0.42 of the width they end near 0.48 and stay
    // inside the half width.
    case Headwear::Fins:
        cairo_move_to(cr, b.cx - b.rx * 0.4, top + b.ry * 0.1);
        cairo_curve_to(cr, b.cx - b.rx * 0.2, top - b.ry * 0.15, b.cx + b.rx * 0.3, top - b.ry * 0.15,
                       b.cx + b.rx * 0.45, top + b.ry * 0.12);
        cairo_close_path(cr);
        litInked(p, trim);
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, b.cx + side * b.rx * 0.9, b.cy);
            cairo_line_to(cr, b.cx + side * b.rx * 1.15, b.cy - b.ry * 0.25);
            cairo_line_to(cr, b.cx + side * b.rx * 1.15, b.cy + b.ry * 0.25);
            cairo_close_path(cr);
            litInked(p, trim);
        }
        return;
    // The curve over the crown ends at the right, so the loop counts down and works its way back
    // to the left; counting up would make the outline cross itself. The tips alternate between
    // 0.55 and 0.67 of ry below the top.
    case Headwear::Icicles:
        cairo_move_to(cr, b.cx - b.rx * 0.85, top + b.ry * 0.4);
        cairo_curve_to(cr, b.cx - b.rx * 0.8, top - b.ry * 0.05, b.cx + b.rx * 0.8, top - b.ry * 0.05,
                       b.cx + b.rx * 0.85, top + b.ry * 0.4);
        for (int i = 6; i >= 0; --i) {
            const double x = b.cx - b.rx * 0.85 + b.rx * 1.7 * i / 6;
            cairo_line_to(cr, x + b.rx * 0.12, top + b.ry * 0.4);
            cairo_line_to(cr, x, top + b.ry * (0.55 + 0.12 * (i % 2)));
        }
        cairo_close_path(cr);
        litInked(p, hex(0xd8f0ff));
        return;
    // The middle sprout stands straight and the outer two lean outwards. The leaves use the same
    // offset as the stem's upper end, which keeps them attached to it.
    case Headwear::Sprouts:
        for (int i = -1; i <= 1; ++i) {
            const double x = b.cx + i * b.rx * 0.4;
            strokeLine(p, x, top + b.ry * 0.15, x + i * b.rx * 0.1, top - b.ry * 0.05, std::max(1.0, lw * 0.8),
                       hex(0x3a7a2a));
            for (int side : {-1, 1}) {
                oval(cr, x + i * b.rx * 0.1 + side * b.rx * 0.13, top - b.ry * 0.04, b.rx * 0.13, b.ry * 0.06);
                litInked(p, trim);
            }
        }
        return;
    // This is a band round the face with an open inside. drawZombieHead draws it before the skull,
    // so the head covers its inner edge. drawZombieHat replaces a hood by a cap and does not come
    // here.
    case Headwear::Hood:
        // a hood pulled up round the face
        cairo_move_to(cr, b.cx - b.rx * 1.05, b.cy + b.ry * 0.7);
        cairo_curve_to(cr, b.cx - b.rx * 1.15, top - b.ry * 0.1, b.cx + b.rx * 1.15, top - b.ry * 0.1,
                       b.cx + b.rx * 1.05, b.cy + b.ry * 0.7);
        cairo_line_to(cr, b.cx + b.rx * 0.8, b.cy + b.ry * 0.7);
        cairo_curve_to(cr, b.cx + b.rx * 0.85, top + b.ry * 0.3, b.cx - b.rx * 0.85, top + b.ry * 0.3,
                       b.cx - b.rx * 0.8, b.cy + b.ry * 0.7);
        cairo_close_path(cr);
        litInked(p, cloth);
        return;
    case Headwear::PaperHat:
        cairo_move_to(cr, b.cx - b.rx * 0.75, top + b.ry * 0.35);
        cairo_line_to(cr, b.cx - b.rx * 0.55, top - b.ry * 0.02);
        cairo_line_to(cr, b.cx + b.rx * 0.55, top - b.ry * 0.02);
        cairo_line_to(cr, b.cx + b.rx * 0.75, top + b.ry * 0.35);
        cairo_close_path(cr);
        litInked(p, kWhiteC);
        strokeLine(p, b.cx - b.rx * 0.7, top + b.ry * 0.25, b.cx + b.rx * 0.7, top + b.ry * 0.25, std::max(1.0, lw),
                   trim);
        return;
    // Seven feathers from 1.1 to 1.9 pi, 24 degrees apart. A feather is drawn pointing straight
    // up, hence the quarter turn added to its angle: the middle one has a = 1.5 pi and is turned
    // by a full circle, so it stands upright. The band comes last and covers the quills.
    case Headwear::Feathers:
        // a chief's fan of feathers over a beaded band
        for (int i = 0; i < 7; ++i) {
            const double a = M_PI * (1.1 + 0.8 * i / 6);
            cairo_save(cr);
            cairo_translate(cr, b.cx, top + b.ry * 0.3);
            cairo_rotate(cr, a + M_PI / 2);
            oval(cr, 0, -b.ry * 0.35, b.rx * 0.1, b.ry * 0.28);
            litInked(p, i % 2 ? hex(0xf0f0e8) : trim);
            cairo_restore(cr);
        }
        rrect(cr, b.cx - b.rx * 0.85, top + b.ry * 0.22, b.rx * 1.7, b.ry * 0.14, b.ry * 0.05);
        litInked(p, hex(0xc03030));
        return;
    // The cloth is open over the face and reaches down to half of ry below the centre. The stripes
    // lie on the two side lappets, at 0.1 above the centre and at 0.1 and 0.3 below it.
    case Headwear::Pharaoh:
        // a striped cloth headdress falling behind the cheeks
        cairo_move_to(cr, b.cx - b.rx * 1.1, b.cy + b.ry * 0.5);
        cairo_curve_to(cr, b.cx - b.rx * 1.1, top - b.ry * 0.15, b.cx + b.rx * 1.1, top - b.ry * 0.15,
                       b.cx + b.rx * 1.1, b.cy + b.ry * 0.5);
        cairo_line_to(cr, b.cx + b.rx * 0.8, b.cy + b.ry * 0.1);
        cairo_curve_to(cr, b.cx + b.rx * 0.8, top + b.ry * 0.3, b.cx - b.rx * 0.8, top + b.ry * 0.3, b.cx - b.rx * 0.8,
                       b.cy + b.ry * 0.1);
        cairo_close_path(cr);
        litInked(p, hex(0xf0d060));
        for (int i = 0; i < 3; ++i)
            for (int side : {-1, 1})
                strokeLine(p, b.cx + side * b.rx * 0.85, b.cy - b.ry * (0.1 - 0.2 * i), b.cx + side * b.rx * 1.05,
                           b.cy - b.ry * (0.1 - 0.2 * i), std::max(1.0, lw), hex(0x3a5ab0));
        return;
    // The slot and the rivets are painted over the finished pot. The slot lies at 0.3 of ry below
    // the top, well above the eyes, so it does not replace them.
    case Headwear::Bucket:
        // a tin pot for a helmet, riveted
        cairo_move_to(cr, b.cx - b.rx * 0.95, top + b.ry * 0.55);
        cairo_line_to(cr, b.cx - b.rx * 0.8, top - b.ry * 0.05);
        cairo_line_to(cr, b.cx + b.rx * 0.8, top - b.ry * 0.05);
        cairo_line_to(cr, b.cx + b.rx * 0.95, top + b.ry * 0.55);
        cairo_close_path(cr);
        litInked(p, hex(0xa8b0b8));
        cairo_rectangle(cr, b.cx - b.rx * 0.3, top + b.ry * 0.3, b.rx * 0.6, b.ry * 0.08);
        setCol(cr, kInk);
        cairo_fill(cr);
        for (int i = -2; i <= 2; ++i) {
            oval(cr, b.cx + i * b.rx * 0.35, top + b.ry * 0.08, b.rx * 0.05, b.rx * 0.05);
            setCol(cr, dark(hex(0xa8b0b8), 0.5));
            cairo_fill(cr);
        }
        return;
    }
}

// What sits on a zombie's face, drawn over its eyes and mouth.
void drawFaceMark(const Pen& p, const ZombieHeadBox& b, FaceMark m, const ZombieLook& L, double eyeY, double mouthY) {
    // The eye and mouth heights come from the caller, so a mark lines up with the features under
    // it. Sizes mostly use r, the shorter half-axis, which keeps glasses and teeth in shape on a
    // wide or a tall box; marks that must reach the cheeks use rx. The eyes sit at 0.42 of r on
    // either side, the same offset drawZombieHead uses. Beards are the exception to the order: the
    // caller draws them before the eyes and mouth.
    cairo_t* cr = p.cr;
    const double lw = std::max(1.0, p.line());
    const double r = std::min(b.rx, b.ry);
    const Col hair = hex(L.hairColour), skin = hex(L.skin);
    cairo_new_path(cr);
    switch (m) {
    case FaceMark::None:
        return;
    // The two differ in width alone, 0.75 against 0.3 of rx. The upper edge dips to 0.14 of r
    // below the mouth line between -0.3 and 0.3 of rx, which leaves a gap for the mouth that
    // drawZombieHead draws over it. The colour is that of the hair, even on a bald kind.
    case FaceMark::Beard:
    case FaceMark::Goatee: {
        const double wide = m == FaceMark::Beard ? 0.75 : 0.3;
        cairo_move_to(cr, b.cx - b.rx * wide, mouthY - r * 0.12);
        cairo_curve_to(cr, b.cx - b.rx * wide, b.cy + b.ry * 1.05, b.cx + b.rx * wide, b.cy + b.ry * 1.05,
                       b.cx + b.rx * wide, mouthY - r * 0.12);
        cairo_line_to(cr, b.cx + b.rx * 0.3, mouthY + r * 0.14);
        cairo_line_to(cr, b.cx - b.rx * 0.3, mouthY + r * 0.14);
        cairo_close_path(cr);
        litInked(p, hair);
        return;
    }
    case FaceMark::Moustache:
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, b.cx, mouthY - r * 0.14);
            cairo_curve_to(cr, b.cx + side * r * 0.3, mouthY - r * 0.3, b.cx + side * r * 0.55, mouthY - r * 0.2,
                           b.cx + side * r * 0.6, mouthY + r * 0.05);
            cairo_curve_to(cr, b.cx + side * r * 0.45, mouthY - r * 0.08, b.cx + side * r * 0.2, mouthY - r * 0.05,
                           b.cx, mouthY - r * 0.06);
            cairo_close_path(cr);
            litInked(p, hair);
        }
        return;
    // The nose sits halfway between the eyes and the mouth. Zinc adds three dots on each cheek, of
    // which the middle one hangs 0.05 of r lower so they do not form a straight row.
    case FaceMark::RedNose:
    case FaceMark::Zinc:
        oval(cr, b.cx, (eyeY + mouthY) / 2, r * 0.16, r * 0.13);
        litInked(p, m == FaceMark::RedNose ? hex(0xe03a3a) : kWhiteC);
        if (m == FaceMark::Zinc)
            for (int side : {-1, 1})
                for (int i = 0; i < 3; ++i) {
                    oval(cr, b.cx + side * r * (0.5 + 0.1 * i), (eyeY + mouthY) / 2 + r * 0.05 * (i % 2), r * 0.035,
                         r * 0.035);
                    setCol(cr, hex(0x8a3a2a));
                    cairo_fill(cr);
                }
        return;
    case FaceMark::Carrot:
        cairo_move_to(cr, b.cx, (eyeY + mouthY) / 2 - r * 0.08);
        cairo_line_to(cr, b.cx + r * 0.7, (eyeY + mouthY) / 2 + r * 0.02);
        cairo_line_to(cr, b.cx, (eyeY + mouthY) / 2 + r * 0.1);
        cairo_close_path(cr);
        litInked(p, hex(0xf08020));
        return;
    // The band is drawn before the patch so that its end disappears underneath. The patch covers
    // the left eye, at -0.42 of r.
    case FaceMark::Eyepatch:
        // the patch's band runs off over the brow on its own side
        strokeLine(p, b.cx - b.rx * 0.9, eyeY - r * 0.5, b.cx - r * 0.42, eyeY, lw, kInk);
        oval(cr, b.cx - r * 0.42, eyeY, r * 0.24, r * 0.22);
        litInked(p, hex(0x202020));
        return;
    // Fangs hang from the upper lip, their tips 0.2 of r below the mouth line. The other two rise
    // from the lower jaw, starting 0.1 below the line: a tusk of 0.38 ends 0.28 above it and an
    // underbite tooth of 0.18 ends 0.08 above it.
    case FaceMark::Tusks:
    case FaceMark::Fangs:
    case FaceMark::Underbite:
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            const double x = b.cx + side * r * (m == FaceMark::Tusks ? 0.32 : 0.14);
            if (m == FaceMark::Fangs) {
                cairo_move_to(cr, x - r * 0.06, mouthY - r * 0.04);
                cairo_line_to(cr, x, mouthY + r * 0.2);
                cairo_line_to(cr, x + r * 0.06, mouthY - r * 0.04);
            } else {
                const double h = m == FaceMark::Tusks ? 0.38 : 0.18;
                cairo_move_to(cr, x - r * 0.07, mouthY + r * 0.1);
                cairo_line_to(cr, x + side * r * 0.05, mouthY + r * (0.1 - h));
                cairo_line_to(cr, x + r * 0.07, mouthY + r * 0.1);
            }
            cairo_close_path(cr);
            fillStroke(p, hex(0xf4eed8), kInk, lw * 0.6);
        }
        return;
    // Glasses and the monocle have an almost clear lens so the eyes drawn before them show, while
    // sunglasses are opaque and hide them. The monocle skips the left side, and it gets a chain
    // where the others get the bridge over the nose.
    case FaceMark::Glasses:
    case FaceMark::Sunglasses:
    case FaceMark::Monocle:
        for (int side : {-1, 1}) {
            if (m == FaceMark::Monocle && side < 0) continue;
            cairo_new_path(cr);
            if (m == FaceMark::Sunglasses)
                rrect(cr, b.cx + side * r * 0.42 - r * 0.26, eyeY - r * 0.16, r * 0.52, r * 0.3, r * 0.1);
            else
                oval(cr, b.cx + side * r * 0.42, eyeY, r * 0.27, r * 0.27);
            if (m == FaceMark::Sunglasses)
                fillStroke(p, hex(0x181820), kInk, lw);
            else
                fillStroke(p, alpha(kWhiteC, 0.15), m == FaceMark::Monocle ? hex(0xe0b030) : kInk, lw * 1.1);
        }
        if (m == FaceMark::Monocle) {
            cairo_new_path(cr);
            cairo_move_to(cr, b.cx + r * 0.42, eyeY + r * 0.27);
            cairo_curve_to(cr, b.cx + r * 0.5, eyeY + r * 0.8, b.cx + r * 0.8, eyeY + r * 0.6, b.cx + b.rx * 0.9,
                           eyeY + r * 0.9);
            setCol(cr, hex(0xe0b030));
            cairo_set_line_width(cr, lw * 0.7);
            cairo_stroke(cr);
        } else {
            strokeLine(p, b.cx - r * 0.15, eyeY - r * 0.02, b.cx + r * 0.15, eyeY - r * 0.02, lw, kInk);
        }
        return;
    // The division i / 2 is meant as an integer one. It groups the six spots into three left and
    // right pairs, at 0.5, 0.6 and 0.7 of r from the middle, each pair 0.08 lower than the one
    // before.
    case FaceMark::Freckles:
    case FaceMark::Warts:
    case FaceMark::Barnacles:
        for (int i = 0; i < 6; ++i) {
            const int side = i % 2 ? 1 : -1;
            const double x = b.cx + side * r * (0.5 + 0.1 * (i / 2)), y = (eyeY + mouthY) / 2 + r * 0.08 * (i / 2);
            const double rr = r * (m == FaceMark::Freckles ? 0.035 : m == FaceMark::Warts ? 0.07 : 0.08);
            oval(cr, x, y, rr, rr);
            if (m == FaceMark::Freckles) {
                setCol(cr, hex(0x8a5a3a));
                cairo_fill(cr);
            } else {
                fillStroke(p, m == FaceMark::Warts ? dark(skin, 0.8) : hex(0xe8e0d0), kInk, lw * 0.5);
            }
        }
        return;
    case FaceMark::Warpaint:
        for (int side : {-1, 1})
            for (int i = 0; i < 3; ++i)
                strokeLine(p, b.cx + side * r * 0.35, eyeY + r * (0.3 + 0.12 * i), b.cx + side * r * 0.75,
                           eyeY + r * (0.25 + 0.12 * i), lw * 1.2, hex(L.trim));
        return;
    // drawZombieHead leaves out the mouth for this mark, since the snout takes its place. The eyes
    // are still drawn, and the lenses are translucent so their expression shows through.
    case FaceMark::GasMask:
        oval(cr, b.cx, mouthY - r * 0.05, r * 0.42, r * 0.3);
        litInked(p, hex(0x4a4a42));
        oval(cr, b.cx, mouthY + r * 0.15, r * 0.2, r * 0.16);
        litInked(p, hex(0x7a7a6a));
        for (int side : {-1, 1}) {
            oval(cr, b.cx + side * r * 0.42, eyeY, r * 0.25, r * 0.25);
            fillStroke(p, alpha(hex(0xa0c0a0), 0.3), hex(0x4a4a42), lw * 1.4);
        }
        return;
    // This replaces the ordinary mouth, which drawZombieHead does not draw for it, so the jaws
    // look the same whatever face is asked for.
    case FaceMark::Maw:
        // a mouth from cheek to cheek, all teeth
        oval(cr, b.cx, mouthY, b.rx * 0.7, r * 0.3);
        litInked(p, hex(0x3a0a1a));
        for (int i = 0; i < 7; ++i) {
            const double x = b.cx - b.rx * 0.6 + b.rx * 1.2 * i / 6;
            cairo_new_path(cr);
            cairo_move_to(cr, x - r * 0.06, mouthY - r * 0.22);
            cairo_line_to(cr, x, mouthY - r * 0.05);
            cairo_line_to(cr, x + r * 0.06, mouthY - r * 0.22);
            cairo_close_path(cr);
            setCol(cr, hex(0xf4eed8));
            cairo_fill(cr);
        }
        return;
    // The lips are painted over the mouth already there. The other strokes are a beauty spot
    // beside them and an earring at each side of the head.
    case FaceMark::Lipstick:
        oval(cr, b.cx, mouthY, r * 0.3, r * 0.1);
        litInked(p, hex(0xd0204a));
        oval(cr, b.cx + r * 0.45, mouthY - r * 0.15, r * 0.035, r * 0.035);
        setCol(cr, kInk);
        cairo_fill(cr);
        for (int side : {-1, 1}) {
            oval(cr, b.cx + side * b.rx * 0.95, b.cy + b.ry * 0.2, r * 0.07, r * 0.07);
            litInked(p, hex(0xf0d040));
        }
        return;
    // Both marks share one slanting seam from the left brow to below the mouth. The cross stitches
    // fall at a fifth, two, three and four fifths of its length; dividing by 5.0 rather than 5
    // keeps t from being cut to zero.
    case FaceMark::Scar:
    case FaceMark::Stitches: {
        const double x0 = b.cx - r * 0.7, y0 = eyeY - r * 0.45, x1 = b.cx + r * 0.2, y1 = mouthY + r * 0.1;
        strokeLine(p, x0, y0, x1, y1, lw, dark(skin, 0.4));
        for (int i = 1; i < 5; ++i) {
            const double t = i / 5.0, x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            strokeLine(p, x - r * 0.08, y + r * 0.05, x + r * 0.08, y - r * 0.05, lw * 0.7, dark(skin, 0.4));
        }
        return;
    }
    case FaceMark::Mandibles:
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, b.cx + side * r * 0.35, mouthY - r * 0.05);
            cairo_curve_to(cr, b.cx + side * r * 0.6, mouthY + r * 0.1, b.cx + side * r * 0.5, mouthY + r * 0.35,
                           b.cx + side * r * 0.2, mouthY + r * 0.3);
            cairo_line_to(cr, b.cx + side * r * 0.4, mouthY + r * 0.12);
            cairo_close_path(cr);
            litInked(p, hex(L.trim));
        }
        return;
    case FaceMark::Tongue:
        oval(cr, b.cx + r * 0.1, mouthY + r * 0.2, r * 0.12, r * 0.2);
        litInked(p, hex(0xe05a7a));
        return;
    // A new path is needed before the arc, because cairo_arc would otherwise join it to the
    // current point with a line. The angles from 0.15 to 0.85 pi give the lower part of the
    // circle, under the eye.
    case FaceMark::Bags:
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_arc(cr, b.cx + side * r * 0.42, eyeY + r * 0.12, r * 0.22, 0.15 * M_PI, 0.85 * M_PI);
            setCol(cr, hex(0x6a4a7a));
            cairo_set_line_width(cr, lw);
            cairo_stroke(cr);
        }
        return;
    // Five small icicles hang from the chin, their tips alternating between 0.95 and 1.05 of ry,
    // so the longer ones pass the skull's rim.
    case FaceMark::Frost:
        for (int i = 0; i < 5; ++i) {
            const double x = b.cx - b.rx * 0.6 + b.rx * 1.2 * i / 4;
            cairo_new_path(cr);
            cairo_move_to(cr, x - r * 0.05, b.cy + b.ry * 0.8);
            cairo_line_to(cr, x, b.cy + b.ry * (0.95 + 0.1 * (i % 2)));
            cairo_line_to(cr, x + r * 0.05, b.cy + b.ry * 0.8);
            cairo_close_path(cr);
            litInked(p, hex(0xe0f4ff));
        }
        return;
    // A fill with zero alpha leaves nothing but the stroke, so each oval becomes an open ring with
    // the skin showing inside.
    case FaceMark::Piercing:
        for (int i = 0; i < 3; ++i) {
            oval(cr, b.cx + b.rx * 0.92, b.cy + b.ry * (0.0 + 0.15 * i), r * 0.06, r * 0.06);
            fillStroke(p, alpha(kWhiteC, 0), hex(0xd0d0d8), lw * 0.8);
        }
        oval(cr, b.cx + r * 0.22, mouthY + r * 0.08, r * 0.06, r * 0.06);
        fillStroke(p, alpha(kWhiteC, 0), hex(0xd0d0d8), lw * 0.8);
        return;
    // drawZombieHead does not call eyes() for this mark, so the great eye stands alone and does
    // not change with the face.
    case FaceMark::Cyclops:
        // one great eye over the others' place
        oval(cr, b.cx, eyeY, r * 0.42, r * 0.38);
        litInked(p, hex(0xf4f0c8));
        oval(cr, b.cx + r * 0.05, eyeY + r * 0.04, r * 0.16, r * 0.18);
        setCol(cr, hex(0x8a1010));
        cairo_fill(cr);
        return;
    }
}

} // namespace

// Declared ahead because drawZombieHead uses it for a head shown alone, while the definition
// stands with the other separate frames further down.
void drawPropellerCap(const Pen& p, int turn);

// Paints from the back to the front: long hair and hood, the skull, the hair on it, a boss's brow,
// a beard, the eyes, the mouth, the other marks, and last the hats. The order is what hides the
// unfinished edges of each layer. What a kind wears as a frame of its own is left off when inPlay
// is set, so it does not appear twice.
void drawZombieHead(const Pen& p, const ArtRecipe& s, Face f) {
    const Words w(s.detail);
    const ZombieKind k = zombieKindOf(w);
    const ZombieLook& L = zombieLookOf(k);
    // The head that swings over a hiding hole keeps a flat fill for now:
    // where dens stand close it hangs where the ground beside the next den
    // is read, and that reading takes it for the ground's lit face.
    const bool overHole = s.kind == "icon" && w.has("swamp");
    // Ties the flat or lit drawing of hair and hats to this call. The destructor runs on the early
    // return for an empty slot and on an exception too, so the thread's flag does not stay off for
    // the next head. It sets the flag to true instead of restoring a former value, so one such
    // object inside another would end the outer one's effect.
    struct HairLight {
        explicit HairLight(bool on) { g_litHair = on; }
        ~HairLight() { g_litHair = true; }
    } hairLight(!overHole);
    cairo_t* cr = p.cr;
    const double lw = p.line();
    // The seed comes from the key and not from the whole detail, so the frames of one kind share
    // their lumps, blotches and eye look, and a head keeps its shape as its face changes.
    const uint32_t seed = hashName(k.key);
    // A picture of the head alone (a card, an icon) shows what the kind
    // wears in play where its hat there is a frame of its own: a kind that
    // carries a propeller wears the propeller cap instead of its headwear, a
    // hooded one a cap over its hood, and one with no headwear a knitted cap.
    const bool alone = !k.inPlay && L.ownHeadwear;
    // zombie_20 is such a kind: its own frame in play is the propeller cap, so alone it wears that
    // and wearsHat turns false, which leaves its sprouts off. zombie_18, with a hood, keeps the
    // hood and gets a cap on top through capOver.
    const bool propeller = alone && L.carried == Carried::Propeller;
    const Headwear capOver = !alone || propeller            ? Headwear::None
                             : L.headwear == Headwear::Hood ? Headwear::Cap
                             : L.headwear == Headwear::None ? Headwear::Beanie
                                                            : Headwear::None;
    // A hat is drawn here unless it has a frame of its own in play or the propeller cap takes its
    // place. A hat without such a frame is drawn in both cases, as with the earmuffs of zombie_12.
    const bool wearsHat = L.headwear != Headwear::None && !(k.inPlay && L.ownHeadwear) && !propeller;
    // Room over the skull for what it wears on top; a hood, goggles or a
    // mask sit on the head itself.
    const bool tallHat = (wearsHat && L.headwear != Headwear::Hood && L.headwear != Headwear::Goggles &&
                          L.headwear != Headwear::Snorkel && L.headwear != Headwear::Bandana &&
                          L.headwear != Headwear::Earmuffs && L.headwear != Headwear::Headphones) ||
                         propeller || capOver == Headwear::Beanie;
    // The share is of the height, and the skull takes the rest: 0.16 over half of 0.84 leaves
    // about 0.38 of ry free above the crown. The shapes above the head are kept within that; the
    // fan of feathers goes highest, to 0.33.
    const double room = tallHat ? 0.16 : 0.0;
    // Fins, muffs and phones stand out at the sides: leave them room.
    const bool sideRoom = wearsHat && (L.headwear == Headwear::Fins || L.headwear == Headwear::Pharaoh ||
                                       L.headwear == Headwear::Earmuffs || L.headwear == Headwear::Headphones ||
                                       L.headwear == Headwear::Hood);
    ZombieHeadBox b;
    // With p.w = 100 and lw = 2, rx is 48, or 40 when something stands out at the sides. Taking
    // off the line width keeps the rim's stroke inside the picture.
    b.rx = p.w / 2 - lw - (sideRoom ? p.w * 0.08 : 0);
    b.ry = (p.h - 2 * lw) * (1 - room) / 2;
    b.cx = p.w / 2;
    // The head is set from the bottom, so a hat lowers the crown and leaves the chin in place.
    // With p.h = 100 and lw = 2 and no hat, ry is 48 and cy is 50; with a tall hat ry is 40.32 and
    // cy 57.68, which puts the crown at 17.36.
    b.cy = p.h - lw - b.ry;
    const Col skin = hex(L.skin);
    if (w.is("empty")) {
        // A slot still to fill (the end screen's row of heads): the head's
        // dark hollow and its eyes' sockets, rimmed faintly in the skin's
        // green, no face, so it reads as the place of a head still to come.
        zombieSkullPath(cr, b, L.skull, seed);
        // The slot uses the kind's own skull path, lumps included, so its outline matches the head
        // that would fill it.
        setCol(cr, alpha(hex(0x101814), 0.55));
        cairo_fill_preserve(cr);
        setCol(cr, alpha(skin, 0.6));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        for (int side : {-1, 1}) {
            oval(cr, b.cx + side * b.rx * 0.33, b.cy - b.ry * 0.08, b.rx * 0.2, b.ry * 0.22);
            setCol(cr, alpha(skin, 0.3));
            cairo_fill(cr);
        }
        return;
    }
    // long hair and a hood fall behind the head
    if (L.hair == HairStyle::Long && !(k.inPlay && L.ownHair)) drawHairStyle(p, b, L.hair, hex(L.hairColour), seed);
    // The hood goes down before the skull so that the head covers its opening; drawn later it
    // would lie over the hair and face. Other hats wait until the end.
    if (wearsHat && L.headwear == Headwear::Hood) drawHeadwear(p, b, L.headwear, L);
    if (overHole) {
        zombieSkullPath(cr, b, L.skull, seed);
        inked(p, skin);
    } else {
        litSkull(p, b, L.skull, skin, seed);
    }
    // long hair falls behind the head from a cap of it over the crown
    if (!(k.inPlay && L.ownHair))
        drawHairStyle(p, b, L.hair == HairStyle::Long ? HairStyle::Slick : L.hair, hex(L.hairColour), seed);
    // The bar lies at 0.32 of ry above the centre, over the hair and under the eyes, which sit
    // lower at 0.05 and are drawn afterwards.
    if (k.boss) {
        // a boss's brow is heavy
        strokeLine(p, b.cx - b.rx * 0.7, b.cy - b.ry * 0.32, b.cx + b.rx * 0.7, b.cy - b.ry * 0.32,
                   std::max(1.5, lw * 1.4), dark(skin, 0.55));
    }
    const double r = std::min(b.rx, b.ry);
    // These two heights are handed on to the eyes, the mouth and the marks, so a change here moves
    // them together. With cy = 50 and ry = 48 the eyes lie at 47.6 and the mouth at 71.6.
    const double eyeY = b.cy - b.ry * 0.05, mouthY = b.cy + b.ry * 0.45;
    // A beard has to be under the mouth, or it would cover the lips; the remaining marks are drawn
    // after the mouth for the opposite reason.
    if (L.mark == FaceMark::Beard || L.mark == FaceMark::Goatee) drawFaceMark(p, b, L.mark, L, eyeY, mouthY);
    if (L.mark != FaceMark::Cyclops) eyes(p, b.cx, eyeY, r, f, true, !overHole);
    if (L.mark != FaceMark::Cyclops && (f == Face::Normal || f == Face::Eat) && r >= 16 && !overHole) {
        // each kind's own look about its eyes: heavy lids half over them,
        // dark rings under them, or neither, so that kinds with one face
        // still look out differently (on a head big enough to show it: in a
        // small icon they would only smudge the eyes)
        const uint32_t look = (seed >> 3) % 3;
        // The right eye is treated as a quarter larger than the left, so its lid or ring must be
        // too. With r = 48 the radius is 11.04 on the left and 13.8 on the right. A look of 0
        // draws nothing here.
        for (int side : {-1, 1}) {
            const double x = b.cx + side * r * 0.42, rr = r * 0.2 * (side > 0 ? 1.25 : 1.0) * 1.15;
            if (look == 1) {
                cairo_save(cr);
                // The clip to the eye's circle gives the lid a round top from a plain rectangle.
                // The lid covers the first 0.8 of the 2 radii, that is the upper 40 percent of the
                // eye.
                oval(cr, x, eyeY, rr, rr);
                cairo_clip(cr);
                cairo_new_path(cr);
                cairo_rectangle(cr, x - rr, eyeY - rr, 2 * rr, rr * 0.8);
                vgradStops(cr, eyeY - rr, eyeY - rr * 0.2, {{0, light(skin, 0.15)}, {1, dark(skin, 0.8)}});
                cairo_fill(cr);
                cairo_restore(cr);
                // The lid's lower edge is drawn after the clip is lifted, so the line keeps its
                // full width and its ends at the rim of the eye.
                strokeLine(p, x - rr, eyeY - rr * 0.2, x + rr, eyeY - rr * 0.2, std::max(1.0, lw * 0.7), kInk);
            } else if (look == 2) {
                cairo_new_path(cr);
                // The arc is a little larger than the eye and moved down slightly, so the ring
                // shows below it. The new path before it prevents a line from an earlier point.
                cairo_arc(cr, x, eyeY + rr * 0.15, rr * 1.15, 0.2 * M_PI, 0.8 * M_PI);
                setCol(cr, alpha(dark(skin, 0.5), 0.8));
                cairo_set_line_width(cr, std::max(1.0, lw * 0.8));
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr);
            }
        }
    }
    // The maw and the gas mask bring their own mouth, and the ordinary one would show round their
    // edges.
    if (L.mark != FaceMark::Maw && L.mark != FaceMark::GasMask) mouth(p, b.cx, mouthY, r, f, true);
    if (L.mark != FaceMark::Beard && L.mark != FaceMark::Goatee) drawFaceMark(p, b, L.mark, L, eyeY, mouthY);
    if (wearsHat && L.headwear != Headwear::Hood) drawHeadwear(p, b, L.headwear, L);
    // The cap is drawn after the face and lies over the hood drawn before the skull, the same
    // pairing drawZombieHat uses for the frame in play.
    if (capOver != Headwear::None) drawHeadwear(p, b, capOver, L);
    if (propeller) {
        // the cap as its frame in play lays it: the head's top a third of
        // the way down a frame a little wider than the head
        const double w = b.rx / 0.42, h = b.ry / 1.05;
        // The size undoes the proportions of drawZombieHat, where rx is 0.42 of the width, ry 1.05
        // of the height and the crown lies 0.36 down. The cap therefore sits on a card as it does
        // in play, and the two sets of numbers must change together. The inner w is a width and
        // hides the Words of the same name.
        inBox(p, b.cx - w / 2, b.cy - b.ry - 0.36 * h, w, h, [&](const Pen& q) { drawPropellerCap(q, 0); });
    }
}

// ---------------------------------------------------------------------------
// What a kind wears as frames of its own over or behind its head in play:
// its hat (as its card shows it), the propeller cap's turns, a headdress, a
// mane, a scarf.

// A cap with a propeller on a stalk, over a head whose top lies a third of
// the way down the frame; `turn` eighths of a turn of the blades.
void drawPropellerCap(const Pen& p, int turn) {
    // Positions are fractions of the drawing area and not of a head box, so the caller decides how
    // it sits on the head. The blades and the hub come last because they lie over the stalk.
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, lw = p.line();
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.15, H * 0.9);
    cairo_curve_to(cr, W * 0.15, H * 0.35, W * 0.85, H * 0.35, W * 0.85, H * 0.9);
    cairo_close_path(cr);
    inked(p, hex(0xd03030));
    cairo_move_to(cr, W * 0.5, H * 0.45);
    cairo_curve_to(cr, W * 0.4, H * 0.55, W * 0.35, H * 0.8, W * 0.33, H * 0.9);
    setCol(cr, hex(0xf0d040));
    cairo_set_line_width(cr, std::max(1.0, lw));
    cairo_stroke(cr);
    strokeLine(p, W * 0.5, H * 0.45, W * 0.5, H * 0.25, std::max(1.0, lw), kInk);
    // The cosine shows the turning blades from the side. At turn 0 they are at full length, at 1
    // they shrink to 0.71, and at 2 they are edge on; at 4 the value is -1, which puts the blue
    // blade on the right. The picture repeats after 8, so larger numbers are fine. The floor of
    // 0.15 keeps an edge-on blade visible.
    const double spread = std::cos(turn * M_PI / 4);
    for (int side : {-1, 1}) {
        oval(cr, W * 0.5 + side * W * 0.22 * spread, H * 0.2, W * 0.22 * std::max(0.15, std::abs(spread)), H * 0.07);
        inked(p, side < 0 ? hex(0x3a6ad0) : hex(0x40b040));
    }
    oval(cr, W * 0.5, H * 0.2, W * 0.04, W * 0.04);
    inked(p, hex(0xf0d040));
}

// Draws one separate piece, chosen by the first word that matches in the order below; without a
// match it is the kind's hat. The pieces with names are laid out in fractions of the frame, and
// the hat at the end borrows drawHeadwear with a head box of its own.
void drawZombieHat(const Pen& p, const Words& w) {
    const ZombieKind k = zombieKindOf(w);
    const ZombieLook& L = zombieLookOf(k);
    cairo_t* cr = p.cr;
    const double W = p.w, H = p.h, lw = p.line();
    const Col trim = hex(L.trim), hair = hex(L.hairColour);
    cairo_new_path(cr);
    if (w.is("propeller")) {
        // the frame's number turns the propeller
        int turn = 0;
        // The last number is taken, whereas zombieKindOf takes the first, so "boss 20 propeller 3"
        // is the cap of boss 20 at turn 3. Without a number token the turn stays 0.
        for (const auto& t : w.tokens)
            if (isNumberToken(t)) turn = std::stoi(t);
        drawPropellerCap(p, turn);
        return;
    }
    if (w.is("scarf")) {
        rrect(cr, lw, H * 0.15, W - 2 * lw, H * 0.55, H * 0.25);
        inked(p, trim);
        for (int i = 1; i < 5; ++i)
            strokeLine(p, W * i / 5, H * 0.2, W * i / 5, H * 0.65, std::max(1.0, lw * 0.6), light(trim, 0.4));
        // The hanging end is drawn after the stripes, so it lies over the wrap and reads as a
        // separate piece of cloth.
        rrect(cr, W * 0.65, H * 0.4, W * 0.15, H * 0.55, W * 0.04);
        inked(p, trim);
        return;
    }
    if (w.is("bra")) {
        for (int side : {-1, 1}) {
            oval(cr, W / 2 + side * W * 0.24, H * 0.55, W * 0.22, H * 0.38);
            inked(p, hex(L.cloth));
        }
        return;
    }
    // The three words share one fan of eleven strokes from left to right over the upper half.
    // Reeds are thinner, have a fixed green instead of the hair colour, and carry a brown head at
    // each tip.
    if (w.is("mane") || w.is("reeds") || w.is("hair")) {
        // behind the head: a fur mane, a tangle of swamp reeds or long hair
        const Col c = w.is("reeds") ? hex(0x6a8a3a) : hair;
        for (int i = 0; i < 11; ++i) {
            const double a = M_PI * (1.0 + i / 10.0);
            const double x0 = W / 2 + std::cos(a) * W * 0.2, y0 = H * 0.95 + std::sin(a) * H * 0.4;
            const double x1 = W / 2 + std::cos(a) * W * 0.48, y1 = H * 0.95 + std::sin(a) * H * 0.9;
            // The tips are held at least two line widths from the upper edge. For the upright
            // stroke y1 is 0.05 of H, so with H = 40 and lw = 2 it would be 2 and is moved down to
            // 4. The reed's head below uses the same limit and so stays on its stalk.
            strokeLine(p, x0, y0, x1, std::max(lw * 2, y1), std::max(2.0, W * (w.is("reeds") ? 0.04 : 0.09)), c);
            if (w.is("reeds")) {
                oval(cr, x1, std::max(lw * 2, y1), W * 0.03, H * 0.09);
                inked(p, hex(0x6a4a2a));
            }
        }
        return;
    }
    if (w.is("headdress") || w.is("feathers")) {
        // The fan has the same angles and colours as the Feathers headwear on a card, here in
        // fractions of the frame with its pivot near the bottom. The band is drawn last to cover
        // the quills.
        if (w.is("feathers")) {
            // a chief's fan of feathers on a beaded band
            for (int i = 0; i < 7; ++i) {
                const double a = M_PI * (1.1 + 0.8 * i / 6);
                cairo_save(cr);
                cairo_translate(cr, W / 2, H * 0.95);
                cairo_rotate(cr, a + M_PI / 2);
                oval(cr, 0, -H * 0.5, W * 0.05, H * 0.4);
                inked(p, i % 2 ? hex(0xf0f0e8) : trim);
                cairo_restore(cr);
            }
            rrect(cr, W * 0.15, H * 0.8, W * 0.7, H * 0.16, H * 0.05);
            inked(p, hex(0xc03030));
            return;
        }
        // a striped cloth headdress falling to the shoulders
        cairo_move_to(cr, W * 0.2, H * 0.95);
        cairo_line_to(cr, W * 0.05, H * 0.95);
        // The outer edge runs over the top from left to right, and the inner one comes back lower
        // down, which leaves an arch open for the face.
        cairo_curve_to(cr, W * 0.05, H * 0.05, W * 0.95, H * 0.05, W * 0.95, H * 0.95);
        cairo_line_to(cr, W * 0.8, H * 0.95);
        cairo_curve_to(cr, W * 0.8, H * 0.4, W * 0.2, H * 0.4, W * 0.2, H * 0.95);
        cairo_close_path(cr);
        inked(p, hex(0xf0d060));
        for (int i = 0; i < 4; ++i)
            strokeLine(p, W * 0.08, H * (0.5 + 0.12 * i), W * 0.18, H * (0.5 + 0.12 * i), std::max(1.0, lw),
                       hex(0x3a5ab0));
        return;
    }
    // the kind's own hat; a hooded kind wears a cap over its hood, and one
    // with none a knitted cap
    Headwear h = L.headwear;
    // These two replacements match the ones capOver makes in drawZombieHead, so a kind's card and
    // its frame in play show the same hat. A change to one belongs in the other.
    if (h == Headwear::Hood) h = Headwear::Cap;
    if (h == Headwear::None) h = Headwear::Beanie;
    ZombieHeadBox b;
    // The box stands for a head much taller than the frame. With W = 100 and H = 40, rx and ry are
    // both 42, the crown lies at 14.4 and cy at 56.4, so the frame ends about 0.61 of ry below the
    // crown. Shapes placed lower than that fall outside it.
    b.rx = W * 0.42;
    b.ry = H * 1.05;
    b.cx = W / 2;
    b.cy = H * 0.36 + b.ry; // the top of the head a third of the way down
    // The hat comes out shaded, since g_litHair is true outside drawZombieHead. No skull is drawn,
    // so what the hat leaves open stays transparent over the head beneath.
    drawHeadwear(p, b, h, L);
}

} // namespace resgen::art
