/*
 * Builds rows of sliders and check boxes, each tied to a DebugItem with its key, range and last
 * settled value, and moves their state into DebugVariables. While the screen is open the widgets
 * alone hold the changes: collectValues reads them into a map and applyToDebugVariables copies
 * known keys from it. accept() also stores the widget state in the items, and cancel() sets the
 * widgets from those items. init() applies the starting values once, so they take effect even if
 * the screen is never shown. Sliders work in whole percent, which limits how finely a value can be
 * set.
 */
#include "game/level/play/DebugScreen.h"

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/DebugVariables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using gx::ui::Widget;

// Held weakly: the scene owns the screen, and a screen gone with its scene
// must not be kept alive (or reached) through this pointer.
std::weak_ptr<DebugScreen>& lastScreen() {
    static std::weak_ptr<DebugScreen> screen;
    return screen;
}

int wholePercent(float value, float minValue, float maxValue) {
    if (maxValue == minValue) return 0;
    const float p = (value - minValue) / (maxValue - minValue) * 100.0f;
    return static_cast<int>(std::clamp(p, 0.0f, 100.0f));
}

// Shifts the wanted decimals in front of the point, rounds and shifts back: 0.476 with 2 decimals
// becomes 47.6, then 48, then about 0.48. With 0 decimals it rounds to a whole number.
float roundTo(float value, int decimals) {
    float scaled = value;
    for (int i = 0; i < decimals; ++i) scaled *= 10;
    scaled = std::round(scaled);
    for (int i = 0; i < decimals; ++i) scaled *= 0.1f;
    return scaled;
}

// Null for any other widget. The methods below tell sliders from check boxes by this cast and its
// twin, while controlKind only decides whether a row gets a value label.
gx::ui::Slider* asSlider(Widget* w) {
    return dynamic_cast<gx::ui::Slider*>(w);
}

gx::ui::CheckBox* asCheckBox(Widget* w) {
    return dynamic_cast<gx::ui::CheckBox*>(w);
}

} // namespace

std::shared_ptr<DebugScreen> DebugScreen::create() {
    return qm_node_allocator<DebugScreen>::create();
}

std::shared_ptr<DebugScreen> DebugScreen::getInstance() {
    return lastScreen().lock();
}

// The inverse of wholePercent, up to the fraction lost there: 16 percent of 0..3 is 0.48, not the
// 0.5 it was set from.
float DebugScreen::sliderValue(const DebugItem& item, int percent) {
    const int p = std::clamp(percent, 0, 100);
    return item.minValue + (item.maxValue - item.minValue) * static_cast<float>(p) / 100.0f;
}

// Two decimals are the most it shows, whatever larger number is asked for.
std::string DebugScreen::formatValue(float value, int decimals) {
    if (decimals <= 0) return formatString("%0.0f", value);
    if (decimals == 1) return formatString("%0.1f", value);
    return formatString("%0.2f", value);
}

