#pragma once

// Hands an item purchase (item text, count, price in virtual currency) to the
// analytics service; nothing for a null or empty item text.
void reportItemPurchase(const char* item, int count, double price);
