/*
 * Builds a layered zombie head out of sprites and switches which of them is visible. Construction
 * looks up a per-kind table row, creates the face pictures, hair, hats and helmet, and adds them
 * with every face hidden, so nothing of the face shows until one is requested. Two layers then
 * share the same sprites: showHeadForFace sets the lasting head in currentHeadSprite, while
 * makeFace plays a timed face over it and endFace brings the lasting head back. The flag
 * facePlaying decides whether a new lasting head appears at once or waits for the timed face to
 * finish.
 */
#include "game/world/zombies/ZombieHead.h"

#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <cstdlib>
#include <new>

namespace {

// Anchor points of the normal heads, exact fractions of their image sizes.
const gx::Vec2 kAnchorFamilies[10] = {
    {0, 0},
    {6.0f / 11, 19.0f / 72},
    {16.0f / 35, 71.0f / 156},
    {41.0f / 84, 5.0f / 21},
    {21.0f / 44, 11.0f / 40},
    {49.0f / 100, 7.0f / 25},
    {61.0f / 120, 21.0f / 124},
    {1.0f / 2, 11.0f / 46},
    {17.0f / 32, 11.0f / 58},
    {33.0f / 70, 21.0f / 52},
};

// One kind's head: its picture, the anchor family and scale shared by all its face sprites, and
// the placement values that buildHead copies into headPosition and peekHeight.
struct HeadRow {
    int kind;
    // Except for the dummy, the name must end in "_a1.png", because buildHead cuts that ending off
    // and adds other suffixes to reach the rest of the face pictures.
    const char* normalHead;
    // Index into kAnchorFamilies, used without a range check, so it must stay between 0 and 9.
    int family;
    float scale;
    float x, y;
    float peekHeight;
};

// The order is free because rowForKind compares kinds one by one, but if a kind is listed twice
// the first row wins. The row for kind 8 must stay, since the lookup dereferences it whenever a
// kind is not listed.
const HeadRow kRows[] = {
    {3, "zombie_small_head_a1.png", 1, 1, 2, 15, 0},    {4, "zombie_big_head_a1.png", 2, 1, 8, 42, 2},
    {8, "zombie_dummy_head.png", 3, 1, 0, 26, -2},      {11, "zombie_1_head_a1.png", 4, 0.8f, 2, 23, 2},
    {12, "zombie_1_head_a1.png", 4, 0.9f, 4, 35, 4},    {13, "zombie_1_head_a1.png", 4, 1, 6, 44, 5},
    {14, "zombie_2_head_a1.png", 5, 0.8f, -1, 18, 1},   {15, "zombie_2_head_a1.png", 5, 0.9f, -1, 30, 2},
    {16, "zombie_2_head_a1.png", 5, 1, -1, 37, 2},      {17, "zombie_3_head_a1.png", 6, 0.8f, 1, 15, 2},
    {18, "zombie_3_head_a1.png", 6, 0.9f, 1, 23, 2},    {19, "zombie_3_head_a1.png", 6, 1, -1, 29, 2},
    {20, "zombie_4_head_a1.png", 1, 1, 2, 18, 0},       {21, "zombie_5_head_a1.png", 2, 1, 8, 42, 2},
    {22, "zombie_6_head_a1.png", 7, 1, 0, 30, 4},       {23, "zombie_7_head_a1.png", 8, 1, -1, 27, 4},
    {24, "zombie_8_head_a1.png", 6, 1, -1, 28, 4},      {25, "zombie_9_head_a1.png", 1, 1, 6, 18, 3},
    {26, "zombie_10_head_a1.png", 9, 1, 8, 42, 0},      {27, "zombie_11_head_a1.png", 7, 1, 0, 30, 4},
    {28, "zombie_12_head_a1.png", 8, 1, -1, 27, 4},     {29, "zombie_13_head_a1.png", 6, 1, -1, 28, 4},
    {30, "zombie_14_head_a1.png", 1, 1, 6, 14, -1},     {31, "zombie_15_head_a1.png", 9, 1, 0, 42, 0},
    {32, "zombie_16_head_a1.png", 7, 1, 0, 30, 4},      {33, "zombie_17_head_a1.png", 8, 1, 1, 27, 4},
    {34, "zombie_18_head_a1.png", 6, 1, -1, 28, 4},     {35, "zombie_19_head_a1.png", 1, 1, 0, 18, 3},
    {36, "zombie_20_head_a1.png", 9, 1, 0, 45, 0},      {37, "zombie_21_head_a1.png", 7, 1, 0, 30, 4},
    {38, "zombie_22_head_a1.png", 8, 1, 1, 27, 4},      {39, "zombie_23_head_a1.png", 6, 1, -1, 28, 4},
    {40, "zombie_24_head_a1.png", 1, 1, 4, 27, 3},      {41, "zombie_25_head_a1.png", 9, 1, 0, 45, 8},
    {42, "boss_1_head_a1.png", 4, 0.9f, 4, 35, 4},      {43, "boss_2_head_a1.png", 5, 0.9f, -1, 30, 2},
    {44, "boss_3_head_a1.png", 6, 0.9f, 1, 23, 2},      {45, "boss_4_head_a1.png", 1, 1, 2, 18, 0},
    {46, "boss_5_head_a1.png", 2, 1, 8, 42, 2},         {47, "boss_6_head_a1.png", 7, 1, 0, 30, 4},
    {48, "boss_7_head_a1.png", 8, 1, -1, 27, 4},        {49, "boss_8_head_a1.png", 6, 1, -1, 28, 4},
    {50, "boss_9_head_a1.png", 1, 1, 6, 18, 3},         {51, "boss_10_head_a1.png", 9, 1, 8, 42, 0},
    {52, "boss_11_head_a1.png", 7, 1, 0, 30, 4},        {53, "boss_12_head_a1.png", 8, 1, -1, 27, 4},
    {54, "boss_13_head_a1.png", 6, 1, -1, 28, 4},       {55, "boss_14_head_a1.png", 1, 1, 6, 14, -1},
    {56, "boss_15_head_a1.png", 9, 1, 0, 42, 0},        {57, "boss_16_head_a1.png", 7, 1, 0, 30, 4},
    {58, "boss_17_head_a1.png", 8, 1, 1, 27, 4},        {59, "boss_18_head_a1.png", 6, 1, -1, 28, 4},
    {60, "boss_19_head_a1.png", 6, 1, -1, 28, 4},       {61, "boss_20_head_a1.png", 9, 1, 0, 45, 0},
    {66, "zombie_p1_head_a1.png", 6, 1, -1, 32, 2},     {67, "zombie_p2_head_a1.png", 6, 1, 0, 30, 2},
    {68, "zombie_p3_head_a1.png", 6, 1, -3, 25, -7},    {69, "zombie_p4_head_a1.png", 6, 1, 0, 21, -2},
    {70, "zombie_p5_head_a1.png", 6, 1, 4, 14, -2},     {71, "boss_11_split_1_head_a1.png", 4, 1, 0, 30, 4},
    {72, "boss_20_split_head_a1.png", 6, 1, -1, 28, 4},
};

// The dummy's row stands in for kinds without a head of their own.
constexpr int kFallbackKind = 8;

// Remembers the fallback row while scanning, so one pass serves both outcomes. Kind 13 returns its
// own row, while kind 5 has none and reaches the end, which gives the row of kind 8.
const HeadRow& rowForKind(int kind) {
    const HeadRow* fallback = nullptr;
    for (const HeadRow& row : kRows) {
        if (row.kind == kind) return row;
        if (row.kind == kFallbackKind) fallback = &row;
    }
    return *fallback;
}

// For these kinds buildHead loads the "c2" picture as the third eating frame too, so the chewing
// animation keeps its length and timing without asking for a "c3" picture.
bool hasNoThirdChewingFrame(int kind) {
    switch (kind) {
    case 3:
    case 20:
    case 21:
    case 25:
    case 26:
    case 30:
    case 31:
    case 35:
    case 36:
    case 40:
    case 41:
    case 45:
    case 46:
    case 50:
    case 51:
    case 55:
    case 56:
    case 61:
        return true;
    default:
        return false;
    }
}

// A sprite of a frame; a frame the sheets lack gives an empty sprite (the
// factory has logged the miss), so nothing later meets a null face.
std::shared_ptr<gx::Sprite> makeSprite(const std::string& frame) {
    if (auto sprite = QMUtils::createSpriteFromFrame(frame)) return sprite;
    return qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
}

// What helmetFor decides and buildHead applies. When worn stays false the other fields keep their
// defaults and are not used.
struct Helmet {
    bool worn = false;
    gx::Vec2 position;
    // Multiplied by the head's scale for armour types above 4. For types up to 4 buildHead uses
    // the head's scale alone and ignores this value.
    float baseScale = 1.0f;
    float rotation = 0.0f;
    bool bossImage = false;
    // A second helmet picture, kept back until applyPendingHatFrame is called. Null means the
    // helmet has no such change waiting.
    const char* pendingFrame = nullptr;
};

// The helmet a kind wears for an armour type, if any.
Helmet helmetFor(int kind, int armor) {
    Helmet h;
    // Types 1 to 4 form one group, and most kinds that accept it use the same position for all
    // four. Higher types are matched in pairs by the cases below, and a type that a kind does not
    // list leaves it without a helmet.
    const bool light = armor >= 1 && armor <= 4;
    auto wear = [&h](float x, float y) {
        h.worn = true;
        h.position = gx::Vec2(x, y);
    };
    switch (kind) {
    case 11:
    case 12:
    case 13:
        if (light) wear(0, kind == 11 ? 19 : kind == 12 ? 22 : 25);
        break;
    case 14:
    case 15:
    case 16:
        // The comma operator keeps both the placement and the tilt under the one condition.
        // Splitting this into two statements without braces would tilt the helmet even when none
        // is worn.
        if (light) wear(0, kind == 14 ? 26 : kind == 15 ? 29 : 32), h.rotation = -7;
        break;
    case 17:
    case 18:
    case 19:
        // Position is computed from the kind: 17 gives (2, 26), 18 gives (3, 29) and 19 gives (4,
        // 32).
        if (light) wear(static_cast<float>(kind - 15), static_cast<float>(26 + 3 * (kind - 17)));
        break;
    case 22:
        if (light) wear(2, 25);
        break;
    case 23:
        if (light) wear(-1, armor == 1 || armor == 3 ? 28 : 31);
        break;
    case 24:
        if (light) wear(0, 30);
        break;
    case 27:
        // The helmet first appears with the picture named after its own type, 5 or 6, and the
        // picture of type 1 or 2 is stored for a later swap. Position and scale are not touched by
        // that swap, so they have to suit both pictures.
        if (armor == 5 || armor == 6) {
            wear(0, 18);
            h.baseScale = armor == 5 ? 0.75f : 0.8f;
            h.pendingFrame = armor == 5 ? "zombie_armor_1_helmet.png" : "zombie_armor_2_helmet.png";
        }
        break;
    case 29:
        if (armor == 5 || armor == 6) {
            wear(0, armor == 5 ? 27 : 31);
            h.baseScale = armor == 5 ? 0.85f : 0.92f;
            h.pendingFrame = armor == 5 ? "zombie_armor_1_helmet.png" : "zombie_armor_2_helmet.png";
        }
        break;
    case 32:
        if (armor == 7 || armor == 8) wear(1, 22), h.baseScale = armor == 7 ? 0.8f : 0.85f;
        break;
    case 33:
        if (armor == 7 || armor == 8) wear(-1, armor == 7 ? 28 : 31);
        break;
    case 34:
    case 59:
    case 72:
        if (armor == 7 || armor == 8) wear(-1, armor == 7 ? 29 : 31), h.baseScale = armor == 7 ? 0.9f : 0.97f;
        break;
    case 37:
        if (armor == 9 || armor == 10) wear(1, 24), h.baseScale = armor == 9 ? 1.0f : 1.05f;
        break;
    case 38:
        if (armor == 9 || armor == 10) wear(1, 24), h.baseScale = 0.9f;
        break;
    case 39:
        if (armor == 9 || armor == 10) wear(0, armor == 9 ? 29 : 31), h.baseScale = armor == 9 ? 0.9f : 0.97f;
        break;
    case 42:
        if (light) wear(0, 44), h.bossImage = true;
        break;
    case 43:
        if (light) wear(0, 58), h.rotation = -7;
        break;
    case 44:
        if (light) wear(6, 58), h.bossImage = true;
        break;
    default:
        break;
    }
    return h;
}

} // namespace

