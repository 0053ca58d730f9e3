#pragma once

// The rocking pointer that marks what the running challenge is about: an
// active and an inactive image that pop when they switch. The game variant
// floats over things in the level, the map variant sits on the HUD.

#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>

namespace gx {
class Sprite;
}

class ChallengeIndicator : public QMBase<gx::Node> {
public:
    // The tag of the state pops on the container.
    static constexpr int kPopTag = 450;

    static std::shared_ptr<ChallengeIndicator> create(bool gameVariant);
    // Stops what still runs on the pieces: the endless rocking and the pops
    // start at once, and on pieces that never entered a scene (so were never
    // cleaned up) the action manager would hold them for ever.
    ~ChallengeIndicator() override;
    bool initWithVariant(bool gameVariant);

    void activate(bool immediately);
    void deactivate(bool immediately);
    void animateIn();
    void hideIcon();
    void showIcon();
    // Shrinks away and leaves its parent, once; the state is final.
    void hideAndRemoveIcon();
    // Stops the pop and shrinks the icon to nothing; it stays in place.
    void shrinkIcon();
    // Stops the pop and grows the icon back.
    void popIcon();

    // How many challenge items the pointer stands for (1 unless its owner
    // sets more, as the coin counter does with its total); the HUD takes as
    // many off the pending challenge count when the pointer arrives.
    void setItemCount(int count) { _itemCount = count; }
    int getItemCount() const { return _itemCount; }
    bool isActive() const { return _active; }
    bool isRemoved() const { return _removed; }
    gx::Node* getContainer() const { return _container.get(); }
    gx::Sprite* getActiveIcon() const { return _activeIcon.get(); }
    gx::Sprite* getInactiveIcon() const { return _inactiveIcon.get(); }

private:
    std::shared_ptr<gx::Node> _container;
    std::shared_ptr<gx::Sprite> _activeIcon;
    std::shared_ptr<gx::Sprite> _inactiveIcon;
    bool _active = false;
    bool _removed = false;
    bool _animatedIn = false;
    int _itemCount = 1;

    void popTo(float scale);
};
