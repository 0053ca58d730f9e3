#pragma once

#include <string>
#include <vector>

namespace resgen {

// The printf conversions of a text as the game will pass it to printf, after
// the text table's rewrite of "%1$d"/"%2$d" to "%d": one token per argument,
// the length modifier and the conversion ("d", "s", "lld", "f"; "i" counts
// as "d"). Refuses "%n", "*" widths, other positional forms, positional
// conversions out of order or mixed with plain ones, and unknown conversions.
std::vector<std::string> printfConversions(const std::string& text, const std::string& where);

// The Chinese words of `key` in the game's text table, the CSV files of
// `folder`: what a picture that carries a text draws, so its words are the
// game's own. Throws for a key the table lacks.
std::string gameText(const std::string& folder, const std::string& key, const std::string& where);

} // namespace resgen
