/*
 * Maps keys, either resolved file paths or names given by the caller, to textures and holds one
 * reference to each. A synchronous load decodes and uploads on the spot. An asynchronous one sends
 * a record through the request queue to a single loading thread, which decodes the image, and back
 * through the response queue to a scheduled callback that creates the texture. The two queues have
 * a mutex each; the texture map, the list of outstanding records and their count have no lock and
 * are left alone by the loading thread.
 */
#include "engine/renderer/TextureCache.h"

#include "engine/base/ResourceReport.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/NinePatchImageParser.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/Image.h"

#include <cstdio>
#include <exception>
#include <new>
#include <vector>

namespace gx {

// One asynchronous request: the loading thread fills the image; the main
// thread makes the texture and calls back.
struct TextureCache::AsyncStruct {
    AsyncStruct(const std::string& fn, const std::function<void(Texture2D*)>& f) : filename(fn), callback(f) {}

    std::string filename;
    // May be cleared while the image is being decoded; the loading thread does not touch it.
    std::function<void(Texture2D*)> callback;
    // Written by the loading thread before the record enters the response queue; the main thread
    // reads it after taking the record out, and the mutex of that queue orders the two.
    Image image;
    bool loadSuccess = false;
};

TextureCache::TextureCache(Scheduler* scheduler) : _scheduler(scheduler) {}

TextureCache::~TextureCache() {
    // A thread still running here would end the program when its object is
    // destroyed: stop it first, then drop whatever it never handed back.
    waitForQuit();
    if (_asyncRefCount > 0) {
        if (Scheduler* s = scheduler()) s->unschedule(GX_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), this);
    }
    // This list holds each unanswered record, wherever it has got to. The other two queues contain
    // the same pointers, so they are cleared without deleting.
    for (AsyncStruct* s : _asyncStructQueue) delete s;
    _asyncStructQueue.clear();
    _requestQueue.clear();
    _responseQueue.clear();
    for (auto& entry : _textures) entry.second->release();
    _textures.clear();
}

// The scheduler given at construction wins over the main thread's. The result can be null, which
// callers have to check.
Scheduler* TextureCache::scheduler() const {
    if (_scheduler) return _scheduler;
    return Scheduler::peekMainThreadScheduler();
}

std::string TextureCache::getDescription() const {
    char buffer[64];
    snprintf(buffer, sizeof buffer, "<TextureCache | Number of textures = %d>", int(_textures.size()));
    return buffer;
}

// Needs the decoded image, so it has to run before the image is released.
void TextureCache::parseNinePatchImage(Image* image, Texture2D* texture, const std::string& path) {
    if (!NinePatchImageParser::isNinePatchImage(path)) return;
    NinePatchImageParser parser(image, Rect(0, 0, float(image->getWidth()), float(image->getHeight())), false);
    texture->addSpriteFrameCapInset(nullptr, parser.parseCapInset());
}

// Keyed by the resolved path, so different names for one file share a texture. The returned
// pointer is borrowed from the cache. A failed load is not remembered, and the next call tries
// again.
Texture2D* TextureCache::addImage(const std::string& path) {
    const std::string fullpath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullpath.empty()) return nullptr;
    auto it = _textures.find(fullpath);
    if (it != _textures.end()) return it->second;

    Image* image = new (std::nothrow) Image();
    if (!image) return nullptr;
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(fullpath)) {
        texture = new (std::nothrow) Texture2D();
        if (texture && texture->initWithImage(image)) {
            // The creation reference becomes the cache's.
            _textures.emplace(fullpath, texture);
            parseNinePatchImage(image, texture, path);
        } else {
            // A texture that could not be made is neither cached nor handed out.
            safeRelease(texture);
            texture = nullptr;
        }
    }
    image->release();
    return texture;
}

