#pragma once

// Shared pieces of the shader, program-state and renderer tests: a counting layer over the
// glUniform* entry points, a GL fixture that drops the program caches with its context, and a
// helper that draws one full-viewport quad with a program.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramStateCache.h"
#include "engine/renderer/GLStateCache.h"
#include "support/GLTestContext.h"

namespace gx::test {

/** One glUniform* call that reached the driver. */
struct UniformCall {
    std::string function;
    int location;
    std::vector<float> values; // ints converted to float
};

inline std::vector<UniformCall> g_uniformCalls;

/** While alive, every glUniform* call the programs make is recorded in g_uniformCalls, then sent to GL. */
class UniformCallCounter {
public:
    UniformCallCounter() : _saved(GLProgram::uniformDriver()) {
        g_uniformCalls.clear();
        GLUniformDriver& d = GLProgram::uniformDriver();
        d.uniform1i = [](int l, int a) {
            g_uniformCalls.push_back({"1i", l, {static_cast<float>(a)}});
            GLProgram::realUniformDriver().uniform1i(l, a);
        };
        d.uniform1f = [](int l, float a) {
            g_uniformCalls.push_back({"1f", l, {a}});
            GLProgram::realUniformDriver().uniform1f(l, a);
        };
        d.uniform2f = [](int l, float a, float b) {
            g_uniformCalls.push_back({"2f", l, {a, b}});
            GLProgram::realUniformDriver().uniform2f(l, a, b);
        };
        d.uniform3f = [](int l, float a, float b, float c) {
            g_uniformCalls.push_back({"3f", l, {a, b, c}});
            GLProgram::realUniformDriver().uniform3f(l, a, b, c);
        };
        d.uniform4f = [](int l, float a, float b, float c, float e) {
            g_uniformCalls.push_back({"4f", l, {a, b, c, e}});
            GLProgram::realUniformDriver().uniform4f(l, a, b, c, e);
        };
        d.uniform1fv = [](int l, int n, const float* v) {
            g_uniformCalls.push_back({"1fv", l, std::vector<float>(v, v + n)});
            GLProgram::realUniformDriver().uniform1fv(l, n, v);
        };
        d.uniform2fv = [](int l, int n, const float* v) {
            g_uniformCalls.push_back({"2fv", l, std::vector<float>(v, v + 2 * n)});
            GLProgram::realUniformDriver().uniform2fv(l, n, v);
        };
        d.uniform3fv = [](int l, int n, const float* v) {
            g_uniformCalls.push_back({"3fv", l, std::vector<float>(v, v + 3 * n)});
            GLProgram::realUniformDriver().uniform3fv(l, n, v);
        };
        d.uniform4fv = [](int l, int n, const float* v) {
            g_uniformCalls.push_back({"4fv", l, std::vector<float>(v, v + 4 * n)});
            GLProgram::realUniformDriver().uniform4fv(l, n, v);
        };
        d.uniformMatrix3fv = [](int l, int n, unsigned char t, const float* v) {
            g_uniformCalls.push_back({"m3", l, std::vector<float>(v, v + 9 * n)});
            GLProgram::realUniformDriver().uniformMatrix3fv(l, n, t, v);
        };
        d.uniformMatrix4fv = [](int l, int n, unsigned char t, const float* v) {
            g_uniformCalls.push_back({"m4", l, std::vector<float>(v, v + 16 * n)});
            GLProgram::realUniformDriver().uniformMatrix4fv(l, n, t, v);
        };
    }
    ~UniformCallCounter() { GLProgram::uniformDriver() = _saved; }
    UniformCallCounter(const UniformCallCounter&) = delete;
    UniformCallCounter& operator=(const UniformCallCounter&) = delete;

    size_t count() const { return g_uniformCalls.size(); }
    size_t countAt(int location) const {
        size_t n = 0;
        for (const auto& call : g_uniformCalls) n += call.location == location ? 1 : 0;
        return n;
    }
    void clear() { g_uniformCalls.clear(); }

private:
    GLUniformDriver _saved;
};

/**
 * A headless GL context for each test, with identity projection and model-view matrices on the
 * director's stacks; the program caches die with the context, since their GL names would mean
 * nothing in the next one.
 */
class GLFixture : public ::testing::Test {
protected:
    GLFixture() : gl(64, 64) {}

    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        Director* director = Director::getInstance();
        director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        glViewport(0, 0, gl.width(), gl.height());
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override {
        GLProgramStateCache::destroyInstance();
        GLProgramCache::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    /** A 1x1 RGBA texture of the given colour (deleted by the caller or with the context). */
    static GLuint makeTexture(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
        const unsigned char texel[4] = {r, g, b, a};
        GLuint texture = 0;
        glGenTextures(1, &texture);
        GL::bindTexture2D(texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        return texture;
    }

    /**
     * Draws a quad covering the viewport (clip-space corners, texture coordinates 0..1) with
     * position at 0, colour at 1 and texture coordinate at 2, using whatever program is current.
     */
    static void drawFullQuad(const unsigned char color[4]) {
        struct V {
            float x, y, z;
            unsigned char c[4];
            float u, v;
        };
        V quad[4];
        const float corners[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
            quad[i] = V{corners[i][0],           corners[i][1],          0, {color[0], color[1], color[2], color[3]},
                        (corners[i][0] + 1) / 2, (corners[i][1] + 1) / 2};
        }
        GL::bindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), &quad[0].x);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), &quad[0].c);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V), &quad[0].u);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    static bool linked(GLProgram* program) {
        if (!program || !program->getProgram()) return false;
        GLint status = GL_FALSE;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &status);
        return status == GL_TRUE;
    }

    GLTestContext gl;
};

/** Whether two pixels differ by at most `tolerance` in each channel. */
inline bool near(const RGBA& a, const RGBA& b, int tolerance = 2) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])) > tolerance) return false;
    return true;
}

inline std::string str(const RGBA& p) {
    return "(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
           std::to_string(p[3]) + ")";
}

} // namespace gx::test
