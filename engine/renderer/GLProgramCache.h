#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace gx {

class GLProgram;

/**
 * The process-wide store of the engine's default shader programs, built all at once on first use
 * (a current GL context is needed then) and handed out by key ("ShaderPositionTextureColor_noMVP",
 * ...). The cache holds one reference to every program. Main thread only.
 */
class GLProgramCache : public Ref {
public:
    /** The default program kinds, in build order of their keys. */
    enum DefaultKind {
        kPositionTextureColor,
        kPositionTextureColor_noMVP,
        kPositionTextureColorAlphaTest,
        kPositionTextureColorAlphaTestNoMV,
        kPositionColor,
        kPositionColorTextureAsPointsize,
        kPositionColor_noMVP,
        kPositionTexture,
        kPositionTexture_uColor,
        kPositionTextureA8Color,
        kPosition_uColor,
        kPositionLengthTexureColor,
        kLabelDistanceFieldNormal,
        kLabelDistanceFieldGlow,
        kUIGrayScale,
        kLabelNormal,
        kLabelOutline,
        k3DPosition,
        k3DPositionTex,
        k3DSkinPositionTex,
        k3DPositionNormal,
        k3DPositionNormalTex,
        k3DSkinPositionNormalTex,
        k3DParticleTexture,
        k3DParticleColor,
        k3DSkyBox,
        k3DTerrain,
        kCameraClear,
        kPositionColorPremultiplied,
        kMaxKind,
    };

    static GLProgramCache* getInstance();
    static void destroyInstance();
    /** Whether the singleton exists right now (does not create it). */
    static bool hasInstance();

    GLProgramCache();
    ~GLProgramCache() override;

    /** Builds the default programs and listens for "config_file_loaded" to rebuild the lit ones. */
    [[nodiscard]] bool init();

    /** The program under key, or nullptr; the caller gets no reference of its own. */
    GLProgram* getGLProgram(const std::string& key) const;
    /** Stores program under key (retained); a key already present keeps its program. */
    void addGLProgram(GLProgram* program, const std::string& key);

    void loadDefaultGLPrograms();
    /** Builds one default program into the given (constructed or reset) program object. */
    void loadDefaultGLProgram(GLProgram* program, int kind);
    /** Rebuilds the three lit programs in place, so holders keep valid pointers. */
    void reloadLitPrograms();
    /** The light-count #defines put in front of the lit sources. */
    std::string getLightMacros() const;

    size_t size() const { return _programs.size(); }
    const std::unordered_map<std::string, GLProgram*>& getPrograms() const { return _programs; }

private:
    std::unordered_map<std::string, GLProgram*> _programs;
};

} // namespace gx
