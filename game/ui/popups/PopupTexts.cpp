/*
 * Checks a printf format against the values given before using it. The format is first split into
 * its conversions, whose number and kinds are compared with the values; only on a match is the
 * text put together, one conversion at a time. The format as a whole never reaches printf, just
 * small specifications rebuilt from the checked parts. On a mismatch the text comes back
 * unchanged, with its doubled percent signs.
 */
#include "game/ui/popups/PopupTexts.h"

#include "engine/base/Log.h"
#include "game/core/shell/TextManager.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

namespace {

// One conversion of a format: where it starts and ends and what it takes.
struct Conversion {
    // begin is the index of the percent sign, end the one after the conversion letter. "%-5.2ld"
    // at the start of a text gives begin 0, end 7, flagsAndWidth "-5.2" and kind 'd'; the length
    // modifier is dropped.
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string flagsAndWidth;
    char kind = 0; // 'd' number, 's' text
};

// False when the format holds a conversion other than d, i, u, s or %% (or
// ends inside one).
bool parseConversions(const std::string& format, std::vector<Conversion>& out) {
    // A width or precision of * is refused as well, since it would take a further value. "100%"
    // fails because the text ends inside a conversion. After a failure, out may hold the
    // conversions found so far.
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        Conversion c;
        c.begin = i;
        std::size_t j = i + 1;
        while (j < format.size() && std::string("-+ #0").find(format[j]) != std::string::npos) ++j;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
        if (j < format.size() && format[j] == '.') {
            ++j;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
        }
        c.flagsAndWidth = format.substr(i + 1, j - i - 1);
        while (j < format.size() && (format[j] == 'l' || format[j] == 'h' || format[j] == 'z')) ++j;
        if (j >= format.size()) return false;
        const char conv = format[j];
        if (conv == 'd' || conv == 'i' || conv == 'u')
            c.kind = 'd';
        else if (conv == 's')
            c.kind = 's';
        else
            return false;
        c.end = j + 1;
        out.push_back(c);
        i = j;
    }
    return true;
}

bool matches(const std::vector<Conversion>& conversions, std::initializer_list<TextArg> args) {
    // The sizes are compared first, which keeps the index in the loop below within range.
    if (conversions.size() != args.size()) return false;
    std::size_t k = 0;
    for (const TextArg& a : args)
        if ((conversions[k++].kind == 's') != a.isText()) return false;
    return true;
}

void reportOnce(const std::string& format, std::size_t argCount) {
    static std::mutex guard;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(guard);
    // Formats are remembered for the life of the program, by their text alone: the same one with
    // another number of values is not logged again.
    if (!reported.insert(format).second) return;
    gx::logAt(gx::LogLevel::Warning, "text: \"%s\" does not take the %zu value(s) given; shown as written",
              format.c_str(), argCount);
}

} // namespace

bool textTakes(const std::string& format, std::initializer_list<TextArg> args) {
    std::vector<Conversion> conversions;
    return parseConversions(format, conversions) && matches(conversions, args);
}

std::string formatText(const std::string& format, std::initializer_list<TextArg> args) {
    std::vector<Conversion> conversions;
    if (!parseConversions(format, conversions) || !matches(conversions, args)) {
        reportOnce(format, args.size());
        return format;
    }
    std::string out;
    std::size_t at = 0;
    // Copies the text between conversions and turns "%%" into "%". In a format that parsed, a
    // percent sign outside the conversions is always half of such a pair.
    auto literal = [&out](const std::string& piece) {
        for (std::size_t i = 0; i < piece.size(); ++i) {
            out += piece[i];
            if (piece[i] == '%' && i + 1 < piece.size() && piece[i + 1] == '%') ++i;
        }
    };
    auto arg = args.begin();
    for (const Conversion& c : conversions) {
        literal(format.substr(at, c.begin - at));
        // Numbers are held as long long, so the length is always ll whatever the format said:
        // "%05d" becomes "%05lld" and prints 42 as 00042.
        const std::string spec = "%" + c.flagsAndWidth + (c.kind == 's' ? "s" : "lld");
        // A single value is cut at 511 characters; the text around it has no such limit.
        char buffer[512];
        if (c.kind == 's')
            std::snprintf(buffer, sizeof buffer, spec.c_str(), arg->text().c_str());
        else
            std::snprintf(buffer, sizeof buffer, spec.c_str(), arg->number());
        out += buffer;
        at = c.end;
        ++arg;
    }
    // Copies what follows the last conversion, or the whole text when there is none.
    literal(format.substr(at));
    return out;
}

std::string formatTextKey(const std::string& key, std::initializer_list<TextArg> args) {
    return formatText(TextManager::getInstance()->getText(key), args);
}
