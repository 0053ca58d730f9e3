#pragma once

// Zombies in the actors' test world: made through `Zombie::create` from a
// gameplay record, a target actor to notice, the zombies' events recorded
// by name, and frames that advance the game frame counter, step the world
// and run the zombies' updates.

#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "game/world/actors/ActorWorldFixture.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/DebugVariables.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <map>
#include <string>
#include <vector>

namespace gx::test {

class ZombieFixture : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        _debugBefore = *DebugVariables::getInstance();
        GameState::getInstance()->frameCounter = 1;
        driver = std::make_unique<LevelFrameDriver>(world.get());
        driver->level = level;
    }

    void TearDown() override {
        _listeners.clear();
        zombies.clear();
        driver.reset();
        *DebugVariables::getInstance() = _debugBefore;
        ActorWorldFixture::TearDown();
    }

    // A zombie of the gameplay kind standing on the ground at x (level
    // `grade` 1..6 fixed so that no level is drawn).
    std::shared_ptr<Zombie> makeZombie(int kind, float x, int grade = 3) {
        auto record = ZombieInfoForGameplay::create(kind);
        record->grade = grade;
        return makeZombie(record, x);
    }

    std::shared_ptr<Zombie> makeZombie(const std::shared_ptr<ZombieInfoForGameplay>& record, float x) {
        auto zombie = Zombie::create(world.get(), Vec2(x, 30), record);
        if (!zombie) return nullptr;
        level->addChild(zombie.get());
        keep.push_back(zombie);
        zombies.push_back(zombie);
        driver->actors.push_back(zombie);
        for (const char* word : {"GOT_SCARED", "WAR_LIKE", "BACK_TO_NORMAL", "MADE_NOISE", "BOSS_GET_HIT", "BOSS_SPLIT",
                                 "BOSS_VIEW", "EVENT_SWITCH_CONTAINER"})
            listen(word + std::to_string(zombie->_actorId), word);
        return zombie;
    }

    // Records every post of the event under `label`.
    void listen(const std::string& name, const std::string& label) {
        _listeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(name, [this, label](EventCustom* e) {
            events.push_back(label);
            payloads[label].push_back(e->getUserData());
        }));
    }

    int count(const std::string& label) const {
        int n = 0;
        for (const auto& e : events)
            if (e == label) ++n;
        return n;
    }

    int soundCount(const std::string& name) const {
        int n = 0;
        for (const auto& p : played)
            if (p == name) ++n;
        return n;
    }

    // A target for the zombies: a dummy-kind zombie standing at x.
    std::shared_ptr<Zombie> makeTarget(float x) {
        auto target = Zombie::create(world.get(), Vec2(x, 30), ZombieInfoForGameplay::create(0));
        level->addChild(target.get());
        keep.push_back(target);
        driver->actors.push_back(target);
        target->_isOrdinaryZombie = false;
        return target;
    }

    // One game frame as the level runs it: the level's frame (frame
    // counter, world step, movement, placement), then every
    // zombie's update.
    void frame() {
        driver->frame();
        for (const auto& z : zombies) z->update(1.0f / 60.0f);
    }

    std::unique_ptr<LevelFrameDriver> driver;
    std::vector<std::shared_ptr<Zombie>> zombies;
    std::vector<std::string> events;
    std::map<std::string, std::vector<void*>> payloads;

private:
    DebugVariables _debugBefore;
    std::vector<std::shared_ptr<EventListenerCustom>> _listeners;
};

} // namespace gx::test
