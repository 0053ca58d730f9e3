#pragma once

// The base of every popup: a dimmed scene behind, a box with a header strip, a
// title (image or text), a close button; opening and closing animations with
// their sounds; one touch listener that routes touches to buttons and
// scrolling lists; the purchase flow of buy buttons; and the named events
// "<NAME>_<type>" through which the opener learns that the popup closes, that
// money changed or that the player lacks resources.
//
// A subclass sets its configuration (_popupType, _popupSize, _titleType or
// _titleText, _offset, ...), calls PopupController::init, adds its content to
// _frame and overrides buttonClicked. Popups are always owned by a
// shared_ptr (made through qm_node_allocator) before init runs. The opener
// adds the popup to its scene, hands it its dim layer (setDimLayer), keeps its
// own listeners for the popup's events in _openerListeners and calls
// animateIn; at "ANIMATED_OUT" the popup has removed itself from its parent.

#include "engine/actions/ActionTween.h"
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"
#include "game/ui/widgets/PopupServices.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace gx {
class Event;
class Sprite;
class Touch;
} // namespace gx

class BuyButton;
class ButtonData;
class ButtonGraphics;
class MaskedContainer;
class ScalableBgSprite;
class ScrollController;
class TextContainer;
class TouchPointInfo;
class UpgradeBlock;
struct ProductOrderData;
struct ResourceCost;
struct ScrollInfo;

// The user data of "NOT_ENOUGH_RESOURCES" and "OPEN_SHOP_TO_BUY_RESOURCES",
// valid during the dispatch only. kind: 0 coins short, 1 plutonium short, 4
// only home resources short on a coin purchase, -1 the same on a plutonium
// purchase. shortfall: power, laboratory, water and smelting missing.
struct ResourcesShortfall {
    int kind = 0;
    int amount = 0;
    std::shared_ptr<std::array<int, 4>> shortfall;
};

