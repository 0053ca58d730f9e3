/*
 * Posts JSON bodies to the game server one at a time and turns each reply into either success
 * handling or a decision by the telegram's failure policy. A telegram enters through send, is
 * picked by sendNext in descending order of id, and stays in the queue while it is on the wire.
 * The reply is parsed on the network thread, then onHttpResponse runs the handlers and goes on to
 * the next telegram. Set-up telegrams have ids near the top of the int32 range, which puts them
 * ahead of ordinary ones, and they hold in waitingId the id of a telegram that depends on them.
 * checkTimeouts has to be called regularly, since it ends overlong waits and restarts a queue that
 * is held by a back-off.
 */
#include "game/services/online/NetDataMgr.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "game/core/shell/Clock.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/OnlineHooks.h"
#include "game/services/online/OnlineJson.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/QMStorageCloud.h"

#include <algorithm>
#include <cmath>
#include <new>

using json = nlohmann::json;

const char* const NetDataMgr::kGameId = "0001";
const char* const NetDataMgr::kClientVersion = "4.4.0";
// Shown for a failed transfer and for an HTTP status other than 200 as well as for a missing
// network; kTimeoutText is used just for a telegram that waited too long in the queue.
const char* const NetDataMgr::kNoNetworkText = "网络连接错误，请检查网络";
const char* const NetDataMgr::kTimeoutText = "网络超时，请稍后再试";

namespace {

// Incremented before use, so the first id is 1, and zero or a negative waitingId can mean that
// nothing waits.
int32_t& idCounter() {
    static int32_t counter = 0;
    return counter;
}

// Replies of an earlier manager (before a reset) are ignored.
int& generation() {
    static int g = 0;
    return g;
}

NetDataMgr*& instance() {
    static NetDataMgr* mgr = nullptr;
    return mgr;
}

double clockNow() {
    return getDeviceTime();
}

bool isSecretKey(const std::string& key) {
    static const char* const kSecrets[] = {"sessionToken", "accessToken", "facebookToken", "bindPassword",
                                           "newSession",   "newAccess",   "password"};
    for (const char* s : kSecrets)
        if (key == s) return true;
    return false;
}

// The player's address and the device's id identify a person: the log keeps
// the address's domain and nothing of the id.
bool isDeviceIdKey(const std::string& key) {
    return key == "deviceId" || key == "udid" || key == "device_udid" || key == "profileUdid";
}

bool isEmailKey(const std::string& key) {
    return key == "bindId" || key == "email" || key == "accountEmail";
}

// Keeps the text from the last @ onwards. A value without one becomes just the stars, and an empty
// one stays empty so that the log still shows it was not set.
std::string maskedEmail(const std::string& address) {
    if (address.empty()) return "";
    const size_t at = address.rfind('@');
    return at == std::string::npos ? "***" : "***" + address.substr(at);
}

// Depth-limited: the log of a value nested deeper than any reply the client
// accepts shows a marker there instead of recursing further.
json masked(const json& value, int depth = 0) {
    // Only containers are stopped by the limit; a plain value at the same depth is still written.
    if ((value.is_object() || value.is_array()) && depth >= online::kMaxJsonDepth) return "<nested too deep>";
    if (value.is_object()) {
        json out = json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it.key() == "profile" && it->is_string())
                out[it.key()] = "<" + std::to_string(it->get_ref<const std::string&>().size()) + " bytes>";
            else if ((isSecretKey(it.key()) || isDeviceIdKey(it.key())) && it->is_string())
                out[it.key()] = it->get_ref<const std::string&>().empty() ? "" : "***";
            else if (isEmailKey(it.key()) && it->is_string())
                out[it.key()] = maskedEmail(it->get_ref<const std::string&>());
            else
                out[it.key()] = masked(*it, depth + 1);
        }
        return out;
    }
    if (value.is_array()) {
        json out = json::array();
        for (const auto& item : value) out.push_back(masked(item, depth + 1));
        return out;
    }
    return value;
}

