// The recording period: armed from the main menu, it starts with the next
// world map, kiosk or gameplay scene and lasts at most 120 seconds; after one
// period none starts again in the same run.

#include "engine/scene/Director.h"
#include "engine/base/Scheduler.h"
#include "game/core/shell/DebugVariables.h"

namespace {

// The period's timer, keyed on the record (which lives as long as the
// program, so the callback's pointer stays good).
const char* const kRecordingTimerKey = "debug_recording_period";
constexpr float kRecordingSeconds = 120.0f;

gx::Scheduler* scheduler() {
    gx::Director* director = gx::Director::getInstance();
    return director ? director->getScheduler() : nullptr;
}

} // namespace

void DebugVariables::startRecording() {
    if (!recordingArmed || recordingFinished || recordingRunning || recordingStopped) return;
    recordingArmed = false;
    recordingRunning = true;
    if (gx::Scheduler* s = scheduler()) {
        s->unschedule(kRecordingTimerKey, this);
        s->schedule([this](float) { stopRecording(); }, this, 0, 0, kRecordingSeconds, false, kRecordingTimerKey);
    }
}

void DebugVariables::stopRecording() {
    if (!recordingRunning) return;
    if (gx::Scheduler* s = scheduler()) s->unschedule(kRecordingTimerKey, this);
    recordingStopped = true;
    recordingRunning = false;
    recordingFinished = true;
}
