// The city's roof elements: vents with turning fans, potted plants whose
// bushes hide actors, boxes, chimneys with a slope piece for the roof's
// angle, a windmill and a water tank, each snapped to the roof line and
// (except chimneys) tilted with it; the flying obstacles with their ship
// lines and the crane behind the hanging container; and the obstacle size
// classes that turn into random elements.

#include "game/level/themes/Catch_city.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/GameUtils.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/CustomObstacle.h"
#include "game/world/level/LevelItemBush.h"
#include "game/level/themes/ThemeParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One collision polygon of an element. The points are measured from the element's centre, the
// point where its picture is anchored, so a polygon drawn for one frame fits only that frame's
// size and anchor.
struct Shape {
    int material;
    std::vector<gx::Vec2> points;
};

// One row of the catalogue. The centre of the element ends up sampleOffset to the right of the
// requested x and height above the roof found there. followsAngle tilts the picture only; the
// polygons are kept upright by the id test for chimneys in addGameElementWithId, so the two must
// agree or picture and collision drift apart.
struct Element {
    int id;
    const char* frame;
    float sampleOffset;
    float height;
    bool followsAngle;
    std::vector<Shape> shapes;
};

// These are the same material numbers the ground passes to addPointsShape: 3 for brick and 4 for
// metal. Catch_city has a kMetal of its own, a surface kind, which hides this one inside its
// methods; the catalogue is a free function and so gets the 4.
constexpr int kWood = 2;
constexpr int kStone = 3;
constexpr int kMetal = 4;

// Chimney bodies rise from below the roof; their caps sit on top.
std::vector<Shape> chimney(int bodyMaterial, int capMaterial, float bottom, float top) {
    // With bottom -113 and top 10 the body ends at 10 while the cap runs from 6 to 26 with its
    // peak at 30. The overlap of 4 leaves no slit between the two polygons.
    return {{bodyMaterial, {gx::Vec2(-33, bottom), gx::Vec2(34, bottom), gx::Vec2(34, top), gx::Vec2(-33, top)}},
            {capMaterial,
             {gx::Vec2(-37, top - 4), gx::Vec2(36, top - 4), gx::Vec2(36, top + 16), gx::Vec2(0, top + 20),
              gx::Vec2(-37, top + 16)}}};
}

// Built on the first call and not changed afterwards, which keeps the pointers findElement hands
// out valid.
const std::vector<Element>& catalogue() {
    static const std::vector<Element> kElements = {
        {2,
         "city_game_air_went.png",
         60,
         35,
         true,
         {{kMetal,
           {gx::Vec2(49, -50), gx::Vec2(49, 4), gx::Vec2(39, 15), gx::Vec2(-42, 15), gx::Vec2(-53, 5),
            gx::Vec2(-53, -50)}},
          {kMetal, {gx::Vec2(36, -3), gx::Vec2(26, 30), gx::Vec2(-26, 30), gx::Vec2(-36, -3)}}}},
        {3,
         "city_game_air_went_2.png",
         48,
         42,
         true,
         {{kMetal,
           {gx::Vec2(-32, -48), gx::Vec2(31, -48), gx::Vec2(31, 30), gx::Vec2(20, 40), gx::Vec2(-21, 40),
            gx::Vec2(-32, 30)}}}},
        {4,
         "city_game_plant_1_base.png",
         46,
         32,
         true,
         {{kStone, {gx::Vec2(-20, -40), gx::Vec2(21, -40), gx::Vec2(21, -19), gx::Vec2(-20, -19)}},
          {kWood, {gx::Vec2(-19, -27), gx::Vec2(23, -27), gx::Vec2(18, 20), gx::Vec2(2, 28), gx::Vec2(-15, 20)}}}},
        {5,
         "city_game_plant_2_base.png",
         30,
         32,
         true,
         {{kStone, {gx::Vec2(-20, -40), gx::Vec2(21, -40), gx::Vec2(21, -19), gx::Vec2(-20, -19)}},
          {kWood, {gx::Vec2(-19, -27), gx::Vec2(23, -27), gx::Vec2(18, 20), gx::Vec2(2, 28), gx::Vec2(-15, 20)}}}},
        {6,
         "city_game_wooden_box_1.png",
         38,
         34,
         true,
         {{kWood, {gx::Vec2(-33, -49), gx::Vec2(31, -49), gx::Vec2(31, 32), gx::Vec2(-32, 32)}}}},
        {7,
         "city_game_wooden_box_2.png",
         38,
         34,
         true,
         {{kWood, {gx::Vec2(-31, -49), gx::Vec2(28, -49), gx::Vec2(28, 33), gx::Vec2(-31, 33)}}}},
        {8, "city_game_chimney_1_base.png", 38, 34, false, chimney(kMetal, kMetal, -113, 10)},
        {9, "city_game_chimney_2_base.png", 38, 34, false, chimney(kStone, kMetal, -105, 20)},
        {10, "city_game_chimney_3_base.png", 38, 34, false, chimney(kStone, kMetal, -99, 28)},
        {11, "city_game_chimney_4_base.png", 38, 37, false, chimney(kStone, kStone, -110, 24)},
        {18,
         "city_game_detail_obstacle_windmill.png",
         70,
         98,
         true,
         {{kWood, {gx::Vec2(-28, 41), gx::Vec2(34, 41), gx::Vec2(30, 93), gx::Vec2(-24, 93)}}}},
        {19,
         "city_game_detail_obstacle_watertank.png",
         60,
         98,
         true,
         {{kMetal, {gx::Vec2(-32, 44), gx::Vec2(38, 44), gx::Vec2(38, 105), gx::Vec2(3, 115), gx::Vec2(-32, 105)}}}},
    };
    return kElements;
}

