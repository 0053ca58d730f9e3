// The menu's settings panel as a player opens it: the cloud-save button
// shows its caption once, not a second copy of it beside the first.

#include "ProgramTestSupport.h"

#include "engine/text/Label.h"
#include "game/scenes/shell/SettingsPopup.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/ui/widgets/BuyButton.h"

#include <functional>
#include <string>

namespace gx::test {
namespace {

// Whether the node and every parent up to the scene are visible.
bool shown(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// The shown texts under `root` that read `text`: each caption once (a
// caption's own label inside it is not counted again).
int shownTexts(const Node* root, const std::string& text) {
    int n = 0;
    std::function<void(const Node*)> walk = [&](const Node* node) {
        if (const auto* container = dynamic_cast<const TextContainer*>(node)) {
            if (container->getText() == text && shown(container)) ++n;
            return;
        }
        if (const auto* label = dynamic_cast<const Label*>(node))
            if (label->getString() == text && shown(label)) ++n;
        for (const Node* child : node->getChildren()) walk(child);
    };
    walk(root);
    return n;
}

class SettingsPanel : public PlayerTest {};

TEST_F(SettingsPanel, TheCloudSaveButtonShowsItsCaptionOnce) {
    SettingsPopup* popup = openSettingsFromMenu();
    ASSERT_NE(popup, nullptr);
    const std::string caption = TextManager::getInstance()->getText("TEXT_UI_BUTTON_ICLOUD_SETTINGS");
    ASSERT_EQ(caption, "云端存档");
    EXPECT_EQ(shownTexts(popup->getCloudButton().get(), caption), 1);
    // Nor is an amount shown on it: it is no price button.
    EXPECT_EQ(shownTexts(popup->getCloudButton().get(), "0"), 0);
}

} // namespace
} // namespace gx::test
