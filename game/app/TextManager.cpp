/*
 * Looks texts up in one process-wide table, which starts empty, so until setTexts runs every
 * lookup returns its own key.
 */
#include "game/app/TextManager.h"

namespace {
std::unordered_map<std::string, std::string>& table() {
    static std::unordered_map<std::string, std::string> t;
    return t;
}
} // namespace

std::string TextManager::getText(const std::string& key) {
    if (key.empty()) return std::string();
    const auto it = table().find(key);
    return it == table().end() ? key : it->second;
}

void TextManager::setTexts(std::unordered_map<std::string, std::string> texts) {
    table() = std::move(texts);
}
