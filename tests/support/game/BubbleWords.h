#pragma once

// Where a speech bubble's drawn lines split a word. Chinese sets no spaces
// between words, so where two characters of its script meet at the end of one
// drawn line and the start of the next, the first must end a clause (a comma,
// a full stop, a closing bracket) or the second open a bracket; anything else
// splits a word ("我/是塔姆", "抓僵/尸").

#include "engine/base/StringUtils.h"
#include "engine/text/Label.h"
#include "game/core/shell/TextContainer.h"
#include "game/ui/tutorial/TutorialLayer.h"

#include <string>

namespace gx::test {

// The label the bubble draws its text with, laid out; null when it has none.
inline Label* bubbleLabel(const TutorialBubble& bubble) {
    Label* label = nullptr;
    for (Node* child : bubble.getContent()->getChildren())
        if (auto* container = dynamic_cast<TextContainer*>(child)) label = container->getLabel();
    if (label) label->getContentSize(); // lays the text out
    return label;
}

// The first place the drawn lines split a word, as "...before / after"; empty
// when they split none.
inline std::string wordSplitInLines(const Label& label) {
    auto script = [](char16_t c) { return StringUtils::isCJKUnicode(c) || (c >= 0xFF00 && c <= 0xFFEF); };
    const std::u16string clauseEnds = u"。，、！？；：）」』》〉】〕”’…";
    const std::u16string openings = u"（「『《〈【〔“‘";
    const Label::LetterInfo* last = nullptr;
    std::u16string drawn;
    for (const Label::LetterInfo& letter : label.getLettersInfo()) {
        if (!letter.valid) continue;
        if (last != nullptr && letter.lineIndex != last->lineIndex && script(last->utf16Char) &&
            script(letter.utf16Char) && clauseEnds.find(last->utf16Char) == std::u16string::npos &&
            openings.find(letter.utf16Char) == std::u16string::npos) {
            std::string before, after;
            StringUtils::UTF16ToUTF8(drawn, before);
            StringUtils::UTF16ToUTF8(std::u16string(1, letter.utf16Char), after);
            return "..." + before + " / " + after + "...";
        }
        drawn += letter.utf16Char;
        last = &letter;
    }
    return "";
}

} // namespace gx::test
