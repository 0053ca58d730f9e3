#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace gx {

class Image;
class SpriteFrame;
class Texture2D;

// The process-wide registry of named sprite frames. Sheets (a property list
// plus a texture) are loaded whole; the first sheet to define a name keeps
// it. Format 3 sheets may give frames further names (aliases). Main thread
// only.
class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    // Releases every frame; the next getInstance builds an empty cache.
    static void destroyInstance();

    ~SpriteFrameCache() override;

    // Loads a sheet once (until it is removed again). Its texture is read
    // through the director's texture cache; a sheet's image is decoded at
    // most once per load.
    void addSpriteFramesWithFile(const std::string& plist);
    // The same with an explicit texture file instead of the texture rule.
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    // The same with a texture already made.
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Registers the frames of one sheet's property-list map on the texture.
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture);

    // Registers one frame under a name (the map retains it). An existing
    // frame of that name is replaced.
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromDictionary(const ValueMap& dictionary);
    void removeSpriteFrameByName(const std::string& name);
    // Forgets every frame that only the cache still holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    // The frame under the name or under the alias, else null (a miss goes to
    // the resource report).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    size_t getSpriteFrameCount() const { return _spriteFrames.size(); }
    const ValueMap& getAliases() const { return _spriteFramesAliases; }

protected:
    SpriteFrameCache();
    [[nodiscard]] bool init();

    // `image` is the sheet's image when the caller has already decoded it
    // (nine-patch frames read their insets from it); null means decode it
    // when the first nine-patch frame asks for it, and not at all otherwise.
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture, Image* image);
    // Loads the sheet's texture through the texture cache so that the image
    // is decoded once and can be reused for nine-patch frames. On return
    // *image holds the decoded image (retained) when one was decoded here.
    [[nodiscard]] Texture2D* loadSheetTexture(const std::string& texturePath, Image** image);
    void addSheet(const std::string& plist, const ValueMap& dictionary, Texture2D* texture, Image* image);

    std::unordered_map<std::string, SpriteFrame*> _spriteFrames;
    ValueMap _spriteFramesAliases;
    std::set<std::string> _loadedFileNames;

    static SpriteFrameCache* s_sharedSpriteFrameCache;
};

} // namespace gx
