#pragma once

// The marker at a screen edge that tells where an off-screen zombie is: a
// head with an arrow turning towards the zombie, a blinking notice mark and a
// frightened face while the zombie is alarmed, and a cross once it is caught.
// The HUD shows it while its zombie is off screen and hides it otherwise.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class HudZombieIcon : public QMBase<gx::Sprite> {
public:
    // Hidden, small, on the right side and calm. Every zombie gets the same
    // face; the kind and variant are taken for the HUD's call only.
    static std::shared_ptr<HudZombieIcon> create(int zombieKind = 0, int variant = 0);
    bool initIcon();

    void hideIcon();
    void showIcon();
    void zombieScared();
    void zombieAlerted();
    void zombieCalmed();
    void zombieCaught();
    // Shrinks and leaves its parent.
    void zombieRemoved();
    // Mirrors the faces so they look inwards and puts the mark on the inner side.
    void setOnRightSide(bool onRightSide);
    // Turns the arrow towards a world point and gives the point back in the
    // icon's own space.
    void pointArrowAt(gx::Vec2& worldPoint);

    bool isHidden() const { return _hidden; }
    bool isCaught() const { return _caught; }
    bool isOnRightSide() const { return _onRightSide; }
    bool isScared() const { return _scared; }
    bool isAlerted() const { return _alerted; }
    gx::Sprite* getHeadIcon() const { return _headIcon.get(); }
    gx::Sprite* getScaredHeadIcon() const { return _scaredHeadIcon.get(); }
    gx::Sprite* getArrow() const { return _arrow.get(); }
    gx::Sprite* getNoticeMark() const { return _noticeMark.get(); }
    gx::Sprite* getCross() const { return _cross.get(); }

    // Written by the HUD every frame; its edge columns sort by it.
    gx::Vec2 _lastWorldPosition;

private:
    void startAlarm();

    std::shared_ptr<gx::Sprite> _headIcon;
    std::shared_ptr<gx::Sprite> _scaredHeadIcon;
    std::shared_ptr<gx::Sprite> _arrow;
    std::shared_ptr<gx::Sprite> _noticeMark;
    std::shared_ptr<gx::Sprite> _cross;
    bool _scared = false;
    bool _alerted = false;
    bool _caught = false;
    bool _hidden = false;
    // False until initIcon puts the icon on the right side.
    bool _onRightSide = false;
};
