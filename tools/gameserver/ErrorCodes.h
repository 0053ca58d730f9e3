#pragma once
// Error codes of the local game server. A game request that fails is answered
// with HTTP 200 and {"error":{"code":"N"}} (N as decimal text); the leaderboard
// answers a refused submission with a 4xx status and the same object.
// neterror-codes.json beside this file lists the paths each code is answered
// on; the texts the game shows for them live in one place only, the game's
// own table (assets/data/neterror.json).

namespace gameserver {

enum ErrorCode : int {
    kNoAccount = 21,       // the server account record was never created ("account/new")
    kWrongDigest = 24,     // bind password digest or leaderboard digest does not match
    kBadSession = 40,      // session token missing, unknown or not a string
    kBadRequest = 41,      // body not a JSON object, member missing or of the wrong type, wrong game id
    kTooFewJewels = 50,    // the account holds fewer jewels than the price
    kTooFewPieces = 51,    // the account holds fewer pieces than the exchange needs
    kAlreadyDone = 52,     // event, designation, area reward or today's monthly card already taken;
                           // an order id reused for another purchase
    kUnknownOrder = 53,    // order id never charged for this account
    kNoProfile = 54,       // no profile uploaded yet
    kUnknownItem = 55,     // product, event, designation, piece or map the rules do not know
    kNoMonthlyCard = 56,   // no monthly card, or it has expired
    kConditionNotMet = 57, // an event whose condition the server counts is not met yet
    kProfileTooLarge = 58, // a profile longer than the game can take back
    // Limits of the state's growth, set in the rules ("limits"):
    kTooManyUsers = 59,     // no room for a new user ("newSession" without a known access token)
    kTooManyOrders = 60,    // the account keeps as many orders as it may
    kLeaderboardFull = 61,  // no room for a new name on the leaderboard
    kProfileStoreFull = 62, // the stored profiles together would pass their limit
    kStateFull = 63,        // the whole state would pass its limit (a change that makes it grow)
    // The store failed (its disk full, its database lost or silent): the
    // error object also carries "message", what happened in plain words.
    kServerFailure = 500,
};

} // namespace gameserver
