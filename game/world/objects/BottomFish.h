#pragma once

// The monster in a hole of the lagoon's sea floor. It lies on the floor over
// its hole, leans lazily, presses itself to the sand when the player comes
// near, opens its mouth toward an
// approaching zombie and, when a zombie is right above its hole, snaps up,
// swallows it into the hole, sinks, burps and comes out again. Its head and
// body are drawn in a masked container so that the hole clips them; the
// level tells it every frame where the player is and which zombie is
// nearest.

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Action.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class Zombie;
namespace gx {
class FiniteTimeAction;
}

class BottomFish : public QMBase<gx::Sprite> {
public:
    // Where the head and body are held under the hole's line at rest: the
    // head pieces' top 52 points over it, so the fish's belly (its lowest
    // point 52 under that top) lies on the line. Held 4 points lower, the
    // belly sank under the floor's top and the fish looked half buried.
    static constexpr float kRestY = -118;
    static constexpr float kHiddenY = -250;
    // How far it presses itself down to the sand while the player is near:
    // a fish lying on the floor flattens to it, it does not sink into it.
    static constexpr float kDuck = 2;

    // A fish in a hole at `position`; the hole's back goes to `layer`, the
    // head, body and swallowed zombies into `container`. Empty when a
    // picture is missing or there is no layer or container. The floor the
    // fish lies on may be drawn `floorOverPosition` points over the
    // position (the hole's line, where zombies are taken): its pictures
    // are held that much higher, its position stays.
    static std::shared_ptr<BottomFish> create(const gx::Vec2& position, gx::Node* layer,
                                              const std::shared_ptr<gx::Node>& container, float floorOverPosition = 0);
    bool initWithPosition(const gx::Vec2& position, gx::Node* layer, const std::shared_ptr<gx::Node>& container,
                          float floorOverPosition = 0);
    bool init() override;
    void update(float dt) override;

    // Where the player is, every frame.
    void setWatchPoint(const gx::Vec2& position) { _watchPoint = position; }
    // The nearest zombie the fish may take, or empty. A zombie right above
    // the hole (higher, under 150 points, less than 40 to the side) is
    // attacked unless an attack runs.
    void checkTarget(const std::shared_ptr<Zombie>& zombie);
    // Snaps up to `height` above the rest height (at most 120), sinks into
    // the hole, burps and comes out again. Nothing while attacking.
    void animateFish(float height);
    void comeOutOfHole();
    void pauseAll();
    void resumeAll();

    const gx::Vec2& getPlayerPosition() const { return _watchPoint; }
    bool isAttacking() const { return _isAttacking; }
    bool hasTarget() const { return _hasTarget; }
    const gx::Vec2& getTargetPosition() const { return _targetPosition; }
    int getMouthFrame() const { return _mouthFrame; }
    int getMouthTargetFrame() const { return _mouthTargetFrame; }
    float getLeanTarget() const { return _leanTarget; }
    gx::Sprite* getBodyNode() const { return _bodyNode.get(); }
    gx::Sprite* getHeadNode() const { return _headNode.get(); }
    gx::Sprite* getSwallowNode() const { return _swallowNode.get(); }
    gx::Sprite* getBackgroundSprite() const { return _backgroundSprite.get(); }
    gx::Sprite* getFrontSprite() const { return _frontSprite.get(); }
    gx::Sprite* getBodySprite() const { return _bodySprite.get(); }
    gx::Sprite* getMouthSprite() const { return _mouthSprite.get(); }
    gx::Sprite* getMouthFrontSprite() const { return _mouthFrontSprite.get(); }

protected:
    BottomFish() = default;

private:
    void resetPictures();
    void burp();
    void showMouthFrame();

    bool _hasTarget = false;
    gx::Vec2 _targetPosition;
    std::shared_ptr<gx::Sprite> _frontSprite;
    std::shared_ptr<gx::Sprite> _backgroundSprite;
    std::shared_ptr<gx::Sprite> _bodySprite;
    std::shared_ptr<gx::Sprite> _mouthFrontSprite;
    std::shared_ptr<gx::Sprite> _mouthSprite;
    std::shared_ptr<gx::Sprite> _headNode;
    std::shared_ptr<gx::Sprite> _bodyNode;
    std::shared_ptr<gx::Sprite> _swallowNode;
    gx::RefPtr<gx::FiniteTimeAction> _mouthFrontOpen;
    gx::RefPtr<gx::FiniteTimeAction> _mouthOpen;
    gx::RefPtr<gx::FiniteTimeAction> _mouthFrontClose;
    gx::RefPtr<gx::FiniteTimeAction> _mouthClose;
    gx::RefPtr<gx::FiniteTimeAction> _bodyAttack;
    bool _isAttacking = false;
    int _mouthTargetFrame = 5;
    int _mouthFrame = 5;
    float _mouthFrameDelay = 0;
    float _leanTarget = 0;
    float _restY = kRestY;
    float _hiddenY = kHiddenY;
    gx::Vec2 _watchPoint;
    std::shared_ptr<gx::Node> _container;
};