// Returns null for an id without a row, such as 13 to 16, 27 and 28; the caller then puts an empty
// element there.
const Element* findElement(int id) {
    for (const auto& element : catalogue())
        if (element.id == id) return &element;
    return nullptr;
}

// The slope piece under a chimney for the roof's angle.
int chimneySlopePiece(float angle) {
    // The sign is dropped because it picks the side the chimney faces, not the piece. A ramp 80
    // high and 400 wide slopes about 9 degrees and gets piece 1; one 80 high and 160 wide slopes
    // about 27 and gets piece 4.
    const float a = std::fabs(angle);
    if (a < 8) return 0;
    if (a < 12) return 1;
    if (a < 15) return 2;
    if (a < 20) return 3;
    if (a < 28) return 4;
    return 5;
}

} // namespace

// Flying obstacles leave early, at the given position and without using mirrored. Every other id
// is built in two holders, container among the level objects and front in the foreground, which
// must end in the same pose.
void Catch_city::addGameElementWithId(int id, const gx::Vec2& position, bool mirrored) {
    const float x = position.x;
    const float y = position.y;
    if (id >= 22 && id <= 25) {
        // Indexed by id - 22, so 22 is kind 1 and 23 is kind 0; kLines below is indexed the same
        // way and has to keep the same order.
        static const int kKinds[] = {1, 0, 2, 3};
        auto obstacle = CustomObstacle::create(_world, kKinds[id - 22], position, _levelObjectsNode);
        theme::addTo(_levelObjectsNode, obstacle);
        struct Lines {
            float half1, y1, half2, y2;
        };
        // Half widths and heights around the position. For id 23 the first line spans x - 200 to x
        // + 200 at y + 390 and the second x - 250 to x + 250 at y + 400.
        static const Lines kLines[] = {
            {125, 290, 150, 300}, {200, 390, 250, 400}, {175, 290, 175, 300}, {180, 390, 180, 400}};
        const Lines& l = kLines[id - 22];
        addAreaForShipToAvoid(gx::Vec2(x - l.half1, y + l.y1), gx::Vec2(x + l.half1, y + l.y1), true);
        addAreaForShipToAvoid(gx::Vec2(x - l.half2, y + l.y2), gx::Vec2(x + l.half2, y + l.y2), false);
        // The crane lands up to 200 to either side of the container: a random 0.25 puts it 100 to
        // the left.
        if (id == 25) addCrane(x + 200 * (2 * randomUnit() - 1));
        return;
    }
    const Element* element = findElement(id);
    static const Element kNothing = {0, "city_bg_empty.png", 0, 0, true, {}};
    // Ids 12, 17, 20, 21 and 26 have no row either and pass without a warning, so a mistyped id in
    // that range shows up only as a missing element.
    if (!element) {
        // Ids up to 28 are empty elements the size classes use on purpose.
        if (id < 2 || id > 28) gx::logAt(gx::LogLevel::Warning, "city: no game element %d", id);
        element = &kNothing;
    }
    auto container = theme::holderSprite("city_bg_empty.png");
    auto front = theme::holderSprite("city_bg_empty.png");
    const float X = x + element->sampleOffset;
    const gx::Vec2 ground = groundPointAtX(gx::Vec2(X, y));
    // Despite its name, groundKindAtX answers the roof's angle, and 0 where no ground segment
    // covers X.
    const float a = groundKindAtX(gx::Vec2(X, y));
    const bool chimneyElement = id >= 8 && id <= 11;
    // The slope decides a chimney's side and overrides the caller's choice. This has to happen
    // before the polygons and the picture read mirrored.
    if (chimneyElement) mirrored = a > 0;

    // Parts.
    std::shared_ptr<gx::Sprite> bush;
    switch (id) {
    case 2: {
        auto fan = theme::frameSprite("city_game_air_went_propel.png", gx::Vec2(1, -8), gx::Vec2(0.5f, 0.5f));
        // A turn takes from 1 to 5 seconds, so neighbouring fans don't spin in step.
        if (fan) fan->runAction(gx::RepeatForever::create(gx::RotateBy::create(1 + 4 * randomUnit(), 360)));
        theme::addTo(container, fan, 1);
        theme::addTo(container,
                     theme::frameSprite("city_game_air_went_front.png", gx::Vec2(0, 0), gx::Vec2(0.5f, 0.5f)), 1);
        break;
    }
    case 4:
    case 5:
        // Kept beyond the switch because the bush item made further down works on this same
        // sprite.
        bush = theme::frameSprite(id == 4 ? "city_game_plant_1_bush.png" : "city_game_plant_2_bush.png",
                                  gx::Vec2(0, -13), gx::Vec2(0.5f, 0.35f));
        theme::addTo(container, bush, 1);
        break;
    case 18: {
        theme::addTo(front, theme::frameSprite("city_game_detail_obstacle_windmill_front.png", gx::Vec2(0, 0),
                                               gx::Vec2(0.5f, 0.5f)));
        auto blades =
            theme::frameSprite("city_game_detail_obstacle_windmill_propel.png", gx::Vec2(5, 66), gx::Vec2(0.5f, 0.5f));
        if (blades) blades->runAction(gx::RepeatForever::create(gx::RotateBy::create(4, 360)));
        theme::addTo(front, blades);
        break;
    }
    case 19:
        theme::addTo(front, theme::frameSprite("city_game_detail_obstacle_watertank_front.png", gx::Vec2(0, 0),
                                               gx::Vec2(0.5f, 0.5f)));
        break;
    default:
        break;
    }

    // Polygons on the element's centre, turned with the roof (chimneys stay
    // upright and face the slope).
    const gx::Vec2 offset(element->sampleOffset, ground.y - y + element->height);
    // The offset takes y off again because position already holds it. A vent asked for at (1000,
    // 80) over a roof at 160 gets the offset (60, 115), so its polygons centre on (1060, 195),
    // exactly where the container is placed below.
    for (const Shape& shape : element->shapes)
        theme::addPointsShape(*this, shape.points, shape.material, position, offset, mirrored, true,
                              chimneyElement ? 0.0f : a);

    if (bush) {
        auto item = LevelItemBush::create(bush, nullptr);
        const float w = id == 4 ? 70.0f : 60.0f;
        const float d = id == 4 ? 70.0f : 80.0f;
        if (item) {
            item->_responseFactor = 0.7f;
            // The area is centred on the plant: id 4 at (500, 80) has X 546 and covers 70 by 70
            // from (511, 77).
            addActionAreaBush(gx::Rect(X - w / 2, y + element->height - d / 2, w, d), item);
        }
    }
    if (chimneyElement) {
        // Ids 8 to 11 become pictures 1 to 4, so id 10 on an 18 degree roof asks for
        // city_game_chimney_3_angle_3.png.
        const std::string piece =
            "city_game_chimney_" + std::to_string(id - 7) + "_angle_" + std::to_string(chimneySlopePiece(a)) + ".png";
        theme::addTo(container, theme::frameSprite(piece, gx::Vec2(0, 0), gx::Vec2(0.5f, 0.5f)));
    }
    // The solid parts of these two hang high: the windmill's starts 98 + 41 = 139 over the roof
    // and the tank's 98 + 44 = 142, with no polygon beneath them.
    if (id == 18 || id == 19) {
        addAreaForShipToAvoid(gx::Vec2(x, y + 140), gx::Vec2(x + 150, y + 140), true);
        addAreaForShipToAvoid(gx::Vec2(x, y + 150), gx::Vec2(x + 150, y + 150), false);
    }

    theme::addTo(container, theme::frameSprite(element->frame, gx::Vec2(0, 0), gx::Vec2(0.5f, 0.5f)));
    theme::addTo(_levelObjectsNode, container);
    // groundPointAtX looks only at x, so the added height changes nothing and this is the roof
    // point the polygons were built on.
    const gx::Vec2 roof = groundPointAtX(gx::Vec2(X, y + element->height));
    const float roofAngle = groundKindAtX(roof);
    container->setPosition(gx::Vec2(roof.x, roof.y + element->height));
    if (mirrored) container->setScaleX(-1);
    if (element->followsAngle) container->setRotation(roofAngle);
    if (auto holder = FrontGraphicsHolder::getInstance()) holder->addLevelForegroundChild(front, 1);
    // Copied only once the container has its final position, mirroring and tilt; done earlier, the
    // blades and front pictures would come away from their base.
    front->setPosition(container->getPosition());
    front->setScaleX(container->getScaleX());
    front->setRotation(container->getRotation());
}

