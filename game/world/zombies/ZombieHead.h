#pragma once

// The head of every zombie, boss and boss copy, and of the zombie peeking out
// of a spawn hole: a node that shows nothing itself and carries the face
// sprites of its kind and a few extras (hair, headgear, hats, helmets). One
// head sprite is visible at a time; a face is a short timed head change, some
// of them stepped frame by frame, after which the current head returns.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/catalogues/zombies/FaceTypes.h"

#include <memory>
#include <string>
#include <vector>

struct ZombieInfoForGameplay;

class ZombieHead : public gx::Sprite {
public:
    // Tags of the running face's end and of its frame stepper.
    static constexpr int kFaceTimerTag = 20001;
    static constexpr int kFrameStepTag = 20002;

    // A head built for the record's kind and armour type; `peeking` adds the
    // pieces of the spawn hole's view. Null when the node cannot be made.
    static std::shared_ptr<ZombieHead> create(const std::shared_ptr<ZombieInfoForGameplay>& info, bool peeking);
    ~ZombieHead() override;

    // Fills a new head (images, anchor, scale, extras, helmet); true.
    bool buildHead(const std::shared_ptr<ZombieInfoForGameplay>& info, bool peeking);

    void makeFace(int face);
    void makeFaceAnimation(std::vector<std::shared_ptr<gx::Sprite>> frames);
    void showHeadForFace(int face);
    std::shared_ptr<gx::Sprite> getHeadSprite() const { return headSprite; }

    void startPropeller();
    void stopPropeller();
    // Hair that a helmet hid shows again with a spring (the helmet broke).
    void popUpHair();
    void applyPendingHatFrame();
    void releaseParts();

    std::shared_ptr<gx::Sprite> hairSprite;
    std::shared_ptr<gx::Sprite> headSprite;
    std::shared_ptr<gx::Sprite> scaredHeadSprite;
    std::shared_ptr<gx::Sprite> hurtHeadSprite;
    std::shared_ptr<gx::Sprite> warLikeHeadSprite;
    std::shared_ptr<gx::Sprite> laughingFrame1;
    std::shared_ptr<gx::Sprite> laughingFrame2;
    std::shared_ptr<gx::Sprite> stunnedFrame1;
    std::shared_ptr<gx::Sprite> stunnedFrame2;
    std::shared_ptr<gx::Sprite> eatingFrame1;
    std::shared_ptr<gx::Sprite> eatingFrame2;
    std::shared_ptr<gx::Sprite> eatingFrame3;
    std::shared_ptr<gx::Sprite> dazedHeadSprite;
    std::shared_ptr<gx::Sprite> flashFrame1;
    std::shared_ptr<gx::Sprite> flashFrame2;
    std::shared_ptr<gx::Sprite> flashFrame3;
    float frameDelay = 0.0f;
    bool hideHairUnderHat = false;
    std::string pendingHatFrame;
    int kind = 0;
    int headFace = -1;
    int face = -1;
    std::shared_ptr<gx::Sprite> currentHeadSprite;
    std::shared_ptr<gx::Sprite> hatSprite;
    float peekHeight = 0.0f;
    float headScale = 0.0f;
    bool facePlaying = false;
    gx::Vec2 headPosition;
    gx::Vec2 peekOffset;

protected:
    ZombieHead() = default;

private:
    void endFace(const std::shared_ptr<gx::Sprite>& endSprite);
    void stopTagged(int tag);
};
