#include "game/scenes/homeland/PlantWorker.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/math/AffineTransform.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameDataRecords.h"

#include <algorithm>
#include <cmath>

namespace {

// The legs' and feet's walking cycle shared by animations 2 to 4, as
// {part, frame, rotation}. Angles over 360 stand as stored: every turn takes
// the shorter way, so 446.99 acts as 86.99.
struct PartPose {
    int part;
    int frame;
    float rotation;
};

const PartPose kWalkCycle[] = {
    {6, 0, 446.99f},  {6, 2, 477.89f},  {6, 4, 490.25f},  {6, 6, 471.23f}, {6, 8, 450.03f}, {6, 10, 390.17f},
    {6, 13, 391.25f}, {6, 15, 424.08f}, {6, 16, 435.54f}, {7, 0, 1.85f},   {7, 2, -4.28f},  {7, 4, 15.98f},
    {7, 6, 57.22f},   {7, 8, 108.95f},  {7, 10, 136.79f}, {7, 13, 52.01f}, {7, 15, 12.28f}, {7, 16, 7.06f},
    {8, 0, 52.4f},    {8, 2, -6.1f},    {8, 4, 10.34f},   {8, 6, 32.58f},  {8, 8, 90.65f},  {8, 10, 96.98f},
    {8, 11, 94.72f},  {8, 13, 70.12f},  {8, 15, 82.86f},  {8, 16, 67.63f}, {9, 0, 120.61f}, {9, 2, 146.7f},
    {9, 4, 76.58f},   {9, 6, 39.53f},   {9, 8, -0.21f},   {9, 10, 1.71f},  {9, 11, 16.06f}, {9, 13, 71.62f},
    {9, 15, 99.83f},  {9, 16, 110.22f},
};

// The upper body of the three walks: head and body rock in step.
const PartPose kWalkUpperBody[] = {
    {0, 0, 2.32f}, {0, 4, 7.5f},  {0, 8, 2.37f}, {0, 12, 6.52f}, {0, 16, 3.07f},
    {1, 0, 0.0f},  {1, 4, 2.66f}, {1, 8, 0.0f},  {1, 12, 2.15f}, {1, 16, 0.37f},
};

std::vector<PlantZombieKeyframe> buildKeyframeTable() {
    std::vector<PlantZombieKeyframe> table;
    auto add = [&table](int animation, std::initializer_list<PartPose> poses) {
        for (const PartPose& p : poses) table.push_back({animation, p.part, p.frame, p.rotation});
    };
    auto addWalkCycle = [&table](int animation, bool forearmsRaised) {
        for (const PartPose& p : kWalkCycle) {
            float rotation = p.rotation;
            // The walk with raised forearms leans into frame 13 differently.
            if (forearmsRaised && p.frame == 13) {
                static const float kFrame13[4] = {391.14f, 60.2f, 73.68f, 63.57f};
                rotation = kFrame13[p.part - 6];
            }
            table.push_back({animation, p.part, p.frame, rotation});
        }
    };

    // 0: stand. The upper arms twitch twice.
    add(0, {{0, 0, 2.32f},   {0, 51, 2.32f},  {1, 0, 0},      {1, 51, 0},      {2, 0, 4.25f},   {2, 1, 4.25f},
            {2, 21, 4.25f},  {2, 22, 8.65f},  {2, 30, 8.65f}, {2, 31, 4.25f},  {2, 35, 4.25f},  {2, 36, 7.59f},
            {2, 44, 7.59f},  {2, 45, 4.25f},  {2, 51, 4.25f}, {3, 0, 0},       {3, 51, 0},      {4, 0, 16.96f},
            {4, 1, 9.47f},   {4, 8, 9.47f},   {4, 9, 16.96f}, {4, 35, 16.96f}, {4, 36, 10.13f}, {4, 44, 10.13f},
            {4, 45, 16.96f}, {4, 51, 16.96f}, {5, 0, 0},      {5, 51, 0},      {6, 0, 90},      {6, 51, 90},
            {7, 0, 0},       {7, 51, 0},      {8, 0, 90},     {8, 51, 90},     {9, 0, 0},       {9, 51, 0}});
    // 1: stand and nod.
    add(1, {{0, 0, 0.08f},  {0, 7, 0.08f},   {0, 8, 7.5f},    {0, 35, 7.5f},   {0, 37, 0.08f},  {0, 41, 0.08f},
            {1, 0, 0},      {1, 41, 0},      {2, 0, 7.76f},   {2, 13, 7.76f},  {2, 14, 9.84f},  {2, 31, 9.84f},
            {2, 32, 7.76f}, {2, 41, 7.76f},  {3, 0, -5.9f},   {4, 0, 17.46f},  {4, 13, 17.46f}, {4, 14, 15.3f},
            {4, 31, 15.3f}, {4, 32, 17.46f}, {4, 41, 17.46f}, {5, 0, -4.94f},  {6, 0, 96.77f},  {6, 41, 96.77f},
            {7, 0, -5.52f}, {7, 41, -5.52f}, {8, 0, 89.07f},  {8, 41, 89.07f}, {9, 0, 3.01f},   {9, 41, 3.01f}});
    // 2: walk.
    for (const PartPose& p : kWalkUpperBody) table.push_back({2, p.part, p.frame, p.rotation});
    add(2, {{2, 0, 4.25f},
            {2, 4, 9.44f},
            {2, 8, 4.3f},
            {2, 12, 8.45f},
            {2, 16, 5.01f},
            {3, 0, 0},
            {4, 0, 16.96f},
            {4, 4, 22.14f},
            {4, 8, 17.01f},
            {4, 12, 21.15f},
            {4, 16, 17.71f},
            {5, 0, 0}});
    addWalkCycle(2, false);
    // 3: walk with both upper arms raised forward.
    for (const PartPose& p : kWalkUpperBody) table.push_back({3, p.part, p.frame, p.rotation});
    add(3, {{2, 0, -47.24f},
            {2, 4, -40.09f},
            {2, 8, -47.24f},
            {2, 12, -40.09f},
            {2, 16, -47.24f},
            {3, 0, 0},
            {4, 0, -70.85f},
            {4, 4, -62.86f},
            {4, 8, -70.85f},
            {4, 12, -62.86f},
            {4, 16, -70.85f},
            {5, 0, 0}});
    addWalkCycle(3, false);
    // 4: walk with the forearms turned up.
    add(4, {{0, 0, 2.32f},  {0, 4, 7.65f},   {0, 8, 2.32f},   {0, 12, 7.65f},  {0, 16, 2.32f}, {1, 0, 0},
            {1, 4, 5.33f},  {1, 8, 0},       {1, 12, 5.33f},  {1, 16, 0},      {2, 0, 13.49f}, {2, 4, 18.43f},
            {2, 8, 13.49f}, {2, 12, 18.43f}, {2, 16, 13.49f}, {3, 0, -99.35f}, {4, 0, 44.46f}, {4, 4, 49.79f},
            {4, 8, 44.46f}, {4, 12, 49.79f}, {4, 16, 44.46f}, {5, 0, -83.46f}});
    addWalkCycle(4, true);
    return table;
}

const float kCycleSeconds[kPlantZombieAnimationCount] = {5.1f, 4.1f, 1.6f, 1.6f, 1.6f};

// The keyframes by animation and part; filled by the first worker's init.
std::vector<PlantZombieKeyframe> gKeyframeIndex[kPlantZombieAnimationCount][kPlantZombiePartCount];
bool gKeyframesIndexed = false;

// Beyond this distance from the parent's origin a walk turns inward.
constexpr float kWalkBand = 180.0f;
// Points covered by one walking cycle.
constexpr float kStepLength = 40.0f;

} // namespace

