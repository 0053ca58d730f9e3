#pragma once

// The text table: every text the player reads is looked up by an upper-case
// key (most begin with "TEXT_") in "texts.xml", loaded once on first use. A
// missing key shows as the key itself; an empty key gives an empty text.

#include "engine/files/SAXParser.h"
#include "engine/base/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class TextManager {
public:
    static std::shared_ptr<TextManager> getInstance();
    // Empties the table and drops the singleton; the next getInstance loads
    // the file again (tests).
    static void destroyInstance();

    std::string getText(const std::string& key) const;
    // Replaces the whole table (tests, and texts that arrive from elsewhere).
    // test-only: tests install a small text table
    static void setTexts(const std::unordered_map<std::string, std::string>& texts);
    // This edition is the Chinese one: layouts take their Chinese variants.
    bool isChinese() const;
    // Makes isChinese answer false, for the layouts of other editions.
    static void setChineseForTests(bool chinese); // test-only

protected:
    TextManager();
};

// The duration units, "s", "m", "h" and "d" until the table replaces them with
// "TEXT_TIME_UNIT_SECONDS", "..._MINUTES", "..._HOURS" and "..._DAYS".
struct TimeUnitTexts {
    std::string seconds = "s";
    std::string minutes = "m";
    std::string hours = "h";
    std::string days = "d";
};
const TimeUnitTexts& getTimeUnitTexts();
// Where the unit texts go once the table is read (the duration formatter
// registers itself here).
void setTimeUnitTextsReceiver(std::function<void(const TimeUnitTexts&)> receiver);
void buildTimeUnitTexts();

// The language questions of layout code, from the settings' language code.
bool isLanguageKoreanOrJapanese();
bool isLanguageSpanish();

// Reads "string" elements: the first attribute is the key (upper-cased), the
// text the value; "%1$d"/"%2$d" become "%d"; \" \' and \n are unescaped; the
// last element of a key wins.
class ValueListParser : public gx::SAXDelegator {
public:
    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

    gx::ValueMap map;

private:
    std::string _key;
    std::string _text;
};
