/*
 * Drives the texture cache with real PNG files in a temporary folder and checks which texture a
 * name or path yields, how many references it has, and when an asynchronous request is answered.
 * The fixture sets up the GL state, the files, the search path, the scheduler and then the cache,
 * and takes the cache down first. Synchronous tests call the cache directly and compare pointers
 * and reference counts. Asynchronous ones queue requests and then tick the scheduler, emptying the
 * autorelease pool after each tick, so counts read afterwards are those at the end of a frame.
 */
#include "ImageTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/Configuration.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramStateCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/renderer/Image.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using gx::Texture2D;
using gx::TextureCache;
using gx::test::Bytes;

namespace {

// Fills all four channels, alpha included, with one value: rgba(4, 2, 200) is 32 bytes of 200, a
// translucent image. The cast comes first so that the product is computed as size_t and not as
// int.
Bytes rgba(int width, int height, uint8_t value) {
    return Bytes(size_t(width) * height * 4, value);
}

// A real folder of images on the search path, a GL context, a scheduler the
// test ticks, a pool the test empties, and the cache under test.
class TextureCacheTest : public ::testing::Test {
protected:
    // A failed ASSERT returns from here early and skips the test body, but TearDown still runs, so
    // the pointers must stay null until they are really set.
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        // The state cache outlives a single test while the GL context does not, so bindings
        // remembered from an earlier context must be forgotten before anything is bound in this
        // one.
        gx::GL::invalidateStateCache();
        gx::Configuration::getInstance()->gatherGPUInfo();
        dir = gx::test::makeTempDir("texcache");
        ASSERT_FALSE(dir.empty());
        std::filesystem::create_directories(dir + "sub");
        gx::test::writeFile(dir + "a.png", gx::test::encodePng(4, 2, rgba(4, 2, 200)));
        gx::test::writeFile(dir + "b.png", gx::test::encodePng(2, 2, rgba(2, 2, 100)));
        gx::test::writeFile(dir + "sub/c.png", gx::test::encodePng(3, 3, rgba(3, 3, 50)));
        // This file exists but holds 64 equal bytes, which is no image format. Finding it succeeds
        // and decoding it fails, a different path from that of a missing file.
        gx::test::writeFile(dir + "broken.png", Bytes(64, 0x42));
        files = gx::FileUtils::getInstance();
        savedPaths = files->getSearchPaths();
        // File names are appended to dir directly, so it has to end in a separator. The tests
        // reuse the same names, hence the purge of remembered lookups after the paths change.
        files->setSearchPaths({dir});
        files->purgeCachedEntries();
        scheduler = new gx::Scheduler();
        cache = new TextureCache(scheduler);
    }