const std::vector<PlantZombieKeyframe>& PlantZombie::keyframeTable() {
    static const std::vector<PlantZombieKeyframe> table = buildKeyframeTable();
    return table;
}

void PlantZombie::indexKeyframes() {
    if (gKeyframesIndexed) return;
    for (const PlantZombieKeyframe& k : keyframeTable()) gKeyframeIndex[k.animation][k.part].push_back(k);
    gKeyframesIndexed = true;
}

const std::vector<PlantZombieKeyframe>& PlantZombie::keyframesFor(int animation, int part) {
    static const std::vector<PlantZombieKeyframe> none;
    if (animation < 0 || animation >= kPlantZombieAnimationCount || part < 0 || part >= kPlantZombiePartCount)
        return none;
    return gKeyframeIndex[animation][part];
}

float PlantZombie::cycleDuration(int animation) {
    return kCycleSeconds[std::clamp(animation, 0, kPlantZombieAnimationCount - 1)];
}

PlantZombie::PlantZombie(int zombieKind) : _zombieKind(zombieKind) {}

PlantZombie::~PlantZombie() = default;

std::shared_ptr<PlantZombie> PlantZombie::create(int zombieKind) {
    return qm_node_allocator<PlantZombie>::create(zombieKind);
}

gx::Sprite* PlantZombie::getPart(int slot) const {
    return slot >= 0 && slot < kPlantZombiePartCount ? _parts[slot].get() : nullptr;
}

