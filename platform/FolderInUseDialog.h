#pragma once

// What the program says when it cannot have its data folder (another copy
// of the game holds it, or there is none): the game has not started, so no
// scene can show one of its popups, and the system's message box shows the
// game's Chinese texts as garbage (its fonts hold no such glyphs). This
// window draws the texts of the game's text table with the game's own
// TrueType font, in the colours of its popups, and closes on its button,
// Return, Enter, Escape or the window's close box.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FolderInUseTexts {
    std::string title;
    std::string message;
    std::string button;
};

// The texts of the game's table for the folder `folder`: held by another
// copy (`inUse`), or none to be had.
FolderInUseTexts folderInUseTexts(bool inUse, const std::string& folder);

// The window's size and its button's box (pixels, top-left origin).
constexpr int kFolderDialogWidth = 560;
constexpr int kFolderDialogHeight = 240;
constexpr int kFolderButtonX = (kFolderDialogWidth - 160) / 2;
constexpr int kFolderButtonY = kFolderDialogHeight - 64;
constexpr int kFolderButtonWidth = 160;
constexpr int kFolderButtonHeight = 44;

// The dialog drawn into `pixels` (0xAARRGGBB, a row after another) with the
// font at `fontPath`; false when the font cannot be read. `missing` gets
// the count of characters the font has no glyph for.
bool drawFolderInUseDialog(const FolderInUseTexts& texts, const std::string& fontPath, std::vector<uint32_t>& pixels,
                           size_t* missing = nullptr);

// Shows the dialog in a window of its own until the player closes it;
// false when no window or font could be had.
bool showFolderInUseDialog(const FolderInUseTexts& texts, const std::string& fontPath);
