// Rendering benchmark: N moving 64×64 alpha-blended sprites of one sprite
// sheet, each a node of the scene graph, drawn by the engine on a headless
// view, against a raw-GL reference that draws the same quads from one
// streamed vertex buffer with one draw call per frame. Prints milliseconds per
// frame for both (medians; the two sides' frames alternate, so both meet the
// same machine load) and their ratio, then the CPU cost of visiting and
// batching many small sprites.
//
//     render_bench [--frames F] [--warmup W] [--counts 1000,2000,5000]
//                  [--size 1136x640] [--small 20000] [--repeat R] [--projection 3d|2d]
//                  [--labels 0|1] [--glyphs 0|1]
//     render_bench --level N [--layers] [--resources PATH] [--frames F] [--warmup W]
//     render_bench --worldmap [--resources PATH] [--frames F] [--warmup W]
//     render_bench --homeland [--resources PATH] [--frames F] [--warmup W]
//     render_bench --scenes [--resources PATH] [--frames F] [--warmup W] [--screenshot FOLDER]
//
// Any scene mode also takes --fill (where the pixels go: the visible
// sprites' screen area by branch of the scene after the last frame, and the
// large sprites one by one) and --screenshot PATH: the last frame it draws is
// saved there as a PNG (scripts/gallery.sh uses it); with --scenes PATH is a
// folder and each scene's picture is NAME.png in it. --trace PATH writes one
// line per measured frame with its phases (update, visit, render, finish on
// the GPU) in milliseconds.
//
// The scene modes step the game's clock by exactly 1/60 s per frame, so a
// run draws the same frames whatever the machine's load (and a screenshot is
// the same picture from run to run). Each prints one line
// "NAME: mean M ms, p95 P ms, CPU C ms, D draw calls over F frames" (CPU: the
// whole process, the GL driver's threads included) and one fill line: the
// screens of pixels the batched triangles shade per frame as the renderer
// drew them, the main thread's CPU, and the sprites' screen area by blending
// as the scene graph holds them at the end; then
// "NAME: at most D draw calls, V vertices, B texture binds in a frame", the
// largest counts of one measured frame (texture binds that reach the GL
// driver). Those are counts, the same from run to run: the test program
// tests/bench holds each scene's to a budget.
//
// --scenes runs every busy scene one after the other, each in a process of
// its own (the game's state is global): levels 3, 2, 125, 66, 29 and 93, the
// world map, the homeland and the kiosk.
//
// The level mode builds the gameplay scene of level N from the game's
// resources (PATH, else $GX_RESOURCES, else the build's resources beside the
// program) and lets the scripted player play it at 1136×640 on the headless
// view (touching the on-screen controls, as a player's fingers do), frame
// factor 1, rand seeded with 1; it prints the mean and the 95th
// percentile of the whole frame (update and drawing, glFinish included):
// "level N: mean M ms, p95 P ms over F frames", then the process's CPU time
// and the draw calls per frame. Run it with LP_NUM_THREADS=2 to compare with
// the figures of the closing notes. With --layers it then runs the level
// again from the same seed once for each named node of the scene (the
// themes name their layers) with that layer hidden, and prints what the
// frame saves without it.
//
// The world-map mode builds scene 4 for a player of level 70 with five droids
// searching the five areas (every area open, the map scrolled to the lagoon)
// and times its frames the same way: "worldmap: mean M ms, p95 P ms over F
// frames".
//
// The homeland mode builds scene 5 with all five plants at level 9, ten
// workers at each and every plant's cycle running, and scrolls the strip from
// plant to plant and back (a new plant each second) while it times the
// frames: "homeland: mean M ms, p95 P ms over F frames".
//
// Every frame (both sides) ends with glFinish, so the times include the GPU
// (llvmpipe) work and the two sides are measured alike.
//
// The label case (--labels 0 skips it): 500 TrueType labels of 16 letters,
// half of them changing their text every frame, beside 5,000 static letters
// (50 static labels of 100); milliseconds per frame and draw calls, and the
// draw calls of one static label alone (its letters share one atlas page).
//
// The glyph case (--glyphs 0 skips it): the distance field of one new letter,
// as a glowing label makes it the first time it shows that letter, for
// coverage bitmaps of 32, 64, 96 and 128 pixels square (median of runs).

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <cxxabi.h>
#include <typeinfo>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MemoryRelease.h"
#include "engine/scene/Director.h"
#include "engine/base/Types.h"
#include "engine/scene/GLView.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/system/Device.h"
#include "engine/system/FrameClock.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/text/FontFreeType.h"
#include "engine/text/Label.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/Clock.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/scenes/shell/AppDelegate.h"
#include "game/data/save/GameState.h"
#include "game/scenes/shell/LoaderScene.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/scenes/homeland/HomeLand.h"
#include "game/core/shell/FPSManager.h"
#include "game/level/play/GameScene.h"
#include "game/level/play/GameSceneBot.h"
#include "game/services/online/VideoAdBridge.h"
#include "game/scenes/worldmap/WorldMap.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace gx;

namespace {

constexpr int kSheetSize = 512;
constexpr int kCell = 64;
constexpr int kCellsPerRow = kSheetSize / kCell;
constexpr int kFrames = kCellsPerRow * kCellsPerRow;

// How much slower than the reference the engine may draw the many small
// sprites, where its own work per sprite (visiting, batching) is all there is.
constexpr double kSmallRatioLimit = 1.3;

struct Options {
    int frames = 300;
    int warmup = 30;
    std::vector<int> counts{1000, 2000, 5000};
    int width = 1136;
    int height = 640;
    int small = 20000;
    int repeat = 3;
    bool projection2D = false;
    bool labels = true;
    bool glyphs = true;
    // The kiosk with every machine running, drawn from the game's resources.
    std::string kioskResources;
    // The gameplay scene of this level played by the scripted player (0: no).
    int level = 0;
    // With the level: each named layer's cost, by a run without it.
    bool layers = false;
    // With a scene mode: where the frame's pixels go, by branch of the scene.
    bool fill = false;
    // The world map instead.
    bool worldMap = false;
    // The homeland instead.
    bool homeLand = false;
    std::string resources;
    // With a scene mode: the last measured frame saved as a PNG here.
    std::string screenshot;
    // Every busy scene, each in a process of its own.
    bool scenes = false;
    // With a scene mode: one line per measured frame with its phases.
    std::string trace;
};

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// A sheet of 8×8 cells of 64×64: soft-edged discs of different colours, with
// premultiplied alpha as the engine's PNG loading would give.
std::vector<unsigned char> makeSheetPixels() {
    std::vector<unsigned char> px(static_cast<size_t>(kSheetSize) * kSheetSize * 4, 0);
    for (int cell = 0; cell < kFrames; ++cell) {
        const int cx = (cell % kCellsPerRow) * kCell;
        const int cy = (cell / kCellsPerRow) * kCell;
        const float r = 0.3f + 0.7f * ((cell * 37) % 64) / 63.f;
        const float g = 0.3f + 0.7f * ((cell * 11) % 64) / 63.f;
        const float b = 0.3f + 0.7f * ((cell * 23) % 64) / 63.f;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const float dx = (x + 0.5f) / kCell - 0.5f;
                const float dy = (y + 0.5f) / kCell - 0.5f;
                const float d = std::sqrt(dx * dx + dy * dy) * 2; // 0 centre, 1 at the edge
                const float a = std::clamp(1.2f - d, 0.0f, 1.0f) * 0.8f;
                unsigned char* p = &px[(static_cast<size_t>(cy + y) * kSheetSize + cx + x) * 4];
                p[0] = static_cast<unsigned char>(r * a * 255);
                p[1] = static_cast<unsigned char>(g * a * 255);
                p[2] = static_cast<unsigned char>(b * a * 255);
                p[3] = static_cast<unsigned char>(a * 255);
            }
    }
    return px;
}

