#pragma once

// The flourish over the player's head when its weapon changes: the new
// weapon's ammunition icon pops up and its name grows in beside it; both hold
// and fade, with a switching sound.
// The first change after creation (the starting weapon) is silent.

#include "engine/scene/Sprite.h"

#include <memory>
#include <string>

class TextContainer;

class WeaponChangeIndicator : public gx::Sprite {
public:
    static std::shared_ptr<WeaponChangeIndicator> create();
    bool init() override;

    // A weapon id, or -2 for none (the running flourish only stops).
    void weaponChanged(int weapon);

    // The icon frame shown for a weapon id.
    static std::string iconFrameForWeapon(int weapon);

    gx::Sprite* getWeaponIcon() const { return _weaponIcon.get(); }
    TextContainer* getWeaponName() const { return _weaponName.get(); }
    // The looked-up gameplay name of the weapon shown last.
    const std::string& getWeaponNameText() const { return _weaponNameText; }

protected:
    WeaponChangeIndicator() = default;

private:
    std::shared_ptr<gx::Sprite> _weaponIcon;
    std::shared_ptr<TextContainer> _weaponName;
    std::string _weaponNameText;
    bool _skipNextChange = false;
};
