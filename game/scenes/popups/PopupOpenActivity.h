#pragma once

// The popup of the events (activities) the game server announces: a column
// of activity tabs on the left and, on the right, the selected activity's
// page: a header and one row per event with its progress, its awards and a
// button that claims the event from the game server, shares a picture to
// claim it, collects or buys the monthly card, or exchanges pieces. Replies
// refresh the page, post "CASH_AMOUNT_UPDATED_19" for the scene's counters,
// start the tutorial's resource conversations and fly the granted awards to
// the counters. A reply that comes after the popup went only changes the
// account data.

#include "game/ui/widgets/PopupController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ActivityData;
struct ErrorNetMsg;
class ActivityTabBtn;
class BuyButton;
class MaskedContainer;
class ScalableBgSprite;
class ScrollController;
class TutorialLayer;

// The sharing app as the platform offers it: a post of the picture of a share
// type and index with a title and a description, and the one callback of its
// answer (true when the post went out).
struct ActivitySharing {
    std::function<void(const std::string& title, const std::string& description, int shareType, int index)> shareImage;
    std::function<void(std::function<void(bool)> callback)> setShareCallback;
};

class PopupOpenActivity_NET : public PopupController {
public:
    // Set by the program's start-up; without it a share posts nothing.
    static void setSharing(ActivitySharing sharing);

    static constexpr int kPopupType = 19;
    static constexpr int kFirstPage = 10;
    static constexpr int kMonthlyCardPage = 9999;
    static constexpr int kPiecesPage = 9998;
    static constexpr int kFlightTag = 19001;
    static constexpr float kRowStep = 216;

    // Null when the popup cannot be built.
    static std::shared_ptr<PopupOpenActivity_NET> create(const std::shared_ptr<TutorialLayer>& tutorialLayer);
    // What a scene's events button does: with no activities yet it asks the
    // game server for them again, shows the tip "活动数据同步中，请稍后再试！"
    // and returns null (without a game server it only says that the events
    // need the network); otherwise it adds the fixed activities and makes the
    // popup for the scene to open.
    static std::shared_ptr<PopupOpenActivity_NET> createForScene(const std::shared_ptr<TutorialLayer>& tutorialLayer);

    bool init() override;
    void touchPointEnded(const std::shared_ptr<TouchPointInfo>& touch) override;
    void buttonClicked(int buttonId) override {}
    void buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>& touch,
                       const std::shared_ptr<ButtonData>& button) override;
    void animateOut() override;

    // Pages and tabs.
    void buildFirstPage();
    void buildTabs();
    void selectTab(int activityId);
    std::shared_ptr<ActivityTabBtn> getTabAtPoint(const gx::Vec2& worldPoint) const;
    std::shared_ptr<ActivityTabBtn> getTabWithId(int activityId) const;
    void addPageHeader(const std::shared_ptr<ActivityData>& activity);
    void addEventRows(int count, const std::shared_ptr<ActivityData>& activity);
    void addAwardStars(int count, const std::shared_ptr<gx::Node>& box);
    // Rebuilds the current page (its rows, header and claim buttons).
    void refreshPage();

    // Claims, sharing and purchases.
    void ActivityEvenrtFinish();
    void shareEvent(const std::shared_ptr<ButtonData>& button);
    // The sharing app's answer to the last share: on success the shared
    // event is claimed, whether or not a popup is still open.
    static void shareCallBack(bool success);
    // The share type and picture index a share event of `kind` uses; false
    // for a kind that shares nothing.
    static bool sharePicture(int kind, int standard, int& shareType, int& index);
    void IAPTransactionSuccess();
    void animateGrantedAwards();

    // Read access for the openers and tests.
    int getCurrentPage() const { return _currentPage; }
    int getSelectedTabId() const { return _selectedTabId; }
    const std::vector<std::shared_ptr<ActivityTabBtn>>& getTabs() const { return _tabs; }
    gx::Node* getPageNode() const { return _pageNode.get(); }
    ScrollController* getContentScroll() const { return _contentScroll.get(); }
    ScrollController* getTabScroll() const { return _tabScroll.get(); }
    // The claim buttons of the page shown, in row order.
    const std::vector<std::shared_ptr<ButtonData>>& getPageButtons() const { return _pageButtons; }
    // The buttons of every row shown (clickable or not), in row order.
    const std::vector<std::shared_ptr<BuyButton>>& getRowButtons() const { return _rowButtons; }
    const std::vector<std::shared_ptr<gx::Node>>& getRowBoxes() const { return _rowBoxes; }
    static const std::string& getShareEventId();
    static int getShareActivityId();

protected:
    PopupOpenActivity_NET() = default;

private:
    void showPage(int activityId);
    void holdButton(const std::shared_ptr<ButtonData>& button);
    void releaseHeldButton();
    void postCashUpdate();
    void onEventFinished(const ErrorNetMsg& result);
    void onMonthlyAccepted(const ErrorNetMsg& result);
    void onPiecesExchanged(const ErrorNetMsg& result);
    void onMonthlyInfo(const ErrorNetMsg& result);
    void dropPageButtons();
    bool showsPoint(const gx::Vec2& worldPoint) const;

    int _currentPage = kFirstPage;
    gx::Size _tabSize;
    std::shared_ptr<ActivityTabBtn> _lastTab;
    int _selectedTabId = 0;
    std::shared_ptr<gx::Node> _tabNode;
    std::shared_ptr<gx::Node> _pageNode;
    std::shared_ptr<MaskedContainer> _contentClip;
    std::shared_ptr<MaskedContainer> _tabClip;
    std::shared_ptr<gx::Sprite> _contentSprite;
    std::shared_ptr<gx::Sprite> _tabSprite;
    gx::Vec2 _contentStart;
    gx::Vec2 _tabStart;
    std::shared_ptr<ScrollController> _contentScroll;
    std::shared_ptr<ScrollController> _tabScroll;
    std::shared_ptr<BuyButton> _heldButton;
    std::shared_ptr<ButtonData> _clickedButton;
    gx::Vec2 _flightRowPosition;
    std::shared_ptr<TutorialLayer> _tutorialLayer;
    // Per popup (not class-wide), so that no tab outlives its popup.
    std::vector<std::shared_ptr<ActivityTabBtn>> _tabs;
    std::vector<std::shared_ptr<ButtonData>> _pageButtons;
    std::vector<std::shared_ptr<BuyButton>> _rowButtons;
    std::vector<std::shared_ptr<gx::Node>> _rowBoxes;
};