bool DebugScreen::init() {
    if (!gx::Node::init()) return false;
    // weak_from_this gives an empty pointer unless a shared_ptr already owns the screen, so init()
    // has to be called on an owned object for getInstance() to find it.
    lastScreen() = weak_from_this();
    const gx::Size screen = getScreenSize();
    setVisible(false);
    _backdrop = gx::LayerColor::create(gx::Color4B(0, 0, 0, 255));
    // 102 of 255 leaves the darkening at 40 percent, so the game stays visible behind the
    // controls.
    _backdrop->setOpacity(102);
    addChild(_backdrop);
    _items.clear();

    // One image serves for the three button states, and both buttons report to onButton, which
    // tells them apart by the sender.
    auto makeButton = [this](const std::string& title, const gx::Vec2& position) {
        gx::ui::Button* button =
            gx::ui::Button::create("weapon_changing_button.png", "weapon_changing_button.png",
                                   "weapon_changing_button.png", Widget::TextureResType::SPRITE_FRAME);
        button->setTitleText(title);
        button->setPosition(position);
        button->addClickEventListener([this](gx::Ref* sender) { onButton(sender); });
        button->setTouchEnabled(true);
        addChild(button);
        return button;
    };
    _acceptButton = makeButton("Accept", gx::Vec2(screen.width * 0.5f + 140, 60));
    _cancelButton = makeButton("Cancel", gx::Vec2(screen.width * 0.5f - 140, 60));

    // A position of (0, 0) asks placeControl to choose the place, so no control can be put at
    // exactly that point.
    const gx::Vec2 automatic(0, 0);
    addSlider("DEBUG_VALUE_POSITION_X_1", 1, automatic, -200, 200, 100);
    addSlider("DEBUG_VALUE_RATIO_1", 2, automatic, 0, 3, 0);
    addSlider("DEBUG_VALUE_RATIO_2", 2, automatic, 0, 3, 0);
    addSlider("DEBUG_VALUE_RATIO_3", 2, automatic, 0, 1, 0);
    addSlider("DEBUG_VALUE_RATIO_4", 2, automatic, 0, 1, 0);
    // The sliders above start at 0 and get their working defaults here. Because of the whole
    // percent steps, 0.5 in 0..3 reads back as 0.48.
    setValueForKey("DEBUG_VALUE_RATIO_1", 0.5f);
    setValueForKey("DEBUG_VALUE_RATIO_2", 0.5f);
    setValueForKey("DEBUG_VALUE_RATIO_3", 0.85f);
    setValueForKey("DEBUG_VALUE_RATIO_4", 1.0f);

    const std::shared_ptr<DebugVariables> debug = DebugVariables::getInstance();
    addCheckBox("ZOMBIES IGNORE PLAYER", debug->zombiesIgnorePlayer, automatic);
    addCheckBox("ZOMBIES_STAY_IN_PLACE", debug->zombiesStayInPlace, automatic);
    addCheckBox("MEDIAN DELTA FPS", debug->useMedianFrameTime, automatic);
    addCheckBox("LAST DELTA FPS", debug->useLastFrameTime, automatic);
    addCheckBox("LOW FPS MODE", debug->lowFpsMode, automatic);
    // Starts ticked whatever DebugVariables says, and the applyToDebugVariables call below then
    // writes true into spawnMoreZombies.
    addCheckBox("SPAWN MORE ZOMBIES", true, gx::Vec2(screen.width - 100, 360));
    // applyToDebugVariables has no line for this key, so the choice travels only in the map sent
    // with "DEBUG_SETTINGS_ACCEPTED".
    addCheckBox("DEBUG DRAW", debug->debugDrawEnabled, gx::Vec2(screen.width - 100, 200));

    _lastControl = nullptr;
    applyToDebugVariables();
    // addRow and makeButton switch touches on as they go, so they are switched off again here
    // while the screen is hidden.
    setTouchesEnabled(false);
    return true;
}

void DebugScreen::show() {
    setVisible(true);
    setTouchesEnabled(true);
}

void DebugScreen::setTouchesEnabled(bool enabled) {
    if (_acceptButton) _acceptButton->setTouchEnabled(enabled);
    if (_cancelButton) _cancelButton->setTouchEnabled(enabled);
    for (const auto& item : _items)
        if (item->control) item->control->setTouchEnabled(enabled);
}

// Automatic controls fill columns from the top: the first sits 100 below the screen's upper edge
// and the next ones follow underneath. Once the last control is below y 180, a new column starts
// 440 further right.
void DebugScreen::placeControl(Widget* control, const gx::Vec2& position) {
    const gx::Size screen = getScreenSize();
    const gx::Size size = control->getContentSize();
    if (position != gx::Vec2(0, 0)) {
        control->setPosition(position);
        // An explicit position also moves the column, so an automatic control added after it
        // continues at that x.
        _columnX = position.x;
        return;
    }
    gx::Vec2 placed;
    if (!_lastControl) {
        placed = gx::Vec2(std::fabs(size.width * 0.5f + 60), std::fabs(screen.height - 100));
    } else if (_lastControl->getPositionY() < 180) {
        _columnX += 440;
        placed = gx::Vec2(_columnX, std::fabs(screen.height - 100));
    } else {
        const float lastHeight = _lastControl->getContentSize().height;
        // The 40 is the gap between the edges of two controls: under a control at y 600, with both
        // 60 high, the next one goes to 600 - 30 - 30 - 40 = 500.
        placed =
            gx::Vec2(_columnX, std::fabs(_lastControl->getPositionY() - lastHeight * 0.5f - size.height * 0.5f - 40));
    }
    control->setPosition(placed);
    _columnX = placed.x;
}

