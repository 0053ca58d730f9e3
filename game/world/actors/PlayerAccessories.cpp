// The accessory the alien player wears: the pieces each accessory adds over
// the head and body, where they hang, which ones the player keeps for their
// motion, and which of the alien's own antennae and belt they cover.

#include "engine/scene/Sprite.h"
#include "game/world/actors/Player.h"
#include "game/core/shell/QMUtils.h"

#include <vector>

namespace {

using SpritePtr = std::shared_ptr<gx::Sprite>;
using PieceField = SpritePtr Player::*;

// The layer is looked up only when a piece is attached: Upper means _frontLayer and Back means
// _backLayer, as buildAccessory maps them.
enum class Layer { Upper, Back };

// One piece: its frame, where it hangs, its z order (when one is set), its
// position, anchor and rotation, and the field that keeps it (if any).
struct Piece {
    // Frame name handed to QMUtils::createSpriteFromFrame; when no sprite comes back, the piece is
    // skipped.
    const char* frame;
    Layer layer;
    // While this is false, z is ignored and the piece joins its layer through the addChild call
    // that takes no z.
    bool hasZ;
    int z;
    gx::Vec2 position;
    // Fraction of the sprite's own size, (0.5, 0.5) being the middle. The position places this
    // point, so changing an anchor alone shifts the drawn piece.
    gx::Vec2 anchor;
    // Pointer to a Player member rather than to a sprite, so one shared table can serve any
    // player. Null means that the player keeps no handle on the piece.
    PieceField field;
    float rotation;
};

// For a piece that needs no z of its own. The braces fill Piece in declaration order, so a field
// added or moved there must be matched in all three helpers and in the one Piece written out in
// full in outfit 4.
Piece up(const char* frame, gx::Vec2 at, PieceField field = nullptr, gx::Vec2 anchor = gx::Vec2(0.5f, 0.5f)) {
    return {frame, Layer::Upper, false, 0, at, anchor, field, 0};
}
// As up(), but with an explicit z among the front layer's children; negative values are allowed,
// such as -1 or -10.
Piece upZ(const char* frame, int z, gx::Vec2 at, PieceField field = nullptr, gx::Vec2 anchor = gx::Vec2(0.5f, 0.5f)) {
    return {frame, Layer::Upper, true, z, at, anchor, field, 0};
}
// Field and anchor have no defaults here: both pieces on the back layer, in outfits 10 and 11, are
// kept by the player and hang from an anchor off their middle.
Piece backZ(const char* frame, int z, gx::Vec2 at, PieceField field, gx::Vec2 anchor) {
    return {frame, Layer::Back, true, z, at, anchor, field, 0};
}

// One wearable accessory. The pieces are attached in the order they are listed, so that order is
// part of the look and not free to be sorted.
struct Outfit {
    int id;
    std::vector<Piece> pieces;
    // Set where the outfit replaces the alien's antennae; it applies to all four antenna sprites
    // at once.
    bool hideAntennae;
    bool hideBelt;
};

// Finds the row for an accessory id, or null when the table has none, as for 0, 20, 21 and 25. Id
// 19 has no row either, because buildAccessory assembles it by hand. The pointer leads into a
// static table, so it stays valid after the call and must not be freed.
const Outfit* outfitFor(int id) {
    using gx::Vec2;
    using P = Player;
    // Built once, on the first call, and shared by later ones. It holds only frame names, numbers
    // and member pointers, never sprites, so nothing of one player leaks into the next.
    static const Outfit outfits[] = {
        {1,
         {upZ("accessories_hunter_hat_3.png", -1, Vec2(6, 31), &P::_accessoryHunterHat3, Vec2(0.25f, 0.694444f)),
          up("accessories_hunter_hat_2.png", Vec2(-4, 33), &P::_accessoryHunterHat2, Vec2(0.675f, 0.775f)),
          up("accessories_hunter_hat_1.png", Vec2(5, 36))},
         true,
         false},
        {2, {up("accessories_cowboy_hat.png", Vec2(2, 34))}, true, false},
        {3,
         {up("accessories_scarf_2.png", Vec2(-10, 29), &P::_accessoryScarf2, Vec2(0.55f, 0.9f)),
          up("accessories_scarf_1.png", Vec2(0, 29))},
         false,
         false},
        {4,
         {up("accessories_black_hat_2.png", Vec2(3, 21)),
          Piece{"accessories_black_hat_1.png", Layer::Upper, false, 0, Vec2(1, 35), Vec2(0.5f, 0.5f), nullptr, -6}},
         true,
         false},
        {5,
         {up("accessories_cook_1.png", Vec2(0, 42)),
          up("accessories_cook_2.png", Vec2(4, 18), &P::_accessoryCook2, Vec2(0.772727f, 0.65f)),
          up("accessories_cook_3.png", Vec2(9, 18), &P::_accessoryCook3, Vec2(0.222222f, 0.625f))},
         true,
         false},
        {6,
         {up("accessories_chicken_4.png", Vec2(3, 18)),
          up("accessories_chicken_2.png", Vec2(-2, 40), &P::_accessoryChicken2, Vec2(0.714286f, 0.115385f)),
          up("accessories_chicken_3.png", Vec2(8, 32), &P::_accessoryChicken3, Vec2(0.181818f, 0.666667f)),
          up("accessories_chicken_1.png", Vec2(3, 34))},
         true,
         false},
        {7,
         {up("accessories_spider_3.png", Vec2(8, 33), &P::_accessorySpider3, Vec2(0.25f, 0.795455f)),
          up("accessories_spider_2.png", Vec2(1, 29)),
          up("accessories_spider_4.png", Vec2(-4, 32), &P::_accessorySpider4, Vec2(0.708333f, 0.816667f)),
          up("accessories_spider_5.png", Vec2(-7, 35), &P::_accessorySpider5, Vec2(0.694444f, 0.821429f)),
          up("accessories_spider_6.png", Vec2(-11, 37), &P::_accessorySpider6, Vec2(0.785714f, 0.875f)),
          up("accessories_spider_1.png", Vec2(1, 35))},
         true,
         false},
        {8,
         {up("accessories_goblin_3.png", Vec2(9, 31), &P::_accessoryGoblin3, Vec2(0.386364f, 0.3f)),
          up("accessories_goblin_1.png", Vec2(1, 30)),
          up("accessories_goblin_2.png", Vec2(-5, 28), &P::_accessoryGoblin2, Vec2(0.75f, 0.333333f))},
         true,
         false},
        {9, {up("accessories_wintercap_1.png", Vec2(1, 27))}, false, false},
        {10,
         {up("accessories_wolf_1.png", Vec2(1, 14), &P::_accessoryWolf1, Vec2(0.5f, 0.25f)),
          backZ("accessories_wolf_2.png", -4, Vec2(-5, 14), &P::_accessoryWolf2, Vec2(0.5f, 0.789474f))},
         true,
         false},
        {11,
         {up("accessories_devil_1.png", Vec2(1, 29)), upZ("accessories_devil_2.png", -1, Vec2(10, 16)),
          backZ("accessories_devil_3.png", -8, Vec2(2, 4), &P::_accessoryDevil3, Vec2(0.8125f, 0.413043f))},
         true,
         false},
        {12,
         {up("accessories_monster_1.png", Vec2(0, 29)), upZ("accessories_monster_2.png", -1, Vec2(12, 21))},
         true,
         false},
        {13,
         {up("accessories_goat_1.png", Vec2(3, 28)),
          upZ("accessories_goat_2.png", 5, Vec2(16, 15), &P::_accessoryGoat2, Vec2(0.5f, 0.655172f))},
         true,
         false},
        // The dragon's horns hang from the hat at D = (2, 34): D + (3, 10) and D + (-7, 9).
        {14,
         {up("accessories_dragon_1.png", Vec2(2, 34)),
          up("accessories_dragon_3.png", Vec2(5, 44), &P::_accessoryDragon3, Vec2(0.75f, 0.303571f)),
          up("accessories_dragon_4.png", Vec2(-5, 43), &P::_accessoryDragon4, Vec2(0.770833f, 0.285714f)),
          up("accessories_dragon_2.png", Vec2(2, 34))},
         true,
         false},
        {15,
         {up("accessories_fast_food_3.png", Vec2(13, 30), &P::_accessoryFastFood3, Vec2(0.442308f, 0.722222f)),
          up("accessories_fast_food_1.png", Vec2(-1, 21)),
          up("accessories_fast_food_5.png", Vec2(-2, 34), &P::_accessoryFastFood5, Vec2(0.615385f, 0.236111f)),
          up("accessories_fast_food_4.png", Vec2(-11, 29), &P::_accessoryFastFood4, Vec2(0.595238f, 0.638889f)),
          up("accessories_fast_food_6.png", Vec2(-11, 29), &P::_accessoryFastFood6, Vec2(0.595238f, 0.638889f)),
          up("accessories_fast_food_2.png", Vec2(0, 34))},
         true,
         false},
        {16,
         {upZ("accessories_stalker_1.png", 2, Vec2(-5, 10), &P::_accessoryStalker1, Vec2(0.409091f, 0.74f)),
          upZ("accessories_stalker_2.png", -10, Vec2(-5, 10), &P::_accessoryStalker2, Vec2(0.409091f, 0.74f))},
         false,
         false},
        {17, {up("accessories_exterminator_1_1.png", Vec2(2, 12))}, false, false},
        {18,
         {up("accessories_exterminator_2_1.png", Vec2(3, 16)),
          upZ("accessories_exterminator_2_2.png", -10, Vec2(12, 19))},
         false,
         true},
        {22,
         {up("accessories_tang_suit_1.png", Vec2(1, 27)),
          upZ("accessories_tang_suit_8.png", 2, Vec2(0, 8), &P::_accessoryTangSuit8, Vec2(0.448276f, 0.528302f))},
         false,
         false},
        {23,
         {upZ("accessories_lantern.png", 2, Vec2(0, 0), &P::_accessoryLantern, Vec2(0.448276f, 0.516667f))},
         false,
         false},
        {24, {up("accessories_knight.png", Vec2(2, 30))}, true, false},
        {26,
         {upZ("accessories_scifi_1.png", 1, Vec2(1, 26), &P::_accessoryScifi1),
          upZ("accessories_scifi_4.png", 1, Vec2(0, 6), &P::_accessoryScifi4)},
         false,
         false},
        {27,
         {upZ("accessories_seamonster_2.png", -1, Vec2(2, 17)), upZ("accessories_seamonster_1.png", 3, Vec2(2, 17)),
          upZ("accessories_seamonster_3.png", 1, Vec2(-2, 38), &P::_accessorySeamonster3, Vec2(0.28f, 0.36f))},
         true,
         true},
        {28,
         {upZ("accessories_diver_1.png", 3, Vec2(1, 20)), upZ("accessories_diver_2.png", 3, Vec2(-4, 22)),
          upZ("accessories_diver_3.png", 1, Vec2(1, -1))},
         false,
         true},
    };
    // The first match wins, so a second row with the same id would never be reached.
    for (const Outfit& outfit : outfits)
        if (outfit.id == id) return &outfit;
    // Not an error: the caller takes null as wearing nothing from the table.
    return nullptr;
}

} // namespace