// Positions and velocities of the moving sprites, the same for both sides.
struct Mover {
    float x, y, vx, vy;
    int frame;
};

std::vector<Mover> makeMovers(int n, int width, int height, int cellSize) {
    std::vector<Mover> movers(static_cast<size_t>(n));
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0f;
    };
    const float half = cellSize / 2.0f;
    for (int i = 0; i < n; ++i) {
        Mover& m = movers[static_cast<size_t>(i)];
        m.x = half + next() * (width - cellSize);
        m.y = half + next() * (height - cellSize);
        const float angle = next() * 6.2831853f;
        const float speed = 60 + next() * 120; // points per second
        m.vx = std::cos(angle) * speed;
        m.vy = std::sin(angle) * speed;
        m.frame = i % kFrames;
    }
    return movers;
}

void step(std::vector<Mover>& movers, float dt, int width, int height, int cellSize) {
    const float half = cellSize / 2.0f;
    for (Mover& m : movers) {
        m.x += m.vx * dt;
        m.y += m.vy * dt;
        if (m.x < half || m.x > width - half) {
            m.vx = -m.vx;
            m.x = std::clamp(m.x, half, width - half);
        }
        if (m.y < half || m.y > height - half) {
            m.vy = -m.vy;
            m.y = std::clamp(m.y, half, height - half);
        }
    }
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

// ---- engine side -----------------------------------------------------------

// N sprites of the sheet, each a child of the running scene, moved every frame.
class EngineSide {
public:
    EngineSide(Director* director, Texture2D* sheet, int n, int cellSize, const Options& opt)
        : _director(director), _cellSize(cellSize), _opt(opt) {
        const float scale = cellSize / static_cast<float>(kCell);
        std::vector<SpriteFrame*> frames;
        for (int i = 0; i < kFrames; ++i) {
            const Rect rect((i % kCellsPerRow) * kCell, (i / kCellsPerRow) * kCell, kCell, kCell);
            frames.push_back(SpriteFrame::createWithTexture(sheet, rect));
        }
        _scene = Scene::create();
        _movers = makeMovers(n, opt.width, opt.height, cellSize);
        _sprites.reserve(static_cast<size_t>(n));
        for (const Mover& m : _movers) {
            Sprite* sprite = Sprite::createWithSpriteFrame(frames[static_cast<size_t>(m.frame)]);
            if (scale != 1.0f) sprite->setScale(scale);
            sprite->setPosition(Vec2(m.x, m.y));
            _scene->addChild(sprite);
            _sprites.push_back(sprite);
        }
        if (director->getRunningScene())
            director->replaceScene(_scene);
        else
            director->runWithScene(_scene);
    }

    ~EngineSide() {
        _director->replaceScene(Scene::create());
        _director->drawScene();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void move() {
        step(_movers, 1.0f / 60.0f, _opt.width, _opt.height, _cellSize);
        for (size_t i = 0; i < _sprites.size(); ++i) _sprites[i]->setPosition(_movers[i].x, _movers[i].y);
    }

    // One whole frame of the director, finished on the GPU.
    void frame() {
        move();
        _director->drawScene();
        glFinish();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // The same frame taken apart: the traversal alone, then the renderer's
    // batching and drawing of what it queued (finished on the GPU).
    void frameInParts(double* visitMs, double* renderMs) {
        move();
        Renderer* renderer = _director->getRenderer();
        renderer->clear();
        glFinish();
        Camera* camera = _scene->getDefaultCamera();
        Camera::setVisitingCamera(camera);
        _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, camera->getViewProjectionMatrix());
        const double a = nowMs();
        _scene->visit(renderer, _scene->getNodeToParentTransform(), 0);
        const double b = nowMs();
        renderer->render();
        glFinish();
        const double c = nowMs();
        _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        Camera::setVisitingCamera(nullptr);
        *visitMs = b - a;
        *renderMs = c - b;
    }

private:
    Director* _director;
    int _cellSize;
    const Options& _opt;
    Scene* _scene = nullptr;
    std::vector<Mover> _movers;
    std::vector<Sprite*> _sprites;
};

// ---- raw GL reference ------------------------------------------------------

const char* kVertexShader = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* kFragmentShader = R"(
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512];
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        std::fprintf(stderr, "render_bench: shader: %s\n", log);
    }
    return shader;
}

