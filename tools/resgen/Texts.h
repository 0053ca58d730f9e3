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

} // namespace resgen
