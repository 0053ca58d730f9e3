#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gx {

struct FontDefinition;
class Size;

/** Languages the engine tells apart; anything else counts as English. */
enum class LanguageType {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN,
};

/**
 * Questions about the machine the game runs on: language, operating system, where the game may
 * write, and handing a URL to the desktop.
 */
class Device {
private:
    static std::function<void(bool)> s_accelerometerEnabler;
    static std::function<void(float)> s_accelerometerInterval;

public:
    /**
     * Starts or stops acceleration samples. A desktop has no sensor: the shared accelerometer
     * dispatcher only forwards samples injected through Accelerometer::onSample while enabled.
     */
    static void setAccelerometerEnabled(bool enabled);
    /** The interval between samples, in seconds. */
    static void setAccelerometerInterval(float interval);
    /**
     * Where the two calls above go: the event layer's accelerometer registers itself (the
     * director does it when it starts), since this layer sits below the events.
     */
    static void setAccelerometerHandlers(std::function<void(bool)> enable, std::function<void(float)> interval);
    /** The locale that decides the language: the first non-empty of LC_ALL, LC_MESSAGES, LANG. */
    static std::string getLocaleName();
    /**
     * The language part of a locale name, lower case: "zh_CN.UTF-8" and "zh-Hans" give "zh".
     * "C", "POSIX", an empty name or a language part that is not 2 to 3 ASCII letters give "en".
     */
    static std::string languageCodeFromLocale(const std::string& locale);
    /** The language of a code; codes the engine does not know give ENGLISH. */
    static LanguageType languageTypeFromCode(const std::string& code);
    static std::string getCurrentLanguageCode();
    static LanguageType getCurrentLanguage();

    /** Kernel name and release from uname ("Linux", "6.1.0-18-amd64"); empty when uname fails. */
    static std::string getSystemName();
    static std::string getOSVersion();

    /** The folder name under the user's data folder ("zombiehunt" unless set). */
    static void setGameFolderName(const std::string& name);
    static const std::string& getGameFolderName();
    /** A folder given on the command line (--data-dir); empty clears it. */
    static void setDataDirOverride(const std::string& path);
    static const std::string& getDataDirOverride();

    /**
     * Where the writable folder is, by these rules, first match wins: the --data-dir override;
     * $GX_DATA_DIR; $XDG_DATA_HOME/<game folder> when XDG_DATA_HOME is an absolute path;
     * $HOME/.local/share/<game folder> (the home folder from the password database when HOME is
     * unset). Relative overrides are made absolute against the working folder. The answer ends
     * with '/'; empty when no rule gives a folder. Pure: reads nothing but its arguments
     * (null stands for an unset variable) and the working folder.
     */
    static std::string resolveWritableFolder(const char* overridePath, const char* gxDataDir, const char* xdgDataHome,
                                             const char* home, const std::string& gameFolder);
    /**
     * The writable folder for this process (rules above, from the environment), created with its
     * parents on first use. Empty when it cannot be created.
     */
    static std::string getWritableFolder();

    /** Creates a folder and its parents (mode 0700 for new ones); true when it exists afterwards. */
    [[nodiscard]] static bool createDirectories(const std::string& path);

    /**
     * Hands an http, https or mailto URL to the desktop (xdg-open, started without a shell).
     * False for other or malformed URLs and when the opener cannot be started.
     */
    static bool openURL(const std::string& url);
    /** The check openURL applies before starting anything. */
    static bool isOpenableURL(const std::string& url);

    /**
     * Text alignment inside a box: high nibble vertical (1 top, 2 bottom, 3 centre), low nibble
     * horizontal (1 left, 2 right, 3 centre).
     */
    enum class TextAlign {
        CENTER = 0x33,
        TOP = 0x13,
        TOP_RIGHT = 0x12,
        RIGHT = 0x32,
        BOTTOM_RIGHT = 0x22,
        BOTTOM = 0x23,
        BOTTOM_LEFT = 0x21,
        LEFT = 0x31,
        TOP_LEFT = 0x11,
    };

    /**
     * Draws UTF-8 text with a system font (FreeType, fonts found through fontconfig) into a new
     * RGBA bitmap, premultiplied, rows top first: the text is measured and wrapped inside the
     * definition's dimensions (pixels), aligned by `align` (a TextAlign code), stroked first when
     * the stroke is on, and padded by the stroke size rounded up on every side. The shadow is
     * never drawn. Empty on failure (null text, no font at all, a bitmap too large), and the
     * outputs are then left alone.
     */
    static std::vector<unsigned char> getTextureDataForText(const char* text, const FontDefinition& definition,
                                                            int align, int& width, int& height,
                                                            bool& hasPremultipliedAlpha);
    /**
     * The size of UTF-8 text drawn with the named font at a pixel size, wrapped inside the
     * constraint (0 or less in a component: unconstrained); whole pixels, rounded up.
     */
    static Size calculateStringSize(const std::string& text, const std::string& fontName, int fontSize,
                                    const Size& constraint);
    /**
     * The font file a name resolves to: "Helvetica" and "Arial" give DejaVu Sans,
     * "Helvetica-Bold" DejaVu Sans Bold; otherwise a family or file name known to fontconfig
     * (folders and extension stripped); any other name falls back to WenQuanYi Micro Hei.
     * Empty when not even the fallback exists.
     */
    static std::string resolveSystemFontFile(const std::string& fontName);
};

} // namespace gx
