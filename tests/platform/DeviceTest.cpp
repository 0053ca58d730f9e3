/*
 * Checks gx::Device on Linux: language detection from locale names, system name and release, the
 * choice and creation of the writable folder, and the filter for URLs. The pure functions are run
 * through tables of inputs, and the ones that read the environment are run inside ScopedEnv
 * blocks, which put the old variables back. The folder name and the override path are static state
 * in Device, so the test that changes them saves and restores both. That test also works in its
 * own temporary directory, which it removes at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/system/Device.h"

using gx::Device;
using gx::LanguageType;

namespace {

// Sets or clears an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    // The old value is copied at once, because the pointer from getenv() may become invalid when
    // the variable is changed. A null value means that the variable is removed, which differs from
    // setting it to an empty text.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) {
            _had = true;
            _old = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (_had)
            setenv(_name.c_str(), _old.c_str(), 1);
        else
            unsetenv(_name.c_str());
    }

private:
    std::string _name;
    std::string _old;
    // Tells a variable that was set but empty from one that was not set; _old is empty in both
    // cases.
    bool _had = false;
};

std::string makeTempDir() {
    // A writable array and not a pointer to a literal, since mkdtemp() replaces the X characters
    // in place.
    char pattern[] = "/tmp/gx_device_test_XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "";
}

// A missing path gives false as well, because stat() fails on it.
bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

TEST(DeviceLanguage, LocaleNamesGiveLanguageCodeAndType) {
    struct Case {
        const char* locale;
        const char* code;
        LanguageType type;
    };
    // The code is the part before the first separator, in lower case: "RU_ru" gives "ru" and
    // "de_DE@euro" gives "de". A well-formed code without a type of its own keeps its code but
    // maps to English, as "sv" and "fil" do. "C", "POSIX", an empty name, non-ASCII letters and an
    // overlong code all become "en".
    const Case cases[] = {
        {"zh_CN.UTF-8", "zh", LanguageType::CHINESE},
        {"zh-Hans", "zh", LanguageType::CHINESE},
        {"en_GB.UTF-8", "en", LanguageType::ENGLISH},
        {"en-GB", "en", LanguageType::ENGLISH},
        {"sv_SE.UTF-8", "sv", LanguageType::ENGLISH},
        {"pt_BR.UTF-8", "pt", LanguageType::PORTUGUESE},
        {"pt-BR", "pt", LanguageType::PORTUGUESE},
        {"de_DE@euro", "de", LanguageType::GERMAN},
        {"fr", "fr", LanguageType::FRENCH},
        {"RU_ru", "ru", LanguageType::RUSSIAN},
        {"ja_JP.eucJP", "ja", LanguageType::JAPANESE},
        {"nb_NO.UTF-8", "nb", LanguageType::NORWEGIAN},
        {"bg_BG", "bg", LanguageType::BULGARIAN},
        {"uk_UA.UTF-8", "uk", LanguageType::UKRAINIAN},
        {"ko_KR.UTF-8", "ko", LanguageType::KOREAN},
        {"ar_EG.UTF-8", "ar", LanguageType::ARABIC},
        {"fil_PH.UTF-8", "fil", LanguageType::ENGLISH},
        {"C", "en", LanguageType::ENGLISH},
        {"POSIX", "en", LanguageType::ENGLISH},
        {"C.UTF-8", "en", LanguageType::ENGLISH},
        {"", "en", LanguageType::ENGLISH},
        {"\xc3\xa9\xc3\xa9_XX", "en", LanguageType::ENGLISH},
        {"toolongcode_XX", "en", LanguageType::ENGLISH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        std::string code = Device::languageCodeFromLocale(c.locale);
        EXPECT_EQ(code, c.code);
        // The type is derived from the code just returned, so the two functions are tested as the
        // chain that callers use.
        EXPECT_EQ(Device::languageTypeFromCode(code), c.type);
    }
}

TEST(DeviceLanguage, EveryTableCodeMapsToItsNumber) {
    // Position is meaning here: the index of a code must equal the number of its enum value, for
    // example 4 for "de". A new language has to be added at its matching place, and the loop bound
    // raised.
    const char* codes[] = {"en", "zh", "fr", "it", "de", "es", "nl", "ru", "ko", "ja",
                           "hu", "pt", "ar", "nb", "pl", "tr", "uk", "ro", "bg"};
    for (int i = 0; i < 19; ++i) EXPECT_EQ(static_cast<int>(Device::languageTypeFromCode(codes[i])), i) << codes[i];
}

TEST(DeviceLanguage, LocaleVariablesFollowPosixPrecedence) {
    {
        // All three are set, so the first in precedence decides. The objects restore the variables
        // in reverse order when the block ends.
        ScopedEnv all("LC_ALL", "it_IT.UTF-8");
        ScopedEnv messages("LC_MESSAGES", "fr_FR.UTF-8");
        ScopedEnv lang("LANG", "de_DE.UTF-8");
        EXPECT_EQ(Device::getCurrentLanguageCode(), "it");
        EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::ITALIAN);
    }
    {
        // LC_ALL is set but empty, which counts as not set, so the search moves on to LC_MESSAGES.
        ScopedEnv all("LC_ALL", "");
        ScopedEnv messages("LC_MESSAGES", "fr_FR.UTF-8");
        ScopedEnv lang("LANG", "de_DE.UTF-8");
        EXPECT_EQ(Device::getCurrentLanguageCode(), "fr");
    }
    {
        ScopedEnv all("LC_ALL", nullptr);
        ScopedEnv messages("LC_MESSAGES", nullptr);
        ScopedEnv lang("LANG", "es_ES.UTF-8");
        EXPECT_EQ(Device::getCurrentLanguage(), LanguageType::SPANISH);
    }
    {
        // With none of the three set, the answer falls back to "en".
        ScopedEnv all("LC_ALL", nullptr);
        ScopedEnv messages("LC_MESSAGES", nullptr);
        ScopedEnv lang("LANG", nullptr);
        EXPECT_EQ(Device::getCurrentLanguageCode(), "en");
    }
}

TEST(DeviceSystem, ReportsKernelNameAndRelease) {
    EXPECT_EQ(Device::getSystemName(), "Linux");
    std::string release = Device::getOSVersion();
    ASSERT_FALSE(release.empty());
    // Linux releases start with a version number, so checking the first character avoids tying the
    // test to one kernel.
    EXPECT_TRUE(release[0] >= '0' && release[0] <= '9') << release;
}

TEST(DeviceWritableFolder, RulesInOrder) {
    struct Case {
        const char* name;
        const char* overridePath;
        const char* gxDataDir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Each row names the rule it tests; a null or empty source is skipped and the next one is
    // tried. The flag and the environment path are used as they stand, while the XDG and home
    // paths get the game's folder appended: "/xdg/data" becomes "/xdg/data/game/". The result ends
    // in exactly one slash whether or not the input had one.
    const Case cases[] = {
        {"flag wins", "/opt/save", "/env/save", "/xdg", "/home/u", "/opt/save/"},
        {"flag with slash", "/opt/save/", nullptr, nullptr, "/home/u", "/opt/save/"},
        {"env next", "", "/env/save", "/xdg", "/home/u", "/env/save/"},
        {"xdg data home", nullptr, "", "/xdg/data", "/home/u", "/xdg/data/game/"},
        {"xdg with slash", nullptr, nullptr, "/xdg/data/", "/home/u", "/xdg/data/game/"},
        {"relative xdg ignored", nullptr, nullptr, "rel/data", "/home/u", "/home/u/.local/share/game/"},
        {"empty xdg ignored", nullptr, nullptr, "", "/home/u", "/home/u/.local/share/game/"},
        {"home fallback", nullptr, nullptr, nullptr, "/home/u/", "/home/u/.local/share/game/"},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message, as the rows share the same assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Device::resolveWritableFolder(c.overridePath, c.gxDataDir, c.xdg, c.home, "game"), c.expected);
    }
}

TEST(DeviceWritableFolder, RelativeOverrideIsMadeAbsolute) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The leading "./" disappears when the working directory is put in front.
    EXPECT_EQ(Device::resolveWritableFolder("./saves", nullptr, nullptr, "/h", "g"), std::string(cwd) + "/saves/");
    EXPECT_EQ(Device::resolveWritableFolder(nullptr, "saves2", nullptr, "/h", "g"), std::string(cwd) + "/saves2/");
}

TEST(DeviceWritableFolder, WithoutHomeFallsBackToPasswordDatabase) {
    std::string folder = Device::resolveWritableFolder(nullptr, nullptr, nullptr, nullptr, "game");
    // Looks up the same account entry independently, so the expected path follows the machine the
    // test runs on.
    const struct passwd* entry = getpwuid(getuid());
    if (!entry || !entry->pw_dir || !entry->pw_dir[0]) {
        // An account without a home entry (some containers): no rule gives a folder.
        EXPECT_EQ(folder, "");
        return;
    }
    // A slash is added only if the home entry lacks one: "/home/u" gives
    // "/home/u/.local/share/game/", and "/" gives "/.local/share/game/".
    EXPECT_EQ(folder, std::string(entry->pw_dir) + (entry->pw_dir[std::strlen(entry->pw_dir) - 1] == '/' ? "" : "/") +
                          ".local/share/game/");
    EXPECT_EQ(folder[0], '/');
    EXPECT_NE(folder.find("/.local/share/game/"), std::string::npos);
}

TEST(DeviceWritableFolder, CreatedOnFirstUseFromEnvironment) {
    std::string tmp = makeTempDir();
    ASSERT_FALSE(tmp.empty());
    // Both settings are static in Device and would otherwise leak into later tests.
    std::string oldName = Device::getGameFolderName();
    std::string oldOverride = Device::getDataDirOverride();
    Device::setDataDirOverride("");
    Device::setGameFolderName("gx-test-game");
    {
        // GX_DATA_DIR comes before XDG_DATA_HOME, so a value from the outer environment would hide
        // the rule under test.
        ScopedEnv gx("GX_DATA_DIR", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", (tmp + "/xdg/share").c_str());
        std::string folder = Device::getWritableFolder();
        EXPECT_EQ(folder, tmp + "/xdg/share/gx-test-game/");
        // Neither "xdg" nor "share" existed, so the call must create the whole chain of folders
        // and not just the last one.
        EXPECT_TRUE(isDirectory(folder));
    }
    {
        ScopedEnv gx("GX_DATA_DIR", (tmp + "/from-env").c_str());
        EXPECT_EQ(Device::getWritableFolder(), tmp + "/from-env/");
        EXPECT_TRUE(isDirectory(tmp + "/from-env"));
        // The environment variable is still set here, so this also shows that the override goes
        // before it.
        Device::setDataDirOverride(tmp + "/from-flag/deep");
        EXPECT_EQ(Device::getWritableFolder(), tmp + "/from-flag/deep/");
        EXPECT_TRUE(isDirectory(tmp + "/from-flag/deep"));
    }
    // A plain file in the way: the folder cannot be made, and the answer says so.
    std::string blocker = tmp + "/blocker";
    FILE* f = fopen(blocker.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    // No directory can be created below a regular file, whatever the user's rights, so this fails
    // reliably even for root.
    Device::setDataDirOverride(blocker + "/sub");
    EXPECT_EQ(Device::getWritableFolder(), "");
    Device::setDataDirOverride(oldOverride);
    Device::setGameFolderName(oldName);
    // The path is quoted for the shell, and a non-zero exit status of the removal fails the test.
    std::string cleanup = "rm -rf '" + tmp + "'";
    EXPECT_EQ(system(cleanup.c_str()), 0);
}

TEST(DeviceOpenURL, OnlyWellFormedWebAndMailUrlsAreHandedOn) {
    struct Case {
        const char* url;
        bool ok;
    };
    // Scheme letters may be in either case. Rejected are a scheme with nothing after it, schemes
    // other than web and mail, a text that looks like a command-line option, and URLs with a space
    // or a line break.
    const Case cases[] = {
        {"http://example.com/", true},
        {"HTTPS://example.com/a?b=c", true},
        {"mailto:someone@example.com", true},
        {"", false},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"http://example.com/\nrm -rf", false},
        {"http://exa mple.com", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Device::isOpenableURL(c.url), c.ok);
        // openURL() is called just for the rejected rows; calling it for a good URL would hand it
        // on to the desktop during a test run.
        if (!c.ok) {
            EXPECT_FALSE(Device::openURL(c.url));
        }
    }
}
