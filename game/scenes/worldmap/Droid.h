#pragma once

// A probe droid on the world map. While its area is searched it wanders from
// spot to spot inside the area, unfolds its radar, sends out radar waves and
// flies on, with a progress bar and the time left under it while it is the
// area's current searcher. Once its record says zombies were found it lands
// where it is, with a glow and a "found" sign, and a tap on it leads to its
// level. The search itself is timed by the area's search widget.

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

namespace gx {
class ProgressTimer;
}
class TextContainer;
struct GameDataForDroids;

// The bar under a searching droid: fills from left to right.
class DroidProgressBar : public QMBase<gx::Sprite> {
public:
    static constexpr int kAnimationTag = 51;
    static std::shared_ptr<DroidProgressBar> create();
    ~DroidProgressBar() override;
    // The fraction as whole percent (rounded down, kept within 0..100); at
    // once, or after 1.2 s in a 0.8 s animation.
    void setProgress(float fraction, bool immediately);
    float getPercentage() const;
    void setBarVisible(bool visible);
    bool isBarVisible() const;
    gx::Sprite* getHolder() const { return _holder.get(); }

private:
    std::shared_ptr<gx::Sprite> _holder;
    std::shared_ptr<gx::ProgressTimer> _bar;
};

// The time left of a searching droid, shown under it in the map's own layer.
class DroidStatusText : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<DroidStatusText> create();
    void setText(const std::string& text);
    const std::string& getText() const { return _text; }

private:
    std::shared_ptr<gx::Node> _foundLabel;
    std::shared_ptr<TextContainer> _timeText;
    std::string _text;
};

class Droid : public QMBase<gx::Sprite>, public std::enable_shared_from_this<Droid> {
public:
    static constexpr int kMoveTag = 101;
    static constexpr int kPulseTag = 102;

    static std::shared_ptr<Droid> create(const std::shared_ptr<GameDataForDroids>& record, const gx::Rect& areaRect,
                                         const gx::Vec2& start, const std::shared_ptr<DroidProgressBar>& bar,
                                         const std::shared_ptr<DroidStatusText>& text);
    ~Droid() override;
    void update(float dt) override;

    const std::shared_ptr<GameDataForDroids>& getDroidData() const { return _droidData; }
    int getNumber() const { return _number; }
    bool isTouchable() const;
    bool isLanded() const { return _landed == 1; }
    bool isRushing() const { return _rushing; }
    bool isFacingRight() const { return _facingRight; }
    const gx::Vec2& getTargetPosition() const { return _targetPosition; }
    void setTargetPosition(const gx::Vec2& position) { _targetPosition = position; }
    void setAreaRect(const gx::Rect& rect) { _areaRect = rect; }
    DroidProgressBar* getProgressBar() const { return _progressBar.get(); }
    DroidStatusText* getStatusText() const { return _statusText.get(); }
    gx::Sprite* getFoundLabel() const { return _foundLabel.get(); }
    gx::Sprite* getBody() const { return _body.get(); }

    void moveProbeDroid();
    void landAtCurrentSpot();
    void landProbe();
    // not called in play: the design names no caller; a landed droid's next visit starts it flying
    void raiseProbe();
    void startRaisingAnimation();
    void radarExtensionAnimation();
    void radarWaveAnimation();
    void radarRetractAnimation(bool fast);
    void radarHideAnimation();
    void rushToNewArea();
    void clearFoundZombies();
    void updateProgress();
    // The spot as fractions 0..1 of the area rectangle.
    gx::Vec2 positionRatioInArea() const;

private:
    bool initWithState(int state, const std::shared_ptr<GameDataForDroids>& record, const gx::Rect& areaRect,
                       const gx::Vec2& start, const std::shared_ptr<DroidProgressBar>& bar,
                       const std::shared_ptr<DroidStatusText>& text);
    void startHoverAnimation();
    void startFlameAnimation();
    void startFoundPulse();
    void playChatterSound();
    void makeSmoke();

    std::shared_ptr<GameDataForDroids> _droidData;
    int _number = 0;
    int _kind = 100;
    gx::Rect _areaRect;
    gx::Vec2 _targetPosition;
    std::shared_ptr<DroidProgressBar> _progressBar;
    std::shared_ptr<DroidStatusText> _statusText;
    std::shared_ptr<gx::Sprite> _shadow, _glowHolder, _glow, _body, _foundLabel, _motor, _landedBase, _base, _poleHole,
        _flame, _pole1, _pole2, _radar;
    int _landed = 0;
    bool _flyingReady = false;
    bool _landedReady = false;
    bool _rushing = false;
    bool _facingRight = true;
    bool _flipPending = false;
    float _flipProgress = 1;
    gx::Vec2 _lastPosition;
    float _smokeTimer = 0;
};