// The text cut to its first kMaxLoggedBody bytes (never inside a UTF-8
// character), with its full length, when longer.
std::string cutForLog(const std::string& text) {
    if (text.size() <= NetDataMgr::kMaxLoggedBody) return text;
    // Here end is the first byte to be dropped. If it is a continuation byte (10xxxxxx), the
    // character began earlier, so end moves back to its lead byte. A three-byte character starting
    // at byte 299 makes end go from 300 to 299 and is left out whole.
    size_t end = NetDataMgr::kMaxLoggedBody;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "... (" + std::to_string(text.size()) + " bytes)";
}

// A reply as the network thread read it: the parsed body, the first member
// over its length limit, and what the telegram's `prepare` made of it.
struct ReadReply {
    json reply;
    std::string oversized;
    // Held as shared_ptr<void> so that this client can carry any result type; the shared pointer
    // still destroys it as the type it was made with.
    std::shared_ptr<void> prepared;
};

// Works on its arguments alone, because it runs on the network thread as well as, when no result
// came from there, on the main thread. A body that is not an object leaves oversized empty and
// prepared null.
void readReply(ReadReply& out, const std::vector<char>& data,
               const std::function<std::shared_ptr<void>(const json&)>& prepare) {
    out.reply = online::parseJson(std::string(data.begin(), data.end()));
    if (!out.reply.is_object()) return;
    out.oversized = online::oversizedString(out.reply);
    // An "error" member that is null counts as no error. Asking contains first also matters
    // because [] on this non-const object would add the missing member.
    const bool isError = out.reply.contains("error") && !out.reply["error"].is_null();
    // The telegram's accepts test has not run yet at this point, so prepare must cope with an
    // object that lacks the members it needs.
    if (out.oversized.empty() && !isError && prepare) out.prepared = prepare(out.reply);
}

} // namespace

// The id is taken at construction, so among ordinary telegrams the order of creation, not of
// sending, decides their place in the queue.
NetDataTelegram::NetDataTelegram() : id(NetDataMgr::nextId()) {}

int32_t NetDataMgr::nextId() {
    return ++idCounter();
}

NetDataMgr::NetDataMgr() {
    const std::string text = gx::FileUtils::getInstance()->getStringFromFile("neterror.json");
    _errorTexts = online::parseJson(text);
    if (!_errorTexts.is_object()) {
        gx::logAt(gx::LogLevel::Warning, "server client: neterror.json missing or not JSON; error texts empty");
        _errorTexts = nullptr;
    }
}

// Gives null when the allocation fails; the next call then tries again.
NetDataMgr* NetDataMgr::getInstance() {
    if (!instance()) instance() = new (std::nothrow) NetDataMgr();
    return instance();
}

void NetDataMgr::resetForTests() {
    delete instance();
    instance() = nullptr;
    idCounter() = 0;
    // A request sent under generation 0 still carries 0 when its reply arrives, finds 1 here and
    // is dropped instead of reaching the new manager.
    ++generation();
}

// Looks up the path first and then the code within it; a missing file, path or code gives an empty
// text instead of a failure.
std::string NetDataMgr::errorText(const std::string& path, const std::string& code) const {
    if (!_errorTexts.is_object()) return "";
    const auto p = _errorTexts.find(path);
    if (p == _errorTexts.end() || !p->is_object()) return "";
    return online::readString(*p, code.c_str(), "");
}

std::string NetDataMgr::serialiseBody(const json& body) {
    return online::writeCompactJson(body);
}

// Masking needs the JSON tree, so it comes before writing and cutting.
std::string NetDataMgr::maskedForLog(const json& value) {
    return cutForLog(online::writeCompactJson(masked(value)));
}

// Also finds the telegram on the wire, since that one remains in the queue until it is finished.
std::shared_ptr<NetDataTelegram> NetDataMgr::findQueued(int32_t id) const {
    for (const auto& t : _queue)
        if (t->id == id) return t;
    return nullptr;
}

// Pass a pointer held outside _queue: std::remove moves elements while it still compares with this
// reference. A telegram that is not queued changes nothing.
void NetDataMgr::removeFromQueue(const std::shared_ptr<NetDataTelegram>& telegram) {
    _queue.erase(std::remove(_queue.begin(), _queue.end(), telegram), _queue.end());
}

