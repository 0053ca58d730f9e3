#include "game/ui/popups/AlertPopup.h"

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"

#include <algorithm>

namespace {

constexpr float kWidth = 540;
constexpr float kHeight = 300;
constexpr float kMessageWidth = 460;
constexpr float kMessageScale = 0.42f;
constexpr float kMessageY = 20;
constexpr float kButtonY = -kHeight / 2 + 58;
constexpr float kButtonSpacing = 260;
// The scene behind a question is dimmed as behind the scenes' own popups
// (a fifth of black), so that the question reads as the one thing to answer.
constexpr float kDim = 0.2f;

// The open alerts, oldest first: they live until answered or closed.
std::vector<std::shared_ptr<AlertPopup>>& openAlerts() {
    static std::vector<std::shared_ptr<AlertPopup>> alerts;
    return alerts;
}

// The per-frame check's target: the alerts' own, not a node of a scene.
int s_keeperTarget = 0;

} // namespace

std::shared_ptr<AlertPopup> AlertPopup::create(const NativeDialogInfo& dialog, std::function<void(int)> answer) {
    // The texts are needed by init: made as the allocator makes a popup, with
    // the texts set in between.
    auto* object = new (std::nothrow) qm_node_allocator<AlertPopup>();
    if (!object) return nullptr;
    std::shared_ptr<AlertPopup> popup = qm_node_allocator<AlertPopup>::wrap(object);
    popup->_dialog = dialog;
    popup->_answer = std::move(answer);
    return popup->init() ? popup : nullptr;
}

bool AlertPopup::init() {
    if (!initStandaloneFrame(kPopupType, kWidth, kHeight, "", false)) return false;
    _dim = qm_node_allocator<gx::LayerColor>::hold(
        gx::LayerColor::create(gx::Color4B(0, 0, 0, static_cast<uint8_t>(kDim * 255))));
    if (_dim) addChild(_dim.get(), -1);
    fitDim();
    setTitleText(_dialog.title);
    _message = TextContainer::createMultiline(_dialog.message, 0, true, 1, 1, kMessageScale, kMessageWidth);
    if (_message) {
        _message->setPosition(gx::Vec2(0, kMessageY));
        _frame->addChild(_message.get());
    }
    const size_t count = _dialog.buttons.size();
    for (size_t i = 0; i < count; ++i) {
        auto button = BuyButton::create(162, 0);
        if (!button) return false;
        button->setText("");
        button->ButtonGraphics::setText(_dialog.buttons[i]);
        const float x = count < 2 ? 0.f : kButtonSpacing * (static_cast<float>(i) - (count - 1) / 2.f);
        button->setPosition(gx::Vec2(x, kButtonY));
        _content->addChild(button.get());
        if (auto data = ButtonData::create()) {
            data->setupWithRect(gx::Rect(-76, -36, 152, 73), button, button, kFirstAnswerId + static_cast<int>(i));
            addButtonData(data);
        }
        _answerButtons.push_back(button);
    }
    _frame->setScale(_uiScale);
    listenForAllTouches();
    _inputLocked = false;
    // The buttons sink under a finger as on every popup.
    _buttonsActive = true;
    scheduleUpdate();
    return true;
}

// A question is modal: every touch is its own, answered or not, so nothing
// under it (the cloud panel's own buttons stand where its buttons stand)
// sees a finger meant for it.
void AlertPopup::listenForAllTouches() {
    auto* listener = gx::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    std::weak_ptr<PopupController> weak = shared_from_this();
    listener->onTouchBegan = [weak](gx::Touch* t, gx::Event* e) {
        if (auto self = weak.lock()) self->touchBegan(t, e);
        return true;
    };
    listener->onTouchMoved = [weak](gx::Touch* t, gx::Event* e) {
        if (auto self = weak.lock()) self->touchMoved(t, e);
    };
    listener->onTouchEnded = [weak](gx::Touch* t, gx::Event* e) {
        if (auto self = weak.lock()) self->touchEnded(t, e);
    };
    listener->onTouchCancelled = [weak](gx::Touch* t, gx::Event* e) {
        if (auto self = weak.lock()) self->touchCancelled(t, e);
    };
    _listeners.push_back(QMUtils::addEventListenerWithSceneGraphPriorityShared(listener, shared_from_this()));
}

void AlertPopup::buttonClicked(int buttonId) {
    const int index = buttonId - kFirstAnswerId;
    if (_answered || index < 0 || index >= static_cast<int>(_dialog.buttons.size())) return;
    _answered = true;
    // The answer may open the next question: this one is gone first.
    auto keep = std::static_pointer_cast<AlertPopup>(shared_from_this());
    takeOff();
    if (_answer) _answer(index);
}

void AlertPopup::placeOn(gx::Node* scene) {
    if (!scene || getParent() == scene) return;
    auto keep = shared_from_this();
    if (getParent()) removeFromParentAndCleanup(false);
    const gx::Size size = gx::Director::getInstance()->getWinSize();
    setPosition(gx::Vec2(size.width / 2, size.height / 2));
    fitDim();
    scene->addChild(this, kZOrder);
}