void Catch_city::addCrane(float levelX) {
    const float S = _screenSize.width;
    if (S <= 0 || !_middleLayer) return;
    // A screen width of level moves the crane 560 along the middle layer. With S at 800, a levelX
    // of 1600 gives 2.5 * 560 - 200 = 1200.
    const float bx = (levelX / S + 0.5f) * 560 - S / 4;
    // The mast stops where the roofs' framing still shows its top, so the
    // jib on it is in the picture: a mast rising past the screen's top with
    // nothing on it reads as a stray pole. The camera frames the roofs near
    // the crane, so its top stands a fixed height over the roof there.
    const float roof = groundPointAtX(gx::Vec2(levelX, 0)).y;
    // This is mastTop's formula, 102 * pieces - 251, solved for pieces. Rounding leaves the top at
    // most 51 from the wanted height, except where the clamp holds it between 157 (4 pieces) and
    // 1177 (14 pieces).
    const int pieces = std::clamp(static_cast<int>(std::lround((roof + kCraneTopOverRoof + 251) / 102)), 4, 14);
    for (int i = 0; i < pieces; ++i)
        theme::addTo(_middleLayer,
                     theme::frameSprite("city_crane_piece.png", gx::Vec2(bx, 102.0f * i - 200), gx::Vec2(0.5f, 0.5f)));
    // the crane's top on the last piece, the mast's axis three quarters
    // across it
    const float mastTop = 102.0f * static_cast<float>(pieces) - 200 - 51;
    theme::addTo(_middleLayer, theme::frameSprite("city_crane_top.png", gx::Vec2(bx, mastTop), gx::Vec2(0.75f, 0)));
}