// Returns null if allocation or the sprite's own initialisation fails. With a null info the head
// is still returned but has no parts, and makeFace then does nothing because its start sprites are
// null.
std::shared_ptr<ZombieHead> ZombieHead::create(const std::shared_ptr<ZombieInfoForGameplay>& info, bool peeking) {
    auto* object = new (std::nothrow) qm_node_allocator<ZombieHead>();
    if (!object) return nullptr;
    std::shared_ptr<ZombieHead> head = qm_node_allocator<ZombieHead>::wrap(object);
    object->retain();
    object->autorelease();
    if (!head->initWithSpriteFrameName("empty.png")) return nullptr;
    if (info) head->buildHead(info, peeking);
    return head;
}

ZombieHead::~ZombieHead() = default;

// Must run before any face is requested. It fills the sprite members, adds them as children and
// leaves every face hidden with currentHeadSprite untouched, so a first showHeadForFace call is
// needed for a lasting head to appear.
bool ZombieHead::buildHead(const std::shared_ptr<ZombieInfoForGameplay>& info, bool peeking) {
    kind = info->kind;
    const int armor = info->armorType;
    setAnchorPoint(gx::Vec2(0, 0));
    peekOffset = gx::Vec2(0, -10);
    // No face has been requested yet, and -1 keeps the first request from being dropped as a
    // repeat by the equality checks in makeFace and showHeadForFace.
    headFace = face = -1;
    peekHeight = -4;
    frameDelay = 0.1f;
    headScale = 1;

    const HeadRow& row = rowForKind(kind);
    // True for kind 8 and also for every kind that has no row, because both end up with the same
    // row here.
    const bool dummy = row.kind == kFallbackKind;
    std::string stem = row.normalHead;
    // "zombie_1_head_a1.png" becomes "zombie_1_head", and faceSprite("c2") then asks for
    // "zombie_1_head_c2.png". The dummy's name lacks that ending and is cut in the wrong place,
    // which is harmless because faceSprite uses its full name instead of the stem.
    stem = stem.substr(0, stem.size() - std::string("_a1.png").size());
    auto faceSprite = [&](const char* suffix) {
        return makeSprite(dummy ? std::string(row.normalHead) : stem + "_" + suffix + ".png");
    };

    headSprite = faceSprite("a1");
    warLikeHeadSprite = faceSprite("a2");
    bool scaredFirst = true;
    // Each head picks at random which of the two "d" pictures means scared, and the other one
    // becomes hurt, so the two faces always differ for these kinds. The dummy and kinds 32 and 57
    // skip the draw and keep "d1" for scared.
    if (!dummy && kind != 32 && kind != 57) scaredFirst = randomUnit() < 0.5f;
    scaredHeadSprite = faceSprite(scaredFirst ? "d1" : "d2");
    hurtHeadSprite = faceSprite(scaredFirst ? "d2" : "d1");
    dazedHeadSprite = faceSprite("e1");
    eatingFrame1 = faceSprite("c1");
    eatingFrame2 = faceSprite("c2");
    eatingFrame3 = faceSprite(hasNoThirdChewingFrame(kind) ? "c2" : "c3");
    // These two kinds reuse the normal picture for flashing and being stunned, so those faces look
    // unchanged. Kind 3 laughs with its chewing pictures, while kind 4 gets no laughing frames and
    // falls back to the war-like head in makeFace.
    if (kind == 3 || kind == 4) {
        flashFrame1 = faceSprite("a1");
        flashFrame2 = faceSprite("a1");
        flashFrame3 = faceSprite("a1");
        stunnedFrame1 = faceSprite("a1");
        stunnedFrame2 = faceSprite("a1");
        if (kind == 3) {
            laughingFrame1 = faceSprite("c1");
            laughingFrame2 = faceSprite("c2");
        }
    } else {
        flashFrame1 = faceSprite("a1");
        flashFrame2 = faceSprite("a2");
        flashFrame3 = faceSprite("a1");
        stunnedFrame1 = faceSprite("f1");
        stunnedFrame2 = faceSprite("f2");
        // The dummy's laughing frames stay null, and later code has to test for that. The other
        // face sprites are always set by this point.
        if (!dummy) {
            laughingFrame1 = faceSprite("b1");
            laughingFrame2 = faceSprite("a2");
        }
    }
    headSprite->setAnchorPoint(kAnchorFamilies[row.family]);

    // Extras and the helmet. Each hat's height is fitted to its kind's head
    // picture as the game draws it (the hd sheets at one pixel a point): the
    // brim rests on the brow, above the eyes and below the crown, so no hat
    // hides the eyes nor floats over the head.
    const Helmet helmet = helmetFor(kind, armor);
    // Adds a sprite at a fixed place and returns it. Only the results stored in hatSprite can be
    // changed later by the propeller and hat frame methods; the others simply stay as children.
    auto extra = [this](const char* frame, int z, float x, float y) {
        auto sprite = makeSprite(frame);
        sprite->setPosition(gx::Vec2(x, y));
        addChild(sprite.get(), z);
        return sprite;
    };
    // Hair is created here but not added yet, so that it can join after all the faces and its
    // visibility can be settled once the helmet is known.
    auto hair = [this](const char* frame, float x, float y) {
        hairSprite = makeSprite(frame);
        hairSprite->setPosition(gx::Vec2(x, y));
    };
    // A kind without its own row is treated as kind 8 here, so it receives the dummy's hat along
    // with the dummy's head.
    switch (dummy ? kFallbackKind : kind) {
    case 8:
        hatSprite = extra("zombie_dummy_hat.png", -10, -4, 56);
        break;
    case 17:
    case 18:
    case 19:
        // The kind's own headgear gives way to a helmet, and the hats below follow the same rule
        // where their kind can wear one. Heights are 28, 32 and 36 for kinds 17, 18 and 19.
        if (!helmet.worn) extra("zombie_3_headgear.png", -10, 0, static_cast<float>(28 + 4 * (kind - 17)));
        break;
    case 23:
        hair("zombie_7_hair.png", -3, 24);
        break;
    case 24:
        hair("zombie_8_hair.png", 3, 36);
        // Hair is hidden only if hatSprite is also set, so this kind keeps its hair visible until
        // it wears a helmet. Kind 23 does not set the flag and shows its hair beside the helmet.
        hideHairUnderHat = true;
        break;
    case 27:
        if (!helmet.worn) extra("zombie_11_hat.png", 1, -1, 60);
        break;
    case 29:
        hideHairUnderHat = true;
        break;
    case 32:
        if (!helmet.worn) extra("zombie_16_hat.png", 1, 0, 61);
        break;
    case 33:
        if (!helmet.worn) extra("zombie_17_hat.png", 1, 0, 77);
        break;
    case 34:
        extra("zombie_18_head_bg.png", 0, 0, 0);
        if (!helmet.worn) extra("zombie_18_hat.png", 1, 0, 91);
        break;
    case 36:
        hatSprite = extra("zombie_20_hat_0.png", 1, 1, 52);
        break;
    case 44:
        if (!helmet.worn) extra("boss_3_headgear.png", -10, 0, 64);
        break;
    case 47:
        hair("boss_6_headgear.png", -1, 48);
        break;
    case 48:
        hair("boss_7_hair.png", -6, 48);
        break;
    case 49:
        hair("boss_8_hair.png", 6, 72);
        hideHairUnderHat = true;
        break;
    case 50:
        hair("boss_9_headgear.png", -1, 42);
        break;
    case 51:
        hair("boss_10_headgear.png", 7, 45);
        break;
    case 52:
        extra("boss_11_hat.png", 1, -10, 68);
        break;
    case 57:
        extra("boss_16_hat.png", 1, 0, 63);
        break;
    case 59:
        extra("boss_18_head_bg.png", 0, 0, 0);
        if (!helmet.worn) extra("boss_18_hat.png", 1, 0, 94);
        break;
    case 61:
        hatSprite = extra("boss_20_hat_0.png", 1, 2, 60);
        break;
    case 66: {
        auto straw = extra("zombie_p1_straw.png", -1, 22, 10);
        straw->setRotation(-20);
        break;
    }
    case 71:
        extra("boss_11_split_1_hat.png", 1, -4, 54);
        break;
    case 72:
        extra("boss_20_split_head_bg.png", 0, 0, 0);
        if (!helmet.worn) extra("boss_20_split_hat.png", 1, 0, 88);
        break;
    default:
        break;
    }

    headPosition = gx::Vec2(row.x, row.y);
    peekHeight = row.peekHeight;
    headScale = row.scale;

    if (helmet.worn) {
        const std::string image =
            (helmet.bossImage ? "boss_armor_" : "zombie_armor_") + std::to_string(armor) + "_helmet.png";
        hatSprite = extra(image.c_str(), 1, helmet.position.x, helmet.position.y);
        // Kind 27 with type 5 gets 0.75 times its head scale of 1, so 0.75. Kind 11 with type 2
        // gets just its head scale of 0.8.
        hatSprite->setScale(armor <= 4 ? headScale : helmet.baseScale * headScale);
        hatSprite->setRotation(helmet.rotation);
        if (helmet.pendingFrame) pendingHatFrame = helmet.pendingFrame;
    }

    // Peeking pieces are placed relative to the head, so headPosition must already be set. For
    // kind 41 the torso goes to -45 - 45 = -90, and for kind 70 the piece goes to 15 - 14 = 1.
    if (peeking) {
        if (kind == 41) {
            auto torso = extra("zombie_25_suit_torso.png", 1, 0, -45 - headPosition.y);
            torso->setAnchorPoint(gx::Vec2(0.5f, 39.0f / 116));
        } else if (kind == 70) {
            auto piece = extra("zombie_p5_peaking_head.png", 1, 0, 15 - headPosition.y);
            piece->setAnchorPoint(gx::Vec2(0.5f, 0));
        }
    }

    // Assembly: every face sprite in place of the normal head, all hidden.
    headSprite->setScale(headScale);
    const std::shared_ptr<gx::Sprite> others[] = {scaredHeadSprite, hurtHeadSprite, warLikeHeadSprite, dazedHeadSprite,
                                                  eatingFrame1,     eatingFrame2,   eatingFrame3,      flashFrame1,
                                                  flashFrame2,      flashFrame3,    stunnedFrame1,     stunnedFrame2,
                                                  laughingFrame1,   laughingFrame2};
    for (const auto& sprite : others) {
        // Skips the laughing frames of kinds that have none.
        if (!sprite) continue;
        sprite->setVisible(false);
        // All faces share the normal head's anchor and scale, so swapping which one is visible
        // does not make the head jump or change size.
        sprite->setAnchorPoint(headSprite->getAnchorPoint());
        sprite->setScale(headScale);
        addChild(sprite.get(), 0);
    }
    addChild(headSprite.get(), 0);
    headSprite->setVisible(false);
    if (hairSprite) {
        addChild(hairSprite.get(), 0);
        if (hatSprite && hideHairUnderHat) hairSprite->setVisible(false);
    }
    return true;
}

