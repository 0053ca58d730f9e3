#pragma once

// The analytics of a level's play (Analytics.h sends them); they read the
// player's level from the save.

#include <string>

// A level's start, completion and leaving, with its catch progress (0..1)
// as the value: "Gameplay:ValueAtLevel%02d:StartedLevel:<area>" (and
// "CompletedLevel", "LeftLevel") with the player level and the area name
// "Swamp", "Beach", "Snow", "City" or "Lagoon" (any other theme: "Swamp").
void logLevelStarted(int theme);
void logLevelCompleted(int theme, float progress);
void logLevelLeft(int theme, float progress);
std::string analyticsAreaName(int theme);
