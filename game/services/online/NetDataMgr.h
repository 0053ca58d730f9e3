#pragma once
// The one client through which the game talks to its game server. Every
// exchange (a telegram) is a JSON object posted to a path under the game
// server's base address, and every reply is a JSON object. Telegrams wait in
// one queue with at most one on the wire; the session and account set-up
// telegrams go first; an expired session is renewed and a missing server
// account created before the telegram that needed it is sent again; a
// telegram waiting too long fails. Every caller receives one ErrorNetMsg.
//
// Logs never carry tokens, password digests or profiles: those values are
// masked and a profile is logged as its length.

#include "game/core/profile/ProfileLimits.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace gx::network {
class HttpClient;
class HttpResponse;
} // namespace gx::network

struct ErrorNetMsg {
    // 0 success, 1 server error object, 2 transfer failed, 3 HTTP status not
    // 200 (or a 200 reply that is not a usable JSON object), 4 decided on the
    // device (no network, waited too long).
    int32_t type = 0;
    int32_t code = 0;
    std::string message;
};

using NetCallback = std::function<void(const ErrorNetMsg&)>;

struct NetDataTelegram;

// What a telegram does after a failure: true finished (its callback gets the
// result), false kept in the queue.
using NetFailurePolicy = std::function<bool(NetDataTelegram& telegram, const ErrorNetMsg& result)>;

struct NetDataTelegram {
    NetDataTelegram();

    int32_t id;
    int32_t waitingId = -1;
    // Seconds since the epoch, with their fraction: a whole-second stamp
    // would let a telegram time out up to a second early.
    double queuedAt = -1;
    std::string path;
    nlohmann::json body = "";
    std::function<void(const nlohmann::json&)> onSuccess;
    NetFailurePolicy onError;
    NetCallback callback;
    int32_t retries = 0;
    // A reply the handler cannot use (a required member missing) counts as
    // not JSON: {3, 200, ""} by the failure policy, no onSuccess.
    std::function<bool(const nlohmann::json&)> accepts;
    // Set-up telegrams that failed to transfer wait before the next try.
    double notBefore = 0;
    int32_t backoffSeconds = 0;
    // The most reply bytes taken (0: the client's default of a few MB).
    size_t maxReplyBytes = 0;
    // Work on a usable reply that must not hold up a frame (unpacking a
    // profile): runs on the network thread, touches nothing but the reply;
    // its result is in `prepared` when onSuccess runs (null when the reply
    // was read on the main thread).
    std::function<std::shared_ptr<void>(const nlohmann::json&)> prepare;
    std::shared_ptr<void> prepared;
};

class NetDataMgr {
public:
    static constexpr int32_t kMaxId = std::numeric_limits<int32_t>::max();
    static constexpr int32_t kStartupSessionId = kMaxId;         // "newSession" at start-up
    static constexpr int32_t kStartupAccountNewId = kMaxId - 1;  // "account/new" at start-up
    static constexpr int32_t kRenewSessionId = kMaxId - 2;       // "newSession" for a waiting telegram
    static constexpr int32_t kRecreateAccountId = kMaxId - 3;    // "account/new" for a waiting telegram
    static constexpr int32_t kStartupAccountInfoId = kMaxId - 4; // "account/info" at start-up
    static constexpr int32_t kLastOrdinaryId = kMaxId - 16;
    static constexpr int kQueueTimeoutSeconds = 16;
    static constexpr int kDefaultTransferTimeoutSeconds = 10;
    static constexpr int kMaxBackoffSeconds = 60;
    // A cloud transfer (the profile's upload or download) whose exchange was
    // lost (no connection, a gateway's error, a time-out) is tried again by
    // itself after 2 s, 4 s, 8 s ... at most 60 s apart, up to 8 times.
    static constexpr int kFirstCloudRetrySeconds = 2;
    static constexpr int kMaxCloudRetrySeconds = 60;
    static constexpr int kMaxCloudRetries = 8;
    // A profile download may be this long: the packed profile's own cap
    // and room for the reply around it (the server's upload cap follows).
    static constexpr size_t kMaxProfileReplyBytes = qm::kMaxProfileReplyBytes;
    static const char* const kGameId;        // "0001"
    static const char* const kClientVersion; // "4.4.0"
    static const char* const kNoNetworkText;
    static const char* const kTimeoutText;

