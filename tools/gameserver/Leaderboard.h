#pragma once
// The leaderboard route: a submission "player=..&score=..&nonce=..&hash=.."
// keeps each name's best score and answers its rank among all names.

#include "tools/gameserver/Rules.h"
#include "tools/gameserver/store/Store.h"
#include "tools/localhttp/LocalHttpServer.h"

#include <functional>
#include <string>

namespace gameserver {

// Checks the form and its digest (made with `salt`), stores a higher score
// and answers {"rank", "total"}; a refusal is a 4xx with an error object
// (`code` set to its error code). A store failure is answered 503 with the
// error object of code 500 and the message `failed` gives for its reason
// (which logs it).
localhttp::HttpReply leaderboardRequest(store::Store& db, const Rules::Limits& limits, const std::string& salt,
                                        const std::string& body, int& code,
                                        const std::function<void(const std::string&)>& log,
                                        const std::function<std::string(const std::string&)>& failed);

} // namespace gameserver