// The same sprites as quads in one array, streamed into one vertex buffer and
// drawn with one call per frame.
class RawSide {
public:
    RawSide(GLuint framebuffer, GLuint texture, const BlendFunc& blend, int n, int cellSize, const Options& opt)
        : _framebuffer(framebuffer), _texture(texture), _blend(blend), _cellSize(cellSize), _opt(opt) {
        _program = glCreateProgram();
        _vs = compile(GL_VERTEX_SHADER, kVertexShader);
        _fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
        glAttachShader(_program, _vs);
        glAttachShader(_program, _fs);
        glBindAttribLocation(_program, 0, "a_position");
        glBindAttribLocation(_program, 1, "a_color");
        glBindAttribLocation(_program, 2, "a_texCoord");
        glLinkProgram(_program);
        _mvpLocation = glGetUniformLocation(_program, "u_mvp");
        _textureLocation = glGetUniformLocation(_program, "u_texture");

        // 16-bit indices reach 16384 quads; beyond that the 32-bit indices of
        // OES_element_index_uint keep it one draw call.
        _quads = n;
        _wideIndices = n > 16384;
        std::vector<uint32_t> indices(static_cast<size_t>(_quads) * 6);
        for (int i = 0; i < _quads; ++i) {
            const uint32_t base = static_cast<uint32_t>(i) * 4;
            const uint32_t idx[6] = {base, base + 1, base + 2, base + 3, base + 2, base + 1};
            std::memcpy(&indices[static_cast<size_t>(i) * 6], idx, sizeof(idx));
        }
        std::vector<uint16_t> narrow;
        if (!_wideIndices) narrow.assign(indices.begin(), indices.end());
        glGenBuffers(2, _buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
        if (_wideIndices)
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                         indices.data(), GL_STATIC_DRAW);
        else
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * sizeof(uint16_t)),
                         narrow.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        _vertices.resize(static_cast<size_t>(_quads));
        _movers = makeMovers(_quads, opt.width, opt.height, cellSize);
    }

    ~RawSide() {
        glDeleteBuffers(2, _buffers);
        glDeleteProgram(_program);
        glDeleteShader(_vs);
        glDeleteShader(_fs);
    }

    void frame() {
        step(_movers, 1.0f / 60.0f, _opt.width, _opt.height, _cellSize);
        const float half = _cellSize / 2.0f;
        const Color4B white(255, 255, 255, 255);
        const float cell = kCell / static_cast<float>(kSheetSize);
        for (int i = 0; i < _quads; ++i) {
            const Mover& m = _movers[static_cast<size_t>(i)];
            const float u0 = (m.frame % kCellsPerRow) * cell;
            const float v0 = (m.frame / kCellsPerRow) * cell;
            TexturedQuad& q = _vertices[static_cast<size_t>(i)];
            q.tl = {Vec3(m.x - half, m.y + half, 0), white, Tex2F(u0, v0)};
            q.bl = {Vec3(m.x - half, m.y - half, 0), white, Tex2F(u0, v0 + cell)};
            q.tr = {Vec3(m.x + half, m.y + half, 0), white, Tex2F(u0 + cell, v0)};
            q.br = {Vec3(m.x + half, m.y - half, 0), white, Tex2F(u0 + cell, v0 + cell)};
        }
        // Orthographic projection of the window in points.
        const float w = static_cast<float>(_opt.width);
        const float h = static_cast<float>(_opt.height);
        const float mvp[16] = {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};

        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glViewport(0, 0, _opt.width, _opt.height);
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glUseProgram(_program);
        glUniformMatrix4fv(_mvpLocation, 1, GL_FALSE, mvp);
        glUniform1i(_textureLocation, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _texture);
        glEnable(GL_BLEND);
        glBlendFunc(_blend.src, _blend.dst);
        glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(_vertices.size() * sizeof(TexturedQuad));
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW); // orphan
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, _vertices.data());
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TexturedVertex),
                              reinterpret_cast<void*>(offsetof(TexturedVertex, position)));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TexturedVertex),
                              reinterpret_cast<void*>(offsetof(TexturedVertex, color)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(TexturedVertex),
                              reinterpret_cast<void*>(offsetof(TexturedVertex, texCoords)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
        glDrawElements(GL_TRIANGLES, _quads * 6, _wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
        for (GLuint a = 0; a < 3; ++a) glDisableVertexAttribArray(a);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glFlush(); // what the headless view's swap does
        glFinish();
    }

private:
    GLuint _framebuffer;
    GLuint _texture;
    BlendFunc _blend;
    int _cellSize;
    const Options& _opt;
    GLuint _program = 0, _vs = 0, _fs = 0;
    GLint _mvpLocation = -1, _textureLocation = -1;
    GLuint _buffers[2] = {0, 0};
    int _quads = 0;
    bool _wideIndices = false;
    std::vector<TexturedQuad> _vertices;
    std::vector<Mover> _movers;
};

struct Result {
    double engineMs = 0; // median frame
    double rawMs = 0;
    double visitMs = 0;
    double renderMs = 0;
    double engineCpuMs = 0; // main thread, mean per frame
    double rawCpuMs = 0;
    long long batches = 0;
};

// Engine and reference frames alternate, so both meet the same machine load.
Result measure(Director* director, Texture2D* sheet, const BlendFunc& blend, int n, int cellSize, bool withRaw,
               const Options& opt) {
    Result result;
    EngineSide engine(director, sheet, n, cellSize, opt);
    auto* view = static_cast<GLViewImpl*>(director->getOpenGLView());
    RawSide* raw =
        withRaw ? new RawSide(view->getDefaultFramebuffer(), sheet->getName(), blend, n, cellSize, opt) : nullptr;
    auto rawFrame = [&]() {
        raw->frame();
        // The engine's state cache does not know what the reference bound.
        GL::invalidateStateCache();
    };
    for (int i = 0; i < opt.warmup; ++i) {
        engine.frame();
        if (raw) rawFrame();
    }

    std::vector<double> engineTimes, rawTimes;
    double engineCpu = 0, rawCpu = 0;
    for (int i = 0; i < opt.frames; ++i) {
        double c0 = threadCpuMs(), t0 = nowMs();
        engine.frame();
        engineTimes.push_back(nowMs() - t0);
        engineCpu += threadCpuMs() - c0;
        if (raw) {
            c0 = threadCpuMs();
            t0 = nowMs();
            rawFrame();
            rawTimes.push_back(nowMs() - t0);
            rawCpu += threadCpuMs() - c0;
        }
    }
    result.batches = static_cast<long long>(director->getRenderer()->getDrawnBatches());
    result.engineMs = median(engineTimes);
    result.rawMs = median(rawTimes);
    result.engineCpuMs = engineCpu / opt.frames;
    result.rawCpuMs = rawCpu / opt.frames;

    std::vector<double> visits, renders;
    for (int i = 0; i < std::max(1, opt.frames / 4); ++i) {
        double v = 0, r = 0;
        engine.frameInParts(&v, &r);
        visits.push_back(v);
        renders.push_back(r);
    }
    result.visitMs = median(visits);
    result.renderMs = median(renders);
    delete raw;
    GL::invalidateStateCache();
    return result;
}

// ---- labels ------------------------------------------------------------------

struct LabelResult {
    double frameMs = 0;
    double cpuMs = 0;
    long long batches = 0;
    long long singleLabelBatches = 0;
};

void showAlone(Director* director, Scene* scene) {
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    director->drawScene();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// The folder of the generated resources: the option, $GX_RESOURCES, or the
// build's "resources" beside the program's folder.
std::string resourceFolder(const Options& opt) {
    std::string folder = opt.resources;
    if (folder.empty())
        if (const char* env = std::getenv("GX_RESOURCES")) folder = env;
    if (folder.empty()) {
        char exe[4096];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
        if (n > 0) {
            exe[n] = 0;
            std::string path(exe);
            path = path.substr(0, path.rfind('/'));
            folder = path.substr(0, path.rfind('/')) + "/resources";
        }
    }
    char absolute[4096];
    if (folder.empty() || !realpath(folder.c_str(), absolute)) return "";
    return std::string(absolute) + "/";
}

// Frame times of the running scene: `opt.warmup` frames unmeasured, then
// `opt.frames` measured ones, each the whole main loop (update, visit, draw)
// with glFinish. The game's clock steps 1/60 s per frame. `beforeFrame` (the
// frame's number) may move the scene; `sceneLeft` ends the run early (a
// level's ending may leave).
struct FrameTimes {
    double mean = 0;
    double p95 = 0;
    int count = 0;
    // The whole process's CPU time per frame (the main thread and the GL
    // driver's threads): steadier than the wall clock on a loaded machine.
    double cpuMean = 0;
    // The main thread's CPU time per frame.
    double mainCpuMean = 0;
    // Draw calls per frame.
    double batchesMean = 0;
    // Screens of pixels the batched triangles shade per frame.
    double shadedScreens = 0;
    // The most draw calls, vertices and texture binds of one measured frame:
    // counts, not times, so two runs of a scene give the same.
    long long mostDraws = 0, mostVertices = 0, mostBinds = 0;
    // The visible sprites' screen area in the running scene's graph after
    // the last frame, blended and unblended, in screens.
    std::pair<double, double> graphFill;
};

double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// The screen area of the visible sprites below `scene` as the scene graph
// holds them, blended and unblended, in screens (defined below).
std::pair<double, double> sceneGraphFill(Node* scene, const Size& screen);
// Where the scene's pixels go, by branch of the scene graph (--fill; defined below).
void printFill(Node* scene, const Size& screen);

// The clock the scene modes run on: a fixed step per frame, so the frames
// drawn do not depend on how long the previous ones took.
ManualFrameClock& benchClock() {
    static ManualFrameClock clock(1000000);
    return clock;
}

// Texture binds that reach the GL driver (the state cache drops the rest),
// counted through the cache's table of GL entry points.
long long& textureBinds() {
    static long long binds = 0;
    return binds;
}

void countedBindTexture(unsigned target, unsigned texture) {
    ++textureBinds();
    GL::realDriver().bindTexture(target, texture);
}

FrameTimes timeFrames(Director* director, const Options& opt, const std::function<void(int)>& beforeFrame = {},
                      const std::function<bool()>& sceneLeft = {}) {
    std::vector<double> times;
    long long mostDraws = 0, mostVertices = 0, mostBinds = 0;
    const GL::Driver savedDriver = GL::driver();
    GL::driver().bindTexture = countedBindTexture;
    double cpu = 0, mainCpu = 0, batches = 0, shaded = 0;
    Renderer* renderer = director->getRenderer();
    renderer->setCountsShadedArea(true);
    // The frame's phases for --trace, stamped by the director's own events.
    double tUpdate = 0, tVisit = 0, tDraw = 0;
    FILE* trace = opt.trace.empty() ? nullptr : std::fopen(opt.trace.c_str(), "a");
    std::vector<EventListenerCustom*> listeners;
    if (trace) {
        EventDispatcher* events = director->getEventDispatcher();
        listeners.push_back(events->addCustomEventListener(Director::EVENT_AFTER_UPDATE,
                                                           [&tUpdate](EventCustom*) { tUpdate = nowMs(); }));
        listeners.push_back(
            events->addCustomEventListener(Director::EVENT_AFTER_VISIT, [&tVisit](EventCustom*) { tVisit = nowMs(); }));
        listeners.push_back(
            events->addCustomEventListener(Director::EVENT_AFTER_DRAW, [&tDraw](EventCustom*) { tDraw = nowMs(); }));
        std::fprintf(trace, "# frame total update visit render finish(ms) cpu(ms) draws shaded(screens)\n");
    }
    const double screen = static_cast<double>(opt.width) * opt.height;
    for (int f = 0; f < opt.warmup + opt.frames; ++f) {
        if (beforeFrame) beforeFrame(f);
        if (!opt.screenshot.empty() && f + 1 == opt.warmup + opt.frames)
            if (auto* view = dynamic_cast<GLViewImpl*>(director->getOpenGLView()))
                view->requestScreenshot(opt.screenshot, view->getSwapCount() + 1);
        benchClock().advance(1000000 / 60);
        const double t0 = nowMs();
        const double c0 = processCpuMs();
        const double m0 = threadCpuMs();
        tUpdate = tVisit = tDraw = t0;
        const long long binds0 = textureBinds();
        director->mainLoop();
        glFinish();
        const double t1 = nowMs();
        if (f >= opt.warmup) {
            times.push_back(t1 - t0);
            cpu += processCpuMs() - c0;
            mainCpu += threadCpuMs() - m0;
            const double draws = static_cast<double>(renderer->getDrawnBatches());
            batches += draws;
            mostDraws = std::max<long long>(mostDraws, renderer->getDrawnBatches());
            mostVertices = std::max<long long>(mostVertices, renderer->getDrawnVertices());
            mostBinds = std::max(mostBinds, textureBinds() - binds0);
            shaded += renderer->getShadedArea() / screen;
            if (trace)
                std::fprintf(trace, "%d %.3f %.3f %.3f %.3f %.3f %.3f %.0f %.3f\n", f - opt.warmup, t1 - t0,
                             tUpdate - t0, tVisit - tUpdate, tDraw - tVisit, t1 - tDraw, processCpuMs() - c0, draws,
                             renderer->getShadedArea() / screen);
        }
        if (sceneLeft && sceneLeft()) break;
    }
    renderer->setCountsShadedArea(false);
    GL::driver() = savedDriver;
    for (EventListenerCustom* listener : listeners) director->getEventDispatcher()->removeEventListener(listener);
    if (trace) std::fclose(trace);
    FrameTimes result;
    if (times.empty()) return result;
    double sum = 0;
    for (double t : times) sum += t;
    std::sort(times.begin(), times.end());
    result.mean = sum / times.size();
    result.p95 = times[std::min(times.size() - 1, static_cast<size_t>(times.size() * 0.95))];
    result.count = static_cast<int>(times.size());
    result.cpuMean = cpu / times.size();
    result.mainCpuMean = mainCpu / times.size();
    result.batchesMean = batches / times.size();
    result.shadedScreens = shaded / times.size();
    result.mostDraws = mostDraws;
    result.mostVertices = mostVertices;
    result.mostBinds = mostBinds;
    if (Scene* scene = director->getRunningScene()) {
        result.graphFill = sceneGraphFill(scene, director->getVisibleSize());
        if (opt.fill) printFill(scene, director->getVisibleSize());
    }
    return result;
}

// The scene's line and its fill line, as every scene mode prints them.
void reportScene(const std::string& name, const FrameTimes& times) {
    std::printf("%s: mean %.3f ms, p95 %.3f ms, CPU %.3f ms, %.1f draw calls over %d frames\n", name.c_str(),
                times.mean, times.p95, times.cpuMean, times.batchesMean, times.count);
    const std::pair<double, double>& graph = times.graphFill;
    std::printf("%s: fill %.3f screens shaded per frame, main-thread CPU %.3f ms; sprites in the scene graph cover "
                "%.3f screens blended, %.3f unblended\n",
                name.c_str(), times.shadedScreens, times.mainCpuMean, graph.first, graph.second);
    std::printf("%s: at most %lld draw calls, %lld vertices, %lld texture binds in a frame\n", name.c_str(),
                times.mostDraws, times.mostVertices, times.mostBinds);
    std::fflush(stdout);
}

// The generated resources as the scene modes read them, with a fresh
// writable folder for what the game saves; the resource root, or empty
// (with a line saying so) when there are none.
std::string useGeneratedResources(const Options& opt, const std::string& what) {
    const std::string root = resourceFolder(opt);
    if (root.empty()) {
        std::fprintf(stderr, "%s: no resources (give --resources PATH or set GX_RESOURCES)\n", what.c_str());
        return "";
    }
    std::string folder = "/tmp/" + what + "-bench-XXXXXX";
    std::replace(folder.begin(), folder.end(), ' ', '-');
    std::vector<char> name(folder.begin(), folder.end());
    name.push_back(0);
    if (!mkdtemp(name.data())) return "";
    FileUtils* files = FileUtils::getInstance();
    files->setWritablePath(std::string(name.data()) + "/");
    // The program's own search paths, under the resource root.
    std::vector<std::string> paths;
    for (const std::string& path : AppDelegate::searchPathsFor("resources-hd")) paths.push_back(root + path + "/");
    paths.push_back(root);
    files->setSearchPaths(paths);
    return root;
}

// A node's label in the fill report: its name, else its class.
std::string nodeLabel(Node* node) {
    if (!node->getName().empty()) return node->getName();
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string label = status == 0 && demangled ? demangled : typeid(*node).name();
    std::free(demangled);
    return label;
}

// The screen area each visible sprite covers (its box clipped to the
// frame), summed by the branch of the scene it hangs from, split into
// blended and unblended: where the software renderer's fill goes.
void addFill(Node* node, const Size& screen, const std::string& branch, int depth,
             std::map<std::string, std::pair<double, double>>* fill, bool listLarge = true) {
    if (!node->isVisible()) return;
    const std::string here = depth <= 6 ? branch + "/" + nodeLabel(node) : branch;
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        const Size size = sprite->getContentSize();
        const AffineTransform t = sprite->nodeToWorldTransform();
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const Vec2& corner :
             {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height), Vec2(size.width, size.height)}) {
            const Vec2 p = PointApplyAffineTransform(corner, t);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y),
            maxY = std::max(maxY, p.y);
        }
        const double w = std::max(0.0f, std::min(maxX, screen.width) - std::max(minX, 0.0f));
        const double h = std::max(0.0f, std::min(maxY, screen.height) - std::max(minY, 0.0f));
        if (listLarge && w * h > 0.02 * screen.width * screen.height)
            std::printf("fill sprite: %s at (%.0f,%.0f)-(%.0f,%.0f) rect %.0fx%.0f at (%.0f,%.0f) in %dx%d %s op %d, "
                        "%.3f screens\n",
                        here.c_str(), minX, minY, maxX, maxY, sprite->getTextureRect().size.width,
                        sprite->getTextureRect().size.height, sprite->getTextureRect().origin.x,
                        sprite->getTextureRect().origin.y,
                        sprite->getTexture() ? sprite->getTexture()->getPixelsWide() : 0,
                        sprite->getTexture() ? sprite->getTexture()->getPixelsHigh() : 0,
                        sprite->getBlendFunc() == BlendFunc::DISABLE ? "unblended" : "blended",
                        int(sprite->getDisplayedOpacity()), w * h / (screen.width * screen.height));
        auto& entry = (*fill)[here];
        (sprite->getBlendFunc() == BlendFunc::DISABLE ? entry.second : entry.first) += w * h;
    }
    for (Node* child : node->getChildren()) addFill(child, screen, here, depth + 1, fill, listLarge);
}

