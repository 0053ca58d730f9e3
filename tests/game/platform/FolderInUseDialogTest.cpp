// The window a second copy of the game shows when its data folder is taken:
// the game's own words from its text table, every character drawn with a
// glyph of the game's font (the system's message box had none for them and
// showed garbage), the title, the message and the button's word each inside
// their place.

#include <gtest/gtest.h>

#include "engine/files/FileUtilsLinux.h"
#include "game/core/shell/TextContainer.h"
#include "platform/FolderInUseDialog.h"

#include <string>
#include <vector>

namespace gx::test {
namespace {

// Pixels of a white text's glyphs (the box behind is dark) in a band of rows
// and columns.
int textPixels(const std::vector<uint32_t>& pixels, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * kFolderDialogWidth + x];
            if (((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) > 200 && (p & 0xff) > 200) ++n;
        }
    return n;
}

TEST(FolderInUseDialog, SaysItInTheGamesWordsWithItsFont) {
    const FolderInUseTexts inUse = folderInUseTexts(true, "/home/player/.local/share/zombiehunt/");
    EXPECT_EQ(inUse.title, "友情提示");
    EXPECT_EQ(inUse.button, "好的");
    EXPECT_EQ(inUse.message.rfind("僵尸猎人已经在运行，并使用存档文件夹 /home/player/.local/share/zombiehunt/。", 0),
              0u)
        << inUse.message;
    const FolderInUseTexts none = folderInUseTexts(false, "");
    EXPECT_EQ(none.message.rfind("找不到可以保存游戏的文件夹", 0), 0u) << none.message;

    const std::string gameFont = gx::FileUtilsLinux::getResourceRoot() + TextContainer::kFontFile;
    const struct {
        const char* what;
        std::string font;
        bool everyGlyph;
    } fonts[] = {
        {"the game's font", gameFont, true},
        // A font of Latin letters only, as the system's box draws with:
        // the check sees what it cannot draw.
        {"a Latin font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false},
    };
    for (const auto& f : fonts) {
        std::vector<uint32_t> pixels;
        size_t missing = 0;
        ASSERT_TRUE(drawFolderInUseDialog(inUse, f.font, pixels, &missing)) << f.what;
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kFolderDialogWidth) * kFolderDialogHeight);
        EXPECT_EQ(missing == 0, f.everyGlyph) << f.what << ": " << missing << " characters without a glyph";
        if (!f.everyGlyph) continue;
        // The title above the message, the message in the lines below it,
        // the button's word inside the button; nothing drawn between the
        // message and the button.
        EXPECT_GT(textPixels(pixels, 0, 10, kFolderDialogWidth, 52), 100) << "no title";
        EXPECT_GT(textPixels(pixels, 0, 68, kFolderDialogWidth, 160), 400) << "no message";
        EXPECT_EQ(textPixels(pixels, 0, 165, kFolderDialogWidth, kFolderButtonY), 0) << "text below the message";
        EXPECT_GT(textPixels(pixels, kFolderButtonX, kFolderButtonY, kFolderButtonX + kFolderButtonWidth,
                             kFolderButtonY + kFolderButtonHeight),
                  40)
            << "no word on the button";
    }
}

} // namespace
} // namespace gx::test
