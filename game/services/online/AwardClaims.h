#pragma once
// The level-end awards (a jewel for each plutonium the results screen shows)
// are paid by the game server. Each is kept in the save under an id of its
// own until the server has paid it (GameData's unclaimed awards); the server
// pays an id once, so a claim whose reply was lost is simply made again: at
// the results screen, at every start with a session and at the menu's play
// button. An award whose claim the server refuses for good (an invalid
// request, an id taken by a purchase) is dropped with a warning in the log;
// any other failure (no network, no answer, a server that cannot store it
// now) keeps it for the next claim.

#include "game/services/online/NetDataMgr.h"

#include <string>

namespace online {

// Claims one award (already in the unclaimed list); `callback` receives the
// result as well. A claim of the award already under way is not sent twice.
void claimAward(const std::string& awardId, const NetCallback& callback = nullptr);
// Claims every unclaimed award not already under way.
void claimUnclaimedAwards();

} // namespace online
