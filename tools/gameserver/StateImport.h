#pragma once
// The state as one JSON document, for a person to read or to move it: the
// format older servers kept their state file in, which is also what
// `--export` writes and `--import` reads. And the one-time import of an
// older server's state file with its log at the first start on it.
//
// The document: {"format": 1, "users": {id: {"accessToken", "deviceId",
// "bindId", "bindPassword", "profileUdid", "lastUlTs", "lastSeen",
// "sessions": [token, ...oldest first], "profile": "..." or null,
// "account": null or {..., "orders": {orderId: {"kind", "item", "amount",
// "ts"}}}}}, "sessions": {token: id}, "leaderboard": {player: score}}. An
// export writes the orders apart, "orders": {id: {orderId: {...}}}, so that
// it is written a row at a time; an import takes them in either place.

#include "tools/gameserver/store/Store.h"

#include <string>

namespace gameserver {

// At a start on `path`: when an older server's state is there (a JSON state
// file, or its log alone), imports it with its log ("<path>.log.prev",
// "<path>.log", a torn last line left out as never acknowledged) and its
// profile files ("<path>.profiles/") into a new database at `path`, and
// keeps the old files aside as "<path>.pre-database*". `line` tells what was
// done, for the log ("" when there was nothing to import). False with a
// reason when the old state cannot be read; it then stays as it was.
bool importOlderStateOnce(const std::string& path, std::string& line, std::string& error);

// Writes the whole state to `file` as a JSON document, a row at a time.
bool exportState(store::Store& db, const std::string& file, std::string& error);

// Reads a JSON document (an export, or an older server's state file) into
// the store: its rows added, or replacing those of the same keys. An older
// server's file is read with its log and profile files beside it, as
// `importOlderStateOnce` reads them.
bool importState(store::Store& db, const std::string& file, std::string& error);

} // namespace gameserver
