#pragma once

// The calls into the analytics service that the online services own.

#include <map>
#include <string>

// Sets the service type to 1, then starts the service; nothing for an empty key.
void analyticsServiceStart(const std::string& appKey, const std::string& channel);
// A custom event without data; nothing for an empty name.
void analyticsServiceEvent(const std::string& name);
// A custom event with text data; nothing for an empty name.
void analyticsServiceEvent(const std::string& name, const std::map<std::string, std::string>& data);
// The facade's item purchase: passes a copy of the item text on to the bridge.
void reportAnalyticsItemPurchase(const std::string& item, int count, double price);
