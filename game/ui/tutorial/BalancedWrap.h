#pragma once

// Line breaking for the speech bubbles: the text is broken where a reader
// expects it (at spaces between words, between any two characters of Chinese
// or Japanese script, never before closing punctuation nor after opening
// punctuation), in as few lines as the width allows, and then as evenly as
// those lines allow: the narrowest width that keeps the same number of lines.
// A greedy wrap alone leaves a word or two hanging on a last line of their
// own, which reads as a slip rather than as a sentence.

#include <functional>
#include <string>
#include <vector>

// The lines of `text` (UTF-8) no wider than `maxWidth`, balanced. `widthOf`
// measures a line as it is drawn. A line break in the text is kept; a piece
// that cannot be broken and is wider than `maxWidth` stands on its own line.
std::vector<std::string> wrapBalanced(const std::string& text, float maxWidth,
                                      const std::function<float(const std::string&)>& widthOf);
