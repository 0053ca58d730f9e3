// The level's presentation extras: a random animal or town sound of the area
// every few seconds, the positional ambient loops, and the view layer that
// darkens the screen around the player while a boss uses its view skill.

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "game/world/actors/Player.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/Level.h"
#include "game/world/objects/SoundEmitter.h"

#include <array>
#include <vector>

namespace {

// One row of an area's sound table: h in [from, below) plays the file; owls
// play louder.
struct FaunaSound {
    // The lower bound is the `below` of the row before, so the rows must stand in ascending order;
    // an h at or above the last bound plays nothing.
    float below;
    const char* file;
    bool loud;
};

// The tables are static, built on first use, so the returned reference stays valid after the call.
const std::vector<FaunaSound>& faunaSoundsForArea(int area) {
    static const std::vector<FaunaSound> swamp = {{0.25f, "env_fauna_birdie-1_01.aifc", false},
                                                  {0.5f, "env_fauna_crow_01.aifc", false},
                                                  {0.75f, "env_fauna_frog_01.aifc", false},
                                                  {1.0f, "env_fauna_frog_02.aifc", false}};
    static const std::vector<FaunaSound> beach = {
        {0.14f, "amb_beach_wave_01.aifc", false},    {0.28f, "amb_beach_wave_02.aifc", false},
        {0.42f, "amb_beach_wave_03.aifc", false},    {0.56f, "env_fauna_crow_01.aifc", false},
        {0.7f, "env_fauna_birdie-1_01.aifc", false}, {0.84f, "amb_beach_seagull_01.aifc", false},
        {1.0f, "amb_beach_seagull_02.aifc", false}};
    static const std::vector<FaunaSound> snow = {{0.25f, "env_snow_wolf_howl_1.mp3", false},
                                                 {0.5f, "env_snow_owl_001.aifc", true},
                                                 {0.75f, "env_snow_owl_002.aifc", true},
                                                 {1.0f, "env_fauna_crow_01.aifc", false}};
    // An empty table keeps the area silent, while the timer in randomFaunaSound still runs on.
    static const std::vector<FaunaSound> lagoon = {};
    // Seven equal shares: h = 0.5 passes 1/7, 2/7 and 3/7 (about 0.43) and stops at 4/7 (about
    // 0.57), the first dog bark.
    static const std::vector<FaunaSound> city = {
        {1.0f / 7, "env_snow_owl_001.aifc", true}, {2.0f / 7, "amb_car_alarm.mp3", false},
        {3.0f / 7, "amb_crash_meow.mp3", false},   {4.0f / 7, "amb_dog_bark_02.aifc", false},
        {5.0f / 7, "amb_dog_bark_03.aifc", false}, {6.0f / 7, "police_siren_1.mp3", false},
        {1.0f, "police_siren_2.mp3", false}};
    switch (area) {
    case 0:
        return swamp;
    case 1:
        return beach;
    case 2:
        return snow;
    case 4:
        return lagoon;
    // Area 3 and every unlisted number end up here.
    default:
        return city;
    }
}

// The view layer's frame count and fade time (s).
constexpr int kViewLayerFrames = 420;
constexpr float kViewLayerFade = 1.0f;

} // namespace

// Plays at most one sound, then queues itself again as an action on the level. One call therefore
// starts an endless chain, and a second call would start another chain beside it.
void Level::randomFaunaSound() {
    const float h = randomUnit();
    const float volume = 0.25f * randomUnit();
    // Without level info the swamp table and its pace apply.
    const int area = _levelInfo ? _levelInfo->theme : 0;
    for (const FaunaSound& row : faunaSoundsForArea(area)) {
        // The first bound above h wins: on the beach h = 0.3 skips 0.14 and 0.28 and plays the
        // third wave.
        if (h >= row.below) continue;
        SoundPlayer::getInstance()->playEffect(row.file, row.loud ? volume + 0.2f : volume);
        break;
    }
    // These are the areas that get the city table by default in faunaSoundsForArea; a new case
    // there needs its number here too.
    const bool townPace = area != 0 && area != 1 && area != 2 && area != 4;
    const float shortest = townPace ? 4.0f : 2.0f;
    const float longest = townPace ? 10.0f : 9.0f;
    // A draw of 0.5 waits 7 s at the town pace and 5.5 s elsewhere.
    const float delay = shortest + (longest - shortest) * randomUnit();
    runAction(gx::Sequence::create(gx::DelayTime::create(delay), gx::CallFunc::create([this]() { randomFaunaSound(); }),
                                   nullptr));
}

