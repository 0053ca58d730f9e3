/*
 * Turns sprite sheets into named, retained frames and looks them up by name or alias. The file
 * loaders find a texture, then go through addSheet, which registers the frames from the
 * property-list map and marks the sheet as loaded; that mark stops a second load. The frame map
 * holds raw pointers, so each entry owns one reference that is taken on insertion and given back
 * on removal. Aliases map to frame names rather than to frames, so finding a frame by alias takes
 * a second lookup. Removing single or unused frames clears the loaded marks, so that sheets can be
 * read again to fill the gaps.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cmath>
#include <new>
#include <vector>

#include "engine/base/ResourceReport.h"
#include "engine/scene/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/NinePatchImageParser.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/GeometryUtils.h"
#include "engine/renderer/Image.h"
#include "engine/scene/SpriteFrame.h"

namespace gx {

SpriteFrameCache* SpriteFrameCache::s_sharedSpriteFrameCache = nullptr;

namespace {

TextureCache* frameTextureCache() {
    return Director::getInstance()->getTextureCache();
}

// Returns a pointer into the map itself, so it is good only while the map lives and the entry
// stays in it. The typed readers below build on it and turn a missing key into 0, an empty string
// or false.
const Value* findKey(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

float realOf(const ValueMap& map, const char* key) {
    const Value* v = findKey(map, key);
    return v ? v->asFloat() : 0.0f;
}

std::string stringOf(const ValueMap& map, const char* key) {
    const Value* v = findKey(map, key);
    return v ? v->asString() : std::string();
}

bool boolOf(const ValueMap& map, const char* key) {
    const Value* v = findKey(map, key);
    return v ? v->asBool() : false;
}

int formatOf(const ValueMap& dictionary) {
    const Value* metadata = findKey(dictionary, "metadata");
    // A sheet without a metadata map, or without a format entry in it, is read as format 0.
    if (!metadata || metadata->getType() != Value::Type::MAP) return 0;
    const Value* format = findKey(metadata->asValueMap(), "format");
    return format ? format->asInt() : 0;
}

// The texture of a sheet: "textureFileName" beside the property list, or the
// property list's own name with ".png" in place of its extension.
std::string sheetTexturePath(const std::string& plist, const ValueMap& dictionary) {
    const Value* metadata = findKey(dictionary, "metadata");
    if (metadata && metadata->getType() == Value::Type::MAP) {
        const std::string name = stringOf(metadata->asValueMap(), "textureFileName");
        // The name is resolved relative to the property list, so a sheet and its texture can be
        // moved together.
        if (!name.empty()) return FileUtils::getInstance()->fullPathFromRelativeFile(name, plist);
    }
    // For example, "ui/menu.plist" gives "ui/menu.png", and a plain "menu" without a dot gives
    // "menu.png".
    const size_t dot = plist.find_last_of('.');
    return (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Created on first use, and again after destroyInstance, which sets the pointer back to null.
    // The first reference from new is the one destroyInstance releases.
    if (!s_sharedSpriteFrameCache) {
        s_sharedSpriteFrameCache = new (std::nothrow) SpriteFrameCache();
        if (s_sharedSpriteFrameCache) (void)s_sharedSpriteFrameCache->init(); // cannot fail
    }
    return s_sharedSpriteFrameCache;
}

void SpriteFrameCache::destroyInstance() {
    safeReleaseNull(s_sharedSpriteFrameCache);
}

SpriteFrameCache::SpriteFrameCache() = default;

bool SpriteFrameCache::init() {
    // Room for 20 entries avoids early rehashing; it is not a limit.
    _spriteFrames.reserve(20);
    _spriteFramesAliases.reserve(20);
    _loadedFileNames.clear();
    return true;
}

SpriteFrameCache::~SpriteFrameCache() {
    // Gives back the reference each entry took when its frame was added, as the map does not
    // release raw pointers by itself.
    for (auto& entry : _spriteFrames) entry.second->release();
    _spriteFrames.clear();
}

// The caller must release *image when it is not null. It stays null on failure, when the texture
// was already cached and when the texture is itself a nine-patch image; nine-patch frames then
// have to get their image in addSpriteFramesWithDictionary.
Texture2D* SpriteFrameCache::loadSheetTexture(const std::string& texturePath, Image** image) {
    *image = nullptr;
    TextureCache* cache = frameTextureCache();
    if (!cache) return nullptr;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(texturePath);
    if (fullPath.empty()) return nullptr;
    // The key is the full path, the same one used for addImage below, so a sheet loaded earlier is
    // found here and nothing is decoded.
    if (Texture2D* cached = cache->getTextureForKey(fullPath)) return cached;
    // The cache's path form also reads a whole-texture nine-patch border; keep
    // that behaviour for a sheet whose texture is itself a ".9.png".
    if (NinePatchImageParser::isNinePatchImage(texturePath)) return cache->addImage(texturePath);

    // Decode here and hand the image to the cache under the key the cache
    // would use itself, so the same image also serves the nine-patch frames.
    Image* decoded = new (std::nothrow) Image();
    if (!decoded) return nullptr;
    if (!decoded->initWithImageFile(fullPath)) {
        // The image still has its first reference from new, so each failure path has to release it
        // before leaving.
        decoded->release();
        return nullptr;
    }
    Texture2D* texture = cache->addImage(decoded, fullPath);
    if (!texture) {
        decoded->release();
        return nullptr;
    }
    *image = decoded;
    return texture;
}

void SpriteFrameCache::addSheet(const std::string& plist, const ValueMap& dictionary, Texture2D* texture,
                                Image* image) {
    // Frames are registered before the name is recorded. The name is kept exactly as the caller
    // spelled it, not as a full path, so later checks and removals must use the same spelling.
    addSpriteFramesWithDictionary(dictionary, texture, image);
    _loadedFileNames.insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plist);
    if (fullPath.empty()) return;
    // Tested before the property list is parsed, so a repeated call costs no more than a path
    // lookup.
    if (_loadedFileNames.count(plist)) return;
    const ValueMap dictionary = files->getValueMapFromFile(fullPath);

    Image* image = nullptr;
    Texture2D* texture = loadSheetTexture(sheetTexturePath(plist, dictionary), &image);
    if (texture) addSheet(plist, dictionary, texture, image);
    // Balances the reference handed over by loadSheetTexture. By now the nine-patch frames have
    // read their insets, so the image is no longer needed.
    safeRelease(image);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
    // Here an empty texture name ends the call; there is no falling back to the name derived from
    // the property list.
    if (textureFileName.empty() || _loadedFileNames.count(plist)) return;
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plist);
    if (fullPath.empty()) return;
    const ValueMap dictionary = files->getValueMapFromFile(fullPath);
    Image* image = nullptr;
    Texture2D* texture = loadSheetTexture(textureFileName, &image);
    if (texture) addSheet(plist, dictionary, texture, image);
    safeRelease(image);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture || _loadedFileNames.count(plist)) return;
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plist);
    if (fullPath.empty()) return;
    // No decoded image comes with a ready-made texture, so null is passed and the file is decoded
    // only if a nine-patch frame turns up.
    addSheet(plist, files->getValueMapFromFile(fullPath), texture, nullptr);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture) {
    addSpriteFramesWithDictionary(dictionary, texture, nullptr);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture, Image* image) {
    const Value* framesValue = findKey(dictionary, "frames");
    if (!framesValue || framesValue->getType() != Value::Type::MAP) return;
    const ValueMap& frames = framesValue->asValueMap();
    const int format = formatOf(dictionary);
    // Formats beyond 3 describe frames this reader does not understand:
    // registering guesses would show wrong pictures, so nothing is added.
    if (format < 0 || format > 3) return;

    // The sheet image is needed only for nine-patch frames; decode it at most
    // once, and only when such a frame appears and the caller had none.
    Image* ownImage = nullptr;
    // Remembers the attempt, not its success, so a sheet whose image cannot be read is tried once
    // and not again for each nine-patch frame.
    bool decodeTried = false;
    NinePatchImageParser parser;

    for (const auto& entry : frames) {
        const std::string& name = entry.first;
        if (entry.second.getType() != Value::Type::MAP) continue;
        const ValueMap& frameDict = entry.second.asValueMap();
        // The first definition of a name wins. Because the skip comes before the format is read, a
        // skipped frame adds no aliases either.
        if (_spriteFrames.count(name)) continue;

        SpriteFrame* frame = nullptr;
        if (format == 0) {
            const float x = realOf(frameDict, "x");
            const float y = realOf(frameDict, "y");
            const float w = realOf(frameDict, "width");
            const float h = realOf(frameDict, "height");
            const float ox = realOf(frameDict, "offsetX");
            const float oy = realOf(frameDict, "offsetY");
            const Value* owv = findKey(frameDict, "originalWidth");
            const Value* ohv = findKey(frameDict, "originalHeight");
            // The untrimmed size is read as whole numbers and its sign is dropped, so -64 becomes
            // 64; a missing key gives 0.
            const int ow = std::abs(owv ? owv->asInt() : 0);
            const int oh = std::abs(ohv ? ohv->asInt() : 0);
            frame = SpriteFrame::createWithTexture(texture, Rect(x, y, w, h), false, Vec2(ox, oy),
                                                   Size(static_cast<float>(ow), static_cast<float>(oh)));
        } else if (format == 1 || format == 2) {
            const Rect rect = RectFromString(stringOf(frameDict, "frame"));
            // The rotated flag is looked at only in format 2; a format 1 frame is taken as upright
            // even if the key is present.
            const bool rotated = format == 2 && boolOf(frameDict, "rotated");
            const Vec2 offset = PointFromString(stringOf(frameDict, "offset"));
            const Size sourceSize = SizeFromString(stringOf(frameDict, "sourceSize"));
            frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, sourceSize);
        } else {
            // Format 3 takes the position from textureRect but the size from spriteSize. A
            // textureRect at (2, 2) with a spriteSize of 64 by 32 gives the rectangle (2, 2, 64,
            // 32), whatever size textureRect states.
            const Size spriteSize = SizeFromString(stringOf(frameDict, "spriteSize"));
            const Vec2 spriteOffset = PointFromString(stringOf(frameDict, "spriteOffset"));
            const Size sourceSize = SizeFromString(stringOf(frameDict, "spriteSourceSize"));
            const Rect textureRect = RectFromString(stringOf(frameDict, "textureRect"));
            const bool rotated = boolOf(frameDict, "textureRotated");
            const Value* aliases = findKey(frameDict, "aliases");
            if (aliases && aliases->getType() == Value::Type::VECTOR) {
                for (const Value& alias : aliases->asValueVector()) {
                    const std::string aliasName = alias.asString();
                    // Assignment lets a later frame take over an alias, unlike frame names, where
                    // the first one stays.
                    if (!aliasName.empty()) _spriteFramesAliases[aliasName] = Value(name);
                }
            }
            frame = SpriteFrame::createWithTexture(texture, Rect(textureRect.origin, spriteSize), rotated, spriteOffset,
                                                   sourceSize);
        }
        if (!frame) continue;

        if (NinePatchImageParser::isNinePatchImage(name) && texture) {
            if (!image && !decodeTried) {
                decodeTried = true;
                TextureCache* cache = frameTextureCache();
                // With an empty path or an unreadable file the frame is still registered below,
                // just without a cap inset.
                const std::string path = cache ? cache->getTextureFilePath(texture) : std::string();
                if (!path.empty()) {
                    ownImage = new (std::nothrow) Image();
                    if (ownImage && !ownImage->initWithImageFile(path)) safeReleaseNull(ownImage);
                }
            }
            Image* source = image ? image : ownImage;
            if (source) {
                // The image is measured in pixels, so the parser gets the pixel rectangle and not
                // the one in points.
                parser.setSpriteFrameInfo(source, frame->getRectInPixels(), frame->isRotated());
                texture->addSpriteFrameCapInset(frame, parser.parseCapInset());
            }
        }

        // The map stores a raw pointer and the frame comes from the factory autoreleased, so
        // without this retain the entry would be left dangling.
        frame->retain();
        _spriteFrames.emplace(name, frame);
    }
    // Only the image decoded in this call is released; one passed in still belongs to the caller.
    safeRelease(ownImage);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName) {
    if (!frame) return;
    // Retaining before the old entry is released keeps the frame alive when the same frame is
    // registered again under its own name.
    frame->retain();
    auto it = _spriteFrames.find(frameName);
    if (it != _spriteFrames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _spriteFrames.emplace(frameName, frame);
    }
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _loadedFileNames.count(plist) != 0;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plist);
    if (fullPath.empty()) return;
    // The property list is read again to learn which names to remove. If it cannot be found or
    // comes back empty, the frames and the loaded mark both stay.
    const ValueMap dictionary = files->getValueMapFromFile(fullPath);
    if (dictionary.empty()) return;
    removeSpriteFramesFromDictionary(dictionary);
    _loadedFileNames.erase(plist);
}

// Matching is by name alone, so a frame that addSpriteFrame put under one of these names is
// removed too.
void SpriteFrameCache::removeSpriteFramesFromDictionary(const ValueMap& dictionary) {
    const Value* framesValue = findKey(dictionary, "frames");
    if (!framesValue || framesValue->getType() != Value::Type::MAP) return;
    std::vector<std::string> doomed;
    for (const auto& entry : framesValue->asValueMap()) {
        auto it = _spriteFrames.find(entry.first);
        if (it == _spriteFrames.end()) continue;
        // The texture knows its cap insets by frame, so the inset has to go while the frame is
        // still alive.
        if (Texture2D* texture = it->second->getTexture()) texture->removeSpriteFrameCapInset(it->second);
        doomed.push_back(entry.first);
    }
    for (const std::string& name : doomed) {
        auto it = _spriteFrames.find(name);
        SpriteFrame* frame = it->second;
        _spriteFrames.erase(it);
        frame->release();
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    if (name.empty()) return;
    std::string key = name;
    auto alias = _spriteFramesAliases.find(name);
    if (alias != _spriteFramesAliases.end()) {
        // Removing by alias removes the frame behind it: if "ok" stands for "button.png", the
        // entry "button.png" goes. The target name is copied first because erasing the alias
        // destroys the string it came from.
        key = alias->second.asString();
        _spriteFramesAliases.erase(alias);
    }
    auto it = _spriteFrames.find(key);
    if (it != _spriteFrames.end()) {
        // The pointer is saved because the iterator is no longer valid after the erase.
        SpriteFrame* frame = it->second;
        _spriteFrames.erase(it);
        frame->release();
    }
    // The sheet it came from is no longer whole: allow loading it again.
    _loadedFileNames.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    bool removed = false;
    for (auto it = _spriteFrames.begin(); it != _spriteFrames.end();) {
        SpriteFrame* frame = it->second;
        // A count of 1 means that the reference taken by this map is the only one left. A frame
        // someone else retains, or one still waiting in an autorelease pool, has a higher count
        // and stays.
        if (frame->getReferenceCount() == 1) {
            if (Texture2D* texture = frame->getTexture()) texture->removeSpriteFrameCapInset(frame);
            // The erase returns the next entry, so the loop advances here without the increment in
            // the other branch.
            it = _spriteFrames.erase(it);
            frame->release();
            removed = true;
        } else {
            ++it;
        }
    }
    // Which sheet a frame came from is not recorded, so all the marks are dropped. Loading a sheet
    // again then adds just the missing names, since those still present are skipped.
    if (removed) _loadedFileNames.clear();
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& entry : _spriteFrames) entry.second->release();
    _spriteFrames.clear();
    _spriteFramesAliases.clear();
    _loadedFileNames.clear();
}

// A real frame name takes precedence over an alias of the same spelling. The frame is returned
// without an extra retain, so a caller that keeps it past a removal must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _spriteFrames.find(name);
    if (it != _spriteFrames.end()) return it->second;
    auto alias = _spriteFramesAliases.find(name);
    if (alias != _spriteFramesAliases.end()) {
        const std::string key = alias->second.asString();
        // An alias is followed one step only, and its target may have been removed since; the
        // lookup then counts as a miss and is reported.
        it = key.empty() ? _spriteFrames.end() : _spriteFrames.find(key);
        if (it != _spriteFrames.end()) return it->second;
    }
    ResourceReport::reportMissing(ResourceKind::Frame, name);
    return nullptr;
}

} // namespace gx