// The dim covers the whole window around the alert, which stands at its
// middle.
void AlertPopup::fitDim() {
    if (!_dim) return;
    const gx::Size size = gx::Director::getInstance()->getWinSize();
    _dim->setContentSize(size);
    _dim->setPosition(gx::Vec2(-size.width / 2, -size.height / 2));
}

void AlertPopup::takeOff() {
    auto keep = shared_from_this();
    auto& alerts = openAlerts();
    alerts.erase(std::remove(alerts.begin(), alerts.end(), keep), alerts.end());
    if (getParent()) removeFromParent();
}

namespace {

// A question asked before any scene runs (a damaged save found at launch):
// drawn once the first scene, and the art it loads, are there.
struct WaitingAlert {
    NativeDialogInfo dialog;
    std::function<void(int)> answer;
    std::weak_ptr<PopupController> popup;
};

std::vector<std::shared_ptr<WaitingAlert>>& waitingAlerts() {
    static std::vector<std::shared_ptr<WaitingAlert>> alerts;
    return alerts;
}

} // namespace

void AlertPopup::keepOnRunningScene(float) {
    gx::Scene* scene = gx::Director::getInstance()->getRunningScene();
    auto& waiting = waitingAlerts();
    if (scene && !waiting.empty()) {
        const auto due = waiting;
        waiting.clear();
        for (const auto& alert : due) {
            auto popup = create(alert->dialog, alert->answer);
            if (!popup) {
                gx::logAt(gx::LogLevel::Warning, "alert \"%s\" could not be drawn", alert->dialog.title.c_str());
                continue;
            }
            alert->popup = popup;
            openAlerts().push_back(popup);
        }
    }
    auto& alerts = openAlerts();
    if (alerts.empty() && waiting.empty()) {
        gx::Director::getInstance()->getScheduler()->unscheduleUpdate(&s_keeperTarget);
        return;
    }
    const auto shown = alerts;
    for (const auto& alert : shown) alert->placeOn(scene);
}

std::function<void()> AlertPopup::present(const NativeDialogInfo& dialog, std::function<void(int)> answer) {
    // A scene change takes the alert along: it waits for its answer whatever
    // the game shows meanwhile.
    gx::Director::getInstance()->getScheduler()->schedulePerFrame(&AlertPopup::keepOnRunningScene, &s_keeperTarget, 0,
                                                                  false);
    auto alert = std::make_shared<WaitingAlert>();
    alert->dialog = dialog;
    alert->answer = std::move(answer);
    if (gx::Scene* scene = gx::Director::getInstance()->getRunningScene()) {
        auto popup = create(alert->dialog, alert->answer);
        if (!popup) {
            gx::logAt(gx::LogLevel::Warning, "alert \"%s\" could not be drawn", dialog.title.c_str());
            return nullptr;
        }
        alert->popup = popup;
        openAlerts().push_back(popup);
        popup->placeOn(scene);
    } else {
        waitingAlerts().push_back(alert);
    }
    return [alert] {
        auto& waiting = waitingAlerts();
        waiting.erase(std::remove(waiting.begin(), waiting.end(), alert), waiting.end());
        if (auto self = std::static_pointer_cast<AlertPopup>(alert->popup.lock())) {
            self->_answered = true;
            self->takeOff();
        }
    };
}

AlertPopup* AlertPopup::topmost() {
    auto& alerts = openAlerts();
    return alerts.empty() ? nullptr : alerts.back().get();
}

bool AlertPopup::keyButtonPoint(bool escape, gx::Vec2& point) {
    AlertPopup* alert = topmost();
    if (!alert || !alert->getParent() || alert->_answerButtons.empty()) return false;
    const size_t count = alert->_answerButtons.size();
    int index = -1;
    if (count == 1)
        index = 0;
    else if (!escape)
        index = alert->_focus;
    if (index < 0) return false;
    const auto& button = alert->_answerButtons[static_cast<size_t>(index)];
    point = button->getParent()->convertToWorldSpace(button->getPosition());
    return true;
}

bool AlertPopup::moveKeyFocus(int step) {
    AlertPopup* alert = topmost();
    if (!alert) return false;
    const int count = static_cast<int>(alert->_answerButtons.size());
    if (count < 2) return true;
    const int focus = alert->_focus < 0 ? (step < 0 ? 0 : count - 1) : std::clamp(alert->_focus + step, 0, count - 1);
    if (focus == alert->_focus) return true;
    if (alert->_focus >= 0) alert->stopPulsingButton(alert->_answerButtons[static_cast<size_t>(alert->_focus)]);
    alert->_focus = focus;
    alert->startPulsingButton(alert->_answerButtons[static_cast<size_t>(focus)]);
    return true;
}