// Cancels this head's own actions with the given tag and leaves others running. The face timer and
// the frame step use separate tags, so endFace can drop a pending step on its own.
void ZombieHead::stopTagged(int tag) {
    if (gx::ActionManager* actions = getActionManager()) actions->removeAllActionsByTag(tag, this);
}

// Plays a face for a limited time over the lasting head. A repeat of the face already playing is
// ignored and does not extend its timer, while a different face cancels the old timer and frame
// step before it starts. FACE_DAZED has no case here and is shown through showHeadForFace alone.
void ZombieHead::makeFace(int requested) {
    if (requested == face) return;
    // The start sprite is shown at once, the frames are then stepped through at the given delay,
    // and the end sprite is the one endFace hides. It should therefore match the frame left
    // visible when the duration runs out.
    struct FaceRow {
        std::shared_ptr<gx::Sprite> start;
        std::vector<std::shared_ptr<gx::Sprite>> frames;
        float delay;
        float duration;
        std::shared_ptr<gx::Sprite> end;
    };
    FaceRow row;
    switch (requested) {
    case FACE_NORMAL:
        row = {headSprite, {}, 0.1f, 1.0f, headSprite};
        break;
    case FACE_WAR_LIKE_FLASH:
        row = {flashFrame1, {flashFrame1, flashFrame1, flashFrame2, flashFrame3}, 0.1f, 0.7f, flashFrame3};
        break;
    case FACE_EATING:
        // The first frame is listed twice because makeFaceAnimation drops the front entry
        // immediately. Frame 1 shows at 0 seconds, frame 2 at 0.15 and frame 3 at 0.3, which then
        // stays until the face ends at 0.7.
        row = {eatingFrame1, {eatingFrame1, eatingFrame1, eatingFrame2, eatingFrame3}, 0.15f, 0.7f, eatingFrame3};
        break;
    case FACE_SCARED:
        row = {scaredHeadSprite, {}, 0.1f, 1.0f, scaredHeadSprite};
        break;
    case FACE_WAR_LIKE:
        row = {warLikeHeadSprite, {}, 0.1f, 1.0f, warLikeHeadSprite};
        break;
    case FACE_HURT:
        row = {hurtHeadSprite, {}, 0.1f, 0.7f, hurtHeadSprite};
        break;
    case FACE_LAUGHING:
        // Heads without laughing frames laugh with the war-like head.
        if (laughingFrame1 && laughingFrame2) {
            row = {laughingFrame1, {}, 0.3f, 2.5f, laughingFrame2};
            for (int i = 0; i < 4; ++i) {
                row.frames.push_back(laughingFrame1);
                row.frames.push_back(laughingFrame2);
            }
        } else {
            row = {warLikeHeadSprite, {}, 0.1f, 2.5f, warLikeHeadSprite};
        }
        break;
    case FACE_STUNNED:
        row = {stunnedFrame2, {}, 1.0f, 6.0f, stunnedFrame2};
        for (int i = 0; i < 4; ++i) {
            row.frames.push_back(stunnedFrame1);
            row.frames.push_back(stunnedFrame2);
        }
        break;
    case FACE_TALKING_AGITATED:
        row = {hurtHeadSprite,
               {hurtHeadSprite, scaredHeadSprite, hurtHeadSprite, scaredHeadSprite},
               0.3f,
               1.0f,
               scaredHeadSprite};
        break;
    case FACE_TALKING:
        row = {eatingFrame1, {eatingFrame1, headSprite, eatingFrame2, headSprite}, 0.3f, 1.0f, headSprite};
        break;
    default:
        // No face of its own: the current head stays as it is.
        return;
    }
    if (!row.start) return; // a head not yet built has nothing to show

    face = requested;
    stopTagged(kFaceTimerTag);
    stopTagged(kFrameStepTag);
    frameDelay = 0.1f;
    facePlaying = true;
    // Every face is hidden, including whichever one currentHeadSprite points to, because an
    // interrupted animation may have left any of them visible.
    const std::shared_ptr<gx::Sprite> all[] = {hurtHeadSprite, warLikeHeadSprite, headSprite,     scaredHeadSprite,
                                               eatingFrame1,   eatingFrame2,      eatingFrame3,   flashFrame1,
                                               flashFrame2,    flashFrame3,       laughingFrame1, laughingFrame2,
                                               stunnedFrame1,  stunnedFrame2,     dazedHeadSprite};
    for (const auto& sprite : all)
        if (sprite) sprite->setVisible(false);

    // Must be set before makeFaceAnimation runs, since each step reads the delay from this member.
    frameDelay = row.delay;
    row.start->setVisible(true);
    if (!row.frames.empty()) makeFaceAnimation(row.frames);

    const std::shared_ptr<gx::Sprite> endSprite = row.end;
    gx::Sequence* timer = gx::Sequence::create(
        gx::DelayTime::create(row.duration), gx::CallFunc::create([this, endSprite] { endFace(endSprite); }), nullptr);
    timer->setTag(kFaceTimerTag);
    runAction(timer);
}

