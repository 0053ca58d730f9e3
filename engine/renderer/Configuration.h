#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace gx {

class EventCustom;

/** The engine's version text, "gx-1.0.0" (also the configuration's "gx.version"). */
const char* engineVersion();

/**
 * What the OpenGL ES implementation offers (texture size limit, compressed formats, BGRA8888,
 * vertex array objects, texture units, samples), gathered once the GL view exists, plus a
 * dictionary of named engine values. Process-wide; main thread (the texture loader thread only
 * reads it).
 */
class Configuration : public Ref {
public:
    /** Made and initialised on first use; kept until destroyInstance. */
    static Configuration* getInstance();
    static void destroyInstance();

    ~Configuration() override;

    /** Writes the fixed entries: "gx.version", "gx.compiled_with_profiler", ... Always true. */
    [[nodiscard]] bool init();

    /**
     * Reads the capabilities from the current GL context (the director calls it when it receives
     * its view) and stores each under its "gl." key as well. Leaves no GL error behind.
     */
    void gatherGPUInfo();

    int getMaxTextureSize() const { return _maxTextureSize; }
    int getMaxTextureUnits() const { return _maxTextureUnits; }
    int getMaxSamplesAllowed() const { return _maxSamplesAllowed; }
    bool supportsNPOT() const { return _supportsNPOT; }
    bool supportsPVRTC() const { return _supportsPVRTC; }
    /** Always false on this platform, whatever the driver advertises. */
    bool supportsETC() const { return false; }
    /** Always false on this platform, whatever the driver advertises. */
    bool supportsS3TC() const { return false; }
    bool supportsATITC() const { return _supportsATITC; }
    bool supportsBGRA8888() const { return _supportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return _supportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return _supportsShareableVAO; }
    /** The ETC1 flag as gathered (supportsETC answers false regardless). */
    bool hasETC1Extension() const { return _supportsETC1; }
    /** The S3TC flag as gathered (supportsS3TC answers false regardless). */
    bool hasS3TCExtension() const { return _supportsS3TC; }

    int getMaxSupportDirLightInShader() const { return _maxDirLightInShader; }
    int getMaxSupportPointLightInShader() const { return _maxPointLightInShader; }
    int getMaxSupportSpotLightInShader() const { return _maxSpotLightInShader; }

    /** Whether the gathered extension string contains name anywhere (false before gathering). */
    bool checkForGLExtension(const std::string& searchName) const;

    /** The stored value for key, else defaultValue. */
    const Value& getValue(const std::string& key, const Value& defaultValue = Value::EMPTY) const;
    void setValue(const std::string& key, const Value& value);

    /** The dictionary as text (Value::getDescription of a map). */
    std::string getInfo() const;

    /** The owned "config_file_loaded" event. */
    EventCustom* getLoadedEvent() const { return _loadedEvent; }

protected:
    Configuration();

private:
    int _maxTextureSize = 0;
    bool _supportsPVRTC = false;
    bool _supportsETC1 = false;
    bool _supportsS3TC = false;
    bool _supportsATITC = false;
    bool _supportsNPOT = false;
    bool _supportsBGRA8888 = false;
    bool _supportsDiscardFramebuffer = false;
    bool _supportsShareableVAO = false;
    int _maxSamplesAllowed = 0;
    int _maxTextureUnits = 0;
    std::string _glExtensions; // a copy: the driver's string dies with its context
    bool _extensionsGathered = false;
    int _maxDirLightInShader = 1;
    int _maxPointLightInShader = 1;
    int _maxSpotLightInShader = 1;
    ValueMap _valueDict;
    EventCustom* _loadedEvent = nullptr;

    static Configuration* s_sharedConfiguration;
};

} // namespace gx
