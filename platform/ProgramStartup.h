#pragma once

// The program's start-up before its launch: one function, so that the
// program and the tests that run it as a player does join the same services.
// It applies the launch options (headless view, data and resource folders,
// frame limit, log level), joins the shell's services to the game data, takes
// the game-server address given on the command line, and connects the online
// hooks and services and every seam the game's code calls, and sets how
// large blocks of memory are kept (kLargeBlockBytes). The platform
// controller then makes the view and launches the game.

#include "engine/base/MemoryRelease.h"
#include "engine/platform/Application.h"

#include <string>

class AppDelegate;

// Blocks of this size and more are mapped apart from the heap and given back
// to the system when freed.
using gx::kLargeBlockBytes;

// Call once per run, before AppController launches; `gameServerOverride` is
// the --game-server address ("" for the one in the online settings).
void connectProgram(AppDelegate& app, const gx::LaunchOptions& options, const std::string& gameServerOverride);