    static NetDataMgr* getInstance();
    // Drops the queue and the id counter and forgets a reply still on its
    // way (tests).
    // test-only: a fresh manager for each test
    static void resetForTests();
    static int32_t nextId();

    // Seconds the HTTP client may take to connect and between arrivals.
    // test-only: tests shorten the time-out to reach it
    void setTransferTimeout(int seconds) { _transferTimeout = seconds; }
    int getTransferTimeout() const { return _transferTimeout; }

    void send(const std::shared_ptr<NetDataTelegram>& telegram);
    void sendNext();
    void onHttpResponse(gx::network::HttpClient* client, gx::network::HttpResponse* response);
    void checkTimeouts();
    void failWaitingTelegram(const ErrorNetMsg& result);
    void resumeWaitingTelegram();

    const std::vector<std::shared_ptr<NetDataTelegram>>& getQueue() const { return _queue; }
    // The cloud transfers waiting for their next try, by path.
    // test-only: tests see that a stored upload is not sent again
    std::vector<std::string> getWaitingCloudTransfers() const;
    // A result that says nothing about what the server did: the exchange
    // was cut, timed out, or a gateway answered in the server's place.
    static bool isLostExchange(const ErrorNetMsg& result);
    const std::shared_ptr<NetDataTelegram>& getInFlight() const { return _inFlight; }
    // The text "neterror.json" gives for a path and code, "" when none.
    std::string errorText(const std::string& path, const std::string& code) const;

    // The body as sent: compact, keys in ascending order.
    static std::string serialiseBody(const nlohmann::json& body);
    // The same with secrets masked and a profile replaced by its length, cut
    // to kMaxLoggedBody bytes followed by the full length.
    static std::string maskedForLog(const nlohmann::json& value);
    static constexpr size_t kMaxLoggedBody = 300;

    // ---- failure policies
    enum class Policy { Standard, StandardWithoutRecreate, RenewOnly, SessionOnly, ThreeResends, AlwaysFinished };
    NetFailurePolicy makePolicy(Policy policy);

    // ---- session, account and profile
    void requestNewSession();
    void renewSession(int32_t waitingId);
    void requestBind(const std::string& email, const std::string& password, const NetCallback& callback,
                     bool standardDigest);
    void requestBindSwitch(const std::string& email, const std::string& password, const NetCallback& callback,
                           bool standardDigest);
    void requestProfileUpload(const NetCallback& callback);
    void requestProfileDownload(const NetCallback& callback);
    void requestProfileLastTs(const NetCallback& callback);
    void requestSysTime();
    void requestAccountNew();
    void recreateAccount(int32_t waitingId);
    void requestAccountInfo();
    void requestAccountPerfect(const NetCallback& callback);
    // One level-end award under its id (GameData's unclaimed awards): the
    // server pays an id once and answers a repeat with the jewels as they
    // stand.
    void requestTenAward(const std::string& awardId, const NetCallback& callback);
    static nlohmann::json makeNewSessionBody();
    static nlohmann::json makeAccountNewBody();
    // The password's digest as 32 upper-case hexadecimal digits: RFC 1321
    // MD5 with standardDigest, else the wide variant.
    static std::string hashBindPassword(const std::string& password, bool standardDigest);
    void onSysTime(const nlohmann::json& reply);
    // Device clock minus server clock (the server's text is China time).
    static bool serverClockOffset(const std::string& sysTime, double now, long long& offset);

