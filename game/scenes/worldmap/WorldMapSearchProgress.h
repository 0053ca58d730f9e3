#pragma once

// The search widget of one world-map area. It keeps the area's two search
// clocks running (normal and boss droids) on the game clock, decides which
// droid of the area has found zombies (one after another, lowest number
// first), and shows what the player can do about the search: the
// find-instantly buttons with their prices, the daily boss discount badge,
// the watch-video offer, or a panel saying that no droid searches here.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class BuyButton;
class ButtonData;
class ButtonGraphics;
class TextContainer;
struct GameDataForDroids;

class WorldMapSearchProgress : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<WorldMapSearchProgress> create(int area);
    ~WorldMapSearchProgress() override;
    void update(float dt) override;

    void setButtons(const std::shared_ptr<BuyButton>& find, const std::shared_ptr<ButtonData>& findData,
                    const std::shared_ptr<BuyButton>& boss, const std::shared_ptr<ButtonData>& bossData,
                    const std::shared_ptr<ButtonGraphics>& more, const std::shared_ptr<ButtonData>& moreData);
    void setVideoButton(const std::shared_ptr<ButtonGraphics>& button, const std::shared_ptr<ButtonData>& data);

    void updateDroidSearch();
    void updateBossDroidSearch();
    void finishSearchInstantly();
    void finishBossSearchInstantly();
    void refresh();
    void updateButtons();
    void layoutButtons();
    // The room the two find buttons have left and right of the widget's
    // middle; where the pair is wider, the boss button stands over the
    // normal one.
    void setPairRoom(float left, float right);
    void show();
    void hide();
    std::shared_ptr<GameDataForDroids> nextSearchingDroid(int kind) const;
    void updateSearcher();
    void updateBossSearcher();

    int getArea() const { return _area; }
    int getSecondsLeft() const { return _secondsLeft; }
    int getPanelState() const { return _panelState; }
    bool isVideoDisabled() const { return _videoDisabled; }
    bool isFindInstantlyDisabled() const { return _findInstantlyDisabled; }
    bool isFindBossInstantlyDisabled() const { return _findBossInstantlyDisabled; }
    BuyButton* getFindInstantlyButton() const { return _findInstantlyButton.get(); }
    BuyButton* getFindBossInstantlyButton() const { return _findBossInstantlyButton.get(); }
    TextContainer* getFindInstantlyText() const { return _findInstantlyText.get(); }
    TextContainer* getFindBossInstantlyText() const { return _findBossInstantlyText.get(); }
    gx::Sprite* getDiscountBadge() const { return _discountBadge.get(); }
    ButtonGraphics* getMoreDroidsButton() const { return _moreDroidsButton.get(); }
    ButtonGraphics* getVideoButton() const { return _videoButton.get(); }
    gx::Sprite* getSearchPanel() const { return _searchPanel.get(); }
    gx::Sprite* getNoDroidsPanel() const { return _noDroidsPanel.get(); }

private:
    bool initWithArea(int area);
    void runSearch(int kind);
    void showSearchPanel();
    void showPanelForDroids();
    void setVideoLook(bool enabled);

    int _area = 0;
    std::shared_ptr<gx::Sprite> _searchPanel, _noDroidsPanel, _noDroidsHolder, _noDroidsIcon, _discountBadge;
    std::shared_ptr<TextContainer> _findInstantlyText, _findBossInstantlyText;
    std::shared_ptr<BuyButton> _findInstantlyButton, _findBossInstantlyButton;
    std::shared_ptr<ButtonData> _findInstantlyData, _findBossInstantlyData, _moreDroidsData, _videoData;
    std::shared_ptr<ButtonGraphics> _moreDroidsButton, _videoButton;
    int _panelState = 0;
    bool _refreshSearcher = true;
    bool _refreshBossSearcher = true;
    int _secondsLeft = 0;
    float _buttonGap = 24;
    // How far left and right of the widget's middle the two find buttons
    // may reach side by side (0: as far as they need).
    float _pairRoomLeft = 0;
    float _pairRoomRight = 0;
    // The height kept over a button stacked below for its caption.
    static constexpr float kStackedCaptionRoom = 40;
    bool _videoDisabled = false;
    bool _findInstantlyDisabled = false;
    bool _findBossInstantlyDisabled = false;
};
