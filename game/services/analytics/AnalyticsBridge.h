#pragma once

// The analytics bridge: turns the game's calls into analytics-service calls
// and keeps the little state the service needs (the account, the pending
// real-money order, the current mission). Missing state makes the matching
// call do nothing.

#include <string>

// Starts the service and sets up the player's account (accountId is the
// player's account id text, "gkmnff0" of the miscellaneous record).
void analyticsStart(const std::string& appKey, const std::string& channel, const std::string& accountId);
// A real-money purchase: the order id is the account id followed by `now`
// (the game clock, "%s%f"); it replaces any pending order.
void analyticsChargeRequest(const std::string& productId, int virtualAmount, double currencyAmount, double now);
void analyticsChargeSuccess();
void analyticsItemPurchase(const std::string& item, int count, double price);
void analyticsSetLevel(int level);
void analyticsMissionBegin(const std::string& mission);
void analyticsMissionCompleted();
void analyticsMissionFailed(const std::string& cause);
void analyticsBossChallengeComplete(int time);
void analyticsCustomEvent(const std::string& eventId);

// The service's own calls; each does nothing for an empty first argument.
// The account handle is the account id; empty when none was set.
std::string analyticsServiceSetAccount(const std::string& accountId);
void analyticsServiceSetAccountType(const std::string& account, int type);
void analyticsServiceSetLevel(const std::string& account, int level);
void analyticsServiceMissionBegin(const std::string& mission);
void analyticsServiceMissionCompleted(const std::string& mission);
void analyticsServiceMissionFailed(const std::string& mission, const std::string& cause);
void analyticsServiceChargeRequest(const std::string& orderId, const std::string& productId, double currencyAmount,
                                   const std::string& currencyType, double virtualAmount,
                                   const std::string& paymentType);
void analyticsServiceChargeSuccess(const std::string& orderId);

// Forgets the account, the pending order and the mission (tests).
// test-only: a fresh bridge for each test
void resetAnalyticsBridge();