class PopupController : public QMBase<gx::Node>,
                        public std::enable_shared_from_this<PopupController>,
                        public gx::ActionTweenDelegate {
public:
    // Ids and sub ids the popup itself interprets.
    static constexpr int kCloseButtonId = 12000;
    static constexpr int kDoneButtonId = 12001;
    static constexpr int kCloseSubId = 2000;
    static constexpr int kPaidBuySubId = 2001;
    static constexpr int kCoinBoxBuySubId = 2002;
    static constexpr int kClickedBuySubId = 2003;

    ~PopupController() override;

    bool init() override;
    void update(float dt) override;

    // Hint bubbles come from the factory the bubble's owner installs.
    static void setHintBubbleFactory(PopupHintBubbleFactory factory);
    // Plutonium purchases go through the service installed here; by default
    // the game server's client. An empty service restores the default.
    // test-only: tests install the purchase service
    static void setPlutoniumPurchases(std::shared_ptr<PlutoniumPurchases> service);
    static std::shared_ptr<PlutoniumPurchases> getPlutoniumPurchases();

    // Overridable steps (see the class comment).
    void updateTweenAction(float value, const std::string& key) override {}
    virtual bool touchBegan(gx::Touch* touch, gx::Event* event);
    virtual void touchMoved(gx::Touch* touch, gx::Event* event);
    virtual void touchCancelled(gx::Touch* touch, gx::Event* event);
    virtual void touchEnded(gx::Touch* touch, gx::Event* event);
    virtual void purchaseCompleted(int buttonId) {}
    virtual std::shared_ptr<ProductOrderData> createOrderForButton(int buttonId);
    virtual void maximizedPopup() {}
    virtual void maximizePopup();
    virtual void minimizePopup();
    virtual void touchPointBegan(const std::shared_ptr<TouchPointInfo>& touch) {}
    virtual void touchPointEnded(const std::shared_ptr<TouchPointInfo>& touch) {}
    virtual void buttonClicked(int buttonId) {}
    virtual void buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>& touch,
                               const std::shared_ptr<ButtonData>& button);
    virtual void touchPointMoved(const std::shared_ptr<TouchPointInfo>& touch) {}
    virtual void animateIn();
    virtual void animatedIn();
    virtual void animateOut();
    virtual void animatedOut();

    void animateInFromPosition(const gx::Vec2& start, gx::Vec2& target);

    void disableTouches() { _inputLocked = true; }
    void enableTouches() { _inputLocked = false; }
    void setDimLayer(const std::shared_ptr<gx::Node>& layer) { _dimLayer = layer; }
    void clearDimLayer() { _dimLayer.reset(); }
    void setMachinePartsIndicator(const std::shared_ptr<PopupPartsCounter>& counter) {
        _machinePartsIndicator = counter;
    }
    void setCurrencyIndicator(const std::shared_ptr<PopupCurrencyCounter>& counter) { _currencyIndicator = counter; }
    static gx::Color3B getLightGreyColor() { return gx::Color3B(210, 210, 210); }

    // Content.
    std::shared_ptr<ScrollController> createScrollController(const std::shared_ptr<ScrollInfo>& info,
                                                             const gx::Size& contentSize);
    void showHintBubble(const std::string& text, const gx::Vec2& worldPosition);
    void showHintBubbleKind5(const std::string& text, const gx::Vec2& worldPosition);
    // To the right of and below the point (the challenge's info bubble).
    void showHintBubbleKind4(const std::string& text, const gx::Vec2& worldPosition);
    // not called in play: the design gives it no caller
    void showHintBubbleBelow(const std::string& text, const gx::Vec2& worldPosition);
    void hideHintBubbles(const std::shared_ptr<TouchPointInfo>& touch);
    std::shared_ptr<gx::Sprite> addMissionPointer(const gx::Vec2& position);
    std::shared_ptr<TextContainer> addLabel(const gx::Vec2& position, const std::string& text);

    // The scene's counters; nothing (or (0, 0)) without them.
    gx::Vec2 getCashIconWorldPosition() const;
    void addPendingCash(int amount);
    void releasePendingCash(int amount);
    gx::Vec2 getMachinePartIconWorldPosition1() const;
    gx::Vec2 getMachinePartIconWorldPosition2() const;
    gx::Vec2 getMachinePartIconWorldPosition3() const;
    void addPendingMachineParts(int amount, int part);
    void releasePendingMachineParts(int amount, int part);

    // Buttons.
    std::shared_ptr<ButtonData> getButtonAtPosition(const gx::Vec2& point) const;
    std::shared_ptr<ScrollController> getScrollControllerAtPosition(const gx::Vec2& point) const;
    void startScrolling(const std::shared_ptr<TouchPointInfo>& touch,
                        const std::shared_ptr<ScrollController>& controller);
    std::shared_ptr<ButtonData> getButtonDataWithId(int id) const;
    std::shared_ptr<BuyButton> getBuyButtonWithId(int id) const;
    std::shared_ptr<ButtonGraphics> addButton(int buttonType, int id);
    std::shared_ptr<BuyButton> addBuyButton(int buttonType, int id, int price);
    void addButtonData(const std::shared_ptr<ButtonData>& button);
    void keepButtonId(int id) { _keptButtonIds.push_back(id); }
    void removeButtonWithId(int id);
    void removeButton(const std::shared_ptr<gx::Node>& graphics);
    void removeButtonsExcept();
    void startPulsingButton(const std::shared_ptr<gx::Node>& graphics);
    void stopPulsingButton(const std::shared_ptr<gx::Node>& graphics);

    // Purchases.
    void showNotEnoughResources(int kind, int amount);
    void notEnoughResources(int kind, int amount, const std::shared_ptr<std::array<int, 4>>& shortfall);
    void openShopToBuyResources(int amount, int kind);

    // Boxes, titles and masked containers.
    std::shared_ptr<ScalableBgSprite> createBoxLayer(int layerKind, const gx::Vec2& position, float width, float height,
                                                     float opacity);
    std::shared_ptr<gx::Sprite> createBox(const gx::Vec2& position, float width, float height, float opacity);
    // not called in play: the design gives it no caller: no popup of this edition points its box
    std::shared_ptr<gx::Sprite> addBoxArrow(const gx::Vec2& position);
    void setTitleWithPopupType(int titleType);
    void setTitleText(const std::string& text);
    std::shared_ptr<MaskedContainer> createMaskedContainer(const gx::Rect& rect);
    void refreshMaskedContainers();

    // Upgrade rows: the three box layers, a buy button (type 51 for
    // plutonium, else 50, price 0) and the row, kept in _listItems.
    std::shared_ptr<UpgradeBlock> addUpgradeBlock(const gx::Vec2& position, int buttonId,
                                                  const std::shared_ptr<gx::Node>& icon, const std::string& title,
                                                  int level, int maxLevel, bool plutonium);
    // Removes every row with its buy button, boxes, icon holder and star bar.
    void removeAllListItems();

    // Read access for owners and tests.
    int getPopupType() const { return _popupType; }
    bool isInputLocked() const { return _inputLocked; }
    bool isClosing() const { return _closing; }
    bool hasAnimatedIn() const { return _animatedIn; }
    // test-only: read by tests to see the popup's closing rule
    bool closesOnOutsideTouch() const { return _closesOnOutsideTouch; }
    bool hasCloseButton() const { return _hasCloseButton; }
    float getUIScaleValue() const { return _uiScale; }
    float getDimOpacity() const { return _dimOpacity; }
    const gx::Size& getPopupSize() const { return _popupSize; }
    const gx::Rect& getFrameRect() const { return _frameRect; }
    const gx::Color3B& getBoxColor() const { return _boxColor; }
    const std::shared_ptr<gx::Node>& getFrame() const { return _frame; }
    const std::shared_ptr<gx::Node>& getBackgroundNode() const { return _backgroundNode; }
    const std::shared_ptr<gx::Sprite>& getHeader() const { return _header; }
    const std::shared_ptr<TextContainer>& getTitleLabel() const { return _titleLabel; }
    const std::shared_ptr<gx::Sprite>& getTitleImageHolder() const { return _titleImageHolder; }
    const std::vector<std::shared_ptr<ButtonData>>& getButtons() const { return _buttons; }
    const std::vector<std::shared_ptr<TouchPointInfo>>& getTouchPoints() const { return _touchPoints; }
    const std::vector<std::shared_ptr<ScrollController>>& getScrollControllers() const { return _scrollControllers; }
    const std::vector<std::shared_ptr<MaskedContainer>>& getMaskedContainers() const { return _maskedContainers; }
    const std::vector<std::shared_ptr<UpgradeBlock>>& getListItems() const { return _listItems; }
    const std::vector<int>& getKeptButtonIds() const { return _keptButtonIds; }
    // The opener's listener handles live as long as the popup.
    std::vector<std::shared_ptr<void>>& openerListeners() { return _openerListeners; }