// The end sprite can be the lasting head itself, as with FACE_NORMAL, so hiding comes before
// showing; the reverse order would leave the head blank. If no lasting head was ever chosen,
// nothing is shown afterwards.
void ZombieHead::endFace(const std::shared_ptr<gx::Sprite>& endSprite) {
    if (endSprite) endSprite->setVisible(false);
    face = FACE_NORMAL;
    facePlaying = false;
    if (currentHeadSprite) currentHeadSprite->setVisible(true);
    // A step still waiting would otherwise reveal another frame on top of the restored head.
    stopTagged(kFrameStepTag);
}

// Takes the list by value and passes a shortened copy to the next step, so progress lives in the
// list itself and no index is kept. A list of four shows its second, third and fourth entries, and
// the call that finds one entry left stops the chain with that frame still visible.
void ZombieHead::makeFaceAnimation(std::vector<std::shared_ptr<gx::Sprite>> frames) {
    if (frames.size() < 2) return;
    frames.front()->setVisible(false);
    frames.erase(frames.begin());
    frames.front()->setVisible(true);
    gx::Sequence* step =
        gx::Sequence::create(gx::DelayTime::create(frameDelay),
                             gx::CallFunc::create([this, frames] { makeFaceAnimation(frames); }), nullptr);
    step->setTag(kFrameStepTag);
    runAction(step);
}

