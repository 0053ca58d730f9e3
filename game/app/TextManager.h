#pragma once

// The text table of the current language.

#include <string>
#include <unordered_map>

class TextManager {
public:
    // The text of key; the key itself when the table lacks it; "" for "".
    static std::string getText(const std::string& key);
    // Replaces the table (the loader of the language files calls this).
    static void setTexts(std::unordered_map<std::string, std::string> texts);
};
