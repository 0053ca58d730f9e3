#include "tools/gameserver/Leaderboard.h"

#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/RequestChecks.h"

#include <openssl/evp.h>

#include <algorithm>
#include <map>
#include <optional>

namespace gameserver {

using localhttp::HttpReply;

const char* const kDefaultLeaderboardSalt = "q8Vt2LmZr6XwN4kJc7HpB3sYf9GdE5aU";

std::string leaderboardDigest(const std::string& player, const std::string& score, const std::string& nonce,
                              const std::string& salt) {
    std::string input = player + "&" + score + "&" + nonce + "&" + salt;
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(input.data(), input.size(), md, &len, EVP_sha256(), nullptr);
    return hexText(md, len);
}

HttpReply leaderboardRequest(store::Store& db, const Rules::Limits& limits, const std::string& salt,
                             const std::string& body, int& code, const std::function<void(const std::string&)>& log,
                             const std::function<std::string(const std::string&)>& failed) {
    std::map<std::string, std::string> form;
    auto refuse = [&](int status, const char* reason, int error) {
        code = error;
        return jsonReply(status, reason, errorObject(error));
    };
    auto say = [&](const std::string& line) {
        if (log) log(line);
    };
    if (!parseForm(body, form) || form.size() != 4 || !form.count("player") || !form.count("score") ||
        !form.count("nonce") || !form.count("hash"))
        return refuse(400, "Bad Request", kBadRequest);
    const std::string& player = form["player"];
    const std::string& scoreText = form["score"];
    long long score = -1;
    if (!scoreText.empty() && scoreText.size() <= 10 &&
        std::all_of(scoreText.begin(), scoreText.end(), [](char c) { return c >= '0' && c <= '9'; }))
        score = std::stoll(scoreText);
    // Names are kept as sent, so they must be text: bytes that are not
    // UTF-8 could not be told apart once stored.
    if (player.empty() || player.size() > kMaxIdLength || score < 0 || score > kMaxAmount ||
        std::to_string(score) != scoreText || form["nonce"].size() > kMaxIdLength || form["hash"].size() > 128)
        return refuse(400, "Bad Request", kBadRequest);
    if (!isCleanUtf8(player)) {
        say("refused a leaderboard name that is not UTF-8 text");
        return refuse(400, "Bad Request", kBadRequest);
    }
    std::string expected = leaderboardDigest(player, scoreText, form["nonce"], salt);
    if (!equalSecret(expected, form["hash"])) return refuse(403, "Forbidden", kWrongDigest);

    // Answered once the score is committed, and a score no higher than the
    // one stored once that one is: its rank tells of it.
    int error = 0;
    long long rank = 0, total = 0;
    const store::Status status = db.write([&](store::Transaction& tx) {
        std::optional<long long> stored;
        store::Status s = tx.score(player, stored);
        if (!s) return s;
        long long bytesBefore = 0;
        if (!stored && !(s = tx.stateBytes(bytesBefore))) return s;
        long long best = stored ? *stored : -1;
        if (score > best) {
            bool raised = false;
            if (!(s = tx.raiseScore(player, score, raised))) return s;
            best = std::max(best, score);
        }
        if (!stored) {
            // A new name past the names' limit, or one that would leave the
            // state past its limit, is refused (and undone); counted once
            // it is written, as every writer of the database sees it.
            long long size = 0;
            if (!(s = tx.leaderboardSize(size))) return s;
            if (size > limits.leaderboardEntries) {
                error = kLeaderboardFull;
                return store::Status::failure("refused");
            }
            long long bytesAfter = 0;
            if (!(s = tx.stateBytes(bytesAfter))) return s;
            if (bytesAfter > limits.stateBytes - kStateReserveBytes && bytesAfter > bytesBefore) {
                error = kStateFull;
                return store::Status::failure("refused");
            }
        }
        if (!(s = tx.scoresAbove(best, rank))) return s;
        ++rank;
        return tx.leaderboardSize(total);
    });
    if (error) return refuse(403, "Forbidden", error);
    if (!status) {
        code = kServerFailure;
        return jsonReply(
            503, "Service Unavailable",
            json{{"error", {{"code", std::to_string(kServerFailure)}, {"message", failed(status.reason())}}}});
    }
    return jsonReply(200, "OK", json{{"rank", rank}, {"total", total}});
}

} // namespace gameserver
