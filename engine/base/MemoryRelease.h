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

// Blocks of this size and more (decoded sheets, the driver's textures and
// vertex buffers) are mapped apart from the heap and given back to the system
// when freed.
constexpr int kLargeBlockBytes = 1 << 20;
constexpr int kHeapTopBytes = 4 << 20;

// Has the C library map blocks of kLargeBlockBytes and more apart, at a
// threshold that stays, and keep up to kHeapTopBytes free at the top of its
// heap. Its own threshold rises to the size of each such block freed, so
// that later ones come from the heap, which keeps their pages after a scene's
// sheets go and splinters over a session. And the GL driver takes its vertex
// buffers anew for each batch's upload and frees them again: with the heap
// cut back whenever a little of its top is free (the fixed threshold's
// default), or the thresholds moving, their pages fault in again in every
// frame (a third of the drawing thread's time with 20,000 small sprites, 3 ms
// a frame in the lagoon). Called once, at the program's start, before the
// first large block. releaseFreeMemory still gives back all the heap holds
// free.
void mapLargeBlocksApart();

} // namespace gx