bool PlantZombie::init() {
    if (!gx::Node::init()) return false;
    buildBody();
    indexKeyframes();
    measureReach();
    // Still at x = 0: a first walk keeps facing right.
    playAnimation(static_cast<int>(5 * randomUnit()));
    if (std::shared_ptr<gx::Sprite> shadow =
            QMUtils::createSpriteAtPosition("powerplant_base_shadow.png", gx::Vec2(0, -2))) {
        addChild(shadow.get(), -1);
        shadow->setScale(0.3f);
    }
    return true;
}

namespace {

// A part's angle at a frame of an animation: its keyframes joined the
// shorter way round, as the rotate-to actions turn it.
float rotationAt(const std::vector<PlantZombieKeyframe>& keys, float frame) {
    if (frame <= keys.front().frame) return keys.front().rotation;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (frame > keys[i].frame) continue;
        const float from = keys[i - 1].rotation;
        float turn = std::fmod(keys[i].rotation - from, 360.0f);
        if (turn > 180) turn -= 360;
        if (turn < -180) turn += 360;
        const float t = (frame - keys[i - 1].frame) / (keys[i].frame - keys[i - 1].frame);
        return from + turn * t;
    }
    return keys.back().rotation;
}

// How far the body pictures under `node` reach to the worker's left and
// right of its upright line, by the corners of the pictures.
void widen(const gx::Node* worker, const gx::Node* node, float& left, float& right) {
    for (gx::Node* child : node->getChildren()) {
        const auto* sprite = dynamic_cast<const gx::Sprite*>(child);
        if (!sprite) continue;
        const gx::AffineTransform toWorker = sprite->getNodeToParentAffineTransform(const_cast<gx::Node*>(worker));
        const gx::Size size = sprite->getContentSize();
        for (const gx::Vec2& corner :
             {gx::Vec2(0, 0), gx::Vec2(size.width, 0), gx::Vec2(0, size.height), gx::Vec2(size.width, size.height)}) {
            const float x = gx::PointApplyAffineTransform(corner, toWorker).x;
            left = std::max(left, -x);
            right = std::max(right, x);
        }
        widen(worker, sprite, left, right);
    }
}

} // namespace