// Changes the lasting head. While a timed face is playing only the pointer moves, and endFace
// later shows the new head.
void ZombieHead::showHeadForFace(int requested) {
    if (requested == headFace) return;
    const std::shared_ptr<gx::Sprite> old = currentHeadSprite;
    std::shared_ptr<gx::Sprite> next = currentHeadSprite;
    switch (requested) {
    case FACE_NORMAL:
        next = headSprite;
        break;
    case FACE_SCARED:
        next = scaredHeadSprite;
        break;
    case FACE_WAR_LIKE:
        next = warLikeHeadSprite;
        break;
    case FACE_HURT:
        next = hurtHeadSprite;
        break;
    case FACE_DAZED:
        next = dazedHeadSprite;
        break;
    case FACE_LAUGHING:
        // Without laughing frames the current head stays, yet the request is still recorded in
        // headFace, so repeating it does nothing.
        if (laughingFrame1) next = laughingFrame1;
        break;
    case FACE_STUNNED:
        next = stunnedFrame1;
        break;
    default:
        break;
    }
    if (next) currentHeadSprite = next;
    if (!facePlaying) {
        // Hiding the old head first matters when old and new are the same sprite, because it then
        // ends up visible.
        if (old) old->setVisible(false);
        if (currentHeadSprite) currentHeadSprite->setVisible(true);
    }
    headFace = requested;
}

