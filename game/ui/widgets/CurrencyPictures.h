#pragma once

// The pictures of the premium currency, the jewels the game server keeps for
// the account. Every screen that shows it (counters, prices, the not-enough
// notice, the shop's tiles, the level end's bar and the flights to the
// counter) draws the same blue diamond, so that a price, a shortfall and a
// reward read as the same money; the frames named after plutonium draw a
// barrel, another thing, and are not used for it.

namespace CurrencyPictures {

// 60 x 60 points: the counters' and the price buttons' diamond.
constexpr const char* kPremiumIcon = "premium_amount_icon_currency.png";
// 160 x 140 points: the large diamond of popups and tiles.
constexpr const char* kPremiumBigIcon = "big_premium_icon.png";
constexpr float kPremiumBigIconWidth = 160;
constexpr float kPremiumIconWidth = 60;

} // namespace CurrencyPictures