    // The cache goes first, while the scheduler it was built with and the GL context still exist.
    // It is null here when SetUp stopped early or when the test already released it.
    void TearDown() override {
        if (cache) {
            cache->waitForQuit();
            cache->release();
        }
        pool.clear();
        // Programs belong to this test's GL context, which ends with the test.
        gx::GLProgramStateCache::destroyInstance();
        gx::GLProgramCache::destroyInstance();
        if (scheduler) scheduler->release();
        // If files is null, the search paths were never saved, and restoring the empty savedPaths
        // would wipe the real ones.
        if (files) {
            files->setSearchPaths(savedPaths);
            files->purgeCachedEntries();
        }
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    // Ticks the scheduler (one frame each time) until done() or a time limit.
    template <class F>
    bool tickUntil(F done) {
        // The limit counts ticks, not time: 2000 ticks with a sleep of at least 1 ms each give the
        // loading thread two seconds or more. done() is asked before each tick and once more at
        // the end, so it must be free of side effects, and success on the last tick still counts.
        for (int i = 0; i < 2000 && !done(); ++i) {
            scheduler->update(1.0f / 60);
            pool.clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    bool callbackScheduled() {
        // A scheduled callback is identified by selector and target together, so this must name
        // the very selector the cache registers.
        return scheduler->isScheduled(GX_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), cache);
    }

    // Declared first and therefore destroyed last: the pool below, and any object it still holds,
    // goes while the context exists.
    gx::test::GLTestContext gl{4, 4};
    gx::AutoreleasePool pool;
    std::string dir;
    gx::FileUtils* files = nullptr;
    std::vector<std::string> savedPaths;
    gx::Scheduler* scheduler = nullptr;
    TextureCache* cache = nullptr;
};

TEST_F(TextureCacheTest, OneTexturePerFullPath) {
    EXPECT_EQ(cache->getDescription(), "<TextureCache | Number of textures = 0>");
    Texture2D* byName = cache->addImage("a.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getPixelsWide(), 4);
    EXPECT_EQ(byName->getReferenceCount(), 1u); // the cache's reference only
    EXPECT_EQ(cache->addImage(dir + "a.png"), byName);
    // Two names that the search paths resolve to one file share one texture.
    files->setSearchPaths({dir, dir + "sub/"});
    Texture2D* viaSub = cache->addImage("sub/c.png");
    ASSERT_NE(viaSub, nullptr);
    // With both folders on the search path, "sub/c.png" is found under dir and "c.png" under dir +
    // "sub/", and both give dir + "sub/c.png". The count therefore stays at two: a.png and this
    // one.
    EXPECT_EQ(cache->addImage("c.png"), viaSub);
    EXPECT_EQ(cache->getTextureCount(), 2u);
    EXPECT_EQ(cache->getTextureForKey("a.png"), byName);
    EXPECT_EQ(cache->getTextureForKey(dir + "a.png"), byName);
    EXPECT_EQ(cache->getTextureFilePath(byName), dir + "a.png");
    EXPECT_EQ(cache->getDescription(), "<TextureCache | Number of textures = 2>");
}

// Covers three ways to fail: no such file, an empty name, and a file that does not decode. Each
// returns null and leaves no entry behind.
TEST_F(TextureCacheTest, MissingOrUndecodableFilesAreNotCached) {
    EXPECT_EQ(cache->addImage("nothing.png"), nullptr);
    EXPECT_EQ(cache->addImage(""), nullptr);
    EXPECT_EQ(cache->addImage("broken.png"), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(cache->getTextureForKey("nothing.png"), nullptr);
    EXPECT_EQ(cache->getTextureFilePath(nullptr), "");
}

TEST_F(TextureCacheTest, Removal) {
    Texture2D* a = cache->addImage("a.png");
    Texture2D* b = cache->addImage("b.png");
    Texture2D* c = cache->addImage("sub/c.png");
    ASSERT_TRUE(a && b && c);

    // By the name that resolves to the key, and by the key itself.
    cache->removeTextureForKey("b.png");
    // The cache held the only reference, so b now dangles, as c does after the next removal.
    // Neither may be used again, which is why b.png is loaded afresh into b2 below.
    EXPECT_EQ(cache->getTextureForKey("b.png"), nullptr);
    cache->removeTextureForKey(dir + "sub/c.png");
    EXPECT_EQ(cache->getTextureForKey("sub/c.png"), nullptr);
    cache->removeTextureForKey("never-there.png");
    EXPECT_EQ(cache->getTextureCount(), 1u);

    // A texture someone else retains survives the purge of unused ones.
    a->retain();
    Texture2D* b2 = cache->addImage("b.png");
    ASSERT_NE(b2, nullptr);
    // At this point a has two references, the cache's and the test's, while b2 has only the
    // cache's. The purge therefore drops b2 and keeps a.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("a.png"), a);
    EXPECT_EQ(cache->getTextureForKey("b.png"), nullptr);
    EXPECT_EQ(a->getReferenceCount(), 2u);

    // Gives up only the cache's reference: the count falls from 2 to 1 and a stays valid until the
    // release below balances the test's own retain.
    cache->removeTexture(a);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(cache->getTextureCount(), 0u);
    a->release();

    cache->addImage("a.png");
    cache->addImage("b.png");
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, ImagesInMemoryAreKeyedByTheCallersKey) {
    gx::Image* image = new gx::Image();
    const Bytes px = rgba(2, 2, 255);
    // The last argument declares the pixels premultiplied; the texture is expected to carry that
    // flag on.
    ASSERT_TRUE(image->initWithRawData(px.data(), ssize_t(px.size()), 2, 2, 8, true));
    Texture2D* texture = cache->addImage(image, "/gx_2x2_white_image");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(cache->addImage(image, "/gx_2x2_white_image"), texture);
    EXPECT_EQ(cache->getTextureForKey("/gx_2x2_white_image"), texture);
    // Needed before the count is read, since a reference still waiting in the pool would be
    // included in it.
    pool.clear();
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "after the frame only the cache holds it";
    EXPECT_EQ(cache->addImage(nullptr, "/none"), nullptr);
    image->release();
}

TEST_F(TextureCacheTest, NinePatchFilesGetTheirInsets) {
    // Top row marked at 2..4, left column at rows 1..2.
    const int w = 8, h = 6;
    Bytes px(size_t(w) * h * 4, 0);
    // Only the alpha byte, at offset 3 of each texel, is set. Columns 2 to 4 should give origin x
    // 2 and width 3, and rows 1 to 2 origin y 1 and height 2, counted from the image's corner with
    // the marker border included.
    for (int x = 2; x < 5; ++x) px[size_t(x) * 4 + 3] = 255;
    for (int y = 1; y < 3; ++y) px[size_t(y) * w * 4 + 3] = 255;
    gx::test::writeFile(dir + "panel.9.png", gx::test::encodePng(w, h, px));
    // The same pixels under a plain name show that the ".9.png" ending, not the content, makes a
    // file a nine-patch.
    gx::test::writeFile(dir + "panel.png", gx::test::encodePng(w, h, px));

    Texture2D* nine = cache->addImage("panel.9.png");
    ASSERT_NE(nine, nullptr);
    ASSERT_TRUE(nine->isContain9PatchInfo());
    const gx::Rect insets = nine->getSpriteFrameCapInset(nullptr);
    EXPECT_FLOAT_EQ(insets.origin.x, 2);
    EXPECT_FLOAT_EQ(insets.origin.y, 1);
    EXPECT_FLOAT_EQ(insets.size.width, 3);
    EXPECT_FLOAT_EQ(insets.size.height, 2);

    Texture2D* plain = cache->addImage("panel.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isContain9PatchInfo());
}

TEST_F(TextureCacheTest, AsynchronousLoadsAreHandedBackOnTheTick) {
    std::vector<std::string> order;
    Texture2D* gotA = nullptr;
    const std::thread::id mainThread = std::this_thread::get_id();
    bool onMainThread = true;
    cache->addImageAsync("a.png", [&](Texture2D* t) {
        order.push_back("a");
        gotA = t;
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    });
    cache->addImageAsync("sub/c.png", [&](Texture2D*) { order.push_back("c"); });
    // Both requests count as pending as soon as they are queued, before any decoding has to
    // finish.
    EXPECT_EQ(cache->getPendingAsyncCount(), 2);
    EXPECT_TRUE(callbackScheduled());
    EXPECT_TRUE(order.empty()) << "nothing is handed back before a tick";

    ASSERT_TRUE(tickUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(onMainThread);
    ASSERT_NE(gotA, nullptr);
    EXPECT_EQ(cache->getTextureForKey("a.png"), gotA);
    // tickUntil empties the pool after the update and before it asks done() again, so no
    // autoreleased reference is left in this count.
    EXPECT_EQ(gotA->getReferenceCount(), 1u) << "the cache's reference once the frame ended";
    EXPECT_EQ(cache->getPendingAsyncCount(), 0);
    EXPECT_FALSE(callbackScheduled());

    // Cached: answered at once, before addImageAsync returns.
    Texture2D* immediate = nullptr;
    cache->addImageAsync("a.png", [&](Texture2D* t) { immediate = t; });
    EXPECT_EQ(immediate, gotA);
    // Missing: answered at once with null.
    bool missingCalled = false;
    cache->addImageAsync("nothing.png", [&](Texture2D* t) {
        missingCalled = true;
        EXPECT_EQ(t, nullptr);
    });
    EXPECT_TRUE(missingCalled);
    EXPECT_EQ(cache->getPendingAsyncCount(), 0);
}

TEST_F(TextureCacheTest, AsynchronousEdgeCases) {
    // Two requests for one file decode twice; the second finds the first's texture.
    Texture2D* first = nullptr;
    Texture2D* second = nullptr;
    cache->addImageAsync("b.png", [&](Texture2D* t) { first = t; });
    cache->addImageAsync("b.png", [&](Texture2D* t) { second = t; });
    // An undecodable file reaches its callback as null.
    bool brokenCalled = false;
    // A non-null marker that is never dereferenced: finding null later proves that the callback
    // delivered null, which a variable starting as null could not show.
    Texture2D* broken = reinterpret_cast<Texture2D*>(1);
    cache->addImageAsync("broken.png", [&](Texture2D* t) {
        brokenCalled = true;
        broken = t;
    });
    // An unbound request completes and caches, without a callback.
    bool unboundCalled = false;
    cache->addImageAsync("sub/c.png", [&](Texture2D*) { unboundCalled = true; });
    // Unbinding removes the callback but does not cancel the load, so the request still counts as
    // pending and its texture still ends up in the cache.
    cache->unbindImageAsync("sub/c.png");

    // Waits on the pending count and not on callbacks, because the unbound request never calls
    // back.
    ASSERT_TRUE(tickUntil([&] { return cache->getPendingAsyncCount() == 0; }));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(brokenCalled);
    EXPECT_EQ(broken, nullptr);
    EXPECT_FALSE(unboundCalled);
    EXPECT_NE(cache->getTextureForKey("sub/c.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("broken.png"), nullptr);

    // Unbinding everything silences all pending callbacks.
    bool anyCalled = false;
    cache->addImageAsync("a.png", [&](Texture2D*) { anyCalled = true; });
    cache->unbindAllImageAsync();
    ASSERT_TRUE(tickUntil([&] { return cache->getPendingAsyncCount() == 0; }));
    EXPECT_FALSE(anyCalled);
    EXPECT_NE(cache->getTextureForKey("a.png"), nullptr);
}

TEST_F(TextureCacheTest, DestroyingWithRequestsInFlightIsSafe) {
    for (int i = 0; i < 5; ++i)
        cache->addImageAsync(i % 2 ? "a.png" : "b.png", [](Texture2D*) { FAIL() << "no hand-over after destruction"; });
    EXPECT_TRUE(callbackScheduled());
    // The address is saved before the release because callbackScheduled() goes through cache,
    // which is about to become null. Nulling it also makes TearDown skip its own waitForQuit and
    // release.
    gx::Ref* key = cache; // only a key from here on
    // There is no waitForQuit beforehand, so destruction itself has to deal with the loading
    // thread and the queued requests.
    cache->release();
    cache = nullptr;
    EXPECT_FALSE(scheduler->isScheduled(GX_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), key));
    // The scheduler no longer calls into the destroyed cache.
    scheduler->update(1.0f / 60);
}

TEST_F(TextureCacheTest, LoadingThreadStopsAndRestartsWhileRequestsArrive) {
    // The main thread queues, quits and restarts the loading thread while it
    // decodes; under ThreadSanitizer this shows any unguarded hand-over.
    const char* names[] = {"a.png", "b.png", "sub/c.png", "broken.png"};
    int answered = 0;
    int requested = 0;
    for (int round = 0; round < 4; ++round) {
        // Each round queues 25 requests and ticks at i = 0, 7, 14 and 21, so hand-overs mix with
        // queueing. Four rounds and the final request make 101.
        for (int i = 0; i < 25; ++i, ++requested) {
            // A plain int is enough for the counter: callbacks run on this thread, either inside
            // addImageAsync or during a tick. Null results for broken.png count as answers too.
            cache->addImageAsync(names[i % 4], [&](Texture2D*) { ++answered; });
            // Already-cached files are answered at once; the rest wait for the thread.
            if (i % 7 == 0) scheduler->update(1.0f / 60);
        }
        cache->waitForQuit(); // pending requests stay queued for the next thread
        // Emptying the cache makes the next round decode the files again instead of being answered
        // at once from it.
        cache->removeAllTextures();
    }
    cache->addImageAsync("a.png", [&](Texture2D*) { ++answered; }); // starts a new thread
    ++requested;
    ASSERT_TRUE(tickUntil([&] { return cache->getPendingAsyncCount() == 0; }));
    EXPECT_EQ(answered, requested) << "every request is answered once";
    EXPECT_FALSE(callbackScheduled());
}

TEST_F(TextureCacheTest, CachedTextureInfoListsEachTexture) {
    Texture2D* a = cache->addImage("a.png");
    ASSERT_NE(a, nullptr);
    const std::string info = cache->getCachedTextureInfo();
    char line[512];
    // The texture takes 4 x 2 x 4 = 32 bytes, which shows as 0 KB. The count of 1 relies on nobody
    // but the cache holding it.
    snprintf(line, sizeof line, "\"%s\" rc=1 id=%u 4 x 2 @ 32 bpp => 0 KB\n", (dir + "a.png").c_str(), a->getName());
    EXPECT_NE(info.find(line), std::string::npos) << info;
    EXPECT_NE(info.find("TextureCache dumpDebugInfo: 1 textures, for 0 KB (0.00 MB)\n"), std::string::npos) << info;
}

} // namespace
