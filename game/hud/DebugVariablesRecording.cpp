/*
 * Switches the recording flags: an armed recorder starts, and only a running one can be stopped
 * and marked finished.
 */
#include "game/hud/DebugVariables.h"

void DebugVariables::startRecording() {
    if (!recordingArmed) return;
    recordingRunning = true;
    recordingFinished = false;
    recordingStopped = false;
}

void DebugVariables::stopRecording() {
    if (!recordingRunning) return;
    recordingRunning = false;
    recordingFinished = true;
    recordingStopped = true;
}
