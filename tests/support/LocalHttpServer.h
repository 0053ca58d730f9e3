#pragma once
// The tests' names for the local HTTP server, which lives with the tools so
// that the game server program can run on it too.

#include "tools/localhttp/LocalHttpServer.h"

namespace gx::test {

using localhttp::closedPort;
using localhttp::HeaderList;
using localhttp::HttpReply;
using localhttp::LocalHttpServer;
using localhttp::makeSelfSignedCertificate;
using localhttp::RecordedRequest;

} // namespace gx::test
