#pragma once

// The game's reports to the game-analytics service, in the game's own terms.
// Each copies its texts and forwards to the shell's analytics bridge
// (game/services/analytics/AnalyticsBridge.h), which keeps the current order and mission.
// The account level and custom events are the shell's builders
// setAnalyticsAccountLevel and trackCustomEvent (game/core/shell/Analytics.h).

#include <string>

// Starts the service with the game's application id and the channel "IOS".
void startAnalytics();
// A real-money purchase; the order text and the further int play no part.
void trackChargeRequest(const std::string& order, const std::string& purchaseId, int amount, int ignored, double price);
void trackChargeSuccess();
void trackItemPurchase(const std::string& item, unsigned count, double price);
void trackMissionBegin(const std::string& mission);
void trackMissionCompleted(const std::string& mission);
void trackMissionFailed(const std::string& mission, const std::string& cause);
void trackBossChallengeComplete(const std::string& text, int time);

// The analytics service's application id (32 upper-case hexadecimal digits).
extern const char* const kAnalyticsAppId;
