#pragma once

namespace gx {

// Gives the pages the C library's heap holds free back to the system. Large
// blocks are mapped apart and go back when freed, but the heap keeps the
// pages of the many small ones a scene leaves (its nodes, vertex data, the
// letters of its texts) for later use, and over a session of scene changes
// that free memory stays resident on top of what the next scene needs. Meant
// for the pause between two scenes, once the first has gone: it walks the
// heap, a few milliseconds.
void releaseFreeMemory();

} // namespace gx