    // ---- events, pieces, designations, products and notices
    void requestEventList();
    void requestEventFinish(const std::string& eventId, int activityId, const NetCallback& callback);
    void requestDesignationFinish(int index, const NetCallback& callback);
    void requestPieceInfo();
    void requestPieceGet(int pieceIndex, int count, const NetCallback& callback);
    void requestPieceGetForMachinePart(int partId, int count, const NetCallback& callback);
    void requestPieceExchange(const std::string& pieceId, const NetCallback& callback);
    void requestProductBuy(const std::string& productId, const std::string& orderId, const NetCallback& callback);
    void requestJewelConsume(int amount, const std::string& orderId, const NetCallback& callback);
    void requestOrderQuery(const std::string& orderId, const NetCallback& callback);
    void requestMonthlyInfo(const NetCallback& callback);
    void requestMonthlyAccept(const NetCallback& callback);
    void requestBossChallenge(int mapIndex, const NetCallback& callback);
    void requestGiftList();
    void requestNotice();
    // not called in play: no screen's steps send it
    void requestTitanHades();

private:
    NetDataMgr();
    std::shared_ptr<NetDataTelegram> findQueued(int32_t id) const;
    void removeFromQueue(const std::shared_ptr<NetDataTelegram>& telegram);
    // Applies the policy; finished telegrams get the result and leave.
    void applyFailure(const std::shared_ptr<NetDataTelegram>& telegram, const ErrorNetMsg& result);
    void linkToSetup(const std::shared_ptr<NetDataTelegram>& telegram);
    std::shared_ptr<NetDataTelegram> makeTelegram(const std::string& path, nlohmann::json members);
    NetFailurePolicy setupPolicy(bool recreateOn21, bool renewOn40);
    NetFailurePolicy renewalPolicy();
    void keepForRetry(NetDataTelegram& telegram);

    // ---- cloud transfers tried again
    // Makes the exchange sent again, given the wait before it and the tries
    // made so far.
    using CloudExchangeMaker = std::function<std::shared_ptr<NetDataTelegram>(int wait, int tries)>;
    struct CloudRetry {
        std::string path;
        CloudExchangeMaker make;
        double due = 0;
        int waitSeconds = 0;
        int tries = 0;
    };
    // The exchange made again after the first wait, or double the last one;
    // false (and logged) when no try is left.
    bool retryCloudTransferLater(const std::string& path, int lastWait, int tries, CloudExchangeMaker make);
    void sendDueCloudRetries();
    void forgetCloudRetry(const std::string& path);
    // An upload of `sent` whose answer was lost: what the server holds is
    // asked for; `done` learns whether it is that profile (its upload time
    // then taken as the upload's).
    void confirmStoredUpload(const std::string& sent, std::function<void(bool stored)> done);
    // One exchange of the upload or download: its result goes to `finished`
    // (after a lost upload answer, what the server holds decides); a lost one
    // is tried again later, each later result told to the player.
    // `knownStamp` is the cloud save's upload time when the player asked.
    std::shared_ptr<NetDataTelegram> makeUploadTelegram(const std::string& packed, const std::string& knownStamp,
                                                        int wait, int tries, NetCallback finished);
    // A later try of an upload: the cloud save's time asked first; a save
    // that changed since the player asked is not overwritten (it is this
    // upload, stored before its answer was lost, or another device's).
    std::shared_ptr<NetDataTelegram> makeUploadRetryTelegram(const std::string& packed, const std::string& knownStamp,
                                                             int wait, int tries);
    std::shared_ptr<NetDataTelegram> makeDownloadTelegram(int wait, int tries, NetCallback finished);
    std::vector<CloudRetry> _cloudRetries;

    std::vector<std::shared_ptr<NetDataTelegram>> _queue;
    std::shared_ptr<NetDataTelegram> _inFlight;
    nlohmann::json _errorTexts;
    int _transferTimeout = kDefaultTransferTimeoutSeconds;
};
