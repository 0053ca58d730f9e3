#pragma once

#include <string>

// Hands an item purchase (item text, count, price in virtual currency) to the
// analytics service; nothing for an empty item text.
void reportItemPurchase(const std::string& item, int count, double price);