void PlantZombie::measureReach() {
    // Every worker of a kind is dressed alike, so it reaches alike.
    static std::map<int, std::pair<float, float>> measured;
    if (auto known = measured.find(_zombieKind); known != measured.end()) {
        _back = known->second.first;
        _front = known->second.second;
        return;
    }
    using Pose = std::array<float, kPlantZombiePartCount>;
    Pose built{};
    for (int part = 0; part < kPlantZombiePartCount; ++part)
        if (_parts[part]) built[part] = _parts[part]->getRotation();
    // Facing right (as built): the front is to the right. A long arm or leg
    // turning through the level sweeps past its keyframes' reach between
    // them, so the poses are taken at keyframes and at quarters between;
    // and a new animation turns every part from wherever it is to its first
    // pose, so the figure is also taken part way through those turns.
    float back = 0, front = 0;
    auto take = [this, &back, &front](const Pose& pose) {
        for (int part = 0; part < kPlantZombiePartCount; ++part)
            if (_parts[part]) _parts[part]->setRotation(pose[part]);
        widen(this, this, back, front);
    };
    std::vector<Pose> keyPoses{built}, firstPoses;
    for (int animation = 0; animation < kPlantZombieAnimationCount; ++animation) {
        std::vector<int> frames;
        for (int part = 0; part < kPlantZombiePartCount; ++part)
            for (const PlantZombieKeyframe& k : gKeyframeIndex[animation][part]) frames.push_back(k.frame);
        std::sort(frames.begin(), frames.end());
        frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
        for (size_t i = 0; i < frames.size(); ++i) {
            const int steps = i + 1 < frames.size() ? 4 : 1;
            for (int step = 0; step < steps; ++step) {
                const float frame =
                    frames[i] + (steps > 1 ? step * static_cast<float>(frames[i + 1] - frames[i]) / steps : 0.0f);
                Pose pose = built;
                for (int part = 0; part < kPlantZombiePartCount; ++part) {
                    const std::vector<PlantZombieKeyframe>& keys = gKeyframeIndex[animation][part];
                    if (!keys.empty()) pose[part] = rotationAt(keys, frame);
                }
                take(pose);
                if (step == 0) keyPoses.push_back(pose);
                if (i == 0) firstPoses.push_back(pose);
            }
        }
    }
    for (const Pose& from : keyPoses)
        for (const Pose& to : firstPoses)
            for (int eighth = 1; eighth < 8; ++eighth) {
                Pose pose = from;
                for (int part = 0; part < kPlantZombiePartCount; ++part) {
                    float turn = std::fmod(to[part] - from[part], 360.0f);
                    if (turn > 180) turn -= 360;
                    if (turn < -180) turn += 360;
                    pose[part] = from[part] + turn * eighth / 8.0f;
                }
                take(pose);
            }
    take(built);
    _front = front;
    _back = back;
    measured[_zombieKind] = {back, front};
}

void PlantZombie::playAnimation(int animation) {
    animation = std::clamp(animation, 0, kPlantZombieAnimationCount - 1);
    _animation = animation;
    if (animation >= kPlantZombieWalk) {
        const float x = getPositionX();
        const int inward = x < -kWalkBand ? 1 : x > kWalkBand ? -1 : _direction;
        // Turning round on the spot brings the front to the other side:
        // with another worker too close there, the worker rests instead.
        if (inward != _direction && !isClear(x, x, inward)) {
            animation = kPlantZombieStand;
            _animation = animation;
        } else {
            _direction = inward;
        }
    }
    for (int part = 0; part < kPlantZombiePartCount; ++part) {
        gx::Sprite* sprite = _parts[part].get();
        const std::vector<PlantZombieKeyframe>& keys = gKeyframeIndex[animation][part];
        if (!sprite || keys.empty()) continue;
        sprite->stopAllActions();
        sprite->runAction(gx::RotateTo::create(0.1f, keys.front().rotation));
    }
    setScaleX(_direction * _crowdScale);
    stopAllActions();
    // Turning on the spot, the worker keeps only the point it stands on.
    holdSpan(getPositionX(), getPositionX());
    runAction(gx::Sequence::create(gx::DelayTime::create(0.1f), gx::CallFunc::create([this] { startAnimationLoops(); }),
                                   nullptr));
}

void PlantZombie::setCrowdScale(float scale) {
    _crowdScale = scale;
    setScaleX(_direction * scale);
    setScaleY(scale);
}

void PlantZombie::moveTo(const gx::Vec2& place) {
    setPosition(place);
    holdSpan(place.x, place.x);
    // A step under way would go on from the new place unchecked.
    if (_animation >= kPlantZombieWalk) playAnimation(_animation);
}

void PlantZombie::holdSpan(float fromX, float toX) {
    _spanFrom = std::min(fromX, toX) - reachLeft(_direction);
    _spanTo = std::max(fromX, toX) + reachRight(_direction);
}

bool PlantZombie::bandAllows(int direction) const {
    const float x = getPositionX();
    return !((x < -kWalkBand && direction < 0) || (x > kWalkBand && direction > 0));
}

bool PlantZombie::isClear(float fromX, float toX, int facing) const {
    if (!getParent()) return true;
    const float from = std::min(fromX, toX) - reachLeft(facing), to = std::max(fromX, toX) + reachRight(facing);
    for (gx::Node* child : getParent()->getChildren()) {
        const auto* other = dynamic_cast<const PlantZombie*>(child);
        if (!other || other == this) continue;
        // Neighbours placed by the row stand exactly the gap apart, give or
        // take the rounding of their places.
        if (std::max(other->_spanFrom - to, from - other->_spanTo) < PlantWorkerRow::kWorkerGap - 0.01f) return false;
    }
    return true;
}