void NetDataMgr::send(const std::shared_ptr<NetDataTelegram>& telegram) {
    if (!telegram) return;
    if (!online::hasNetwork() || OnlineSettings::get().gameServer.empty()) {
        // The callback runs before send returns, and onError is not asked because the telegram
        // never enters the queue.
        if (telegram->callback) telegram->callback({4, 0, kNoNetworkText});
        return;
    }
    // Put at the front so that, with the stable sort in sendNext, the newer of two telegrams with
    // the same id goes first.
    _queue.insert(_queue.begin(), telegram);
    linkToSetup(telegram);
    telegram->queuedAt = clockNow();
    // While another telegram is on the wire nothing more is needed: onHttpResponse calls sendNext
    // when it ends.
    if (!_inFlight) sendNext();
}

// Tells the set-up telegrams still needed which telegram depends on them, so that their failure
// can be reported to its caller. A set-up telegram stores a single waitingId, so a later link
// replaces an earlier one. The checks follow the order session, account, account info, and stop at
// the first of the first two that is needed but not queued.
void NetDataMgr::linkToSetup(const std::shared_ptr<NetDataTelegram>& telegram) {
    if (!telegram->callback || telegram->id > kLastOrdinaryId) return;
    auto cloud = QMStorageCloud::getInstance();
    auto account = GameDataNew::getInstance()->accountData;
    const auto link = [&](int32_t setupId) {
        auto setup = findQueued(setupId);
        if (!setup) {
            // The set-up telegram was answered already (or never needed this
            // run): nothing is waiting on it, and nothing went wrong.
            gx::logAt(gx::LogLevel::Debug, "revce :error  last telegram was null and returned");
            return false;
        }
        setup->waitingId = telegram->id;
        return true;
    };
    if (cloud->userCloudStatus == 0 || cloud->sessionToken.empty())
        if (!link(kStartupSessionId)) return;
    if (!account->hasSync)
        if (!link(kStartupAccountNewId)) return;
    if (!account->accountInfoLoaded) (void)link(kStartupAccountInfoId);
}

void NetDataMgr::sendNext() {
    if (_inFlight || _queue.empty()) return;
    // Highest id first: with 5, 6 and kStartupSessionId queued, the session goes first, then 6,
    // then 5.
    std::stable_sort(_queue.begin(), _queue.end(),
                     [](const std::shared_ptr<NetDataTelegram>& a, const std::shared_ptr<NetDataTelegram>& b) {
                         return a->id > b->id;
                     });
    std::shared_ptr<NetDataTelegram> t = _queue.front();
    // A set-up telegram backing off holds the whole queue: nothing else may
    // go before the session and the account exist.
    if (t->notBefore > clockNow()) return;
    // A new telegram's body is a JSON string, and setting a member by key on a string throws.
    if (!t->body.is_object()) t->body = json::object();
    // The token is written at each sending, since the session may have been renewed while the
    // telegram waited or before it was sent again.
    t->body["sessionToken"] = QMStorageCloud::getInstance()->sessionToken;
    const std::string text = serialiseBody(t->body);
    const std::string url = OnlineSettings::get().gameServer + t->path;

    auto* request = new (std::nothrow) gx::network::HttpRequest();
    // The telegram stays queued and nothing is in flight, so a later checkTimeouts tries again.
    if (!request) return;
    request->setUrl(url);
    request->setRequestType(gx::network::HttpRequest::Type::POST);
    request->setHeaders({"Content-Type: application/json; charset=utf-8"});
    request->setRequestData(text.data(), text.size());
    // Every address the request reaches, redirects included, passes the
    // rule the configured address passed.
    request->setAddressRule(&OnlineSettings::isAllowedAddress);
    request->setTotalTimeout(OnlineSettings::get().transferTimeLimit);
    request->setMaxResponseSize(t->maxReplyBytes);
    // The reply is parsed (and a profile unpacked) on the network thread;
    // the main thread gets the result only.
    request->setResponseProcessor([prepare = t->prepare](gx::network::HttpResponse* response) {
        // Other statuses get no processed result, as onHttpResponse judges them by their code
        // alone. The lambda has its own copy of prepare and does not touch the telegram, which
        // belongs to the main thread.
        if (response->getResponseCode() != 200) return;
        auto read = std::make_shared<ReadReply>();
        readReply(*read, response->getResponseDataVector(), prepare);
        response->setProcessedResult(read);
    });
    const int gen = generation();
    request->setResponseCallback([gen](gx::network::HttpClient* client, gx::network::HttpResponse* response) {
        // The generation is compared before the manager is used, so a reply to a deleted manager
        // never reaches its successor.
        if (gen != generation() || !instance()) return;
        instance()->onHttpResponse(client, response);
    });
    gx::logAt(gx::LogLevel::Debug, "send :msg  %s  ===  %s", url.c_str(), maskedForLog(t->body).c_str());
    // Set before the request is handed over, so that onHttpResponse can match the reply and a send
    // made meanwhile only queues.
    _inFlight = t;
    auto* client = gx::network::HttpClient::getInstance();
    client->setTimeoutForRead(_transferTimeout);
    client->setTimeoutForConnect(_transferTimeout);
    client->send(request);
    request->release();
}