// The key is used as it stands, without path resolution. If it is already taken, the cached
// texture is returned and the image is ignored.
Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image) return nullptr;
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    Texture2D* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    _textures.emplace(key, texture);
    // The creation reference and one more for the cache; after this frame's
    // pool is emptied the cache holds the only reference.
    texture->retain();
    texture->autorelease();
    return texture;
}

// The callback runs before this method returns when the texture is cached or the request cannot be
// served; otherwise it runs later from addImageAsyncCallBack. Null means failure.
void TextureCache::addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback) {
    const std::string fullpath = FileUtils::getInstance()->fullPathForFilename(path);
    auto it = fullpath.empty() ? _textures.end() : _textures.find(fullpath);
    if (it != _textures.end()) {
        if (callback) callback(it->second);
        return;
    }
    if (fullpath.empty() || !FileUtils::getInstance()->isFileExist(fullpath)) {
        if (callback) callback(nullptr);
        return;
    }
    Scheduler* s = scheduler();
    if (!s) {
        // Nobody would ever hand the result back.
        if (callback) callback(nullptr);
        return;
    }

    if (!_loadingThread) {
        {
            std::lock_guard<std::mutex> lock(_requestMutex);
            // waitForQuit leaves the flag set, and a new thread would leave its loop at once if it
            // stayed so.
            _needQuit = false;
        }
        try {
            _loadingThread = new std::thread(&TextureCache::loadImage, this);
        } catch (const std::exception&) {
            // No thread (the system refused one, or no memory): the request
            // cannot be served, and failures travel as results.
            _loadingThread = nullptr;
            if (callback) callback(nullptr);
            return;
        }
    }
    // One registration serves all outstanding requests; it is dropped when the count returns to
    // zero.
    if (_asyncRefCount == 0) s->schedule(GX_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), this, 0, false);
    ++_asyncRefCount;

    auto* request = new AsyncStruct(fullpath, callback);
    // Recorded in the same order as in the request queue, which the callback relies on when it
    // pops the front.
    _asyncStructQueue.push_back(request);
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requestQueue.push_back(request);
    }
    _sleepCondition.notify_one();
}

// Drops only the callback. The load goes on and its texture still enters the cache.
void TextureCache::unbindImageAsync(const std::string& filename) {
    if (_asyncStructQueue.empty()) return;
    ResourceReport::QuietScope quiet;
    const std::string fullpath = FileUtils::getInstance()->fullPathForFilename(filename);
    for (AsyncStruct* s : _asyncStructQueue)
        if (s->filename == fullpath) s->callback = nullptr;
}

void TextureCache::unbindAllImageAsync() {
    for (AsyncStruct* s : _asyncStructQueue) s->callback = nullptr;
}

void TextureCache::loadImage() {
    for (;;) {
        AsyncStruct* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(_requestMutex);
            // The condition is tested under the lock, so neither a spurious wake-up nor a
            // notification sent before the wait does harm.
            _sleepCondition.wait(lock, [this] { return _needQuit || !_requestQueue.empty(); });
            // Quitting comes before remaining requests: those still queued are left undecoded,
            // while an image already being decoded is finished first.
            if (_needQuit) break;
            request = _requestQueue.front();
            _requestQueue.pop_front();
        }
        // No GL here: decoding only.
        request->loadSuccess = request->image.initWithImageFileThreadSafe(request->filename);
        // Decoding ran without a lock, so new requests could be queued meanwhile.
        std::lock_guard<std::mutex> lock(_responseMutex);
        _responseQueue.push_back(request);
    }
}

