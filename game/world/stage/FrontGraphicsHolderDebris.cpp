// Debris: larger pieces that break off things (a zombie's helmet and armour
// plates, a flyer's wings, a broken sand castle, box or pot) and fall as real
// bodies that bounce on the ground, float in water and expire as every
// loose item does.

#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/objects/LevelObjects.h"

#include <string>

namespace {

// Logs each debris request and then turns it into falling bodies. The public methods choose
// frames, places and speeds at random. Armour and wing pieces share the throw in addThrownPiece,
// while a dropped sprite and breakable pieces bring their own speeds, and both routes end in
// addDebrisPiece. That last step reads the holder's world and water state at the moment of the
// call. Recording comes before the picture and world are checked, so the log fills even when
// nothing can be shown.
constexpr float kFrontGraphicsHolderDebrisPi = 3.14159265358979f;

// These values are compared directly with GameState's currentArea, so they must keep the same
// numbers as that field.
enum Area { kSwamp = 0, kBeach = 1, kSnow = 2, kCity = 3, kLagoon = 4 };

// 1, 2 or 3 by thirds of one draw.
int pieceNumber() {
    // One draw serves both comparisons; drawing again for the second would shift the odds. For
    // draws from 0 to 1, 0.5 gives 2, and 3 has the slightly larger share of 0.34.
    const float r = randomUnit();
    return r < 0.33f ? 1 : r < 0.66f ? 2 : 3;
}

} // namespace

void FrontGraphicsHolder::addDebrisPiece(const std::shared_ptr<gx::Sprite>& picture, const gx::Vec2& shapeScale,
                                         const gx::Vec2& position, float angle, const gx::Vec2& velocity, float spin) {
    // A missing frame or a holder without a world ends here quietly, so callers pass on the sprite
    // without checking it.
    if (!picture || !_world) return;
    auto piece = GraphicItem::create(_world, picture, shapeScale, position, 1, false, false, _hasWater, angle,
                                     velocity.x, velocity.y, spin, 0.4f, _waterSurfaceY);
    if (piece) addEffectChildWithZOrder(piece, 0);
}

void FrontGraphicsHolder::addThrownPiece(const std::string& frame, const gx::Vec2& shapeScale,
                                         const gx::Vec2& position) {
    // The common throw: up and to either side, tumbling.
    const float angle = (2 * randomUnit() - 1) * 6;
    // Sideways speed runs from -4 to 4 and upward speed from 3 to 6: draws of 0.25 and 0.5 give -2
    // and 4.5. Separate statements fix the order of the draws, which C++ leaves unspecified
    // between call arguments.
    const float vx = (2 * randomUnit() - 1) * 4;
    const float vy = 3 + 3 * randomUnit();
    const float spin = (2 * randomUnit() - 1) * 10;
    record("debris", position, angle);
    addDebrisPiece(QMUtils::createSpriteFromFrame(frame), shapeScale, position, angle, gx::Vec2(vx, vy), spin);
}

void FrontGraphicsHolder::addArmorPieces(const gx::Vec2& position, int armorKind, int zombieKind) {
    record("armorPieces", position, 0, armorKind);
    // Only the helmet depends on this test; the seven plates fall for every armour kind, even one
    // outside 1 to 10.
    if (armorKind >= 1 && armorKind <= 10 && zombieKind != 320) {
        const float x = position.x + (2 * randomUnit() - 1) * 10;
        const float y = position.y + 40 + (2 * randomUnit() - 1) * 5;
        addThrownPiece(formatString("zombie_armor_%d_helmet.png", armorKind), gx::Vec2(0.8f, 0.8f), gx::Vec2(x, y));
    }
    // Offsets from the position: 20 to each side, below and above, or for kind 1080 30 to each
    // side, 20 below and 60 above.
    const gx::Rect spread = zombieKind == 1080 ? gx::Rect(-30, -20, 60, 80) : gx::Rect(-20, -20, 40, 40);
    // Odd kinds up to 9 wear the first set of plates; every other kind the
    // second.
    const bool firstSet = armorKind >= 1 && armorKind <= 9 && armorKind % 2 == 1;
    // Kind 3 drops helmet 3 and plates of set 1, kind 10 helmet 10 and plates of set 2. Plate
    // numbers are drawn independently, so the same picture can fall several times.
    for (int i = 0; i < 7; ++i) {
        const std::string frame = formatString("zombie_armor_%d_piece_%d.png", firstSet ? 1 : 2, pieceNumber());
        const float x = position.x + spread.origin.x + randomUnit() * spread.size.width;
        const float y = position.y + spread.origin.y + randomUnit() * spread.size.height;
        addThrownPiece(frame, gx::Vec2(1, 1), gx::Vec2(x, y));
    }
}

