#pragma once

// The gauge of the player's place in the global ranking: the rank, the rank
// as a percentage of the ranked players, a needle on a half dial and five
// dial segments that light as the percentage improves (lower is better).
// Created showing the rank last shown to the player; animateToCurrentStatus
// rolls it to the current one and marks that as shown.

#include "engine/actions/ActionTween.h"
#include "game/core/shell/Allocators.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace gx {
class Label;
class Sprite;
} // namespace gx
namespace qm {
class SoundSource;
}

class GlobalRankMeter : public QMBase<gx::Node>, public gx::ActionTweenDelegate {
public:
    static std::shared_ptr<GlobalRankMeter> create(bool showPreviousStatus);
    ~GlobalRankMeter() override;

    bool init() override;
    void update(float dt) override;
    void updateTweenAction(float value, const std::string& key) override;

    void refreshFromGameData();
    void updateDisplay();
    void animateToCurrentStatus();

    // r / n x 100, or 100 when either is 0.
    static float percentageOf(int rank, int total);
    // "12.5%", "12.5 %" (fr, es, ru) or "%12.5" (tr).
    static std::string formatPercent(float percentage, const std::string& language);
    // Degrees clockwise for a needle ratio, held within 62 either way.
    static float needleRotation(float ratio);
    // Segment 1 to 5 at a percentage: 255 lit, 51 dim.
    static uint8_t segmentOpacity(int segment, float percentage);

    int getCurrentRank() const { return _currentRank; }
    int getTotalPlayers() const { return _totalPlayers; }
    float getPercentage() const { return _percentage; }
    float getTargetPercentage() const { return _targetPercentage; }
    float getMeterRotationRatio() const { return _meterRotationRatio; }
    bool isAnimating() const { return _isAnimating; }
    gx::Label* getRankText() const { return _rankText.get(); }
    gx::Label* getPercentText() const { return _percentText.get(); }
    gx::Label* getPositionText() const { return _positionText.get(); }
    gx::Sprite* getNeedle() const { return _needle.get(); }
    gx::Sprite* getArea(int index) const { return _areas[static_cast<std::size_t>(index)].get(); }
    gx::Sprite* getPercentArea() const { return _percentArea.get(); }
    bool hasRollingSound() const { return static_cast<bool>(_rollingSound); }

protected:
    explicit GlobalRankMeter(bool showPreviousStatus) : _showPreviousStatus(showPreviousStatus) {}

private:
    void finishAnimation();

    std::shared_ptr<gx::Label> _rankText;
    std::shared_ptr<gx::Label> _rankTitleText;
    std::shared_ptr<gx::Label> _percentText;
    std::shared_ptr<gx::Label> _positionText;
    int _currentRank = 0;
    int _totalPlayers = 0;
    float _percentage = 0;
    bool _isAnimating = false;
    std::array<std::shared_ptr<gx::Sprite>, 5> _areas;
    std::shared_ptr<gx::Sprite> _needle;
    bool _showPreviousStatus = false;
    float _maxNeedleAngle = 56;
    float _targetPercentage = 0;
    float _meterRotationRatio = 0;
    std::shared_ptr<qm::SoundSource> _rollingSound;
    std::shared_ptr<gx::Sprite> _percentArea;
};