std::pair<double, double> sceneGraphFill(Node* scene, const Size& screen) {
    std::map<std::string, std::pair<double, double>> fill;
    addFill(scene, screen, "", 0, &fill, false);
    double blended = 0, opaque = 0;
    for (const auto& [branch, area] : fill) blended += area.first, opaque += area.second;
    const double frame = screen.width * screen.height;
    return {blended / frame, opaque / frame};
}

void printFill(Node* scene, const Size& screen) {
    std::map<std::string, std::pair<double, double>> fill;
    addFill(scene, screen, "", 0, &fill);
    std::vector<std::pair<double, std::string>> order;
    double blended = 0, opaque = 0;
    for (const auto& [branch, area] : fill) {
        order.push_back({area.first + area.second, branch});
        blended += area.first, opaque += area.second;
    }
    std::sort(order.rbegin(), order.rend());
    const double frame = screen.width * screen.height;
    std::printf("fill: blended %.2f screens, unblended %.2f screens\n", blended / frame, opaque / frame);
    for (size_t i = 0; i < order.size() && i < 40; ++i)
        std::printf("fill: %6.3f blended %6.3f unblended  %s\n", fill[order[i].second].first / frame,
                    fill[order[i].second].second / frame, order[i].second.c_str());
}

// Every machine built, fed and producing; frame times of the whole kiosk
// (update, visit, draw, glFinish) while it sells, at the surface page.
void measureKiosk(Director* director, const Options& opt) {
    FileUtils* files = FileUtils::getInstance();
    char folder[] = "/tmp/kiosk-bench-XXXXXX";
    if (!mkdtemp(folder)) return;
    files->setWritablePath(std::string(folder) + "/");
    char absolute[4096];
    if (!realpath(opt.kioskResources.c_str(), absolute)) {
        std::printf("kiosk: no resources at %s\n", opt.kioskResources.c_str());
        return;
    }
    const std::string root = std::string(absolute) + "/";
    files->setSearchPaths({root + "resources-hd/", root + "resources-hd/batchnodes/", root + "values/", root});
    // The sheets the loader brings in before the kiosk, so its buttons show
    // their own pictures.
    for (const std::string& group : LoaderScene::groupsToLoadFor(SceneIds::Kiosk))
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(root + "resources-hd/batchnodes/" + group + ".plist");
    // The customers' draws come from rand: from its seed, so every run sells alike.
    std::srand(1);
    auto data = GameData::getInstance();
    // A player past the kiosk's lessons, who owns every machine.
    data->setPlayerLevel(40);
    for (int i = 0; i <= 8; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
    for (int id = 1; id <= 38; ++id) data->setMachineBought(*data->getMachineData(id));
    // The run's entry offer was seen: the frames measured are the kiosk's own.
    KioskScene::setOffersShownThisRun(true);
    KioskScene* scene = KioskScene::create();
    if (!scene) {
        std::printf("kiosk: the scene could not be built\n");
        return;
    }
    showAlone(director, scene);
    for (const auto& machine : scene->getMachines()) {
        const auto info = machine->getMachineInfo();
        for (int k = 0; k < 3; ++k)
            for (int n = 0; n < info->zombiesNeeded[k]; ++n) (void)machine->addZombie(info->ingredientZombieIds[k]);
        if (!machine->isProducing() && machine->getMachineId() <= 38)
            std::printf("kiosk: machine %d not running (bought %d)\n", machine->getMachineId(),
                        machine->getMachineData()->bought ? 1 : 0);
    }
    int started = 0;
    for (const auto& machine : scene->getMachines()) started += machine->isProducing() ? 1 : 0;
    const FrameTimes times = timeFrames(director, opt);
    int producing = 0;
    for (const auto& machine : scene->getMachines()) producing += machine->isProducing() ? 1 : 0;
    std::printf("kiosk: %d machines started, %d still producing\n", started, producing);
    reportScene("kiosk", times);
}

// The named nodes below `node` (the theme's layers), each name with its
// nodes.
void collectNamedNodes(Node* node, std::map<std::string, std::vector<Node*>>* named) {
    if (!node) return;
    if (!node->getName().empty()) (*named)[node->getName()].push_back(node);
    for (Node* child : node->getChildren()) collectNamedNodes(child, named);
}

// One run of level N from the same seed: the scene built, the nodes named
// in `hidden` hidden, the scripted player's frames timed. `named` receives
// the names found in the scene with their node counts (may be null). False
// when the scene could not be built or no frame was measured.
bool runLevel(Director* director, const Options& opt, const std::string& root, const std::set<std::string>& hidden,
              FrameTimes* times, std::map<std::string, size_t>* named) {
    std::srand(1);
    FPSManager::getInstance()->setFrameMultiplier(1.0f);
    const std::shared_ptr<GameState> state = GameState::getInstance();
    state->setCurrentLevel(opt.level);
    state->currentArea = SceneChanger::areaOfLevel(state->currentLevel);
    for (const std::string& group : LoaderScene::gameplayGroupsForLevel(state->currentLevel))
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(root + "resources-hd/batchnodes/" + group + ".plist");
    GameScene* scene = GameScene::create();
    if (!scene) {
        std::fprintf(stderr, "level %d: the scene could not be built\n", opt.level);
        return false;
    }
    showAlone(director, scene);
    std::map<std::string, std::vector<Node*>> found;
    collectNamedNodes(scene, &found);
    for (auto& [name, nodes] : found) {
        if (hidden.count(name))
            for (Node* node : nodes) node->setVisible(false);
    }
    if (named) {
        named->clear();
        for (const auto& [name, nodes] : found) (*named)[name] = nodes.size();
    }
    GameSceneBot bot(scene);
    bot.attach();
    // The level may end (its ending popup) or leave: the frames stop there.
    *times = timeFrames(director, opt, {}, [director, scene] { return director->getRunningScene() != scene; });
    bot.detach();
    showAlone(director, Scene::create());
    if (times->count == 0) {
        std::fprintf(stderr, "level %d: no frame was measured\n", opt.level);
        return false;
    }
    return true;
}

int measureLevel(Director* director, const Options& opt) {
    const std::string root = useGeneratedResources(opt, "level " + std::to_string(opt.level));
    if (root.empty()) return 1;
    FrameTimes all;
    std::map<std::string, size_t> named;
    if (!runLevel(director, opt, root, {}, &all, opt.layers ? &named : nullptr)) return 1;
    reportScene("level " + std::to_string(opt.level), all);
    if (!opt.layers) return 0;
    // Each named layer off in a run of its own from the same seed: what the
    // frame saves without it is what it costs.
    for (const auto& [name, count] : named) {
        FrameTimes without;
        if (!runLevel(director, opt, root, {name}, &without, nullptr)) return 1;
        std::printf("level %d: without %-28s (%3zu nodes): mean %7.3f ms (saves %6.3f), CPU saves %6.3f ms, "
                    "draw calls saved %5.1f, vertices saved %lld\n",
                    opt.level, name.c_str(), count, without.mean, all.mean - without.mean,
                    all.cpuMean - without.cpuMean, all.batchesMean - without.batchesMean,
                    all.mostVertices - without.mostVertices);
        std::fflush(stdout);
    }
    return 0;
}

int measureWorldMap(Director* director, const Options& opt) {
    const std::string root = useGeneratedResources(opt, "worldmap");
    if (root.empty()) return 1;
    std::srand(1);
    FPSManager::getInstance()->setFrameMultiplier(1.0f);
    const std::shared_ptr<GameData> data = GameData::getInstance();
    data->setPlayerLevel(70);
    for (const char* flag : {"jjdibdsf6", "jjdibdsf9", "jjdibdsf13", "jjdibdsf14", "jjdibdsf15", "jjdibdsf16",
                             "jjdibdsf17", "jjdibdsf22", "jjdibdsf25", "jjdibdsf26", "jjdibdsf36"})
        data->addDoneFlag(flag);
    while (data->getDroidCount(100) < 5) data->addDroid(100, false);
    int area = 0;
    for (const auto& droid : data->getDroids(100)) droid->setRadarLevel(area++ % 5);
    // One droid has found zombies (it stands landed), so the map offers no
    // interstitial advertisement, whose service this program lacks.
    data->getDroids(100).back()->landed = true;
    for (const std::string& group : LoaderScene::groupsToLoadFor(SceneIds::WorldMap))
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(group + ".plist");
    // The map asks for a rewarded video; without the program's start-up its
    // answers go nowhere.
    setVideoAdCallbacks([] {}, [] {}, [] {}, [](bool) {});
    WorldMap::setLastAreaForLeave(4);
    WorldMap* scene = WorldMap::create();
    if (!scene) {
        std::fprintf(stderr, "worldmap: the scene could not be built\n");
        return 1;
    }
    showAlone(director, scene);
    const FrameTimes times = timeFrames(director, opt);
    reportScene("worldmap", times);
    showAlone(director, Scene::create());
    return 0;
}

int measureHomeLand(Director* director, const Options& opt) {
    const std::string root = useGeneratedResources(opt, "homeland");
    if (root.empty()) return 1;
    std::srand(1);
    FPSManager::getInstance()->setFrameMultiplier(1.0f);
    const std::shared_ptr<GameData> data = GameData::getInstance();
    data->setPlayerLevel(70);
    for (int i = 0; i <= 5; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
    // Ten workers at each plant, every plant at its top level and at work: a
    // crew of several kinds, the common zombie, the small and the big ones,
    // one with wings and one with a tail.
    for (int plant = 0; plant < HomeLand::kPlantCount; ++plant)
        for (int kind : {101, 121, 141, 160, 180, 200, 420, 240, 1000, 101}) data->addZombiesOfKind(kind, 1, 1);
    const GameData::ZombieList zombies = data->getZombieCollection();
    for (int plant = 0; plant < HomeLand::kPlantCount; ++plant) {
        data->getHomeData()->factories[plant]->level = 9;
        GameData::ZombieList workers;
        for (size_t i = plant * 10; i < zombies.size() && workers.size() < 10; ++i) workers.push_back(zombies[i]);
        data->assignFactoryWorkers(plant, workers, 0);
        data->startFactoryCycle(plant, false);
    }
    for (const std::string& group : LoaderScene::groupsToLoadFor(SceneIds::HomeLand))
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(group + ".plist");
    HomeLand* scene = HomeLand::create();
    if (!scene) {
        std::fprintf(stderr, "homeland: the scene could not be built\n");
        return 1;
    }
    showAlone(director, scene);
    int plant = 0, step = 1;
    const FrameTimes times = timeFrames(director, opt, [scene, &plant, &step](int f) {
        if (f % 60 != 0) return;
        if (plant + step < 0 || plant + step >= HomeLand::kPlantCount) step = -step;
        plant += step;
        scene->tweenBgToOffset(plant, false);
    });
    reportScene("homeland", times);
    showAlone(director, Scene::create());
    return 0;
}

LabelResult measureLabels(Director* director, const Options& opt) {
    LabelResult result;
    const std::string font = Device::resolveSystemFontFile("DejaVu Sans");
    if (font.empty()) return result;

    // One static label alone: its letters lie on one atlas page, one draw call.
    Scene* single = Scene::create();
    Label* one = Label::createWithTTF("Zombie Hunt 2026", font, 16);
    if (!one) return result;
    one->setPosition(Vec2(200, 200));
    single->addChild(one);
    showAlone(director, single);
    director->drawScene();
    result.singleLabelBatches = static_cast<long long>(director->getRenderer()->getDrawnBatches());

    Scene* scene = Scene::create();
    std::vector<Label*> changing;
    for (int i = 0; i < 500; ++i) {
        char text[32];
        std::snprintf(text, sizeof(text), "Score %10d", i * 7919);
        Label* label = Label::createWithTTF(text, font, 16);
        label->setPosition(Vec2(20.0f + (i % 10) * 110.0f, 20.0f + (i / 10) * 12.0f));
        scene->addChild(label);
        if (i % 2 == 0) changing.push_back(label);
    }
    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred.push_back(static_cast<char>('A' + i % 26));
    for (int i = 0; i < 50; ++i) {
        Label* label = Label::createWithTTF(hundred, font, 12);
        label->setPosition(Vec2(opt.width / 2.0f, 10.0f + i * 12.0f));
        scene->addChild(label);
    }
    showAlone(director, scene);

    long counter = 0;
    auto frame = [&]() {
        for (Label* label : changing) {
            char text[32];
            std::snprintf(text, sizeof(text), "Score %10ld", ++counter);
            label->setString(text);
        }
        director->drawScene();
        glFinish();
        PoolManager::getInstance()->getCurrentPool()->clear();
    };
    for (int i = 0; i < opt.warmup; ++i) frame();
    std::vector<double> times;
    double cpu = 0;
    for (int i = 0; i < opt.frames; ++i) {
        const double c0 = threadCpuMs(), t0 = nowMs();
        frame();
        times.push_back(nowMs() - t0);
        cpu += threadCpuMs() - c0;
    }
    result.frameMs = median(times);
    result.cpuMs = cpu / opt.frames;
    result.batches = static_cast<long long>(director->getRenderer()->getDrawnBatches());
    showAlone(director, Scene::create());
    return result;
}

// An n x n letter-like coverage bitmap: an anti-aliased ring with a bar across it.
std::vector<unsigned char> makeGlyphCoverage(int n) {
    std::vector<unsigned char> cover(static_cast<size_t>(n) * n, 0);
    const float centre = n / 2.0f, outer = n * 0.45f, inner = n * 0.3f, bar = n * 0.08f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x + 0.5f - centre, dy = y + 0.5f - centre;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float ring =
                std::min(std::clamp(outer - r + 0.5f, 0.0f, 1.0f), std::clamp(r - inner + 0.5f, 0.0f, 1.0f));
            const float across = std::abs(dy) < outer ? std::clamp(bar - std::abs(dy) + 0.5f, 0.0f, 1.0f) : 0.0f;
            cover[static_cast<size_t>(y) * n + x] = static_cast<unsigned char>(std::max(ring, across) * 255);
        }
    return cover;
}

// Milliseconds (median) to make the distance field of an n x n coverage bitmap.
double measureGlyph(int n) {
    const std::vector<unsigned char> cover = makeGlyphCoverage(n);
    std::vector<double> times;
    for (int run = 0; run < 9; ++run) {
        const double t0 = threadCpuMs();
        unsigned char* map = FontFreeType::makeDistanceMap(cover.data(), n, n);
        times.push_back(threadCpuMs() - t0);
        delete[] map;
    }
    return median(times);
}

bool parseOptions(int argc, char** argv, Options* opt) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--frames" && value) {
            opt->frames = std::max(1, std::atoi(value));
            ++i;
        } else if (arg == "--warmup" && value) {
            opt->warmup = std::max(0, std::atoi(value));
            ++i;
        } else if (arg == "--small" && value) {
            opt->small = std::max(0, std::atoi(value));
            ++i;
        } else if (arg == "--repeat" && value) {
            opt->repeat = std::max(1, std::atoi(value));
            ++i;
        } else if (arg == "--labels" && value) {
            opt->labels = std::atoi(value) != 0;
            ++i;
        } else if (arg == "--glyphs" && value) {
            opt->glyphs = std::atoi(value) != 0;
            ++i;
        } else if (arg == "--projection" && value) {
            opt->projection2D = std::string(value) == "2d";
            ++i;
        } else if (arg == "--counts" && value) {
            opt->counts.clear();
            std::string list = value;
            size_t start = 0;
            while (start <= list.size()) {
                const size_t comma = list.find(',', start);
                const int n = std::atoi(list.substr(start, comma - start).c_str());
                if (n > 0) opt->counts.push_back(n);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            ++i;
        } else if (arg == "--level" && value) {
            opt->level = std::atoi(value);
            if (opt->level <= 0) return false;
            ++i;
        } else if (arg == "--layers") {
            opt->layers = true;
        } else if (arg == "--fill") {
            opt->fill = true;
        } else if (arg == "--worldmap") {
            opt->worldMap = true;
        } else if (arg == "--homeland") {
            opt->homeLand = true;
        } else if (arg == "--scenes") {
            opt->scenes = true;
        } else if (arg == "--trace" && value) {
            opt->trace = value;
            ++i;
        } else if (arg == "--resources" && value) {
            opt->resources = value;
            ++i;
        } else if (arg == "--screenshot" && value) {
            opt->screenshot = value;
            ++i;
        } else if (arg == "--kiosk" && value) {
            opt->kioskResources = value;
            ++i;
        } else if (arg == "--size" && value) {
            if (std::sscanf(value, "%dx%d", &opt->width, &opt->height) != 2 || opt->width <= 0 || opt->height <= 0)
                return false;
            ++i;
        } else {
            return false;
        }
    }
    return !opt->counts.empty() || !opt->kioskResources.empty() || opt->level > 0 || opt->worldMap || opt->homeLand ||
           opt->scenes;
}