bool PlantZombie::stepIsClear(int direction) const {
    const float x = getPositionX();
    return isClear(x, x + kStepLength * direction, direction);
}

bool PlantZombie::clearTheWayAhead() {
    if (stepIsClear(_direction)) {
        const float x = getPositionX();
        holdSpan(x, x + kStepLength * _direction);
        return true;
    }
    // Another worker stands or walks ahead: the other way if it is free
    // and within the band, else a rest where it stands.
    if (bandAllows(-_direction) && stepIsClear(-_direction)) {
        _direction = -_direction;
        playAnimation(_animation);
    } else {
        playAnimation(kPlantZombieStand);
    }
    return false;
}

void PlantZombie::startAnimationLoops() {
    if (_animation >= kPlantZombieWalk && !clearTheWayAhead()) return;
    for (int part = 0; part < kPlantZombiePartCount; ++part) {
        gx::Sprite* sprite = _parts[part].get();
        const std::vector<PlantZombieKeyframe>& keys = gKeyframeIndex[_animation][part];
        // One or two keyframes hold one angle: the first turn reached it.
        if (!sprite || keys.size() < 3) continue;
        std::vector<gx::FiniteTimeAction*> turns;
        for (size_t i = 1; i < keys.size(); ++i)
            turns.push_back(gx::RotateTo::create((keys[i].frame - keys[i - 1].frame) * 0.1f, keys[i].rotation));
        sprite->stopAllActions();
        sprite->runAction(gx::RepeatForever::create(gx::Sequence::create(turns)));
    }
    stopAllActions();
    const float cycle = cycleDuration(_animation);
    if (_animation <= kPlantZombieNod) {
        runAction(gx::RepeatForever::create(gx::Sequence::create(
            gx::DelayTime::create(cycle), gx::CallFunc::create([this] { onIdleCycleDone(); }), nullptr)));
    } else {
        walkOneStep();
    }
}

void PlantZombie::walkOneStep() {
    // One step at a time, the next started only once this one's end has
    // looked ahead: a repeating step would carry the frame's time left over
    // into a new step after the look, and so walk a little into a
    // neighbour's room even when the worker had just stopped for him.
    runAction(gx::Sequence::create(gx::MoveBy::create(cycleDuration(_animation), gx::Vec2(kStepLength * _direction, 0)),
                                   gx::CallFunc::create([this] { onWalkStepDone(); }), nullptr));
}

void PlantZombie::onIdleCycleDone() {
    if (randomUnit() < 0.2f) playAnimation(static_cast<int>(5 * randomUnit()));
}

void PlantZombie::onWalkStepDone() {
    const float x = getPositionX();
    const bool outward = (x < -kWalkBand && _direction == -1) || (x > kWalkBand && _direction == 1);
    const float chance = outward ? 2.0f : 0.2f;
    if (randomUnit() >= chance) {
        // The walk goes on with its next step, if the way is free.
        if (clearTheWayAhead()) walkOneStep();
        return;
    }
    const float s = randomUnit();
    if (s < 0.3f)
        playAnimation(kPlantZombieStand);
    else if (s < 0.6f)
        playAnimation(kPlantZombieNod);
    else
        playAnimation(_animation);
}