// Turns a size class into an element id, then shifts it at random within extraWidth. Classes 2 to
// 5 choose ids without a catalogue row, so they add no picture or polygon of their own.
void Catch_city::addObstacleWithSize(int sizeClass, const gx::Vec2& position, float extraWidth) {
    CatchLevel::addObstacleWithSize(sizeClass, position, extraWidth);
    gx::Vec2 at = position;
    int id = 0;
    switch (sizeClass) {
    case 6:
        id = static_cast<int>(randomIntBetween(22, 25));
        break;
    case 7:
        id = static_cast<int>(randomIntBetween(18, 19));
        break;
    case 8:
        id = 23;
        break;
    case 2:
        id = static_cast<int>(randomIntBetween(13, 14));
        break;
    case 3:
        id = static_cast<int>(randomIntBetween(15, 16));
        break;
    case 4:
        id = static_cast<int>(randomIntBetween(27, 28));
        break;
    case 5:
        id = static_cast<int>(randomIntBetween(27, 28));
        // Moved before the random shift, so extraWidth counts from the new place.
        at.x += 200;
        break;
    default:
        // Any class not named above lands here, and each id from 2 to 11 has a catalogue row.
        id = static_cast<int>(randomIntBetween(2, 11));
        break;
    }
    const bool mirrored = randomUnit() < 0.5f;
    // Rounded to a whole number: a random 0.374 with an extraWidth of 100 moves the element 37 to
    // the right.
    const float x = at.x + theme::nearest(randomUnit() * extraWidth);
    addGameElementWithId(id, gx::Vec2(x, at.y), mirrored);
}