bool isSceneMode(const Options& opt) {
    return !opt.kioskResources.empty() || opt.level > 0 || opt.worldMap || opt.homeLand;
}

// Every busy scene, each in a child process of its own (the game keeps its
// state in singletons); the children print their own lines. Non-zero when a
// scene failed.
int runScenes(const Options& base, const std::function<int(const Options&)>& runOne) {
    struct SceneRun {
        const char* name;
        std::function<void(Options*)> select;
    };
    const std::string resources = resourceFolder(base);
    const std::vector<SceneRun> runs = {
        {"level_3", [](Options* o) { o->level = 3; }},
        {"level_2", [](Options* o) { o->level = 2; }},
        {"level_125", [](Options* o) { o->level = 125; }},
        {"level_66", [](Options* o) { o->level = 66; }},
        {"level_29", [](Options* o) { o->level = 29; }},
        {"level_93", [](Options* o) { o->level = 93; }},
        {"worldmap", [](Options* o) { o->worldMap = true; }},
        {"homeland", [](Options* o) { o->homeLand = true; }},
        {"kiosk", [resources](Options* o) { o->kioskResources = resources; }},
    };
    int failures = 0;
    for (const SceneRun& run : runs) {
        Options opt = base;
        opt.scenes = false;
        run.select(&opt);
        if (!base.screenshot.empty()) opt.screenshot = base.screenshot + "/" + run.name + ".png";
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = fork();
        if (child < 0) {
            std::fprintf(stderr, "render_bench: cannot start the run of %s\n", run.name);
            return 1;
        }
        if (child == 0) {
            const int rc = runOne(opt);
            std::fflush(stdout);
            std::fflush(stderr);
            _exit(rc);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::printf("%s: failed (status %d)\n", run.name, status);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Large blocks kept as the game keeps them (its start-up does the same):
    // the driver's vertex buffers, taken anew for each batch's upload, would
    // otherwise fault their pages in again in every frame.
    gx::mapLargeBlocksApart();
    Options opt;
    if (!parseOptions(argc, argv, &opt)) {
        std::fprintf(
            stderr,
            "usage: render_bench [--frames F] [--warmup W] [--counts 1000,2000,5000] [--size WxH] "
            "[--small N] [--repeat R] [--projection 3d|2d] [--labels 0|1] [--glyphs 0|1] [--kiosk RESOURCES [--fill]]\n"
            "       render_bench --level N [--layers] [--resources PATH] [--frames F] [--warmup W]\n"
            "       render_bench --worldmap [--resources PATH] [--frames F] [--warmup W]\n"
            "       render_bench --homeland [--resources PATH] [--frames F] [--warmup W]\n"
            "       render_bench --scenes [--resources PATH] [--frames F] [--warmup W] [--screenshot FOLDER]\n"
            "       (any scene mode: [--fill] [--trace PATH] [--screenshot PATH])\n");
        return 2;
    }

    auto makeDirector = [](const Options& o) -> Director* {
        // The program's own frame buffer (24-bit depth, 8-bit stencil): the
        // scenes' clipping nodes cut by the stencil, which the default one lacks.
        GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
        GLView::setGLContextAttrs(attrs);
        GLViewImpl* view =
            GLViewImpl::createWithBackend("render_bench", o.width, o.height, GLViewImpl::Backend::HEADLESS);
        if (!view) {
            std::fprintf(stderr, "render_bench: cannot make a headless OpenGL ES view\n");
            return nullptr;
        }
        Director* director = Director::getInstance();
        director->setOpenGLView(view);
        director->setDisplayStats(false);
        if (o.projection2D) director->setProjection(Director::Projection::_2D);
        director->getRenderer()->setClearColor(Color4F(0, 0, 0, 1));
        return director;
    };
    auto runScene = [&makeDirector](const Options& o) {
        // The game's clock steps by a fixed 1/60 s per frame, and so does its
        // wall clock (the kiosk's machines and customers, the plants' cycles
        // and their labels read it): every run draws the same pictures.
        FrameClock::setInstance(&benchClock());
        setDeviceClock([] { return 1.7e9 + static_cast<double>(benchClock().get()) / 1e6; });
        Director* director = makeDirector(o);
        if (!director) return 1;
        if (!o.kioskResources.empty()) {
            measureKiosk(director, o);
            return 0;
        }
        if (o.level > 0) return measureLevel(director, o);
        if (o.worldMap) return measureWorldMap(director, o);
        return measureHomeLand(director, o);
    };
    if (opt.scenes) return runScenes(opt, runScene);
    if (isSceneMode(opt)) return runScene(opt);

    Director* director = makeDirector(opt);
    if (!director) return 1;

    const std::vector<unsigned char> pixels = makeSheetPixels();
    auto* sheet = new Texture2D();
    if (!sheet->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), Texture2D::PixelFormat::RGBA8888,
                             kSheetSize, kSheetSize, Size(kSheetSize, kSheetSize))) {
        std::fprintf(stderr, "render_bench: cannot make the sprite sheet texture\n");
        return 1;
    }

    // The engine's blend pair for this sheet, so the reference blends alike.
    Sprite* probe = Sprite::createWithTexture(sheet, Rect(0, 0, kCell, kCell));
    const BlendFunc blend = probe ? probe->getBlendFunc() : BlendFunc::ALPHA_NON_PREMULTIPLIED;

    std::printf("render_bench: %dx%d, %d frames per run (after %d warm-up), best of %d runs, GL: %s\n", opt.width,
                opt.height, opt.frames, opt.warmup, opt.repeat,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("%8s %11s %11s %7s %9s %10s %11s %11s %8s\n", "sprites", "engine ms", "raw GL ms", "ratio", "visit ms",
                "render ms", "engine CPU", "raw CPU", "batches");
    bool allWithin = true;
    for (int n : opt.counts) {
        // Each run alternates the two sides frame by frame; the best run's
        // ratio is kept (the machine's other load only ever slows a run).
        Result best;
        double bestRatio = 1e30;
        for (int r = 0; r < opt.repeat; ++r) {
            const Result run = measure(director, sheet, blend, n, kCell, true, opt);
            const double ratio = run.engineMs / run.rawMs;
            if (ratio < bestRatio) {
                bestRatio = ratio;
                best = run;
            }
        }
        allWithin = allWithin && bestRatio <= 1.1;
        std::printf("%8d %11.3f %11.3f %7.3f %9.3f %10.3f %11.3f %11.3f %8lld\n", n, best.engineMs, best.rawMs,
                    bestRatio, best.visitMs, best.renderMs, best.engineCpuMs, best.rawCpuMs, best.batches);
        std::fflush(stdout);
    }

    bool smallWithin = true;
    if (opt.small > 0) {
        // Small sprites cost almost no fill: what is left is the engine's own
        // work. The best of the runs, as for the counts above.
        Result small;
        double bestRatio = 1e30;
        for (int r = 0; r < opt.repeat; ++r) {
            const Result run = measure(director, sheet, blend, opt.small, 4, true, opt);
            const double ratio = run.engineMs / run.rawMs;
            if (ratio < bestRatio) {
                bestRatio = ratio;
                small = run;
            }
        }
        smallWithin = bestRatio <= kSmallRatioLimit;
        std::printf("%d sprites of 4x4: engine %.3f ms per frame (median), raw GL %.3f ms, ratio %.3f; engine visiting "
                    "%.3f ms, batching and drawing %.3f ms; main-thread CPU engine %.3f ms, raw GL %.3f ms per frame\n",
                    opt.small, small.engineMs, small.rawMs, bestRatio, small.visitMs, small.renderMs, small.engineCpuMs,
                    small.rawCpuMs);
        std::fflush(stdout);
    }
    if (opt.labels) {
        const LabelResult labels = measureLabels(director, opt);
        std::printf("labels: 500 TrueType labels of 16 letters (250 changing every frame) + 5000 static letters: "
                    "%.3f ms per frame (median), main-thread CPU %.3f ms, %lld draw calls; one static label alone: "
                    "%lld draw call(s)\n",
                    labels.frameMs, labels.cpuMs, labels.batches, labels.singleLabelBatches);
    }
    if (opt.glyphs) {
        std::printf("distance-field glyphs (main-thread CPU, median of 9):");
        for (int n : {32, 64, 96, 128}) std::printf(" %dx%d %.3f ms;", n, n, measureGlyph(n));
        std::printf("\n");
    }
    std::printf("engine within 1.1x of raw GL at every count: %s\n", allWithin ? "yes" : "no");
    if (opt.small > 0)
        std::printf("engine within %.1fx of raw GL with %d small sprites: %s\n", kSmallRatioLimit, opt.small,
                    smallWithin ? "yes" : "no");

    sheet->release();
    std::fflush(stdout);
    return allWithin && smallWithin ? 0 : 3;
}