protected:
    PopupController() = default;

    // "%s_%d" of the base name and the popup type.
    std::string eventName(const char* base) const;
    gx::Vec2 touchPosition(gx::Touch* touch) const;
    bool isInside(const gx::Vec2& point) const;
    void removeTouchPoint(gx::Touch* touch);
    void purchase(const std::shared_ptr<ButtonData>& button);
    void serverPurchase(const std::shared_ptr<ButtonData>& button, const std::shared_ptr<BuyButton>& buyButton);
    void onServerAnswer(int errorCode, const std::string& message);
    void payHomeResources(const ResourceCost& cost);
    void payCash(int price, bool playSound);
    void playSound(const char* file);

    std::vector<std::shared_ptr<TouchPointInfo>> _touchPoints;
    std::vector<std::shared_ptr<PopupHintBubble>> _hintBubbles;
    std::vector<int> _keptButtonIds;
    std::vector<std::shared_ptr<ButtonData>> _buttons;
    std::vector<std::shared_ptr<ScrollController>> _scrollControllers;
    std::vector<std::shared_ptr<UpgradeBlock>> _listItems;
    std::vector<std::shared_ptr<MaskedContainer>> _maskedContainers;
    std::shared_ptr<ScrollController> _activeScrollController;
    std::shared_ptr<TouchPointInfo> _activeScrollTouch;
    gx::Vec2 _animateInStart;
    gx::Vec2 _animateInTarget;
    gx::Rect _frameRect;
    std::shared_ptr<TextContainer> _titleLabel;
    std::shared_ptr<gx::Sprite> _titleImageHolder;
    std::shared_ptr<gx::Node> _dimLayer;
    gx::Color3B _boxColor;
    gx::Color3B _boxBaseColor;
    std::shared_ptr<gx::Sprite> _header;
    float _titleScale = 0;
    float _dimOpacity = 0;
    bool _buttonsActive = false;
    bool _followMasks = false;
    bool _closesOnOutsideTouch = false;
    bool _hasCloseButton = false;
    gx::Size _popupSize;
    float _uiScale = 0;
    std::string _titleText;
    int _titleType = 0;
    gx::Vec2 _offset;
    std::shared_ptr<gx::Node> _backgroundNode;
    int _popupType = 0;
    bool _inputLocked = false;
    std::shared_ptr<BuyButton> _pendingBuyButton;
    std::shared_ptr<ButtonData> _pendingButtonData;
    bool _silentClose = false;
    bool _closing = false;
    bool _animatedIn = false;
    std::shared_ptr<gx::Node> _frame;
    std::vector<std::shared_ptr<void>> _listeners;
    std::vector<std::shared_ptr<void>> _openerListeners;
    std::shared_ptr<PopupPartsCounter> _machinePartsIndicator;
    std::shared_ptr<PopupCurrencyCounter> _currencyIndicator;

    // Adds the popup's touch listener (the four touch steps, never swallowing).
    void listenForTouches();

private:
    void buildHeader(float w, float h);
    void buildCloseButton(float w, float h);
    void showHintBubbleOfKind(const std::string& text, const gx::Vec2& worldPosition, int kind);
};
