#pragma once

// Order ids of server purchases and the player's rank from perfect hunts.

#include <functional>
#include <memory>
#include <string>

// The cloud account's user id starts every order id; the account registers it.
void setOrderUserId(std::function<std::string()> source);
// A new order id: user id + "-%Y%m%d%H%M%S-" + four random digits.
void makeOrderId(std::string& out);

struct GameDataForRankInfo {
    int rank = 0;
    std::string title;
    std::string titleOneLine;
    int pointsForRank = 0;
    int pointsInRank = 0;
    int totalPoints = 0;
    bool nextPointCompletes = false;
    bool maxRankComplete = false;
    int rewardAmount = 0;
    int rewardAccessoryId = 0;
    std::string rewardIcon;
    std::string badge;
    std::string badgeBackground;
};

// The perfect-hunt count (the server account's once it arrived, else the
// local Game Center count); the online subsystem registers it.
void setPerfectHuntCountSource(std::function<int()> source);
std::shared_ptr<GameDataForRankInfo> makeRankInfo(int extraPoints);
std::shared_ptr<GameDataForRankInfo> makeRankInfoForRank(int rank);
int rankStepPoints(int rank);
int pointsBeforeRank(const GameDataForRankInfo& info);
int rankForRewardAccessory(int accessoryId);
