#pragma once

namespace gx {

class GLView;

// The process-wide touch table behind GLView's touch entry: up to 15 fingers
// down at once, each keeping the lowest id that was free when it touched down.
namespace touches {

// Number of touches currently down.
int activeCount();

// Cancels every touch that is down, in one batch, at its current point
// (used when the window loses focus: no end will ever arrive for them).
void cancelAll(GLView* view);

// Empties the slot of a touch id while leaving its identity mapped: the
// broken state the end and cancel paths must survive. For tests only.
void breakSlotForTesting(int touchId);

} // namespace touches
} // namespace gx
