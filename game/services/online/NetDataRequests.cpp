// The requests of the game-server client: each builds one telegram and sends
// it. Reply handlers keep a value whose member is missing or of another type.

#include "game/services/online/NetDataMgr.h"

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/CMD5.h"
#include "game/data/save/GameData.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/core/profile/ProfileLimits.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/TextManager.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/OnlineHooks.h"
#include "game/services/online/OnlineJson.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/services/online/WarningTags.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

using json = nlohmann::json;

namespace {

// Told to the player in two places: when checkProfile refuses for a reason other than the zombie
// count, and when the packed text is still over kMaxPackedProfileBytes.
const char kProfileTooLargeText[] = "您好，存档超出了上传的大小限制，无法上传！如有疑问请联系客服！";

std::shared_ptr<QMStorageCloud> cloud() {
    return QMStorageCloud::getInstance();
}

std::shared_ptr<GameDataNew> accountStore() {
    return GameDataNew::getInstance();
}

// "jewel_nums" replaces the jewel count; a reply without it keeps it.
void takeJewels(const json& reply) {
    auto store = accountStore();
    store->setJewelCount(online::readCount(reply, "jewel_nums", store->getJewelCount()));
}

// Follows takeJewels: the server's total replaces the local one, and a reply without "cum_consume"
// passes the current value back as the default, so nothing changes.
void takeConsumed(const json& reply) {
    auto account = accountStore()->accountData;
    account->cum_consume = online::readCount(reply, "cum_consume", account->cum_consume);
}

// Used as an accepts check, so that the get<std::string>() calls in onSuccess cannot throw: a key
// that is absent or holds another type, null included, makes the reply unacceptable before they
// run.
bool hasStrings(const json& reply, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (!online::hasString(reply, k)) return false;
    return true;
}

// Gives the day in the device's own time zone as eight digits, e.g. "20240305" for 5 March 2024.
// makeAccountNewBody uses it for both monthly card dates.
std::string formatLocalDay(time_t t) {
    tm local{};
    localtime_r(&t, &local);
    char text[16];
    strftime(text, sizeof(text), "%Y%m%d", &local);
    return text;
}

} // namespace

// ---- session, account and profile

json NetDataMgr::makeNewSessionBody() {
    // Both null members are sent as JSON null, not left out. The access token is whatever the
    // cloud storage holds at the moment the body is built, so the body has to be made anew for
    // each session request.
    json userData = {{"deviceId", getDeviceUniqueId()},
                     {"deviceName", "ios9"},
                     {"deviceOS", "ios"},
                     {"deviceModel", "ios9"},
                     {"versionString", kClientVersion},
                     {"parseInstallationId", nullptr},
                     {"clientPlatform", 2},
                     {"gameId", kGameId}};
    return {{"accessToken", cloud()->accessToken}, {"facebookToken", nullptr}, {"userData", userData}};
}

// Asks for the first session of a run. The three strings of the reply are stored together and
// saved before the gift list is asked for, because requestGiftList returns at once while the
// session token is empty.
void NetDataMgr::requestNewSession() {
    auto t = std::make_shared<NetDataTelegram>();
    t->id = kStartupSessionId;
    t->path = "newSession";
    t->body = makeNewSessionBody();
    t->accepts = [](const json& r) { return hasStrings(r, {"user", "sessionToken", "accessToken"}); };
    t->onSuccess = [this](const json& r) {
        auto c = cloud();
        c->mineuserid = r["user"].get<std::string>();
        c->sessionToken = r["sessionToken"].get<std::string>();
        c->accessToken = r["accessToken"].get<std::string>();
        // Status 1 is set here and also when a bind reply names another user; sendBind sets 2 once
        // the account is bound. renewSession leaves the status alone, so renewing the session of a
        // bound account does not unbind it.
        c->userCloudStatus = 1;
        c->save();
        // The store catalogue asked for the gift packs on sale before this
        // first session existed, which the server answers only with one:
        // asked again now, a new player is offered them in this run.
        requestGiftList();
    };
    t->onError = setupPolicy(false, false);
    send(t);
}

// Gets new tokens on behalf of another telegram, named by waitingId, that has to wait for them. It
// sends the same body as requestNewSession but neither changes userCloudStatus nor asks for the
// gift list.
void NetDataMgr::renewSession(int32_t waitingId) {
    auto t = std::make_shared<NetDataTelegram>();
    t->id = kRenewSessionId;
    t->waitingId = waitingId;
    t->path = "newSession";
    t->body = makeNewSessionBody();
    t->accepts = [](const json& r) { return hasStrings(r, {"user", "sessionToken", "accessToken"}); };
    t->onSuccess = [this](const json& r) {
        auto c = cloud();
        c->mineuserid = r["user"].get<std::string>();
        c->sessionToken = r["sessionToken"].get<std::string>();
        c->accessToken = r["accessToken"].get<std::string>();
        c->save();
        // Comes last on purpose: the waiting telegram may go on only after the new session and
        // access tokens are stored.
        resumeWaitingTelegram();
    };
    t->onError = renewalPolicy();
    send(t);
}

