#pragma once

// The developers' settings overlay of the gameplay scene: sliders and check
// boxes for a few debug values over a darkened screen, with "Accept" and
// "Cancel". Accepting writes the values into DebugVariables and sends them
// with "DEBUG_SETTINGS_ACCEPTED"; cancelling puts the controls back. Either
// way the screen hides and posts "RESUME_BUTTON_PRESSED".

#include "engine/base/Value.h"
#include "engine/math/Vec2.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>
#include <vector>

namespace gx {
class Label;
class LayerColor;
namespace ui {
class Button;
class Widget;
} // namespace ui
} // namespace gx

struct DebugItem {
    gx::Label* valueLabel = nullptr;
    gx::ui::Widget* control = nullptr;
    std::string key;
    gx::Value value;
    int decimals = 2;
    int controlKind = 0; // 1 slider, 2 check box
    float maxValue = 0;
    float minValue = 0;
};

class DebugScreen : public QMBase<gx::Node>, public std::enable_shared_from_this<DebugScreen> {
public:
    static std::shared_ptr<DebugScreen> create();
    // The screen made last while it lives; null once it is gone (the
    // pointer does not keep the screen alive).
    static std::shared_ptr<DebugScreen> getInstance();

    bool init() override;
    void show();

    void addSlider(const std::string& key, int decimals, const gx::Vec2& position, float minValue, float maxValue,
                   float value);
    void addCheckBox(const std::string& key, bool selected, const gx::Vec2& position);
    void setValueForKey(const std::string& key, float value);
    gx::ValueMap collectValues() const;
    void applyToDebugVariables();

    // The button handlers ("Accept", "Cancel").
    void accept();
    void cancel();

    const std::vector<std::shared_ptr<DebugItem>>& getItems() const { return _items; }
    gx::ui::Button* getAcceptButton() const { return _acceptButton; }
    gx::ui::Button* getCancelButton() const { return _cancelButton; }
    // A slider's value at a whole percentage, and its text.
    static float sliderValue(const DebugItem& item, int percent);
    static std::string formatValue(float value, int decimals);

protected:
    DebugScreen() = default;

private:
    void placeControl(gx::ui::Widget* control, const gx::Vec2& position);
    void addRow(const std::shared_ptr<DebugItem>& item, const gx::Vec2& position);
    void refreshValueLabel(DebugItem& item) const;
    void setTouchesEnabled(bool enabled);
    void onButton(gx::Ref* sender);

    gx::LayerColor* _backdrop = nullptr;
    std::vector<std::shared_ptr<DebugItem>> _items;
    gx::ui::Button* _acceptButton = nullptr;
    gx::ui::Button* _cancelButton = nullptr;
    gx::ui::Widget* _lastControl = nullptr;
    float _columnX = 0;
};
