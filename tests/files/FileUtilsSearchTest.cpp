/*
 * Checks how a relative file name becomes a full path and which settings steer that search. A name
 * passes through the lookup dictionary, then through the search paths combined with the resolution
 * folders, and a hit is kept in the full path cache. Much of the file is about that shared cache:
 * which calls fill it, which empty it, and which leave old entries standing. The last tests cover
 * the default resource and writable folders, which depend on environment variables, so ScopedEnv
 * sets these and restores them afterwards.
 */
#include "FilesTestSupport.h"

#include "engine/files/Data.h"

#include <cstdio>
#include <vector>

namespace gx {
namespace {

using gx::test::FilesTest;
using gx::test::TempDir;

using FileUtilsSearchTest = FilesTest;

TEST_F(FileUtilsSearchTest, InitialListsHoldTheEmptyRoot) {
    EXPECT_EQ(_files->getSearchPaths(), std::vector<std::string>{""});
    EXPECT_EQ(_files->getSearchResolutionsOrder(), std::vector<std::string>{""});
    // Comparing addresses shows that both getters return the same list, not two equal ones.
    EXPECT_EQ(&_files->getResolutionOrder(), &_files->getSearchResolutionsOrder());
}

TEST_F(FileUtilsSearchTest, SetSearchPathsNormalisesEntries) {
    _files->setSearchPaths({"particle", "/abs/dir/"});
    // A missing final slash is added, an existing one is kept, and the empty root is appended when
    // the caller did not give it. An explicit "" is not doubled, as the next case shows.
    EXPECT_EQ(_files->getSearchPaths(), (std::vector<std::string>{"particle/", "/abs/dir/", ""}));
    _files->setSearchPaths({""});
    EXPECT_EQ(_files->getSearchPaths(), std::vector<std::string>{""});
    _files->setSearchPaths({"a", "a"}); // duplicates stay
    EXPECT_EQ(_files->getSearchPaths(), (std::vector<std::string>{"a/", "a/", ""}));
}

TEST_F(FileUtilsSearchTest, SetResolutionOrderNormalisesEntries) {
    _files->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(_files->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", ""}));
    _files->setSearchResolutionsOrder({"", "hd/"});
    // An empty entry that the caller gives keeps its place, so here the plain folder is tried
    // before hd/.
    EXPECT_EQ(_files->getSearchResolutionsOrder(), (std::vector<std::string>{"", "hd/"}));
    // The second argument puts the entry at the front. Without it the entry goes to the very end,
    // even behind the empty one.
    _files->addSearchResolutionsOrder("sd", true);
    _files->addSearchResolutionsOrder("ld");
    EXPECT_EQ(_files->getSearchResolutionsOrder(), (std::vector<std::string>{"sd/", "", "hd/", "ld/"}));
}

// Search paths are the outer loop, resolution folders the inner one, and the
// resource root comes last.
TEST_F(FileUtilsSearchTest, SearchOrder) {
    const std::string a = _resources.path() + "A/";
    const std::string b = _resources.path() + "B/";
    _files->setSearchPaths({"A", "B"});
    _files->setSearchResolutionsOrder({"R"});

    struct Step {
        const char* create;   // a copy of x.png to add before resolving
        std::string expected; // where x.png resolves after it
    };
    // The steps run from the lowest priority to the highest. Each adds one more copy that must win
    // over all earlier ones, which stay on disk.
    const Step steps[] = {
        {"x.png", _resources.path() + "x.png"}, {"B/x.png", b + "x.png"},
        {"B/R/x.png", b + "R/x.png"},           {"A/x.png", a + "x.png"},
        {"A/R/x.png", a + "R/x.png"},
    };
    for (const Step& step : steps) {
        _resources.write(step.create, "x");
        // Without this, the winner of the previous step would be served from the cache.
        _files->purgeCachedEntries();
        EXPECT_EQ(_files->fullPathForFilename("x.png"), step.expected) << step.create;
    }
}

TEST_F(FileUtilsSearchTest, DirectoryPartsAndAbsoluteSearchPaths) {
    TempDir outside;
    outside.write("fonts/hd/title.fnt", "f");
    _resources.write("A/fonts/body.fnt", "f");
    _files->setSearchPaths({"A", outside.path()});
    _files->setSearchResolutionsOrder({"hd"});
    // The resolution folder goes between the directory part and the file name: fonts/title.fnt is
    // tried as fonts/hd/title.fnt. Nothing matches under A, so the second search path supplies it.
    EXPECT_EQ(_files->fullPathForFilename("fonts/title.fnt"), outside.path() + "fonts/hd/title.fnt");
    // There is no hd copy of this one, so the empty resolution entry finds it directly in A/fonts.
    EXPECT_EQ(_files->fullPathForFilename("fonts/body.fnt"), _resources.path() + "A/fonts/body.fnt");
    EXPECT_EQ(_files->fullPathForFilename("fonts/none.fnt"), "");
}

TEST_F(FileUtilsSearchTest, EmptyAndAbsoluteNames) {
    EXPECT_EQ(_files->fullPathForFilename(""), "");
    // An absolute name comes back unchanged without a check that the file exists; isFileExist() is
    // the call that does check.
    EXPECT_EQ(_files->fullPathForFilename("/no/such/file.png"), "/no/such/file.png");
    EXPECT_TRUE(_files->getFullPathCache().empty()); // absolute names are not cached
}

TEST_F(FileUtilsSearchTest, CacheServesFoundNamesButNotFailures) {
    const std::string path = _resources.write("img.png", "x");
    EXPECT_EQ(_files->fullPathForFilename("img.png"), path);
    EXPECT_EQ(_files->fullPathForFilename("later.png"), "");
    EXPECT_EQ(_files->getFullPathCache().count("later.png"), 0u);

    // A failure is searched again next time.
    const std::string later = _resources.write("later.png", "x");
    EXPECT_EQ(_files->fullPathForFilename("later.png"), later);

    // A found name stays cached after the file is gone, also across addSearchResolutionsOrder.
    std::remove(path.c_str());
    // Adding a resolution leaves the cache as it is, unlike setting a whole list, so the stale
    // path is still returned until the purge.
    _files->addSearchResolutionsOrder("hd");
    EXPECT_EQ(_files->fullPathForFilename("img.png"), path);
    _files->purgeCachedEntries();
    EXPECT_EQ(_files->fullPathForFilename("img.png"), "");

    // Changing the lists empties the cache.
    std::remove(later.c_str());
    // later.png was cached and is now deleted, so an empty result shows that the cache was
    // dropped. An empty list still leaves the root to search.
    _files->setSearchPaths({});
    EXPECT_EQ(_files->fullPathForFilename("later.png"), "");
}

TEST_F(FileUtilsSearchTest, IsFileExistFillsTheCache) {
    _resources.write("sounds/a.ogg", "x");
    EXPECT_TRUE(_files->isFileExist("sounds/a.ogg"));
    // The question alone stores the path, so a later fullPathForFilename() need not search again.
    EXPECT_EQ(_files->getFullPathCache().count("sounds/a.ogg"), 1u);
    EXPECT_FALSE(_files->isFileExist("sounds/b.ogg"));
    EXPECT_TRUE(_files->isFileExist(_resources.path() + "sounds/a.ogg"));
    EXPECT_FALSE(_files->isFileExist(_resources.path() + "sounds/b.ogg"));
    EXPECT_FALSE(_files->isFileExist(""));
}

TEST_F(FileUtilsSearchTest, LookupDictionary) {
    _resources.write("real.png", "x");
    ValueMap lookup;
    lookup["alias.png"] = Value("real.png");
    _files->setFilenameLookupDictionary(lookup);
    EXPECT_EQ(_files->fullPathForFilename("alias.png"), _resources.path() + "real.png");
    // The cache is keyed by the name that was asked for, not by the name the dictionary turned it
    // into.
    EXPECT_EQ(_files->getFullPathCache().count("alias.png"), 1u);
    EXPECT_EQ(_files->getFullPathCache().count("real.png"), 0u);
    // The folder of the second argument is joined with the looked-up name. No such file exists, so
    // the result is not checked against the disk.
    EXPECT_EQ(_files->fullPathFromRelativeFile("alias.png", "/fonts/a.fnt"), "/fonts/real.png");
    // "a.fnt" has no folder part, so the name comes back alone.
    EXPECT_EQ(_files->fullPathFromRelativeFile("page.png", "a.fnt"), "page.png");
    // Setting the dictionary again empties the cache.
    _files->setFilenameLookupDictionary(ValueMap());
    EXPECT_TRUE(_files->getFullPathCache().empty());
    EXPECT_EQ(_files->fullPathForFilename("alias.png"), "");
}

TEST_F(FileUtilsSearchTest, LookupDictionaryFileNeedsVersionOne) {
    _resources.write("new.png", "x");
    auto lookupFile = [](int version) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
               "<key>filenames</key><dict><key>old.png</key><string>new.png</string></dict>"
               "<key>metadata</key><dict><key>version</key><integer>" +
               std::to_string(version) + "</integer></dict></dict></plist>";
    };
    _resources.write("lookup2.plist", lookupFile(2));
    _files->loadFilenameLookupDictionaryFromFile("lookup2.plist");
    // With version 2 the mapping is ignored. This failed search is not cached, so the same name
    // can be tried again below without a purge.
    EXPECT_EQ(_files->fullPathForFilename("old.png"), "");
    _resources.write("lookup1.plist", lookupFile(1));
    _files->loadFilenameLookupDictionaryFromFile("lookup1.plist");
    EXPECT_EQ(_files->fullPathForFilename("old.png"), _resources.path() + "new.png");
    _files->loadFilenameLookupDictionaryFromFile("missing.plist"); // changes nothing
    // The one entry from lookup1.plist is still there after the failed load.
    EXPECT_EQ(_files->getFilenameLookupDictionary().size(), 1u);
}

TEST_F(FileUtilsSearchTest, FileExtension) {
    // The extension runs from the last dot of the whole string to its end, in lower case. Slashes
    // are not considered, so "dir.v2/file" gives ".v2/file", and a leading dot counts like any
    // other.
    struct Case {
        const char* path;
        const char* extension;
    } cases[] = {
        {"noext", ""}, {"a.PNG", ".png"}, {"dir.v2/file", ".v2/file"}, {"x.tar.GZ", ".gz"}, {".hidden", ".hidden"},
    };
    for (const Case& c : cases) EXPECT_EQ(_files->getFileExtension(c.path), c.extension) << c.path;
}

TEST_F(FileUtilsSearchTest, AbsolutePaths) {
    EXPECT_TRUE(_files->isAbsolutePath("/a"));
    EXPECT_FALSE(_files->isAbsolutePath("a/b"));
    EXPECT_FALSE(_files->isAbsolutePath(""));
}

TEST_F(FileUtilsSearchTest, DirectoryExistence) {
    _resources.makeDir("shaders");
    EXPECT_TRUE(_files->isDirectoryExist(_resources.path() + "shaders"));
    EXPECT_FALSE(_files->isDirectoryExist(_resources.path() + "nothing"));
    // Relative candidates are search path + name + resolution, as the process sees them.
    _files->setSearchPaths({_resources.path()});
    EXPECT_TRUE(_files->isDirectoryExist("shaders"));
    // Folders share the cache with files, and the stored path has no final slash.
    EXPECT_EQ(_files->getFullPathCache().at("shaders"), _resources.path() + "shaders");
    EXPECT_FALSE(_files->isDirectoryExist("nothing"));
}

TEST_F(FileUtilsSearchTest, SingletonLifecycle) {
    FileUtils* first = FileUtils::getInstance();
    EXPECT_EQ(first, _files);
    EXPECT_EQ(FileUtils::getInstance(), first);
    FileUtils::destroyInstance();
    // The old pointer is invalid after destroyInstance(), so _files must be renewed before it is
    // used again. The new instance starts with the default lists.
    _files = FileUtils::getInstance();
    ASSERT_NE(_files, nullptr);
    EXPECT_EQ(_files->getSearchPaths(), std::vector<std::string>{""});
}

TEST_F(FileUtilsSearchTest, ResourceRootOverrideEmptiesTheCache) {
    TempDir other;
    _resources.write("a.txt", "1");
    other.write("a.txt", "2");
    EXPECT_EQ(_files->fullPathForFilename("a.txt"), _resources.path() + "a.txt");
    // The call is static, yet it must empty the cache of the living instance, or a.txt would still
    // resolve to the old folder.
    FileUtilsLinux::setResourceRoot(other.path());
    EXPECT_EQ(FileUtilsLinux::getResourceRoot(), other.path());
    EXPECT_EQ(_files->fullPathForFilename("a.txt"), other.path() + "a.txt");
    EXPECT_EQ(_files->getStringFromFile("a.txt"), "2");
}

// Restores an environment variable when the scope ends.
class ScopedEnv {
public:
    // An empty value removes the variable instead of setting it to nothing. The name is kept as a
    // pointer, so it must outlive the object, as the string literals used here do.
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        const char* old = getenv(name);
        _had = old != nullptr;
        // The old value is copied because the text returned by getenv may be changed or freed once
        // the variable is set.
        if (_had) _old = old;
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
    // A variable that did not exist before is removed again, not left behind as empty.
    ~ScopedEnv() {
        if (_had)
            setenv(_name, _old.c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    const char* _name;
    bool _had = false;
    std::string _old;
};

TEST_F(FileUtilsSearchTest, DefaultResourceRoot) {
    TempDir checkout;
    checkout.write("CMakeLists.txt", "project(x)");
    checkout.makeDir("resources");
    checkout.makeDir("build/test");
    TempDir installed;
    installed.makeDir("resources");
    // A value set on the machine that runs the tests would otherwise decide the results below.
    ScopedEnv noOverride("GX_RESOURCES", "");

    // Beside the program, then the checkout above a build folder.
    EXPECT_EQ(FileUtilsLinux::findResourceRoot(installed.path()), installed.path() + "resources/");
    EXPECT_EQ(FileUtilsLinux::findResourceRoot(checkout.path() + "build/test"), checkout.path() + "resources/");
    TempDir lonely;
    // With nothing found, the folder beside the program is named anyway, although it does not
    // exist.
    EXPECT_EQ(FileUtilsLinux::findResourceRoot(lonely.path()), lonely.path() + "resources/");
    {
        ScopedEnv env("GX_RESOURCES", checkout.path() + "resources");
        // The variable wins even over an existing folder beside the program, and a final slash is
        // added to its value.
        EXPECT_EQ(FileUtilsLinux::findResourceRoot(installed.path()), checkout.path() + "resources/");
        // Without an explicit root the environment decides.
        FileUtilsLinux::setResourceRoot("");
        EXPECT_EQ(FileUtilsLinux::getResourceRoot(), checkout.path() + "resources/");
    }
    // Puts back the folder of the fixture, because the explicit root was cleared above.
    FileUtilsLinux::setResourceRoot(_resources.path());
}

TEST_F(FileUtilsSearchTest, DataDirectoryFromTheEnvironment) {
    TempDir data;
    ScopedEnv env("GX_DATA_DIR", data.path() + "saves");
    EXPECT_EQ(FileUtilsLinux::getDefaultWritablePath(), data.path() + "saves/");
    // An empty path drops the folder set by the fixture, so the default is worked out at the next
    // request.
    _files->setWritablePath("");
    EXPECT_EQ(_files->getWritablePath(), data.path() + "saves/");
    // The test did not create this folder, so asking for the path must have done so.
    EXPECT_TRUE(_files->isDirectoryExist(data.path() + "saves"));
}

TEST_F(FileUtilsSearchTest, WritablePath) {
    EXPECT_EQ(_files->getWritablePath(), _writable.path());
    _files->setWritablePath("/exact/string");
    // The string is kept exactly, without the final slash that search paths get.
    EXPECT_EQ(_files->getWritablePath(), "/exact/string");

    // The default: the game's folder under the XDG data home, created on first use.
    TempDir home;
    ScopedEnv noDataDir("GX_DATA_DIR", "");
    {
        ScopedEnv xdg("XDG_DATA_HOME", home.path());
        _files->setWritablePath("");
        const std::string path = _files->getWritablePath();
        EXPECT_EQ(path, home.path() + "zombiehunt/");
        EXPECT_TRUE(_files->isDirectoryExist(path));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "");
        ScopedEnv homeEnv("HOME", home.path() + "user");
        // The path was not reset after the first block, yet the new environment takes effect. The
        // default is thus worked out at each request and not remembered.
        EXPECT_EQ(_files->getWritablePath(), home.path() + "user/.local/share/zombiehunt/");
    }
}

} // namespace
} // namespace gx
