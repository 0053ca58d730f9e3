#pragma once

// The three calls into the game-analytics service. On this platform the
// service is the shell's analytics recorder (game/core/shell/AnalyticsRecorder.h),
// which keeps every call and appends it to the analytics log file.

#include <map>
#include <string>

// Nothing for an absent or empty id; else the service type option 1, then the
// session with the id and the channel (an absent channel passed as none).
// test-only: tests drive the bridge as the platform's library would
void analyticsBridgeStart(const char* appId, const char* channel);
// Nothing for an absent or empty name; else the event with a copy of the data
// (no data: an event without any).
// test-only: tests drive the bridge as the platform's library would
void analyticsBridgeEvent(const char* name, const std::map<std::string, std::string>* data);
// The service's device id.
// test-only: tests drive the bridge as the platform's library would
std::string analyticsBridgeDeviceId();
