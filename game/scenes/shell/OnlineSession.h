#pragma once
// The online services at launch: reads the cloud account and the server
// account, queues the set-up requests (session, account, pieces, events) and
// the claims of level-end awards an earlier run could not get paid, and
// lets the game data's clock drive the request time-outs (every second) and
// the profile time-stamp check (every hour). Without a game server (or
// network) nothing is queued and the game plays offline.

namespace online {

void startOnlineSession();
// The main menu's play button: on its first call in a run loads the pending
// store orders, then asks the game server about every one still pending (the
// reply delivers a confirmed order through the order delivery).
void queryPendingServerOrders();
// A new run: the next query loads the list again.
// test-only: a fresh order list for each test
void resetPendingOrderQueries();
// Gives the shell its online steps: the session at launch, the clock checks,
// the notices and the cloud status. Call once before the launch.
void connectShellHooks();

} // namespace online
