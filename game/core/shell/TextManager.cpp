/*
 * Looks up the game's texts by key in one table that is kept apart from the manager object. The
 * first getInstance builds the manager, whose constructor parses the file through ValueListParser
 * and moves the result into the table; it then fills the duration units and hands them to a
 * registered receiver. Table, manager, units and receiver are function-local statics, each created
 * on first use. The language questions read the settings instead of the table.
 */
#include "game/core/shell/TextManager.h"

#include "game/core/shell/Allocators.h"
#include "game/core/shell/GameSettings.h"

#include <cctype>
#include <cstring>

namespace {

gx::ValueMap& table() {
    static gx::ValueMap texts;
    return texts;
}

std::shared_ptr<TextManager>& instance() {
    static std::shared_ptr<TextManager> manager;
    return manager;
}

TimeUnitTexts& unitTexts() {
    static TimeUnitTexts texts;
    return texts;
}

std::function<void(const TimeUnitTexts&)>& unitReceiver() {
    static std::function<void(const TimeUnitTexts&)> receiver;
    return receiver;
}

// Replaces every `from` by `to`, scanning on after the inserted text.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::shared_ptr<TextManager> TextManager::getInstance() {
    if (!instance()) {
        // The pointer must be set before the units are built: buildTimeUnitTexts calls getInstance
        // again, and with an empty pointer that would recurse without end.
        instance() = qm_managed_allocator<TextManager>::make();
        buildTimeUnitTexts();
    }
    return instance();
}

void TextManager::destroyInstance() {
    instance().reset();
    table().clear();
    // Back to "s", "m", "h" and "d". The receiver stays registered but hears nothing until the
    // units are built again.
    unitTexts() = TimeUnitTexts{};
}

TextManager::TextManager() {
    ValueListParser reader;
    gx::SAXParser parser;
    parser.setDelegator(&reader);
    // A missing file leaves the table empty: every lookup shows its key.
    (void)parser.parse(std::string("texts.xml"));
    table() = std::move(reader.map);
}

void TextManager::setTexts(const std::unordered_map<std::string, std::string>& texts) {
    getInstance(); // loads the file first, so it cannot overwrite these later
    table().clear();
    for (const auto& entry : texts) table()[entry.first] = gx::Value(entry.second);
}

namespace {
bool& chineseEdition() {
    static bool chinese = true;
    return chinese;
}
} // namespace

bool TextManager::isChinese() const {
    return chineseEdition();
}

void TextManager::setChineseForTests(bool chinese) {
    chineseEdition() = chinese;
}

std::string TextManager::getText(const std::string& key) const {
    if (key.empty()) return std::string();
    const auto it = table().find(key);
    // find, unlike operator[], adds no entry for a missing key. The match is case-sensitive: the
    // parser stores upper-case keys, while setTexts keeps its keys as given.
    return it == table().end() ? key : it->second.asString();
}

const TimeUnitTexts& getTimeUnitTexts() {
    return unitTexts();
}

void setTimeUnitTextsReceiver(std::function<void(const TimeUnitTexts&)> receiver) {
    unitReceiver() = std::move(receiver);
    // A receiver that registers late gets the current units at once; one that registers before the
    // first getInstance gets them when buildTimeUnitTexts runs. An empty function unregisters.
    if (instance() && unitReceiver()) unitReceiver()(unitTexts());
}

void buildTimeUnitTexts() {
    auto texts = TextManager::getInstance();
    unitTexts().seconds = texts->getText("TEXT_TIME_UNIT_SECONDS");
    unitTexts().minutes = texts->getText("TEXT_TIME_UNIT_MINUTES");
    unitTexts().hours = texts->getText("TEXT_TIME_UNIT_HOURS");
    unitTexts().days = texts->getText("TEXT_TIME_UNIT_DAYS");
    if (unitReceiver()) unitReceiver()(unitTexts());
}

bool isLanguageKoreanOrJapanese() {
    const std::string language = GameSettings::getInstance()->getLanguage();
    return language == "ko" || language == "ja";
}

bool isLanguageSpanish() {
    return GameSettings::getInstance()->getLanguage() == "es";
}

void ValueListParser::startElement(void*, const char* name, const char** atts) {
    if (std::strcmp(name, "string") != 0) return;
    // The first attribute's value, whatever its name; none leaves no key.
    _key = (atts && atts[0] && atts[1]) ? atts[1] : "";
    _text.clear();
}

void ValueListParser::endElement(void*, const char* name) {
    if (std::strcmp(name, "string") != 0) return;
    if (!_key.empty()) {
        std::string key = _key;
        // toupper needs a value in the unsigned char range; passing a negative char directly would
        // be undefined.
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string text = _text;
        // Turns "%1$d of %2$d" into "%d of %d", so arguments must be passed in the order their
        // placeholders stand in the text.
        replaceAll(text, "%1$d", "%d");
        replaceAll(text, "%2$d", "%d");
        replaceAll(text, "\\\"", "\"");
        replaceAll(text, "\\'", "'");
        replaceAll(text, "\\n", "\n");
        map[key] = gx::Value(text);
    }
    _key.clear();
    _text.clear();
}

void ValueListParser::textHandler(void*, const char* s, int len) {
    // A SAX parser may deliver one element's text in several pieces, so they are joined until
    // endElement.
    if (s && len > 0) _text.append(s, static_cast<size_t>(len));
}