namespace {
// Only kinds 36 and 61 have a propeller hat; for other kinds null makes both propeller methods
// return without effect.
const char* propellerPrefix(int kind) {
    return kind == 61 ? "boss" : kind == 36 ? "zombie" : nullptr;
}
} // namespace

void ZombieHead::startPropeller() {
    const char* prefix = propellerPrefix(kind);
    if (!prefix || !hatSprite) return;
    // Clears loops from an earlier start, so calling this twice does not stack two spins and two
    // pulses.
    hatSprite->stopAllActions();
    std::vector<gx::SpriteFrame*> frames;
    for (int i = 1; i <= 3; ++i) {
        const std::string name = formatString("%s_20_hat_%d.png", prefix, i);
        if (gx::SpriteFrame* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
            frames.push_back(frame);
    }
    // Pictures missing from the cache were skipped above. With none found the hat does not spin,
    // but the pulse below still runs, growing to 1.1 and back every 0.2 seconds.
    if (!frames.empty())
        hatSprite->runAction(
            gx::RepeatForever::create(gx::Animate::create(gx::Animation::createWithSpriteFrames(frames, 0.1f))));
    hatSprite->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::ScaleTo::create(0.1f, 1.1f), gx::ScaleTo::create(0.1f, 1.0f), nullptr)));
}