void FrontGraphicsHolder::addFallingDebris(const gx::Vec2& position, const std::shared_ptr<gx::Sprite>& sprite) {
    record("fallingDebris", position, 0);
    if (!sprite) return;
    // Sprite rotation is in degrees clockwise and the body's angle in radians counter-clockwise,
    // hence the sign: a sprite turned 90 starts at about -1.57.
    const float angle = -sprite->getRotation() * kFrontGraphicsHolderDebrisPi / 180;
    const float vx = (2 * randomUnit() - 1) * 2;
    const float vy = 3 + 2 * randomUnit();
    const float spin = (2 * randomUnit() - 1) * 5;
    addDebrisPiece(sprite, gx::Vec2(0.8f, 0.8f), position, angle, gx::Vec2(vx, vy), spin);
}

void FrontGraphicsHolder::addWingsPieces(const gx::Vec2& position) {
    record("wingsPieces", position, 0);
    for (int i = 1; i <= 4; ++i) {
        const float x = position.x + (2 * randomUnit() - 1) * 20;
        const float y = position.y + (2 * randomUnit() - 1) * 20;
        addThrownPiece(formatString("wings_piece_%d.png", i), gx::Vec2(1, 1), gx::Vec2(x, y));
    }
}

void FrontGraphicsHolder::addBreakablePieces(const gx::Vec2& position, int itemKind) {
    record("breakablePieces", position, 0, itemKind);
    const int area = GameState::getInstance()->currentArea;
    for (int i = 0; i < 10; ++i) {
        // Drawn ahead of the switch, so the piece number costs one draw whichever area supplies
        // the picture.
        const int n = pieceNumber();
        std::string frame;
        switch (area) {
        case kBeach:
            frame = formatString("beach_sand_castle_particle_%d.png", n);
            break;
        case kCity:
            frame = formatString("city_box_particle_%d.png", n);
            break;
        case kLagoon:
            frame = itemKind == 5711 ? formatString("lagoon_breakable_spawn_item_particle_%d.png", n)
                                     : formatString("lagoon_breakable_spawn_item_underwater_particle_%d.png", n);
            break;
        // Every area without a case of its own, the swamp as well as the snow, uses these frames.
        default:
            frame = formatString("snow_castle_particle_%d.png", n);
            break;
        }
        const float x = position.x + (2 * randomUnit() - 1) * 40;
        const float y = position.y + 30 + 40 * randomUnit();
        const float angle = (2 * randomUnit() - 1) * 6;
        const float vx = (2 * randomUnit() - 1) * 5;
        const float vy = 2 + 3 * randomUnit();
        const float spin = (2 * randomUnit() - 1) * 10;
        // This loop bypasses addThrownPiece and has to log its pieces itself; one call adds eleven
        // entries, the request and ten pieces.
        record("debris", gx::Vec2(x, y), angle);
        addDebrisPiece(QMUtils::createSpriteFromFrame(frame), gx::Vec2(1, 1), gx::Vec2(x, y), angle, gx::Vec2(vx, vy),
                       spin);
    }
}
