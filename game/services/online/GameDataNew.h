#pragma once
// The game's copy of what the game server keeps for the account (jewels,
// perfect hunts, spent and bought totals, block mark, finished designations
// and events, monthly card, zombie pieces), kept in "savePlayerData.json",
// together with the activities, the black-market data and the last
// announcement text. The server is the authority: its replies write here.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ActivityAwardData;
struct ActivityData;
struct ActivityEventData;
struct BlackMarkeData;
struct GameDataForHome;
struct StoredZombiesDataObject;

struct MonthlyCard {
    uint32_t status = 0; // 10 active, 20 expired, 0 none
    std::string buy_dt;
    std::string buy_ts;
    std::string last_accept_dt;
};

class PlayerAccountData {
public:
    int32_t jewel_nums = 0;
    int32_t perfect_nums = 0;
    int32_t cum_consume = 0;
    int32_t cum_charge = 0;
    MonthlyCard monthly_card;
    std::vector<std::string> designation_ids;
    std::vector<std::pair<std::string, std::string>> eventFinishedForClientList; // (event id, finish time)
    std::string invalid_flg;
    std::string invalid_res;
    bool hasSync = false;
    bool accountInfoLoaded = false;
    bool pendingAccountNew = false;
    std::map<std::string, int32_t> pieces;

    // Reads an account object (the file or an account reply). A member that
    // is missing or of another type leaves its field as it is.
    void fromJson(const nlohmann::json& object);
    // The file object.
    nlohmann::json toJson() const;
    void readMonthlyCard(const nlohmann::json& object);
    // Piece gain or exchange reply; with exchange a special zombie joins.
    void applyPieceReply(const nlohmann::json& reply, bool exchange);
    void applyPieceList(const nlohmann::json& reply);
    void reset();
};

class GameDataNew {
public:
    static std::shared_ptr<GameDataNew> getInstance();
    // Forgets the singleton (the next getInstance reads the file again).
    static void destroyInstance();

    int getJewelCount() const;
    void setJewelCount(int count);
    int getPerfectCount() const;
    void setPerfectCount(int count);

    void savePlayerData();
    void applyAccountInfo(const nlohmann::json& reply);
    void resetPlayerData();
    // Days left of the monthly card as text; canAccept tells whether today's
    // reward can still be taken. Refreshes the card's status.
    std::string getMonthlyCardDaysLeft(bool& canAccept);
    void setMonthlyAcceptedToday();
    void addPieces(int pieceNumber, int count);
    bool isEventFinished(const std::string& eventId) const;
    bool isDesignationFinished(int index) const;

    // ---- activities
    std::shared_ptr<ActivityData> getActivityById(int id) const;
    void applyEventList(const nlohmann::json& reply);
    void loadFixedActivities();
    void updateEventProgress(const std::shared_ptr<ActivityEventData>& event);
    void applyEventFinish(const std::string& eventId, int activityId, const nlohmann::json& reply);
    void grantAward(const std::shared_ptr<ActivityAwardData>& award);
    std::string getAwardIcon(const std::shared_ptr<ActivityAwardData>& award, uint32_t storeType, int32_t subType);
    nlohmann::json getLocalFinishedEventIds() const;
    // Lets the next loadFixedActivities read the file again (a new run).
    static void resetFixedActivitiesFlag();

    // ---- black market (game/services/online/BlackMarkeData.cpp)
    // Reads "blackMarke.csv" into the catalogue when it is empty.
    void loadBlackMarketCatalogue();
    void saveBlackMarketOffers();
    // Reads the saved offers back when the list is empty.
    void loadBlackMarketOffers();
    // A resource offer's amount for a tier 0..3 and a plant kind.
    int getResourceOfferAmount(int tier, int plantKind);
    // Prices a piece offer of tier 0..2; returns its piece count.
    int setPieceOfferPrice(const std::shared_ptr<BlackMarkeData>& offer, int tier);

    std::map<int, std::vector<std::shared_ptr<BlackMarkeData>>> blackMarketCatalogue;
    std::vector<std::shared_ptr<BlackMarkeData>> blackMarketOffers;
    std::vector<std::shared_ptr<ActivityData>> activities;
    std::vector<std::shared_ptr<ActivityAwardData>> lastAwards;
    std::vector<std::shared_ptr<StoredZombiesDataObject>> lastZombies;
    std::shared_ptr<PlayerAccountData> accountData;
    bool zombiesReceived = false;
    std::shared_ptr<GameDataForHome> homeData;
    std::string announcementText;

    // The designation ids "designation0001".."designation0017" and the piece
    // ids "piece0001".."piece0004".
    static const std::vector<std::string>& designationIds();
    static const std::vector<std::string>& pieceIds();

private:
    void _init();
};
