// What each scene the rendering benchmark times costs the renderer, held to
// a budget: the benchmark program (bench/render_bench --scenes) builds and
// plays every busy scene on its fixed 1/60 s clock from the same seed, so
// the frames it draws, and the draw calls, vertices and texture binds of
// each, are the same from run to run and machine to machine. The test runs
// it over a fixed window of frames (40 unmeasured, then 20) and holds the
// largest of each count in one frame to the budget written below: a picture
// that breaks the batching (a node of its own per piece, a clipping node, a
// picture on a sheet of its own between pieces of one sheet) adds draw calls
// and binds, and a heavy mesh adds vertices, and the test fails. README.md
// ("Rendering benchmark") says how to change a budget.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

struct Budget {
    const char* scene; // the name the benchmark prints
    long long drawCalls;
    long long vertices;
    long long textureBinds;
};

// The budgets: a little over what each scene draws now (README.md,
// "Rendering benchmark", lists them). The lagoon's were raised once when the
// hunt's view came to be lifted clear of the controls: the lower framing
// shows more of the sea floor's bands (126k to 140k vertices, 100 to 104 calls);
// holders that draw nothing of their own, empty masked containers left out,
// the horizon rows' unblended parts drawn before their rims and the beach's
// fill on its sand's sheet then took them down. They came down again when
// the renderer kept a sprite's own scissor box for a cut that saves a 32nd
// of the view (not a 128th) and its nearest texel for a sprite that shades
// a 128th of it, and a long mesh came to draw only its triangles in view
// (the lagoon's sea floor bands reach far under the view: 140k to 70k vertices),
// and when those bands were laid as quads shading across the bands they
// draw alike (70k to 51k; 56k once each band takes the water's share by
// how deep it lies, so fewer of them shade alike).
constexpr Budget kBudgets[] = {
    {"level 3", 30, 930, 15},    {"level 2", 30, 930, 15},   {"level 125", 40, 1250, 15},
    {"level 66", 70, 57000, 17}, {"level 29", 44, 1850, 19}, {"level 93", 50, 1250, 18},
    {"worldmap", 86, 1400, 63},  {"homeland", 97, 3550, 63}, {"kiosk", 103, 1800, 56},
};

struct Counts {
    long long drawCalls = -1, vertices = -1, textureBinds = -1;
};

// Each scene's counts line, "NAME: at most D draw calls, V vertices, B
// texture binds in a frame", by name.
std::map<std::string, Counts> countsOf(const std::string& output) {
    std::map<std::string, Counts> found;
    std::istringstream in(output);
    std::string line;
    const std::string marker = ": at most ";
    while (std::getline(in, line)) {
        const size_t at = line.find(marker);
        if (at == std::string::npos) continue;
        Counts c;
        if (std::sscanf(line.c_str() + at + marker.size(), "%lld draw calls, %lld vertices, %lld texture binds",
                        &c.drawCalls, &c.vertices, &c.textureBinds) == 3)
            found[line.substr(0, at)] = c;
    }
    return found;
}

TEST(SceneDrawBudgets, EveryBenchmarkedSceneDrawsWithinItsBudget) {
    // (two software-GL threads, as the benchmark's figures are taken)
    const std::string command =
        std::string("LP_NUM_THREADS=2 '") + GX_RENDER_BENCH + "' --scenes --frames 20 --warmup 40 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr) << command;
    std::string output;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = pclose(pipe);
    ASSERT_EQ(status, 0) << "the benchmark failed:\n" << output;
    const std::map<std::string, Counts> counts = countsOf(output);
    for (const Budget& budget : kBudgets) {
        SCOPED_TRACE(budget.scene);
        const auto found = counts.find(budget.scene);
        ASSERT_NE(found, counts.end()) << "the benchmark printed no counts for the scene:\n" << output;
        const Counts& c = found->second;
        EXPECT_GT(c.drawCalls, 0);
        EXPECT_LE(c.drawCalls, budget.drawCalls) << "draw calls in one frame";
        EXPECT_LE(c.vertices, budget.vertices) << "vertices in one frame";
        EXPECT_LE(c.textureBinds, budget.textureBinds) << "texture binds in one frame";
    }
    EXPECT_EQ(counts.size(), std::size(kBudgets)) << "a scene the benchmark times has no budget here:\n" << output;
}

} // namespace
