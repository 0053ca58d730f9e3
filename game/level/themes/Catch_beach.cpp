// The beach level itself: its creation and element pools, and the forest
// borders at its ends.

#include "game/level/themes/Catch_beach.h"

namespace {

void fill(std::vector<int>& pool, int from, int to) {
    pool.clear();
    for (int id = from; id <= to; ++id) pool.push_back(id);
}

} // namespace

std::shared_ptr<Catch_beach> Catch_beach::create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder) {
    return createLevel<Catch_beach>(world, holder);
}

Catch_beach::~Catch_beach() {
    // Swaying islands, palms and the sailing ship keep their nodes in the
    // action manager until cleaned up; a level dropped without being removed
    // from a parent must not leave them behind.
    gx::Node::cleanup();
    _castawayShip.reset();
    _debugBackgroundNode.reset();
}

bool Catch_beach::init() {
    if (!CatchLevel::init()) return false;
    fill(_sizeOnePool, 2, 9);
    fill(_sizeTwoPool, 12, 19);
    fill(_sizeThreePool, 22, 26);
    fill(_sizeFourPool, 29, 32);
    _sizeThreeBossPool = {22, 23, 26};
    _sizeFourBossPool = {29};
    return true;
}

void Catch_beach::levelTick(float dt) {
    CatchLevel::levelTick(dt);
}

const theme::BorderLook& Catch_beach::borderLook() const {
    static const theme::BorderLook kLook = [] {
        theme::BorderLook look;
        look.forestFrame = "beach_border_forest.png";
        look.outside = 2;
        look.below = 40;
        look.bushes = {{"beach_border_bush_1.png", 30}, {"beach_border_bush_2.png", 110}};
        look.bushRaise = 30;
        look.areaWidth = 80;
        look.areaHeight = 60;
        look.areaBottom = -40;
        return look;
    }();
    return kLook;
}