std::shared_ptr<SoundEmitter> Level::addSoundEmitter(const gx::Vec2& position, const std::string& file,
                                                     bool updatedByLevel, float volume, float radius, float fadeWidth) {
    auto emitter = SoundEmitter::create(file, updatedByLevel, volume, radius, fadeWidth);
    if (!emitter) return nullptr;
    emitter->setPosition(position);
    addChild(emitter.get());
    // The list shares ownership of the emitter besides its place among the children, so taking it
    // out of one leaves it in the other.
    _soundEmitters.push_back(emitter);
    return emitter;
}

// Builds the layer on the first call and keeps it; later calls only show it again and fade it in.
// Each call restarts the frame count.
void Level::showViewlayer() {
    _viewLayerFrames = kViewLayerFrames;
    if (_viewLayerClip) {
        _viewLayerClip->setVisible(true);
        if (_viewLayerDim) _viewLayerDim->runAction(gx::FadeIn::create(kViewLayerFade));
        return;
    }
    auto effects = FrontGraphicsHolder::getInstance();
    auto mask = QMUtils::createSpriteFromFrame("zombie_mask.png");
    auto* stencil = gx::Node::create();
    auto* clip = stencil ? gx::ClippingNode::create(stencil) : nullptr;
    auto* dim = gx::LayerColor::create(gx::Color4B(0, 0, 0, 255));
    auto* content = gx::Node::create();
    // Checked before anything is attached or stored, so after a failure both fields are still null
    // and the next call tries to build again.
    if (!effects || !mask || !clip || !dim || !content) return;
    mask->setScale(3.0f);
    mask->setPosition(gx::Vec2::ZERO);
    stencil->addChild(mask.get());
    clip->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
    clip->setPosition(gx::Vec2::ZERO);
    // Inverted, the clip draws its content outside the mask's shape, which leaves a clear hole in
    // the darkness.
    clip->setInverted(true);
    // Only mask pixels with more than half alpha cut the hole; otherwise the sprite's whole
    // rectangle would.
    clip->setAlphaThreshold(0.5f);
    effects->addChild(clip, 1000000);
    clip->addChild(content);
    dim->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
    // FadeIn raises the opacity, so the layer has to start out transparent despite its opaque
    // colour.
    dim->setOpacity(0);
    const gx::Size size = dim->getContentSize() * 3.0f;
    dim->setContentSize(size);
    // Shifted back by half its size, the layer is centred on the clip's origin, where the mask
    // sits: 3000 by 1800 goes to (-1500, -900).
    dim->setPosition(gx::Vec2(-size.width / 2, -size.height / 2));
    content->addChild(dim, -1, "content");
    // The level keeps its own references: the layer lives in the effects
    // layer, which may go first.
    clip->retain();
    dim->retain();
    // Both fields are set together and cleared together in releaseViewlayer.
    _viewLayerClip = clip;
    _viewLayerDim = dim;
    _viewLayerDim->runAction(gx::FadeIn::create(kViewLayerFade));
}

// Fades out first and hides the clip only afterwards, since hiding it at once would cut the fade
// short. The nodes stay for the next showViewlayer.
void Level::hideViewlayer() {
    if (!_viewLayerDim) return;
    gx::ClippingNode* clip = _viewLayerClip;
    _viewLayerDim->runAction(gx::Sequence::create(gx::FadeOut::create(kViewLayerFade),
                                                  gx::CallFunc::create([this, clip]() {
                                                      clip->setVisible(false);
                                                      _viewLayerFrames = 0;
                                                  }),
                                                  nullptr));
}

// Gives back the two references taken in showViewlayer. Each pointer is cleared after its release,
// so a repeated call does nothing.
void Level::releaseViewlayer() {
    if (_viewLayerDim) {
        // The fade from hideViewlayer ends in a callback that uses the raw clip pointer; it must
        // be stopped before the clip is released.
        _viewLayerDim->stopAllActions();
        _viewLayerDim->release();
        _viewLayerDim = nullptr;
    }
    if (_viewLayerClip) {
        // The level's own reference keeps the clip alive while its parent lets go of it, so
        // release comes last.
        _viewLayerClip->removeFromParent();
        _viewLayerClip->release();
        _viewLayerClip = nullptr;
    }
}