void TextureCache::addImageAsyncCallBack(float /*dt*/) {
    for (;;) {
        AsyncStruct* request = nullptr;
        {
            // Held just for the pop, so the loading thread can deliver more results while textures
            // are made and callbacks run.
            std::lock_guard<std::mutex> lock(_responseMutex);
            if (_responseQueue.empty()) break;
            request = _responseQueue.front();
            _responseQueue.pop_front();
        }
        // The loading thread answers in request order, so this is the same record.
        if (!_asyncStructQueue.empty()) _asyncStructQueue.pop_front();

        Texture2D* texture = nullptr;
        // The file may have been cached since the request, for instance when it was asked for
        // twice; the second answer then reuses the first texture and its own decoded image is
        // dropped.
        auto it = _textures.find(request->filename);
        if (it != _textures.end()) {
            texture = it->second;
        } else if (request->loadSuccess) {
            texture = new (std::nothrow) Texture2D();
            if (texture && texture->initWithImage(&request->image)) {
                parseNinePatchImage(&request->image, texture, request->filename);
                _textures.emplace(request->filename, texture);
                texture->retain();
                texture->autorelease();
            } else {
                safeRelease(texture);
                texture = nullptr;
            }
        }
        if (request->callback) request->callback(texture);
        delete request;

        // Lowered after the callback on purpose: a request made inside it raises the count from 1
        // to 2, so it neither schedules a second time nor gets unscheduled below.
        --_asyncRefCount;
        if (_asyncRefCount == 0) {
            if (Scheduler* s = scheduler())
                s->unschedule(GX_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), this);
        }
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // A key that names no loaded texture is an answer, not a missing file.
    ResourceReport::QuietScope quiet;
    // The exact key comes first, for textures added under a name of the caller's; only then is it
    // resolved as a file name.
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    return it == _textures.end() ? nullptr : it->second;
}

std::string TextureCache::getTextureFilePath(Texture2D* texture) const {
    for (const auto& entry : _textures)
        if (entry.second == texture) return entry.first;
    return "";
}

void TextureCache::removeTextureForKey(const std::string& key) {
    // A key that names no loaded texture is an answer, not a missing file.
    ResourceReport::QuietScope quiet;
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    if (it == _textures.end()) return;
    // Read before the erase, which invalidates the iterator.
    Texture2D* texture = it->second;
    _textures.erase(it);
    texture->release();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            _textures.erase(it);
            texture->release();
            return;
        }
    }
}

// A count of 1 means that only the cache holds the texture. One just returned by addImage for a
// path is in that state until its caller retains it.
void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Users with their own reference keep their texture. Asynchronous loads still under way will add
// theirs later.
void TextureCache::removeAllTextures() {
    for (auto& entry : _textures) entry.second->release();
    _textures.clear();
}

// Blocks until the image being decoded, if there is one, is done. Requests left in the queue are
// taken up if a later addImageAsync starts a new thread.
void TextureCache::waitForQuit() {
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        // Set under the mutex so that the change cannot fall between the thread's test and its
        // sleep, where the notification would be lost.
        _needQuit = true;
    }
    _sleepCondition.notify_one();
    if (_loadingThread) {
        if (_loadingThread->joinable()) _loadingThread->join();
        delete _loadingThread;
        _loadingThread = nullptr;
    }
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string info;
    char buffer[4096];
    unsigned long totalBytes = 0;
    for (const auto& entry : _textures) {
        Texture2D* tex = entry.second;
        const unsigned bpp = tex->bitsPerPixelForFormat();
        // 256 x 256 pixels at 32 bits give 262144 bytes, shown as 256 KB. Further mipmap levels
        // are not counted, and formats reported with 0 bits add nothing.
        const unsigned long bytes = (unsigned long)tex->getPixelsWide() * tex->getPixelsHigh() * bpp / 8;
        totalBytes += bytes;
        snprintf(buffer, sizeof buffer, "\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n", entry.first.c_str(),
                 (unsigned long)tex->getReferenceCount(), (unsigned long)tex->getName(),
                 (unsigned long)tex->getPixelsWide(), (unsigned long)tex->getPixelsHigh(), (long)bpp, bytes / 1024);
        info += buffer;
    }
    snprintf(buffer, sizeof buffer, "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
             (long)_textures.size(), totalBytes / 1024, totalBytes / (1024.0f * 1024.0f));
    info += buffer;
    return info;
}

} // namespace gx