void ZombieHead::stopPropeller() {
    const char* prefix = propellerPrefix(kind);
    if (!prefix || !hatSprite) return;
    hatSprite->stopAllActions();
    setSpriteFrameByName(hatSprite, formatString("%s_20_hat_0.png", prefix));
    // The pulse may have been cut off partway, for example at 1.05, so the scale has to be put
    // back by hand.
    hatSprite->setScale(1);
}

// Reveals hair that buildHead hid under a hat, stretching it from 0.3 of its height to full size
// with a slight overshoot. It does not look at the hat, so the caller decides when the hair may
// show.
void ZombieHead::popUpHair() {
    if (!hairSprite) return;
    hairSprite->setVisible(true);
    hairSprite->setScaleY(0.3f);
    hairSprite->runAction(gx::EaseBackOut::create(gx::ScaleTo::create(0.25f, 1.0f, 1.0f)));
}

void ZombieHead::applyPendingHatFrame() {
    if (pendingHatFrame.empty() || !hatSprite) return;
    setSpriteFrameByName(hatSprite, pendingHatFrame);
    // Clearing the name makes the swap happen once; further calls return at the check above.
    pendingHatFrame.clear();
}

// Detaches the children and then drops this object's own references, since each sprite is held in
// both places. Afterwards the face, hair and hat methods find null pointers and return early. A
// face timer or frame step still pending holds its own copies, which keep those sprites alive
// until that action is gone.
void ZombieHead::releaseParts() {
    removeAllChildrenWithCleanup(true);
    currentHeadSprite.reset();
    hairSprite.reset();
    for (auto* sprite : {&headSprite, &scaredHeadSprite, &hurtHeadSprite, &warLikeHeadSprite, &laughingFrame1,
                         &laughingFrame2, &stunnedFrame1, &stunnedFrame2, &eatingFrame1, &eatingFrame2, &eatingFrame3,
                         &dazedHeadSprite, &flashFrame1, &flashFrame2, &flashFrame3})
        sprite->reset();
    hatSprite.reset();
}
