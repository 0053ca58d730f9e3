/*
 * Turns a table of shader sources into linked programs and keeps them in a map by key. init()
 * walks the table: a program object is created, filled by loadDefaultGLProgram() and handed to
 * addGLProgram(). Rows marked lit take their light counts from Configuration at build time, so
 * after a configuration change reloadLitPrograms() has to run the same build step again. Lookups
 * hand out borrowed pointers.
 */
#include "engine/renderer/GLProgramCache.h"

#include <cstdio>
#include <new>

#include "engine/renderer/Configuration.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/shaders/Shaders.h"

namespace gx {

namespace {

GLProgramCache* s_sharedGLProgramCache = nullptr;

struct DefaultProgram {
    const char* key;
    const char* vertex;
    const char* fragment;
    bool lit; // sources get the light-count #defines in front
};

// Rows are found by position, so their order must match DefaultKind: kind 4, kPositionColor, reads
// the fifth row. A new kind needs its row at the same place, since a missing row would leave null
// pointers at the end. The index is not checked here.
const DefaultProgram& defaultProgram(int kind) {
    using namespace shaders;
    static const DefaultProgram table[GLProgramCache::kMaxKind] = {
        {"ShaderPositionTextureColor", positionTextureColor_vert, positionTextureColor_frag, false},
        {"ShaderPositionTextureColor_noMVP", positionTextureColor_noMVP_vert, positionTextureColor_frag, false},
        {"ShaderPositionTextureColorAlphaTest", positionTextureColor_vert, positionTextureColorAlphaTest_frag, false},
        {"ShaderPositionTextureColorAlphaTest_NoMV", positionTextureColor_noMVP_vert,
         positionTextureColorAlphaTest_frag, false},
        {"ShaderPositionColor", positionColor_vert, positionColor_frag, false},
        {"ShaderPositionColorTexAsPointsize", positionColorTextureAsPointsize_vert, positionColor_frag, false},
        {"ShaderPositionColor_noMVP", positionTextureColor_noMVP_vert, positionColor_frag, false},
        {"ShaderPositionTexture", positionTexture_vert, positionTexture_frag, false},
        {"ShaderPositionTexture_uColor", positionTexture_vert, positionTexture_uColor_frag, false},
        {"ShaderPositionTextureA8Color", positionTextureColor_vert, positionTextureA8Color_frag, false},
        {"ShaderPosition_uColor", position_uColor_vert, positionColor_frag, false},
        {"ShaderPositionLengthTextureColor", positionColorLengthTexture_vert, positionColorLengthTexture_frag, false},
        {"ShaderLabelDFNormal", positionTextureColor_vert, labelDistanceFieldNormal_frag, false},
        {"ShaderLabelDFGlow", positionTextureColor_vert, labelDistanceFieldGlow_frag, false},
        {"ShaderUIGrayScale", positionTextureColor_noMVP_vert, uiGrayScale_frag, false},
        {"ShaderLabelNormal", positionTextureColor_vert, labelNormal_frag, false},
        {"ShaderLabelOutline", positionTextureColor_vert, labelOutline_frag, false},
        {"Shader3DPosition", positionTexture3D_vert, color3D_frag, false},
        {"Shader3DPositionTexture", positionTexture3D_vert, colorTexture3D_frag, false},
        {"Shader3DSkinPositionTexture", skinPositionTexture3D_vert, colorTexture3D_frag, false},
        {"Shader3DPositionNormal", positionNormalTexture3D_vert, colorNormal3D_frag, true},
        {"Shader3DPositionNormalTexture", positionNormalTexture3D_vert, colorNormalTexture3D_frag, true},
        {"Shader3DSkinPositionNormalTexture", skinPositionNormalTexture3D_vert, colorNormalTexture3D_frag, true},
        {"Shader3DParticleTexture", particle3D_vert, particleTexture3D_frag, false},
        {"Shader3DParticleColor", particle3D_vert, particleColor3D_frag, false},
        {"Shader3DSkybox", skybox3D_vert, skybox3D_frag, false},
        {"Shader3DTerrain", terrain3D_vert, terrain3D_frag, false},
        {"ShaderCameraClear", cameraClear_vert, cameraClear_frag, false},
        {"ShaderPositionColorPremultiplied", positionColorPremultiplied_vert, positionColor_frag, false},
    };
    return table[kind];
}

} // namespace

GLProgramCache* GLProgramCache::getInstance() {
    if (!s_sharedGLProgramCache) {
        // The pointer is stored before init() runs, so a getInstance() call made while the
        // defaults load gets this object instead of starting a second one. After a failed
        // allocation the next call tries again.
        s_sharedGLProgramCache = new (std::nothrow) GLProgramCache();
        if (s_sharedGLProgramCache) (void)s_sharedGLProgramCache->init(); // loads the defaults: cannot fail
    }
    return s_sharedGLProgramCache;
}

void GLProgramCache::destroyInstance() {
    safeReleaseNull(s_sharedGLProgramCache);
}

bool GLProgramCache::hasInstance() {
    return s_sharedGLProgramCache != nullptr;
}

GLProgramCache::GLProgramCache() {
    _programs.max_load_factor(1.0f);
}

GLProgramCache::~GLProgramCache() {
    // Gives back the reference taken in addGLProgram(). A program that someone else has retained
    // outlives the cache.
    for (auto& entry : _programs) entry.second->release();
    _programs.clear();
}

bool GLProgramCache::init() {
    // The director rebuilds the lit programs of the shared cache on "config_file_loaded".
    loadDefaultGLPrograms();
    return true;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) const {
    auto it = _programs.find(key);
    return it == _programs.end() ? nullptr : it->second;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    if (!program) return;
    // Tested before retain(), so a rejected duplicate gains no reference and its caller's count
    // stays balanced.
    if (_programs.count(key)) return;
    program->retain();
    _programs.emplace(key, program);
}

void GLProgramCache::loadDefaultGLPrograms() {
    for (int kind = 0; kind < kMaxKind; ++kind) {
        // The colour particle program is built ahead of the textured one.
        int actual = kind;
        // Kind 23 builds row 24 and kind 24 builds row 23, so both are still built once. Key and
        // sources are both taken from actual, which keeps them paired.
        if (kind == k3DParticleTexture)
            actual = k3DParticleColor;
        else if (kind == k3DParticleColor)
            actual = k3DParticleTexture;
        auto* program = new (std::nothrow) GLProgram();
        if (!program) continue;
        loadDefaultGLProgram(program, actual);
        addGLProgram(program, defaultProgram(actual).key);
        // The map holds its own reference by now, so the creation reference is dropped. If the key
        // was already taken, as on a second call of this method, this frees the new program
        // instead.
        program->release();
    }
}

void GLProgramCache::loadDefaultGLProgram(GLProgram* program, int kind) {
    if (!program || kind < 0 || kind >= kMaxKind) return;
    const DefaultProgram& entry = defaultProgram(kind);
    bool built;
    if (entry.lit) {
        // The counts are read afresh for each build, and both stages get the same text so that
        // they agree. The joined strings are named locals because the c_str() pointers must stay
        // valid during the call.
        const std::string macros = getLightMacros();
        const std::string vertex = macros + entry.vertex;
        const std::string fragment = macros + entry.fragment;
        built = program->initWithByteArrays(vertex.c_str(), fragment.c_str());
    } else {
        built = program->initWithByteArrays(entry.vertex, entry.fragment);
    }
    // Attribute bindings take effect only at link time, so this one and the next must come before
    // link().
    if (kind == kPosition_uColor) program->bindAttribLocation("aVertex", GLProgram::VERTEX_ATTRIB_POSITION);
    // The draw-node program names its texture coordinate in lower case; bind it where the
    // draw node feeds it instead of wherever the linker would put it.
    if (kind == kPositionLengthTexureColor)
        program->bindAttribLocation("a_texcoord", GLProgram::VERTEX_ATTRIB_TEX_COORD);
    if (!built) return; // kept under its key, empty; the program already logged why
    program->link();
    program->updateUniforms();
}

void GLProgramCache::reloadLitPrograms() {
    static const int kLit[] = {k3DPositionNormal, k3DPositionNormalTex, k3DSkinPositionNormalTex};
    for (int kind : kLit) {
        GLProgram* program = getGLProgram(defaultProgram(kind).key);
        if (!program) continue;
        // Uniform and attribute records fetched earlier may be out of date after this;
        // GLProgramState can look its own up again by name in updateUniformsAndAttributes().
        program->reset();
        loadDefaultGLProgram(program, kind);
    }
}

std::string GLProgramCache::getLightMacros() const {
    Configuration* conf = Configuration::getInstance();
    // The fixed text takes 98 characters and three ints add at most 33, so 256 is enough. Check
    // this again when adding a #define, because snprintf cuts longer text short.
    char text[256];
    std::snprintf(text, sizeof(text),
                  "\n#define MAX_DIRECTIONAL_LIGHT_NUM %d \n\n#define MAX_POINT_LIGHT_NUM %d \n\n#define "
                  "MAX_SPOT_LIGHT_NUM %d \n",
                  conf->getMaxSupportDirLightInShader(), conf->getMaxSupportPointLightInShader(),
                  conf->getMaxSupportSpotLightInShader());
    return text;
}

} // namespace gx
