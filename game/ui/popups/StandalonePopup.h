#pragma once

// The frame the account popups build instead of the standard popup frame: no
// dim mask, a dark nine-part box with a border and a shine, a title, and for
// the popups that can be closed a close button and the standard touch
// handling. The blocking warning instead eats every touch.

#include "game/ui/widgets/PopupController.h"

#include <memory>
#include <string>

namespace gx {
class Sprite;
}

class StandalonePopup : public PopupController {
public:
    // The scale and vertical offset every account popup uses: screen height /
    // 768 and -20; 0.85 and 0 while a recording runs; on a phone the UI scale
    // × 0.9 and -26.
    static void popupScale(float& scale, float& offset);

    const std::shared_ptr<gx::Node>& getContentNode() const { return _content; }

protected:
    // Builds the frame of w × h for popup type `type` with the text of
    // `titleKey` as title; false only when the node cannot initialise.
    bool initStandaloneFrame(int type, float w, float h, const std::string& titleKey, bool closeButton);
    // A listener that takes every touch and keeps it from everything below.
    void installTouchBlocker();

    std::shared_ptr<gx::Node> _content;
    std::shared_ptr<gx::Sprite> _closeHolder;
};

// The blocking notice over the running scene (type 18, 600 × 520): a device
// clock more than a day behind, a device clock unlike the server's, or an
// account the server refused. No button; whoever showed it removes it by its
// tag (1001 clock warnings, 1002 cannot log in).
class ProfilePopupWarning : public StandalonePopup {
public:
    static std::shared_ptr<ProfilePopupWarning> create();

    bool initWithType();
    bool init() override { return initWithType(); }
    void setLocalTimeText(const std::string& date);
    void setOnlineTimeText(const std::string& date);
    void setCannotLoginText(const std::string& userId);

    const std::shared_ptr<TextContainer>& getMessageLabel() const { return _message; }

private:
    void addMessage(const char* key, const std::string& argument, float y);

    std::shared_ptr<TextContainer> _message;
};
