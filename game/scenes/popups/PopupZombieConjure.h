#pragma once

// The summoning popup: the zombies just summoned into the player's collection,
// one card each (one card in mode 1, two rows of five in mode 2), a button
// that summons the same number again for plutonium through the game server,
// and OK. The opener has already summoned the zombies and hands over the list;
// only the re-summon calls the game data's summon. When the account data's
// granted-summon flag is set (zombies given, not bought) the popup shows no
// re-summon offer and clears the flag. A tapped card opens the card popup that
// the zombie level-up popup's owner installs (setCardPopupFactory).

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"
#include "game/ui/widgets/PopupController.h"

#include <functional>
#include <memory>
#include <vector>

struct StoredZombiesDataObject;
class BuyButton;
class TextContainer;
class TutorialLayer;

// One card: its back with a question mark and, over it, the front with the
// zombie's picture, stars and level.
class ConjureZombieIcon : public QMBase<gx::Sprite> {
public:
    static constexpr int kCardWidth = 141;

    // Null when the card cannot be initialised.
    static std::shared_ptr<ConjureZombieIcon> create(const std::shared_ptr<StoredZombiesDataObject>& zombie);
    using QMBase<gx::Sprite>::init;
    bool init(bool frontVisible);

    const std::shared_ptr<StoredZombiesDataObject>& getZombie() const { return _zombie; }
    gx::Sprite* getFront() const { return _front.get(); }
    gx::Sprite* getBack() const { return _back.get(); }
    int getStarCount() const { return _stars; }
    TextContainer* getLevelLabel() const { return _levelLabel.get(); }

protected:
    ConjureZombieIcon() = default;

private:
    int _cardWidth = kCardWidth;
    std::shared_ptr<StoredZombiesDataObject> _zombie;
    std::shared_ptr<gx::Sprite> _front;
    std::shared_ptr<gx::Sprite> _back;
    int _stars = 0;
    std::shared_ptr<TextContainer> _levelLabel;
};

class PopupZombieConjure : public PopupController {
public:
    using ZombieList = std::vector<std::shared_ptr<StoredZombiesDataObject>>;
    using CardPopupFactory =
        std::function<std::shared_ptr<PopupController>(const std::shared_ptr<StoredZombiesDataObject>& zombie)>;

    static constexpr int kPopupType = 8;
    static constexpr int kSummonOnceButtonId = 1;
    static constexpr int kSummonTenButtonId = 2;
    static constexpr int kOkButtonId = 3;
    static constexpr int kSummonOnceTag = 311;
    static constexpr int kSummonOncePrice = 60;
    static constexpr int kSummonTenPrice = 580;

    // Mode 1 summons once, mode 2 ten times. Null when the popup base cannot
    // initialise.
    static std::shared_ptr<PopupZombieConjure> create(int mode, const ZombieList& zombies);
    // Stops what init and layoutIcons started on the content (the offer's
    // pulse, the cards popping in): a popup that never entered a scene was
    // never cleaned up, and those actions would keep its pieces alive.
    ~PopupZombieConjure() override;
    // The popup a tapped card opens (the zombie level-up popup); none by
    // default.
    static void setCardPopupFactory(CardPopupFactory factory);

    bool init() override;
    // Rebuilds the cards from the zombie list; with animate they pop in one
    // after another.
    void layoutIcons(bool animate);
    void buttonClicked(int buttonId) override;
    std::shared_ptr<ProductOrderData> createOrderForButton(int buttonId) override;
    void purchaseCompleted(int buttonId) override;
    void touchPointEnded(const std::shared_ptr<TouchPointInfo>& touch) override;
    // The card under a world point, or null.
    std::shared_ptr<ConjureZombieIcon> iconAtPoint(const gx::Vec2& worldPoint) const;
    // Opens a popup over this one; this one takes no touches until the child's
    // "ANIMATED_OUT" event. The child is held here until the next one opens or
    // this popup goes: a popup whose last owner goes stops running its own
    // opening and closing.
    void openPopupWithPopupController(const std::shared_ptr<PopupController>& child);
    // The zombies' pictures are held from the popup's making until it leaves
    // its scene (they are loaded where the scene has not loaded them).
    void onEnter() override;
    void onExit() override;

    // Grants a confirmed server order of this popup (type 19): its button id
    // says once (1) or ten times (2); the zombies join the collection without
    // a popup.
    static void deliverConjureOrder(const std::shared_ptr<ProductOrderData>& order);
    // Grants an order of type 20: the game data's reward roll.
    static void deliverRewardRollOrder();

    int getMode() const { return _mode; }
    const ZombieList& getZombies() const { return _zombies; }
    const std::vector<std::shared_ptr<ConjureZombieIcon>>& getCards() const { return _cards; }
    gx::Sprite* getTitle() const { return _title.get(); }
    BuyButton* getSummonButton() const { return _summonButton.get(); }
    TextContainer* getSummonCaption() const { return _summonCaption.get(); }
    gx::Node* getOkButton() const { return _okButton.get(); }
    TutorialLayer* getTutorialLayer() const { return _tutorialLayer.get(); }

protected:
    PopupZombieConjure(int mode, ZombieList zombies) : _zombies(std::move(zombies)), _mode(mode) {}

private:
    int _cellWidth = 168;
    int _cellHeight = 165;
    int _cellSpacing = 10;
    std::shared_ptr<gx::Sprite> _iconLayer;
    ZombieList _zombies;
    std::vector<std::shared_ptr<ConjureZombieIcon>> _cards;
    int _mode = 1;
    std::shared_ptr<gx::Sprite> _title;
    std::shared_ptr<BuyButton> _summonButton;
    std::shared_ptr<TextContainer> _summonCaption;
    std::shared_ptr<gx::Node> _okButton;
    std::shared_ptr<PopupController> _childPopup;
    bool _holdsPictures = false;
    // The lesson's overlay and its arrow, over the popup.
    std::shared_ptr<TutorialLayer> _tutorialLayer;

    void holdPictures();
};
