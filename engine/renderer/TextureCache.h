#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace gx {

class Image;
class Scheduler;
class Texture2D;

// One shared texture per image file, keyed by the file's full path (or by the
// caller's key for images made in memory). Asynchronous requests are decoded
// on a loading thread; the textures are made on the main thread by a
// per-frame callback on the scheduler, which then calls the requester back in
// request order. All public operations belong to the main thread.
class TextureCache : public Ref {
public:
    // The scheduler that runs the per-frame hand-over; null means the
    // director's scheduler, looked up when the first request is queued.
    explicit TextureCache(Scheduler* scheduler = nullptr);
    ~TextureCache() override;

    virtual std::string getDescription() const;

    // Synchronous: the cached texture or a new one decoded now; null when the
    // file is missing, cannot be decoded or cannot become a texture.
    Texture2D* addImage(const std::string& path);
    // Keyed by the caller's key; the image is not retained.
    Texture2D* addImage(Image* image, const std::string& key);

    // The callback receives the texture, or null when it cannot be made; it
    // runs at once when the texture is cached or the file missing.
    virtual void addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback);
    // Forget the callbacks of pending requests; the requests still complete.
    virtual void unbindImageAsync(const std::string& filename);
    virtual void unbindAllImageAsync();

    Texture2D* getTextureForKey(const std::string& key) const;
    // The key of a cached texture, "" when it is not cached.
    std::string getTextureFilePath(Texture2D* texture) const;

    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    // Drops every texture that only the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();

    // Ends the loading thread (the director calls it before releasing the cache).
    void waitForQuit();

    std::string getCachedTextureInfo() const;
    size_t getTextureCount() const { return _textures.size(); }
    // Requests not handed back yet.
    int getPendingAsyncCount() const { return _asyncRefCount; }

    // The per-frame hand-over of decoded requests (scheduled while requests are pending).
    void addImageAsyncCallBack(float dt);

private:
    struct AsyncStruct;

    void loadImage();
    Scheduler* scheduler() const;
    void parseNinePatchImage(Image* image, Texture2D* texture, const std::string& path);

    RefPtr<Scheduler> _scheduler;
    std::thread* _loadingThread = nullptr;
    std::deque<AsyncStruct*> _asyncStructQueue;
    std::deque<AsyncStruct*> _requestQueue;
    std::deque<AsyncStruct*> _responseQueue;
    std::mutex _requestMutex;
    std::mutex _responseMutex;
    std::condition_variable _sleepCondition;
    bool _needQuit = false;
    int _asyncRefCount = 0;
    std::unordered_map<std::string, Texture2D*> _textures;
};

} // namespace gx