void DebugScreen::addRow(const std::shared_ptr<DebugItem>& item, const gx::Vec2& position) {
    Widget* control = item->control;
    // Placed before _lastControl changes, because the layout is measured from the previous row's
    // control.
    placeControl(control, position);
    addChild(control);
    _lastControl = control;
    control->setTouchEnabled(true);
    _items.push_back(item);

    if (gx::Label* caption =
            gx::Label::createWithBMFont("double_font.fnt", item->key, gx::TextHAlignment::LEFT, -1, gx::Vec2(0, 0))) {
        caption->setAlignment(gx::TextHAlignment::LEFT, gx::TextVAlignment::BOTTOM);
        caption->setScale(0.3f);
        caption->setPosition(control->getPosition() + gx::Vec2(0, 40));
        addChild(caption);
    }
    if (item->controlKind == 1) {
        if (gx::Label* value =
                gx::Label::createWithBMFont("double_font.fnt", "x", gx::TextHAlignment::LEFT, -1, gx::Vec2(0, 0))) {
            value->setAlignment(gx::TextHAlignment::LEFT, gx::TextVAlignment::TOP);
            value->setScale(0.3f);
            value->setPosition(control->getPosition() + gx::Vec2(0, -36));
            addChild(value);
            // Set before the refresh, which returns early without a label and would leave the "x"
            // standing.
            item->valueLabel = value;
            refreshValueLabel(*item);
        }
    }
}

void DebugScreen::addSlider(const std::string& key, int decimals, const gx::Vec2& position, float minValue,
                            float maxValue, float value) {
    gx::ui::Slider* slider =
        gx::ui::Slider::create("golden_progress_bar_bg.png", "ammo_count_bg.png", Widget::TextureResType::SPRITE_FRAME);
    if (!slider) return;
    auto item = std::make_shared<DebugItem>();
    item->control = slider;
    item->key = key;
    item->controlKind = 1;
    item->decimals = decimals;
    item->minValue = minValue;
    item->maxValue = maxValue;
    item->value = gx::Value(value);
    slider->setPercent(wholePercent(value, minValue, maxValue));
    // The slider's listener holds the item weakly, so it does not prolong the item's life beyond
    // that of the rows in _items.
    std::weak_ptr<DebugItem> weakItem = item;
    slider->addEventListener([this, weakItem](gx::Ref*, gx::ui::Slider::EventType) {
        if (auto held = weakItem.lock()) refreshValueLabel(*held);
    });
    addRow(item, position);
}

void DebugScreen::addCheckBox(const std::string& key, bool selected, const gx::Vec2& position) {
    gx::ui::CheckBox* box = gx::ui::CheckBox::create("check_box_unchecked.png", "check_box_checked.png",
                                                     Widget::TextureResType::SPRITE_FRAME);
    if (!box) return;
    auto item = std::make_shared<DebugItem>();
    item->control = box;
    item->key = key;
    item->controlKind = 2;
    item->value = gx::Value(selected);
    box->setSelected(selected);
    // Nothing to do on a click: the box keeps its own state, and collectValues and accept() read
    // it from there.
    box->addEventListener([](gx::Ref*, gx::ui::CheckBox::EventType) {});
    addRow(item, position);
}

// Shows the value the slider stands at now, not item.value, so the text follows the thumb before
// anything is accepted.
void DebugScreen::refreshValueLabel(DebugItem& item) const {
    gx::ui::Slider* slider = asSlider(item.control);
    if (!item.valueLabel || !slider) return;
    item.valueLabel->setString(formatValue(sliderValue(item, slider->getPercent()), item.decimals));
}

// Changes the first row with this key and ignores an unknown one. The exact value is stored in the
// item, while the slider takes the nearest whole percent below it.
void DebugScreen::setValueForKey(const std::string& key, float value) {
    for (const auto& item : _items) {
        if (item->key != key) continue;
        if (gx::ui::Slider* slider = asSlider(item->control))
            slider->setPercent(wholePercent(value, item->minValue, item->maxValue));
        item->value = gx::Value(value);
        refreshValueLabel(*item);
        return;
    }
}

// Reads the widgets, so changes not yet accepted are included. Slider values are rounded to the
// item's decimals; if two rows share a key, the later one wins.
gx::ValueMap DebugScreen::collectValues() const {
    gx::ValueMap values;
    for (const auto& item : _items) {
        if (gx::ui::Slider* slider = asSlider(item->control))
            values[item->key] = gx::Value(roundTo(sliderValue(*item, slider->getPercent()), item->decimals));
        else if (gx::ui::CheckBox* box = asCheckBox(item->control))
            values[item->key] = gx::Value(box->isSelected());
    }
    return values;
}