// A true answer from onError ends the telegram; false leaves it queued, and the sendNext at the
// end of onHttpResponse considers it again. The callback hears of a failure only when onError is
// set.
void NetDataMgr::applyFailure(const std::shared_ptr<NetDataTelegram>& t, const ErrorNetMsg& result) {
    if (!t->onError) {
        removeFromQueue(t);
        return;
    }
    if (t->onError(*t, result)) {
        // Called while the telegram is still in flight, so anything the callback sends is queued
        // and not posted at once.
        if (t->callback) t->callback(result);
        removeFromQueue(t);
    }
}

// Sorts a reply into failure types 1 to 3 or success. Whatever the outcome, even a null response,
// it ends by clearing _inFlight and calling sendNext; an early return would stall the queue.
void NetDataMgr::onHttpResponse(gx::network::HttpClient*, gx::network::HttpResponse* response) {
    std::shared_ptr<NetDataTelegram> t;
    if (!response) {
        gx::log("revce :error response was null and returned");
    } else if (!_inFlight || std::find(_queue.begin(), _queue.end(), _inFlight) == _queue.end()) {
        gx::log("revce :error  telegram was null and returned");
    } else {
        t = _inFlight;
    }
    if (t) {
        const int code = static_cast<int>(response->getResponseCode());
        const std::string clientError = response->getErrorBuffer();
        // The HTTP library's text (in English, with the server's address)
        // is for the log; the player is told in the game's own words.
        if (!response->isSucceed()) {
            gx::log("revce :error  %s  === code: %d  %s", t->path.c_str(), code, clientError.c_str());
            // Type 2 is the one the policies may answer with a plain resend; type 3 below ends the
            // telegram under each policy made in this class.
            applyFailure(t, {2, code, kNoNetworkText});
        } else if (code != 200) {
            applyFailure(t, {3, code, kNoNetworkText});
            gx::log("revce :error   %s  === code: %d  %s", t->path.c_str(), code, clientError.c_str());
        } else {
            // Without a result from the network thread the body is parsed here, and prepare then
            // runs on the main thread too.
            std::shared_ptr<ReadReply> read = response->getProcessedResult<ReadReply>();
            if (!read) {
                read = std::make_shared<ReadReply>();
                readReply(*read, response->getResponseDataVector(), t->prepare);
            }
            const json& reply = read->reply;
            // An error reply is usable even if accepts refuses it, because it need not carry the
            // members of a successful one. Otherwise an expired session would be reported as type
            // 3 and never renewed.
            const bool usable = reply.is_object() && (!t->accepts || t->accepts(reply) ||
                                                      (reply.contains("error") && !reply["error"].is_null()));
            if (usable && !read->oversized.empty()) {
                // A token or id of megabytes would be saved and sent back
                // with every later request: nothing of such a reply is kept.
                gx::logAt(gx::LogLevel::Warning, "revce :error   %s  === code: 200  member %s is over its length limit",
                          t->path.c_str(), read->oversized.substr(0, 64).c_str());
                applyFailure(t, {3, 200, ""});
            } else if (!usable) {
                // Not a reply the handlers can read: never let it overwrite
                // the session or the account.
                gx::logAt(gx::LogLevel::Warning, "revce :error   %s  === code: 200  reply is not a usable JSON object",
                          t->path.c_str());
                applyFailure(t, {3, 200, ""});
            } else if (reply.contains("error") && !reply["error"].is_null()) {
                gx::log("revce :error %s  ===   %s", t->path.c_str(), maskedForLog(reply).c_str());
                const json& error = reply["error"];
                // The code arrives as text: the text is the key for errorText, while its number is
                // what the policies compare with 40 and 21.
                const std::string codeText = error.is_object() ? online::readString(error, "code", "") : std::string();
                applyFailure(t,
                             {1, static_cast<int32_t>(online::leadingDecimal(codeText)), errorText(t->path, codeText)});
            } else {
                gx::logAt(gx::LogLevel::Debug, "revce :succeed %s  ===   %s", t->path.c_str(),
                          maskedForLog(reply).c_str());
                // The prepared result is lent to the telegram for the length of onSuccess and
                // released straight after, so a large unpacked value is not kept through the
                // callback and the save.
                t->prepared = read->prepared;
                // Runs while _inFlight is still this telegram, which resumeWaitingTelegram depends
                // on. The callback follows so that it sees what onSuccess stored, and the save
                // comes after both.
                if (t->onSuccess) t->onSuccess(reply);
                t->prepared.reset();
                if (t->callback) t->callback({0, 0, ""});
                GameDataNew::getInstance()->savePlayerData();
                removeFromQueue(t);
            }
        }
    }
    // Must come before sendNext, which returns at once while a telegram is in flight.
    _inFlight.reset();
    sendNext();
}