// Attaches the sprites for _accessoryId and hides what they cover. The layers, antennae and belt
// have to exist before the call, since whatever is still null is silently passed over and would
// stay visible if made later. Nothing here removes earlier pieces, so a second call would add a
// second set.
void Player::buildAccessory() {
    // This body type leaves before anything is attached or hidden, whatever accessory id is set.
    if (_bodyType == 10) return;
    // The four sprites are optional, hence the check on each. They are only made invisible, not
    // removed, so the fields that hold them stay valid.
    auto hideAntennae = [this] {
        for (const auto& part : {_antennaBallBack, _antennaLineBack, _antennaBallFront, _antennaLineFront})
            if (part) part->setVisible(false);
    };

    // Built apart from the table because its pieces hang on one another, while a table piece
    // always hangs directly on a layer.
    if (_accessoryId == 19) {
        // The sausage: the second and third pieces hang on the first, the
        // second 24 points under the third's tip.
        _accessorySausage1 = QMUtils::createSpriteFromFrame("accessories_sausage_1.png");
        _accessorySausage2 = QMUtils::createSpriteFromFrame("accessories_sausage_2.png");
        _accessorySausage3 = QMUtils::createSpriteFromFrame("accessories_sausage_3.png");
        // The first piece is the parent of the other two, so without it there is nothing to attach
        // them to.
        if (!_accessorySausage1) return;
        _accessorySausage1->setAnchorPoint(gx::Vec2(0.155172f, 0.222222f));
        _accessorySausage1->setPosition(-9, 27);
        if (_frontLayer) _frontLayer->addChild(_accessorySausage1.get(), 1);
        if (_accessorySausage2) {
            _accessorySausage2->setAnchorPoint(gx::Vec2(0.529412f, 0.588235f));
            // Attached here but placed further down, because its position is derived from the
            // third piece.
            _accessorySausage1->addChild(_accessorySausage2.get());
        }
        if (_accessorySausage3) {
            _accessorySausage3->setPosition(47, 42);
            // The anchor is the middle of the upper edge, so the position set above is that of the
            // tip itself.
            _accessorySausage3->setAnchorPoint(gx::Vec2(0.5f, 1));
            _accessorySausage1->addChild(_accessorySausage3.get(), -1);
            if (_accessorySausage2) {
                const gx::Vec2 tip = _accessorySausage3->getPosition();
                // The tip is at (47, 42), so the second piece lands at (47, 18). Both are children
                // of the first piece, so the numbers are in its space and not in the layer's.
                _accessorySausage2->setPosition(tip.x, tip.y - 24);
                // Kept in the first piece's space too, so it can be compared directly with the
                // second piece's position.
                _sausageRestPosition = _accessorySausage2->getPosition();
            }
        }
        // Leaves before the hiding steps below, so this accessory is worn with antennae and belt
        // showing.
        return;
    }

    const Outfit* outfit = outfitFor(_accessoryId);
    // An id without a row, such as 20, leaves the figure as it was, antennae and belt included.
    if (!outfit) return;
    for (const Piece& piece : outfit->pieces) {
        SpritePtr sprite = QMUtils::createSpriteFromFrame(piece.frame);
        // One piece that cannot be made does not stop the others; its field is left untouched, so
        // code that uses these fields must allow for null.
        if (!sprite) continue;
        gx::Node* parent = piece.layer == Layer::Upper ? _frontLayer.get() : _backLayer.get();
        if (parent) {
            // Two calls rather than a default of 0, so that a piece without a z leaves the choice
            // to the layer.
            if (piece.hasZ)
                parent->addChild(sprite.get(), piece.z);
            else
                parent->addChild(sprite.get());
        }
        sprite->setAnchorPoint(piece.anchor);
        sprite->setPosition(piece.position);
        // Only one piece in the table has a rotation: the first frame of the black hat, at -6.
        if (piece.rotation != 0) sprite->setRotation(piece.rotation);
        // Writes the sprite into the member the row names: the first piece of outfit 10, for
        // instance, ends up in _accessoryWolf1.
        if (piece.field) this->*(piece.field) = sprite;
    }
    // Outfits 18, 27 and 28 ask for this; 27 covers the antennae as well, so the two flags are
    // tested independently.
    if (outfit->hideBelt && _weaponBelt) _weaponBelt->setVisible(false);
    if (outfit->hideAntennae) hideAntennae();
}
