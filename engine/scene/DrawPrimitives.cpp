/*
 * Keeps one program-wide record behind free functions: setters write it and getters read it back,
 * with no check that init() ran first.
 */
#include "engine/scene/DrawPrimitives.h"

#include "engine/renderer/GLProgram.h"

namespace gx {
namespace DrawPrimitives {

namespace {

struct SharedState {
    Color4F color = Color4F(1, 1, 1, 1);
    GLProgram* shader = nullptr;
    bool initialized = false;
};

// Built on the first call, whichever function makes it, so static constructors in other files can
// use it too.
SharedState& state() {
    static SharedState shared;
    return shared;
}

} // namespace

void init() {
    state().initialized = true;
}

void free() {
    safeReleaseNull(state().shader);
    state().initialized = false;
}

bool isInitialized() {
    return state().initialized;
}

void setDrawColor4F(float r, float g, float b, float a) {
    state().color = Color4F(r, g, b, a);
}

void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Maps 0..255 onto 0..1: 255 gives 1.0, 51 gives 0.2.
    state().color = Color4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

const Color4F& getDrawColor() {
    return state().color;
}

void setShader(GLProgram* program) {
    safeAssign(state().shader, program);
}

GLProgram* getShader() {
    return state().shader;
}

} // namespace DrawPrimitives
} // namespace gx
