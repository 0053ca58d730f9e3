#pragma once

// The roadside stand of the kiosk: back wall, front, sign and the side and
// roof decorations that grow richer with the player's level; Merrit the
// mascot swaying behind the cash register and cheering when its handle is
// pulled; the counter where finished products wait for customers; and the
// level-up hint (turning glow, arrow, sparkling stars, pulsing stand).
// A decoration added or changed after the first build is announced with
// "KIOSK_UPGRADE_ANIMATION" (a DataNode holding the world point of the piece).

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>

class ProductOnCounter;

class KioskGraphics : public QMBase<gx::Sprite> {
public:
    static constexpr int kPulseTag = 866;

    // Null when the kiosk sheet's empty frame is missing.
    static std::shared_ptr<KioskGraphics> create();
    void initGraphics();

    // Brings the decorations in line with the player's level.
    void updateGraphics();
    void showLevelUpHint();
    void hideLevelUpHint();
    // Ignored while a pull runs (one second).
    void pullCashRegisterHandle();
    void addProductToCounter(const std::shared_ptr<ProductOnCounter>& product);
    void removeProductFromCounter(std::shared_ptr<gx::Sprite> product);

    void update(float dt) override;

    // The image names of the pieces for a level; empty where the level shows
    // no such piece. Order: back, front, sign, middle (both sides), top left,
    // top right.
    struct Pieces {
        std::string back, front, sign, middle, topLeft, topRight;
    };
    static Pieces piecesForLevel(int level);

    gx::Sprite* getStand() const { return _stand.get(); }
    gx::Sprite* getBackPiece() const { return _back.get(); }
    gx::Sprite* getFrontPiece() const { return _front.get(); }
    gx::Sprite* getSignPiece() const { return _sign.get(); }
    gx::Sprite* getMiddleLeftPiece() const { return _middleLeft.get(); }
    gx::Sprite* getMiddleRightPiece() const { return _middleRight.get(); }
    gx::Sprite* getTopLeftPiece() const { return _topLeft.get(); }
    gx::Sprite* getTopRightPiece() const { return _topRight.get(); }
    gx::Sprite* getGlow() const { return _glow.get(); }
    gx::Sprite* getArrow() const { return _arrow.get(); }
    gx::Sprite* getMascotHolder() const { return _mascotHolder.get(); }
    gx::Sprite* getHappyImage() const { return _mascotHappy.get(); }
    gx::Sprite* getNormalImage() const { return _mascotNormal.get(); }
    gx::Sprite* getCashRegister() const { return _cashRegister.get(); }
    bool isHandleBusy() const { return _handleBusy; }
    bool isHintHidden() const { return _hintHidden; }

protected:
    KioskGraphics() = default;

private:
    void rotateMerrit();
    void showLevelupParticle();
    std::shared_ptr<gx::Sprite> createSpriteWithFrameName(const std::string& name, std::shared_ptr<gx::Sprite> current,
                                                          int z, bool immediate, bool mirrored);
    void animateSpriteIn(std::shared_ptr<gx::Sprite> sprite, bool immediate, bool mirrored);
    bool isShowingFrame(gx::Sprite* sprite, const std::string& name) const;
    void postUpgradeAnimation(gx::Sprite* sprite);

    std::shared_ptr<gx::Sprite> _back, _sign, _topLeft, _topRight, _middleLeft, _middleRight;
    std::shared_ptr<gx::Sprite> _front;
    std::shared_ptr<gx::Sprite> _mascotHolder;
    std::shared_ptr<gx::Sprite> _mascotNormal, _mascotHappy;
    std::shared_ptr<gx::Sprite> _cashRegister;
    std::shared_ptr<gx::Sprite> _stand;
    std::shared_ptr<gx::Sprite> _glow;
    std::shared_ptr<gx::Sprite> _arrow;
    bool _building = false;
    bool _handleBusy = false;
    bool _swayDirection = false;
    bool _hintHidden = false;
    float _starCountdown = 0;
};
