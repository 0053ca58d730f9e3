#pragma once

// The boss-challenge popup: twenty bosses in four area tabs of five (swamp,
// beach, snow, city). Each card shows the boss's open challenge (kill within
// a time limit, and the reward), a claim button, or the player's record with
// a "killed" stamp over a greyed picture; below the card row the area's claim
// count, reward text and reward button. Claims pay coins, equipment stock, a
// summoned zombie or (through the tutorial overlay) home resources; area
// rewards are granted by the game server.
//
// Everything shown is rebuilt from the saved state (BossChallengeState) on
// every tab switch and after every claim, and a claim asks the saved state
// again, so a card can never pay twice. The tab lists belong to each popup.

#include "engine/math/Geometry.h"
#include "engine/scene/Sprite.h"
#include "game/ui/widgets/PopupController.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TutorialLayer;
struct StoredZombiesDataObject;

// One tab of the popup's tab bar.
class BossChallengeTabBtn : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<BossChallengeTabBtn> create(int tabId);
    virtual bool initWithId(int tabId);
    bool init() override;

    int tabId = 0;
    std::shared_ptr<gx::Node> contentNode;
    std::shared_ptr<ButtonGraphics> graphics;
    std::shared_ptr<TextContainer> title;
    std::shared_ptr<gx::Sprite> placeholder;
    gx::Vec2 placeholderPosition;
};

class PopupBossChallenge : public PopupController {
public:
    static constexpr int kPopupType = 19;
    static constexpr int kFirstAreaButtonId = 20;

    // The summon popup of a zombie reward; by default PopupZombieConjure in
    // mode 1 with the new zombies. An empty factory restores the default.
    using SummonPopupFactory = std::function<std::shared_ptr<PopupController>(
        const std::vector<std::shared_ptr<StoredZombiesDataObject>>& zombies)>;
    // test-only: the program uses the default; tests put a recorder here.
    static void setSummonPopupFactory(SummonPopupFactory factory);

    static std::shared_ptr<PopupBossChallenge> create(const std::shared_ptr<TutorialLayer>& tutorialLayer);
    bool init() override;
    void touchPointEnded(const std::shared_ptr<TouchPointInfo>& touch) override;
    using PopupController::buttonClicked;
    void buttonClicked(int buttonId) override;
    void buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>& touch,
                       const std::shared_ptr<ButtonData>& button) override;
    void animateOut() override;

    virtual void tweenCoinsToPlayer(gx::Node* from, int target, double scale, gx::Vec2 offset, std::string image,
                                    const std::function<void()>& done);
    virtual void tweenCoinsToPlayer(int target, double scale, gx::Vec2 start, std::string image,
                                    const std::function<void()>& done);

    void showTab(int tab);
    void refreshTab(int tab);
    void hideShownTabs();
    std::shared_ptr<BossChallengeTabBtn> tabButtonAtPosition(const gx::Vec2& worldPoint) const;
    void selectTab(int tab);
    void setTabLooks(int tab);
    // test-only: read by tests to find a tab
    std::shared_ptr<BossChallengeTabBtn> findTabButton(int tab) const;
    void createLabelMoveto(int tab);
    void openPopupWithPopupController(const std::shared_ptr<PopupController>& child);
    void postCashAmountUpdated();
    void conjureRewardZombie(int level, int quality, bool recordPurchase = true);

    void buildBossCards(const std::shared_ptr<gx::Node>& node, int firstBoss);
    void buildAreaReward(int tab);
    static gx::Sprite* createGreyCopy(const std::shared_ptr<gx::Sprite>& sprite);
    void initBossChallengeDefaults();

    // Read access for owners and tests.
    int getCurrentTab() const { return currentTab; }
    int getShownTab() const { return shownTab; }
    const std::vector<std::shared_ptr<BossChallengeTabBtn>>& getTabButtons() const { return tabButtons; }
    const std::vector<std::shared_ptr<ButtonGraphics>>& getTabButtonGraphics() const { return tabButtonGraphics; }
    const std::vector<std::shared_ptr<gx::Node>>& getShownTabs() const { return shownTabs; }
    const std::array<std::shared_ptr<gx::Node>, 4>& getTabNodes() const { return tabNodes; }
    const std::shared_ptr<gx::Node>& getTabBar() const { return tabBar; }
    const std::shared_ptr<TextContainer>& getAreaCountLabel() const { return areaCountLabel; }
    const std::shared_ptr<ButtonGraphics>& getAreaRewardButton() const { return areaRewardButton; }
    const std::shared_ptr<ScrollController>& getScrollController() const { return scrollController; }
    const std::shared_ptr<gx::Sprite>& getContentSprite() const { return contentSprite; }
    int getClaimedCount(int tab) const { return claimedCount[tab - 1]; }
    bool isUnlockMessageShown() const { return unlockMessageShown; }
    bool isAreaRequestPending() const { return areaRequestPending; }
    const std::shared_ptr<PopupController>& getChildPopup() const { return childPopup; }

protected:
    PopupBossChallenge() = default;

private:
    void createTabNodes();
    void createTabButtons();
    void addTabButton(int tab);
    void claimBossReward(int boss);
    void requestAreaReward(int tab);
    void areaRewardAnswered(int tab, int errorCode, const std::string& message);
    // Drops every claim and area button record a previous build made.
    void dropCardButtons();

    std::vector<std::shared_ptr<gx::Node>> shownTabs;
    int currentTab = 0;
    int shownTab = 0;
    std::shared_ptr<TextContainer> areaCountLabel;
    std::shared_ptr<TextContainer> areaRewardText;
    std::shared_ptr<ButtonGraphics> areaRewardButton;
    bool areaRowBuilt = false;
    bool unlockMessageShown = false;
    bool areaRequestPending = false;
    gx::Size scrollAreaSize;
    std::shared_ptr<ScrollController> scrollController;
    std::shared_ptr<gx::Sprite> contentSprite;
    std::shared_ptr<MaskedContainer> maskedContainer;
    gx::Vec2 contentOrigin;
    std::shared_ptr<gx::Node> tabBar;
    std::array<std::shared_ptr<gx::Node>, 4> tabNodes;
    std::shared_ptr<TutorialLayer> tutorialLayer;
    // The child popup on top, owned until it has closed.
    std::shared_ptr<PopupController> childPopup;
    std::shared_ptr<BossChallengeTabBtn> lastTabButton;
    gx::Size tabButtonSize;
    std::array<int, 4> claimedCount{};
    // One popup's own tab buttons and their graphics, in creation order.
    std::vector<std::shared_ptr<BossChallengeTabBtn>> tabButtons;
    std::vector<std::shared_ptr<ButtonGraphics>> tabButtonGraphics;
};