// Hashes the password with one of the two digests CMD5 offers and returns it as upper-case hex, or
// an empty string if no digest could be made. The two digests are separate calls, so requestBind
// and the requestBindSwitch that follows it should be given the same standardDigest.
std::string NetDataMgr::hashBindPassword(const std::string& password, bool standardDigest) {
    CMD5 md5;
    const bool done = standardDigest ? md5.generateStandardDigest(password) : md5.generateDigest(password);
    if (!done || !md5.getDigestHex()) return "";
    std::string hex = md5.getDigestHex();
    // toupper takes an int that must fit an unsigned char, hence the lambda's parameter type; a
    // plain negative char would be undefined behaviour.
    std::transform(hex.begin(), hex.end(), hex.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return hex;
}

namespace {

// Sends one bind request and sorts the reply by the user it names. Our own user means the address
// is now bound to this account. The user in bindUserId means a switch the player has confirmed.
// Another user is only remembered in bindUserId, with no account data touched, until
// requestBindSwitch asks again with that id. For example, user A binds and the reply says B: B is
// kept; the switch then sends B, and a reply of B completes it.
void sendBind(NetDataMgr* mgr, const std::string& userId, const std::string& email, const std::string& password,
              const NetCallback& callback, bool standardDigest) {
    json members = {{"userId", userId},
                    {"bindId", email},
                    {"udid", getDeviceUniqueId()},
                    {"bindPassword", NetDataMgr::hashBindPassword(password, standardDigest)}};
    members["sessionToken"] = cloud()->sessionToken;
    members["gameId"] = NetDataMgr::kGameId;
    auto t = std::make_shared<NetDataTelegram>();
    t->path = "bind";
    t->body = std::move(members);
    t->callback = callback;
    t->onError = mgr->makePolicy(NetDataMgr::Policy::StandardWithoutRecreate);
    // Without "userId" the reply would pass for a confirmed switch to an
    // empty account.
    t->accepts = [](const json& r) {
        return online::hasString(r, "userId") && !r["userId"].get<std::string>().empty();
    };
    t->onSuccess = [email, password](const json& r) {
        auto c = cloud();
        c->lastUploadTs = online::readId(r, "lastUploadTs", c->lastUploadTs);
        const std::string replyUser = r["userId"].get<std::string>();
        // Tested before bindUserId, so a reply naming the current user is taken as a plain bind
        // and never resets the player's data.
        if (replyUser == c->mineuserid) {
            c->userCloudStatus = 2;
            c->boundToExisting = false;
            c->accountEmail = email;
            c->password = password;
            c->save();
            // Only a bind to the player's own account adds these 60; switching to an existing
            // account does not.
            GameData::getInstance()->addToAllHomeResources(60);
        } else if (replyUser == c->bindUserId) {
            c->userCloudStatus = 2;
            c->mineuserid = replyUser;
            // The new session and access tokens belong to the account switched to. If the reply
            // lacks one of them, the present token is kept.
            c->sessionToken = online::readId(r, "newSession", c->sessionToken);
            c->accessToken = online::readId(r, "newAccess", c->accessToken);
            c->accountEmail = email;
            c->password = password;
            c->boundToExisting = true;
            GameDataNew::getInstance()->resetPlayerData();
            online::clearPendingServerOrders();
            // Set after resetPlayerData, so that the reset cannot undo it, and with accountData
            // fetched again in case the reset replaced it. The flag stays up until an
            // "account/new" reply has been applied in requestAccountNew or recreateAccount.
            GameDataNew::getInstance()->accountData->pendingAccountNew = true;
            c->save();
        } else {
            c->userCloudStatus = 1;
            // Keeps the other account's id for requestBindSwitch. The email and password are not
            // stored here, as nothing is bound yet, so the switch has to be given them again.
            c->bindUserId = replyUser;
        }
    };
    mgr->send(t);
}

} // namespace

// First step of binding. The id left by an earlier attempt is cleared before sending; otherwise a
// reply naming that old user would match bindUserId and count as a switch the player never
// confirmed in this attempt.
void NetDataMgr::requestBind(const std::string& email, const std::string& password, const NetCallback& callback,
                             bool standardDigest) {
    auto c = cloud();
    const std::string userId = c->mineuserid;
    c->bindUserId.clear();
    sendBind(this, userId, email, password, callback, standardDigest);
}

// Second step, to be called only after a requestBind whose reply named another user: it sends the
// bindUserId stored then. A reply with the same id makes sendBind replace the local account,
// including a reset of the player's data.
void NetDataMgr::requestBindSwitch(const std::string& email, const std::string& password, const NetCallback& callback,
                                   bool standardDigest) {
    sendBind(this, cloud()->bindUserId, email, password, callback, standardDigest);
}

// Checks on the device everything that can be refused there before any traffic: network, profile
// limits, packing, packed size. Each early return reports through the callback, if there is one,
// and leaves an upload already waiting for another try in place, since forgetCloudRetry runs only
// once the new upload is ready.
void NetDataMgr::requestProfileUpload(const NetCallback& callback) {
    if (!online::hasNetwork()) {
        if (callback) callback({4, 0, kNoNetworkText});
        return;
    }
    const gx::ValueMap profile = GameData::getInstance()->exportProfile();
    // What the server keeps must come back: a profile beyond the limits a
    // download is held to is not sent, and the player is told why.
    switch (GameData::checkProfile(profile)) {
    case GameData::ProfileCheck::Restorable:
        break;
    case GameData::ProfileCheck::TooManyZombies:
        if (callback)
            callback({4, 0,
                      formatString("您好，您的僵尸超过了%d只，存档无法上传！请先卖掉一些僵尸再上传。",
                                   static_cast<int>(qm::kMaxCollectionZombies))});
        return;
    default:
        if (callback) callback({4, 0, kProfileTooLargeText});
        return;
    }
    std::string packed;
    if (!qm::SaveLoadWrapper::packProfile(profile, packed)) {
        gx::logAt(gx::LogLevel::Warning, "server client: the profile could not be packed");
        if (callback) callback({2, 0, "profile not packed"});
        return;
    }
    if (packed.size() > qm::kMaxPackedProfileBytes) {
        if (callback) callback({4, 0, kProfileTooLargeText});
        return;
    }
    // The player's new upload stands for any earlier one still to be tried.
    forgetCloudRetry("profile/upload");
    // severUploadTs goes along as the cloud time stamp known when the player asked. Later tries
    // compare the server's stamp with this copy, not with the live member, to notice a save that
    // changed in between. The two zeros mean no wait and no tries so far.
    send(makeUploadTelegram(packed, cloud()->severUploadTs, 0, 0, callback));
}

namespace {

// What a cloud transfer tried again by itself tells the player once it ends:
// nothing while it is tried again (the first failure was told), an upload
// that went up, or the server's refusal.
void tellLaterUploadResult(const ErrorNetMsg& result) {
    if (result.type == 0)
        displayTipsMsg(TextManager::getInstance()->getText("TEXT_GAME_START_CHECK_FILE_UPLOAD_RESULT_1"));
    else if (!NetDataMgr::isLostExchange(result) && !result.message.empty())
        displayTipsMsg(result.message);
}

// A download tried again shows its question (or its refusal) by itself.
void tellLaterDownloadResult(const ErrorNetMsg& result) {
    if (result.type != 0 && !NetDataMgr::isLostExchange(result) && !result.message.empty())
        displayTipsMsg(result.message);
}

} // namespace

// Tells whether an exchange ended without the server's own verdict, which is the condition for
// trying a cloud transfer again. Type 3 with code 502 counts as lost, while 404 or an unusable 200
// does not. Type 4 is also used for refusals made on the device, such as a profile that is too
// large, so only the no-network and timeout texts count there.
bool NetDataMgr::isLostExchange(const ErrorNetMsg& result) {
    switch (result.type) {
    case 2:
        return true;
    case 3:
        // A gateway or a server going down answers in the server's place;
        // a 200 that is not a usable reply is the server's own answer.
        return result.code == 0 || result.code >= 500;
    case 4:
        return result.message == kNoNetworkText || result.message == kTimeoutText;
    default:
        return false;
    }
}

// Builds the telegram that carries the packed profile. On a lost answer the callback first asks
// the server what it holds, and only if the upload is not there queues another try. finished is
// called once on each path: with the server's result, with a success when the upload turns out to
// be stored, or with the original failure after a retry has been considered.
std::shared_ptr<NetDataTelegram> NetDataMgr::makeUploadTelegram(const std::string& packed,
                                                                const std::string& knownStamp, int wait, int tries,
                                                                NetCallback finished) {
    auto t = makeTelegram("profile/upload", {{"udid", getDeviceUniqueId()}, {"profile", packed}});
    t->onError = makePolicy(Policy::StandardWithoutRecreate);
    // A try made later waits its turn instead of being re-sent at once.
    if (tries > 0) t->retries = 1;
    t->onSuccess = [](const json& r) {
        auto c = cloud();
        c->lastUploadTs = online::readId(r, "lastUlTs", c->lastUploadTs);
        // Both stamps become equal: what the server holds is now what this device sent.
        c->severUploadTs = c->lastUploadTs;
        c->save();
    };
    t->callback = [this, packed, knownStamp, wait, tries, finished](const ErrorNetMsg& result) {
        if (!isLostExchange(result)) {
            if (finished) finished(result);
            return;
        }
        // The answer is lost, not the upload: the server may have stored it
        // before the connection went. What it holds tells.
        confirmStoredUpload(packed, [this, packed, knownStamp, wait, tries, finished, result](bool stored) {
            if (stored) {
                // The player sees an ordinary success, since only the answer was lost and the
                // server has the same profile.
                if (finished) finished({0, 0, ""});
                return;
            }
            (void)retryCloudTransferLater("profile/upload", wait, tries,
                                          [this, packed, knownStamp](int nextWait, int nextTries) {
                                              // The queued entry does not upload directly. It
                                              // starts with a "profile/lastTS" question, so that
                                              // an hour-old upload cannot replace a save that
                                              // reached the cloud meanwhile.
                                              return makeUploadRetryTelegram(packed, knownStamp, nextWait, nextTries);
                                          });
            if (finished) finished(result);
        });
    };
    return t;
}

std::shared_ptr<NetDataTelegram>
NetDataMgr::makeUploadRetryTelegram(const std::string& packed, const std::string& knownStamp, int wait, int tries) {
    auto t = makeTelegram("profile/lastTS", json::object());
    t->onError = makePolicy(Policy::SessionOnly);
    // Shared between the two lambdas: onSuccess writes the stamp and the callback reads it, so the
    // success step has to run before the callback.
    auto stamp = std::make_shared<std::string>();
    t->onSuccess = [stamp](const json& r) { *stamp = online::readId(r, "lastUlTs", ""); };
    t->callback = [this, packed, knownStamp, wait, tries, stamp](const ErrorNetMsg& result) {
        if (isLostExchange(result)) {
            (void)retryCloudTransferLater("profile/upload", wait, tries,
                                          [this, packed, knownStamp](int nextWait, int nextTries) {
                                              return makeUploadRetryTelegram(packed, knownStamp, nextWait, nextTries);
                                          });
            return;
        }
        if (result.type != 0) {
            tellLaterUploadResult(result);
            return;
        }
        if (*stamp == knownStamp) {
            // wait and tries travel on with the upload, so if its answer is lost too, the next
            // wait grows from this one instead of starting over.
            send(makeUploadTelegram(packed, knownStamp, wait, tries, &tellLaterUploadResult));
            return;
        }
        // The cloud's save changed since the player asked: this upload,
        // stored before its answer was lost, or another device's newer save,
        // which is not overwritten.
        confirmStoredUpload(packed, [](bool stored) {
            if (stored) {
                tellLaterUploadResult({0, 0, ""});
                return;
            }
            gx::logAt(gx::LogLevel::Warning,
                      "server client: the cloud save changed since the upload was asked for; it is not tried again");
        });
    };
    return t;
}

// Downloads the profile the server holds and compares it with the packed text that was sent. done
// gets true only for an exact match; a failed download counts as not stored. done is called once,
// after the time stamp has also been asked for when there is a match.
void NetDataMgr::confirmStoredUpload(const std::string& sent, std::function<void(bool stored)> done) {
    gx::log("server client: the upload's answer was lost; asking what the server holds");
    auto t = makeTelegram("profile/download", {{"device_udid", getDeviceUniqueId()}});
    t->onError = makePolicy(Policy::SessionOnly);
    t->accepts = [](const json& r) { return online::hasString(r, "profile"); };
    // The reply carries a whole profile, so it needs the larger limit that makeDownloadTelegram
    // uses as well.
    t->maxReplyBytes = kMaxProfileReplyBytes;
    auto same = std::make_shared<bool>(false);
    // get_ref compares the string inside the reply without copying it, which matters for a large
    // profile. It throws if "profile" is not a string; the accepts check above rules that out.
    t->onSuccess = [same, sent](const json& r) { *same = r["profile"].get_ref<const std::string&>() == sent; };
    t->callback = [this, same, done](const ErrorNetMsg& result) {
        if (result.type != 0 || !*same) {
            gx::log(result.type != 0 ? "server client: the server could not be asked what it holds"
                                     : "server client: the server does not hold the upload");
            done(false);
            return;
        }
        gx::log("server client: the server holds the upload");
        // Its time stamp is the upload's; the upload stands whatever this
        // answer is.
        auto stamp = makeTelegram("profile/lastTS", json::object());
        stamp->onError = makePolicy(Policy::SessionOnly);
        stamp->onSuccess = [](const json& r) {
            auto c = cloud();
            c->lastUploadTs = online::readId(r, "lastUlTs", c->lastUploadTs);
            c->severUploadTs = c->lastUploadTs;
            c->save();
        };
        // The result is ignored on purpose. A lost stamp only leaves lastUploadTs and
        // severUploadTs as they were; it does not change that the upload is stored.
        stamp->callback = [done](const ErrorNetMsg&) { done(true); };
        send(stamp);
    };
    send(t);
}

// A new request by the player replaces a download still waiting for another try; otherwise both
// could run and the profile be offered twice.
void NetDataMgr::requestProfileDownload(const NetCallback& callback) {
    forgetCloudRetry("profile/download");
    send(makeDownloadTelegram(0, 0, callback));
}

// Fetches the cloud profile in steps: prepare unpacks and checks it, onSuccess offers the result,
// and the callback queues another try if the exchange was lost. finished hears of this attempt in
// either case.
std::shared_ptr<NetDataTelegram> NetDataMgr::makeDownloadTelegram(int wait, int tries, NetCallback finished) {
    auto t = makeTelegram("profile/download", {{"device_udid", getDeviceUniqueId()}});
    t->onError = makePolicy(Policy::StandardWithoutRecreate);
    if (tries > 0) t->retries = 1;
    t->accepts = [](const json& r) { return online::hasString(r, "profile"); };
    t->maxReplyBytes = kMaxProfileReplyBytes;
    // Unpacking and checking a large profile takes seconds: the network
    // thread does both (an empty map: refused, for the reason given).
    struct Unpacked {
        gx::ValueMap profile;
        qm::SaveLoadWrapper::ProfileRefusal refusal = qm::SaveLoadWrapper::ProfileRefusal::None;
    };
    // Runs off the main flow, so it works only on the reply and on its own Unpacked object. The
    // result goes back as shared_ptr<void>, which still destroys it as an Unpacked.
    t->prepare = [](const json& r) -> std::shared_ptr<void> {
        auto unpacked = std::make_shared<Unpacked>();
        unpacked->profile =
            qm::SaveLoadWrapper::unpackCheckedProfile(r["profile"].get<std::string>(), unpacked->refusal);
        return unpacked;
    };
    // A raw pointer, because the telegram owns this lambda: capturing the shared_ptr in it would
    // make the telegram keep itself alive and never be freed.
    NetDataTelegram* self = t.get(); // onSuccess runs while the telegram lives
    t->onSuccess = [self](const json& r) {
        // prepared must be cast to the same type that prepare created. Without a prepared result
        // the profile is unpacked here from the reply instead. The map is moved out, so the
        // prepared result cannot be used a second time.
        if (auto unpacked = std::static_pointer_cast<Unpacked>(self->prepared))
            (void)qm::SaveLoadWrapper::offerDownloadedProfile(std::move(unpacked->profile), unpacked->refusal);
        else
            (void)qm::SaveLoadWrapper::getDownloadFilesTOGame(r["profile"].get<std::string>());
    };
    t->callback = [this, wait, tries, finished](const ErrorNetMsg& result) {
        if (isLostExchange(result))
            (void)retryCloudTransferLater("profile/download", wait, tries, [this](int nextWait, int nextTries) {
                // Later tries get tellLaterDownloadResult in place of finished: the caller's
                // callback is told of the first failure below and is not called again.
                return makeDownloadTelegram(nextWait, nextTries, &tellLaterDownloadResult);
            });
        if (finished) finished(result);
    };
    return t;
}

// Queues one more try of a transfer and returns false once kMaxCloudRetries have been made. An
// older entry for the same path is dropped first, even when giving up, so the list holds at most
// one entry per path. make is not called here; sendDueCloudRetries calls it when the time has
// come.
bool NetDataMgr::retryCloudTransferLater(const std::string& path, int lastWait, int tries, CloudExchangeMaker make) {
    forgetCloudRetry(path);
    if (tries >= kMaxCloudRetries) {
        gx::logAt(gx::LogLevel::Warning, "server client: %s given up after %d tries again", path.c_str(), tries);
        return false;
    }
    // The wait doubles from try to try up to the cap. A lastWait of 0, as in a transfer the player
    // started, gives kFirstCloudRetrySeconds; a lastWait of 40 gives 80, or kMaxCloudRetrySeconds
    // if that is less.
    const int wait = lastWait <= 0 ? kFirstCloudRetrySeconds : std::min(lastWait * 2, kMaxCloudRetrySeconds);
    gx::log("server client: %s is tried again in %d s (%d of %d)", path.c_str(), wait, tries + 1, kMaxCloudRetries);
    // The due time is measured with getDeviceTime, the clock sendDueCloudRetries compares it with;
    // the two must stay the same. The new wait and the raised count are stored, so make receives
    // them for the next round.
    _cloudRetries.push_back(CloudRetry{path, std::move(make), getDeviceTime() + wait, wait, tries + 1});
    return true;
}

void NetDataMgr::forgetCloudRetry(const std::string& path) {
    _cloudRetries.erase(std::remove_if(_cloudRetries.begin(), _cloudRetries.end(),
                                       [&path](const CloudRetry& r) { return r.path == path; }),
                        _cloudRetries.end());
}

// Sends the transfers whose wait is over; it has to be called again and again for the retries to
// happen at all. An entry leaves the list when it is sent and comes back only if that exchange is
// lost as well.
void NetDataMgr::sendDueCloudRetries() {
    const double now = getDeviceTime();
    std::vector<CloudRetry> due;
    for (auto it = _cloudRetries.begin(); it != _cloudRetries.end();) {
        if (it->due <= now) {
            // Due entries are moved out before any is sent, because sending can change
            // _cloudRetries through retryCloudTransferLater, which would invalidate the iterator
            // of this loop.
            due.push_back(std::move(*it));
            it = _cloudRetries.erase(it);
        } else {
            ++it;
        }
    }
    // Each may fail at once (no network) and be put back with a longer wait.
    for (CloudRetry& retry : due)
        if (auto t = retry.make(retry.waitSeconds, retry.tries)) send(t);
}

std::vector<std::string> NetDataMgr::getWaitingCloudTransfers() const {
    std::vector<std::string> paths;
    for (const CloudRetry& r : _cloudRetries) paths.push_back(r.path);
    return paths;
}

// Updates only severUploadTs and leaves lastUploadTs as it is, so that the two can be compared
// afterwards. The event goes out after each successful reply; no comparison is made here.
void NetDataMgr::requestProfileLastTs(const NetCallback& callback) {
    auto t = makeTelegram("profile/lastTS", json::object());
    t->callback = callback;
    t->onError = makePolicy(Policy::SessionOnly);
    t->onSuccess = [](const json& r) {
        auto c = cloud();
        c->severUploadTs = online::readId(r, "lastUlTs", c->severUploadTs);
        c->save();
        QMUtils::dispatchCustomEvent("EVENT_profileLastTS_different");
    };
    send(t);
}

void NetDataMgr::requestSysTime() {
    auto t = makeTelegram("sysTime", json::object());
    t->onSuccess = [this](const json& r) { onSysTime(r); };
    send(t);
}

bool NetDataMgr::serverClockOffset(const std::string& sysTime, double now, long long& offset) {
    tm server{};
    const char* end = strptime(sysTime.c_str(), "%Y%m%d%H%M%S", &server);
    if (!end || *end) return false;
    // The server's text is China time (UTC+8, no daylight saving): read it as
    // UTC and take the eight hours off, whatever the device's zone.
    const long long serverUtc = static_cast<long long>(timegm(&server)) - 28800;
    offset = static_cast<long long>(std::floor(now)) - serverUtc;
    return true;
}

void NetDataMgr::onSysTime(const json& reply) {
    const std::string text = online::readString(reply, "sysTime", "");
    long long offset = 0;
    if (!serverClockOffset(text, getCurrentTime(), offset)) {
        gx::logAt(gx::LogLevel::Warning, "server client: sysTime is not a time");
        return;
    }
    // A difference of up to one hour, 3600 s, either way is accepted and takes down a warning
    // shown earlier; 3601 s or more shows it.
    if (std::llabs(offset) < 3601) {
        online::removeWarning(online::kClockWarningTag);
        return;
    }
    // Parsed again only for display. No zone is applied, so the player reads the server's China
    // time, not the device's.
    tm server{};
    strptime(text.c_str(), "%Y%m%d%H%M%S", &server);
    char shown[64];
    strftime(shown, sizeof(shown), "%Y年%m月%d日 %H时%M分", &server);
    online::showWarning(online::kClockWarningTag, online::WarningKind::OnlineTime, shown, true);
}

// Describes the local player for creating the server's account record: jewels, hunts,
// designations, finished events and the monthly card. The consumed and charged totals start at 0.
// Session token and game id are added by hand, as the callers build the telegram directly.
json NetDataMgr::makeAccountNewBody() {
    json body = json::object();
    body["jewel_nums"] = GameData::getInstance()->getJewels();
    body["perfect_nums"] = online::localPerfectHunts();
    body["cum_consume"] = 0;
    body["cum_charge"] = 0;
    json designations = json::array();
    const auto rank = makeRankInfo(0);
    // The designations of the ranks reached so far are the first ones in the list: rank 3 sends
    // the ids at 0, 1 and 2. No rank information counts as rank 0 and gives an empty array. The
    // cap of 14 guards the unchecked indexing below, so designationIds must have at least that
    // many entries.
    const int n = std::min(rank ? rank->rank : 0, 14);
    for (int i = 0; i < n; ++i) designations.push_back(GameDataNew::designationIds()[static_cast<size_t>(i)]);
    body["designation_ids"] = designations;
    body["event_ids"] = GameDataNew::getInstance()->getLocalFinishedEventIds();
    body["sessionToken"] = cloud()->sessionToken;
    body["gameId"] = kGameId;
    gx::ValueMap& store = QMNSUD::getInstance();
    json card;
    if (!QMNSUD::getBool(store, "isBuyMonth")) {
        card = {{"status", "00"}, {"buy_dt", ""}, {"buy_ts", "000000000"}, {"last_accept_dt", ""}};
    } else {
        // The card's saved state holds the day of the last award, not the day of purchase, which
        // is worked out from it below.
        const int y = QMNSUD::getInteger(store, "awardLastYear");
        const int m = QMNSUD::getInteger(store, "awardLastMonth");
        const int d = QMNSUD::getInteger(store, "awardLastTime");
        const int days = QMNSUD::getInteger(store, "allDayNum");
        const int got = QMNSUD::getBool(store, "isEveryDayGet") ? 1 : 0;
        const time_t now = static_cast<time_t>(std::floor(getCurrentTime()));
        tm day{};
        localtime_r(&now, &day);
        day.tm_hour = day.tm_min = day.tm_sec = 0;
        // -1 lets mktime find out whether daylight saving applies. It is set again after the date
        // is replaced, because the first mktime fills in the value for today.
        day.tm_isdst = -1;
        mktime(&day);
        // tm_mon counts from 0, so the stored month is lowered by one, while the stored year is
        // used as tm_year unchanged and thus has to count from 1900.
        day.tm_mon = m - 1;
        day.tm_year = y;
        day.tm_mday = d;
        day.tm_isdst = -1;
        const time_t last = mktime(&day);
        // Counts back from the last award over the days of a 30-day card already used. With 20 in
        // allDayNum and today's award taken, it is 30 - 20 - 1 = 9 days: a last award on 10 March
        // gives a purchase on 1 March.
        const time_t bought = last - static_cast<time_t>(30 - days - got) * 86400;
        card = {{"status", "10"},
                {"buy_dt", formatLocalDay(bought)},
                {"buy_ts", "000000000"},
                {"last_accept_dt", formatLocalDay(last)}};
    }
    body["monthly_card"] = card;
    return body;
}

namespace {

// The account reply: the record's members; a reply without any of them
// cannot be applied.
bool isAccountReply(const json& r) {
    return online::hasInt(r, "jewel_nums") || r.contains("hasSync") || r.contains("designation_ids");
}

} // namespace

// Creates the account record at startup. pendingAccountNew is cleared only after the reply has
// been applied, so a failed request leaves the account marked as still to be created.
void NetDataMgr::requestAccountNew() {
    auto t = std::make_shared<NetDataTelegram>();
    t->id = kStartupAccountNewId;
    t->path = "account/new";
    t->body = makeAccountNewBody();
    t->accepts = isAccountReply;
    t->onSuccess = [](const json& r) {
        auto store = GameDataNew::getInstance();
        store->applyAccountInfo(r);
        store->accountData->pendingAccountNew = false;
    };
    t->onError = setupPolicy(false, true);
    send(t);
}

// Creates the account record in the middle of another request, the one named by waitingId. The
// reply is applied and the flag cleared before that telegram resumes, so it continues with the
// record in place.
void NetDataMgr::recreateAccount(int32_t waitingId) {
    auto t = std::make_shared<NetDataTelegram>();
    t->id = kRecreateAccountId;
    t->waitingId = waitingId;
    t->path = "account/new";
    t->body = makeAccountNewBody();
    t->accepts = isAccountReply;
    t->onSuccess = [this](const json& r) {
        auto store = GameDataNew::getInstance();
        store->applyAccountInfo(r);
        store->accountData->pendingAccountNew = false;
        resumeWaitingTelegram();
    };
    t->onError = renewalPolicy();
    send(t);
}

void NetDataMgr::requestAccountInfo() {
    auto t = makeTelegram("account/info", json::object());
    t->id = kStartupAccountInfoId;
    t->accepts = isAccountReply;
    t->onSuccess = [this](const json& r) {
        GameDataNew::getInstance()->applyAccountInfo(r);
        // The pieces are asked for only after the account record has been applied, since
        // requestPieceInfo writes its list into the same accountData.
        requestPieceInfo();
    };
    t->onError = setupPolicy(true, true);
    send(t);
}

void NetDataMgr::requestAccountPerfect(const NetCallback& callback) {
    auto t = makeTelegram("account/perfect", json::object());
    t->callback = callback;
    t->onError = makePolicy(Policy::RenewOnly);
    t->onSuccess = [](const json& r) {
        auto store = GameDataNew::getInstance();
        store->setPerfectCount(online::readCount(r, "perfect_nums", store->getPerfectCount()));
    };
    send(t);
}

void NetDataMgr::requestTenAward(const std::string& awardId, const NetCallback& callback) {
    auto t = makeTelegram("account/tenAward", {{"order_id", awardId}});
    t->callback = callback;
    t->onError = makePolicy(Policy::RenewOnly);
    t->onSuccess = [](const json& r) {
        gx::ValueMap amount;
        // The event carries a fixed amount of 1, not one taken from the reply; the jewel count is
        // then set to the server's number.
        amount["KEY_PLUTONIUM_AMOUNT"] = gx::Value(1);
        QMUtils::dispatchCustomEvent("PLUTONIUM_EARNED", &amount);
        takeJewels(r);
    };
    send(t);
}

// ---- events, pieces, designations, products and notices

void NetDataMgr::requestEventList() {
    auto t = makeTelegram("event/list", json::object());
    t->onError = makePolicy(Policy::SessionOnly);
    t->onSuccess = [](const json& r) { GameDataNew::getInstance()->applyEventList(r); };
    send(t);
}

void NetDataMgr::requestEventFinish(const std::string& eventId, int activityId, const NetCallback& callback) {
    auto t = makeTelegram("event/finish", {{"eventId", eventId}});
    t->callback = callback;
    t->onError = makePolicy(Policy::Standard);
    // eventId and activityId are copied into the lambda because the reply arrives after the
    // caller's arguments are gone.
    t->onSuccess = [eventId, activityId](const json& r) {
        takeJewels(r);
        GameDataNew::getInstance()->applyEventFinish(eventId, activityId, r);
    };
    send(t);
}

void NetDataMgr::requestDesignationFinish(int index, const NetCallback& callback) {
    // at() throws std::out_of_range for an index beyond the list; a negative index becomes a huge
    // size_t and throws as well. The caller must pass a valid index.
    const std::string id = GameDataNew::designationIds().at(static_cast<size_t>(index));
    auto t = makeTelegram("designation/finish", {{"designation_id", id}});
    t->callback = callback;
    t->onError = makePolicy(Policy::Standard);
    t->onSuccess = [id](const json& r) {
        takeJewels(r);
        // The designation is added locally only once the server has accepted it, so a refused or
        // lost request leaves the list unchanged.
        GameDataNew::getInstance()->accountData->designation_ids.push_back(id);
    };
    send(t);
}

void NetDataMgr::requestPieceInfo() {
    auto t = makeTelegram("piece/info", json::object());
    t->onError = makePolicy(Policy::Standard);
    t->onSuccess = [](const json& r) { GameDataNew::getInstance()->accountData->applyPieceList(r); };
    send(t);
}

void NetDataMgr::requestPieceGet(int pieceIndex, int count, const NetCallback& callback) {
    const std::string id = GameDataNew::pieceIds().at(static_cast<size_t>(pieceIndex));
    auto t = makeTelegram("piece/get", {{"piece_id", id}, {"piece_nums", count}});
    t->callback = callback;
    t->onError = makePolicy(Policy::RenewOnly);
    // Shares applyPieceReply with requestPieceExchange; the flag tells the two apart, false for
    // pieces gained and true for an exchange.
    t->onSuccess = [](const json& r) { GameDataNew::getInstance()->accountData->applyPieceReply(r, false); };
    send(t);
}

void NetDataMgr::requestPieceGetForMachinePart(int partId, int count, const NetCallback& callback) {
    // Maps machine parts to positions in pieceIds: 6 to 1, 7 to 2 and 8 to 3. Other part ids fall
    // back to position 0.
    const int index = partId == 6 ? 1 : partId == 7 ? 2 : partId == 8 ? 3 : 0;
    requestPieceGet(index, count, callback);
}

void NetDataMgr::requestPieceExchange(const std::string& pieceId, const NetCallback& callback) {
    auto t = makeTelegram("piece/exchange", {{"piece_id", pieceId}});
    t->callback = callback;
    t->onError = makePolicy(Policy::Standard);
    t->onSuccess = [](const json& r) { GameDataNew::getInstance()->accountData->applyPieceReply(r, true); };
    send(t);
}

namespace {

// The order step: a server refusal (other than the session and account
// codes) ends the order; transfer failures leave it pending.
NetFailurePolicy withOrderStep(NetFailurePolicy policy, const std::string& orderId) {
    return [policy, orderId](NetDataTelegram& t, const ErrorNetMsg& m) {
        if (m.type == 1 && m.code != 21 && m.code != 40) {
            GameData::getInstance()->removePendingOrder(orderId);
            return true;
        }
        return policy(t, m);
    };
}

} // namespace

// The order must be pending before the call. It is removed after a success or a final refusal;
// when the answer is lost it stays, so that requestOrderQuery can settle it under the same order
// id.
void NetDataMgr::requestProductBuy(const std::string& productId, const std::string& orderId,
                                   const NetCallback& callback) {
    auto t = makeTelegram("product/buy", {{"product_id", productId}, {"order_id", orderId}});
    t->callback = callback;
    t->onError = withOrderStep(makePolicy(Policy::ThreeResends), orderId);
    t->onSuccess = [orderId](const json& r) {
        takeJewels(r);
        takeConsumed(r);
        GameData::getInstance()->removePendingOrder(orderId);
    };
    send(t);
}

void NetDataMgr::requestJewelConsume(int amount, const std::string& orderId, const NetCallback& callback) {
    // Nothing to spend counts as done: the callback gets a success at once and the server is not
    // asked.
    if (amount < 1) {
        if (callback) callback({0, 0, ""});
        return;
    }
    auto t = makeTelegram("account/jewelConsume", {{"jewel_nums", amount}, {"order_id", orderId}});
    t->callback = callback;
    // No withOrderStep here: a refusal does not touch the pending orders, unlike in
    // requestProductBuy.
    t->onError = makePolicy(Policy::ThreeResends);
    t->onSuccess = [](const json& r) {
        takeJewels(r);
        takeConsumed(r);
    };
    send(t);
}

void NetDataMgr::requestOrderQuery(const std::string& orderId, const NetCallback& callback) {
    auto t = makeTelegram("product/orderQuery", {{"order_id", orderId}});
    t->callback = callback;
    t->onError = withOrderStep(makePolicy(Policy::RenewOnly), orderId);
    // Without a callback nobody is waiting for the goods, so the reply handler delivers them
    // itself. With one, the order is only settled here. Passing an empty callback therefore
    // changes what the player receives.
    const bool deliver = !callback;
    t->onSuccess = [orderId, deliver](const json& r) {
        takeJewels(r);
        takeConsumed(r);
        // Has to come before removePendingOrder, because the order's contents are looked up in the
        // pending list by its id.
        if (deliver) online::deliverServerOrder(GameData::getInstance()->findPendingOrderById(orderId));
        GameData::getInstance()->removePendingOrder(orderId);
    };
    send(t);
}

void NetDataMgr::requestMonthlyInfo(const NetCallback& callback) {
    auto t = makeTelegram("monthly/info", json::object());
    t->callback = callback;
    t->onError = makePolicy(Policy::Standard);
    t->onSuccess = [](const json& r) { GameDataNew::getInstance()->accountData->readMonthlyCard(r); };
    send(t);
}

void NetDataMgr::requestMonthlyAccept(const NetCallback& callback) {
    auto t = makeTelegram("monthly/accept", json::object());
    t->callback = callback;
    t->onError = makePolicy(Policy::Standard);
    t->onSuccess = [](const json& r) {
        takeJewels(r);
        GameDataNew::getInstance()->setMonthlyAcceptedToday();
    };
    send(t);
}

void NetDataMgr::requestBossChallenge(int mapIndex, const NetCallback& callback) {
    // The server counts maps from 1: mapIndex 0 is sent as "map1".
    auto t = makeTelegram("boss/XChallenge", {{"map", "map" + std::to_string(mapIndex + 1)}});
    t->callback = callback;
    t->onError = makePolicy(Policy::Standard);
    t->onSuccess = takeJewels;
    send(t);
}

void NetDataMgr::requestGiftList() {
    // Without a session nothing is sent, and there is no retry here; requestNewSession asks again
    // once it has stored a token.
    if (cloud()->sessionToken.empty()) return;
    auto t = makeTelegram("gift/list", json::object());
    t->onError = makePolicy(Policy::StandardWithoutRecreate);
    t->onSuccess = [](const json& r) {
        const auto list = r.find("onSaleGiftForClientList");
        if (list == r.end() || !list->is_array()) return;
        // An entry lacking the id or the end time as a string is skipped, and the rest of the list
        // still counts.
        for (const auto& gift : *list)
            if (online::hasString(gift, "id") && online::hasString(gift, "rem_from_sale_ts"))
                online::setPackSaleEndTime(gift["id"].get<std::string>(), gift["rem_from_sale_ts"].get<std::string>());
    };
    send(t);
}

void NetDataMgr::requestNotice() {
    auto t = makeTelegram("notice/fetch", {{"version", kClientVersion}});
    t->onError = makePolicy(Policy::AlwaysFinished);
    t->onSuccess = [](const json& r) {
        auto store = GameDataNew::getInstance();
        // A reply without "text" keeps the earlier announcement, which is then shown again unless
        // it is blank.
        store->announcementText = online::readString(r, "text", store->announcementText);
        // A server with nothing to announce sends an empty text: a board
        // with nothing on it is not opened.
        const std::string& text = store->announcementText;
        // all_of is true for an empty string, so this covers both no text and text of white space
        // alone. The unsigned char parameter matters because isspace must not be given the
        // negative values that UTF-8 bytes can have as plain char.
        if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; })) return;
        QMUtils::dispatchCustomEvent("EVENT_Popupannouncement");
    };
    send(t);
}

void NetDataMgr::requestTitanHades() {
    auto t = makeTelegram("titan/hades", json::object());
    t->onSuccess = takeJewels;
    send(t);
}