void PlantWorkerRow::update(gx::Node* root, const std::vector<std::shared_ptr<StoredZombiesDataObject>>& zombies) {
    std::map<int, std::shared_ptr<PlantZombie>> previous;
    previous.swap(_workers);
    // The workers that stand, in row order, each at its place; the places
    // follow from their reaches, so they are set once the row is known.
    std::vector<PlantZombie*> row;
    std::vector<bool> kept;
    for (const auto& zombie : zombies) {
        // A zombie listed twice stands once.
        if (!zombie || _workers.count(zombie->number)) continue;
        auto old = previous.find(zombie->number);
        if (old != previous.end()) {
            _workers[zombie->number] = old->second;
            row.push_back(old->second.get());
            kept.push_back(true);
            previous.erase(old);
            continue;
        }
        // Without a room nobody new is shown.
        if (!root) continue;
        std::shared_ptr<PlantZombie> worker = PlantZombie::create(zombie->type);
        if (!worker) {
            gx::logAt(gx::LogLevel::Warning, "plant worker: no worker for zombie kind %d", zombie->type);
            continue;
        }
        root->addChild(worker.get(), kWorkerZ);
        worker->setTag(zombie->number);
        _workers[zombie->number] = worker;
        row.push_back(worker.get());
        kept.push_back(false);
    }
    for (auto& [id, worker] : previous)
        if (worker) worker->removeFromParentAndCleanup(true);
    // A row longer than from -300 to 300 is drawn smaller until it fits
    // (or reaches the smallest size); one longer still is centred in the
    // room, so that it ends as far from the room's middle on both sides.
    std::vector<float> xs(row.size(), firstPosition().x);
    const auto layOut = [&] {
        for (size_t i = 1; i < row.size(); ++i)
            xs[i] = xs[i - 1] + row[i - 1]->getRightReach() + row[i]->getLeftReach() + kWorkerGap;
    };
    for (PlantZombie* worker : row) worker->setCrowdScale(1);
    layOut();
    const float fullLength = row.empty() ? 0.0f : xs.back() - xs.front();
    // Crowded when the file, its two outer figures' reaches too, is longer
    // than the row: spread out, the outer figures would stand past its ends.
    const bool crowded =
        !row.empty() && fullLength + row.front()->getLeftReach() + row.back()->getRightReach() > 2 * kRowHalfWidth;
    float shift = row.empty() ? 0.0f : std::min(0.0f, -(xs.front() + xs.back()) / 2);
    if (crowded) {
        // The gaps keep their size: only the figures shrink, until the
        // whole crew, its two outer figures' reaches too, spans no more than
        // the row; it then stands in the room's middle.
        const float gaps = kWorkerGap * static_cast<float>(row.size() - 1);
        const float figures = fullLength - gaps + row.front()->getLeftReach() + row.back()->getRightReach();
        const float scale = std::clamp((2 * kRowHalfWidth - gaps) / std::max(figures, 1.0f), kSmallestCrowdScale, 1.0f);
        for (PlantZombie* worker : row) worker->setCrowdScale(scale);
        layOut();
        const float from = xs.front() - row.front()->getLeftReach(), to = xs.back() + row.back()->getRightReach();
        shift = -(from + to) / 2;
    }
    // A shorter row spreads over the room instead of bunching at its left
    // end: the room it leaves goes to the gaps between neighbours and to its
    // two ends in random shares (an end's share half a gap's), so that the
    // crew stands about the floor, never closer than the gap.
    const float spare = row.empty() ? 0.0f : 2 * kRowHalfWidth - (xs.back() - xs.front());
    if (!crowded && row.size() > 1 && spare > 0) {
        std::vector<float> shares(row.size() + 1);
        float total = 0;
        for (size_t i = 0; i < shares.size(); ++i) {
            const bool end = i == 0 || i + 1 == shares.size();
            shares[i] = (end ? 0.5f : 1.0f) * (0.4f + randomUnit());
            total += shares[i];
        }
        float widened = 0;
        for (size_t i = 1; i < row.size(); ++i) {
            widened += spare * shares[i] / total;
            xs[i] += widened;
        }
        shift = spare * shares.front() / total;
    }
    // Everyone stands at the new place before anyone's walk looks ahead.
    for (size_t i = 0; i < row.size(); ++i) {
        const bool back = crowded && i % 2 == 1;
        row[i]->setPosition(gx::Vec2(xs[i] + shift, firstPosition().y + (back ? kBackStep : 0.0f)));
        row[i]->setLocalZOrder(back ? kWorkerZ - 1 : kWorkerZ);
        row[i]->holdSpan(xs[i] + shift, xs[i] + shift);
    }
    for (size_t i = 0; i < row.size(); ++i)
        if (kept[i]) row[i]->moveTo(row[i]->getPosition());
}

PlantZombie* PlantWorkerRow::workerFor(int zombieId) const {
    auto it = _workers.find(zombieId);
    return it == _workers.end() ? nullptr : it->second.get();
}