void NetDataMgr::checkTimeouts() {
    const double now = clockNow();
    const auto queued = _queue; // callbacks may queue new telegrams
    for (const auto& t : queued) {
        // An earlier callback in this loop may already have removed this one from the real queue.
        if (std::find(_queue.begin(), _queue.end(), t) == _queue.end()) continue;
        // More than 16 whole seconds of waiting: at least 17.
        if (std::floor(now - t->queuedAt) > kQueueTimeoutSeconds && t != _inFlight && t->callback) {
            // Removed before the callback, so that a callback which sends the same telegram again
            // does not have it erased afterwards. The failure policy is not asked.
            removeFromQueue(t);
            t->callback({4, 0, kTimeoutText});
        }
    }
    // Cloud transfers whose wait has ended are tried again.
    sendDueCloudRetries();
    // A set-up telegram whose back-off has ended goes out now.
    if (!_inFlight) sendNext();
}

// The new id is above those of the ordinary telegrams already made, so the resend goes ahead of
// them: if 7 fails while 8 and 9 wait, it becomes 10 and goes next. queuedAt is unchanged, so the
// waiting limit still counts from send.
void NetDataMgr::keepForRetry(NetDataTelegram& t) {
    t.retries += 1;
    t.id = nextId();
}

// Acts on the telegram in flight, so it must run before onHttpResponse clears _inFlight. The
// waiting telegram's own policy is not asked; it leaves the queue and its callback gets the set-up
// telegram's result.
void NetDataMgr::failWaitingTelegram(const ErrorNetMsg& result) {
    if (!_inFlight) return;
    const int32_t w = _inFlight->waitingId;
    // Cleared first, so that a set-up telegram failing again on its next try does not look for the
    // same telegram twice.
    _inFlight->waitingId = -1;
    if (w <= 0) return;
    auto waiting = findQueued(w);
    if (!waiting) {
        gx::logAt(gx::LogLevel::Debug, "revce :error  last telegram was null and returned");
        return;
    }
    removeFromQueue(waiting);
    if (waiting->callback) waiting->callback(result);
}