void DebugScreen::applyToDebugVariables() {
    const gx::ValueMap values = collectValues();
    const std::shared_ptr<DebugVariables> debug = DebugVariables::getInstance();
    // A key without a row leaves its target untouched, so variables that have no control here keep
    // their values.
    auto number = [&values](const char* key, float& target) {
        const auto it = values.find(key);
        if (it != values.end()) target = it->second.asFloat();
    };
    auto flag = [&values](const char* key, bool& target) {
        const auto it = values.find(key);
        if (it != values.end()) target = it->second.asBool();
    };
    number("DEBUG_VALUE_POSITION_X_1", debug->debugPositionX1);
    number("DEBUG_VALUE_POSITION_Y_1", debug->debugPositionY1);
    number("DEBUG_VALUE_POSITION_X_2", debug->debugPositionX2);
    number("DEBUG_VALUE_POSITION_Y_2", debug->debugPositionY2);
    // The order has to match the numbers in the keys: index 0 belongs to "DEBUG_VALUE_RATIO_1",
    // index 9 to "DEBUG_VALUE_RATIO_10".
    float* ratios[] = {&debug->debugRatio1, &debug->debugRatio2, &debug->debugRatio3, &debug->debugRatio4,
                       &debug->debugRatio5, &debug->debugRatio6, &debug->debugRatio7, &debug->debugRatio8,
                       &debug->debugRatio9, &debug->debugRatio10};
    for (int i = 0; i < 10; ++i) number(formatString("DEBUG_VALUE_RATIO_%d", i + 1).c_str(), *ratios[i]);
    const auto type = values.find("DEBUG_VALUE_SPAWNED_ZOMBIE_TYPE");
    if (type != values.end()) debug->debugSpawnedZombieType = type->second.asInt();
    flag("SPAWN MORE ZOMBIES", debug->spawnMoreZombies);
    flag("ZOMBIES_STAY_IN_PLACE", debug->zombiesStayInPlace);
    flag("ZOMBIES IGNORE PLAYER", debug->zombiesIgnorePlayer);
    flag("MEDIAN DELTA FPS", debug->useMedianFrameTime);
    flag("LAST DELTA FPS", debug->useLastFrameTime);
    if (values.count("LOW FPS MODE")) {
        flag("LOW FPS MODE", debug->lowFpsMode);
        // Applied at once to the whole director, not just to this scene: 30 frames a second in low
        // mode, 60 otherwise.
        gx::Director::getInstance()->setAnimationInterval(debug->lowFpsMode ? 1.0f / 30 : 1.0f / 60);
    }
}

void DebugScreen::accept() {
    gx::ValueMap values = collectValues();
    applyToDebugVariables();
    // The accepted state becomes the one a later cancel() goes back to.
    for (const auto& item : _items) {
        if (gx::ui::Slider* slider = asSlider(item->control))
            item->value = gx::Value(sliderValue(*item, slider->getPercent()));
        else if (gx::ui::CheckBox* box = asCheckBox(item->control))
            item->value = gx::Value(box->isSelected());
    }
    setTouchesEnabled(false);
    setVisible(false);
    QMUtils::dispatchCustomEvent("RESUME_BUTTON_PRESSED", this);
    // The map is a local of this method, so listeners may use the pointer only during the event
    // and must copy what they want to keep.
    QMUtils::dispatchCustomEvent("DEBUG_SETTINGS_ACCEPTED", &values);
}

// DebugVariables is left alone: nothing was written there while the controls were being moved, so
// only the widgets need to go back to the items' values.
void DebugScreen::cancel() {
    for (const auto& item : _items) {
        if (gx::ui::CheckBox* box = asCheckBox(item->control))
            box->setSelected(item->value.asBool());
        else if (gx::ui::Slider* slider = asSlider(item->control)) {
            slider->setPercent(wholePercent(item->value.asFloat(), item->minValue, item->maxValue));
            refreshValueLabel(*item);
        }
    }
    setTouchesEnabled(false);
    setVisible(false);
    QMUtils::dispatchCustomEvent("RESUME_BUTTON_PRESSED", this);
    QMUtils::dispatchCustomEvent("DEBUG_SETTINGS_CANCELED", this);
}

void DebugScreen::onButton(gx::Ref* sender) {
    if (sender == _acceptButton)
        accept();
    else if (sender == _cancelButton)
        cancel();
}
