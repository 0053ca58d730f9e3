#pragma once

#include "engine/base/Types.h"

namespace gx {

class GLProgram;

// The immediate drawing primitives' shared state: a current colour (white
// from the start), a shader program (none unless one is given) and whether
// the state was set up. The director's reset frees it.
namespace DrawPrimitives {

// Marks the state set up, keeping the colour and program.
void init();
// Releases the program, if any, and clears the set-up flag; the colour stays.
void free();
bool isInitialized();

void setDrawColor4F(float r, float g, float b, float a);
void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
const Color4F& getDrawColor();

// Retains the program (null for none) and releases the one held before.
void setShader(GLProgram* program);
GLProgram* getShader();

} // namespace DrawPrimitives
} // namespace gx