// The counterpart for success, also to be called while the set-up telegram is in flight. It sends
// nothing itself; the waiting telegram goes out through a later sendNext.
void NetDataMgr::resumeWaitingTelegram() {
    if (!_inFlight) return;
    const int32_t w = _inFlight->waitingId;
    if (w <= 0) return;
    auto waiting = findQueued(w);
    if (!waiting) {
        gx::logAt(gx::LogLevel::Debug, "revce :error  last telegram was null and returned");
        return;
    }
    if (!waiting->body.is_object()) waiting->body = json::object();
    waiting->body["sessionToken"] = QMStorageCloud::getInstance()->sessionToken;
    // A fresh id moves it ahead of the other ordinary telegrams. A set-up telegram that still
    // holds the old id no longer finds it.
    waiting->id = nextId();
}

// The returned function captures this manager, so it must not be called after the manager is
// deleted.
NetFailurePolicy NetDataMgr::makePolicy(Policy policy) {
    return [this, policy](NetDataTelegram& t, const ErrorNetMsg& m) -> bool {
        if (m.type == 2) {
            int allowed = 0;
            switch (policy) {
            case Policy::Standard:
            case Policy::StandardWithoutRecreate:
                allowed = 1;
                break;
            case Policy::ThreeResends:
                allowed = 3;
                break;
            default:
                allowed = 0;
            }
            // With ThreeResends, failures at retries 0, 1 and 2 are kept and the one at 3
            // finishes, which makes four sendings at most. The policies that fall to the default
            // get no resend.
            if (t.retries < allowed) {
                keepForRetry(t);
                return false;
            }
            return true;
        }
        // HTTP status failures and unusable replies finish here; only an error object from the
        // server can lead to a renewal or a new account.
        if (m.type != 1 || policy == Policy::AlwaysFinished) return true;
        if (m.code == 40) {
            // The telegram keeps its id, since that id is how the renewal will find it in the
            // queue.
            renewSession(t.id);
            return false;
        }
        // StandardWithoutRecreate and SessionOnly do not match, so for them code 21 goes to the
        // caller as a failure.
        if (m.code == 21 &&
            (policy == Policy::Standard || policy == Policy::RenewOnly || policy == Policy::ThreeResends)) {
            recreateAccount(t.id);
            return false;
        }
        return true;
    };
}

NetFailurePolicy NetDataMgr::setupPolicy(bool recreateOn21, bool renewOn40) {
    return [this, recreateOn21, renewOn40](NetDataTelegram& t, const ErrorNetMsg& m) -> bool {
        // Runs on every failure, even one that will be tried again, so the dependent caller gets
        // its answer at once instead of waiting through the back-off.
        failWaitingTelegram(m);
        if (m.type == 2) {
            // Kept, and tried again after 1 s, 2 s, 4 s ... at most 60 s.
            t.backoffSeconds = t.backoffSeconds == 0 ? 1 : std::min(t.backoffSeconds * 2, kMaxBackoffSeconds);
            // The sendNext that follows this failure sees a time still ahead and returns, which
            // holds the whole queue until checkTimeouts finds it reached.
            t.notBefore = clockNow() + t.backoffSeconds;
            t.retries += 1;
            return false;
        }
        if (m.type == 1 && m.code == 40 && renewOn40) {
            renewSession(t.id);
            return false;
        }
        if (m.type == 1 && m.code == 21 && recreateOn21) {
            recreateAccount(t.id);
            return false;
        }
        return true;
    };
}

// Allows one immediate resend after a failed transfer and leaves the waiting telegram alone
// meanwhile. A second such failure, or any other kind, fails the waiting telegram and finishes
// this one.
NetFailurePolicy NetDataMgr::renewalPolicy() {
    return [this](NetDataTelegram& t, const ErrorNetMsg& m) -> bool {
        if (m.type == 2 && t.retries == 0) {
            t.retries = 1;
            return false;
        }
        failWaitingTelegram(m);
        return true;
    };
}

// Fills in the members common to these requests, overwriting any given under the same names.
// onError, onSuccess and callback are left for the caller to set before send, as is the fixed id
// of a set-up telegram.
std::shared_ptr<NetDataTelegram> NetDataMgr::makeTelegram(const std::string& path, json members) {
    if (!members.is_object()) members = json::object();
    members["sessionToken"] = QMStorageCloud::getInstance()->sessionToken;
    members["gameId"] = kGameId;
    auto t = std::make_shared<NetDataTelegram>();
    t->path = path;
    t->body = std::move(members);
    return t;
}
