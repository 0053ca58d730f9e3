#pragma once

// Line breaking for the speech bubbles: the text is broken where a reader
// expects it (at spaces between words; in Chinese or Japanese script, which
// sets no spaces, only where a clause ends or a bracket opens, or at a
// zero-width space the text puts between two words, so that no word is split;
// never before closing punctuation nor after opening punctuation), in as few lines as the width allows, and then as
// evenly as those lines allow: the narrowest width that keeps the same number of lines. A greedy wrap alone leaves a
// word or two hanging on a last line of their own, which reads as a slip rather than as a sentence.

#include <functional>
#include <string>
#include <vector>

// The lines of `text` (UTF-8) no wider than `maxWidth`, balanced. `widthOf`
// measures a line as it is drawn. A line break in the text is kept; a piece
// that cannot be broken and is wider than `maxWidth` stands on its own line.
std::vector<std::string> wrapBalanced(const std::string& text, float maxWidth,
                                      const std::function<float(const std::string&)>& widthOf);
