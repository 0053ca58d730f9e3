/*
 * Replays an XML document from memory or a file as start, text and end callbacks. parse first
 * builds the complete tinyxml2 tree, then XmlSaxHander walks it and calls back into the parser,
 * which passes each event to the delegator. The delegator therefore has to be set before parse,
 * and the strings it gets belong to a tree that is destroyed when parse returns.
 */
#include "engine/files/SAXParser.h"

#include "engine/files/Data.h"
#include "engine/files/FileUtils.h"

#include <tinyxml2.h>

#include <cstring>
#include <vector>

namespace gx {

// Walks a parsed tinyxml2 document and forwards elements and text to the parser.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(SAXParser* parser) : _parser(parser) {}

    bool VisitEnter(const tinyxml2::XMLDocument&) override { return true; }
    bool VisitExit(const tinyxml2::XMLDocument&) override { return true; }

    // The attribute array lives only for this call. <a x="1"/> gives {"x", "1", null}, and an
    // element without attributes gives an array holding just the null, not a null pointer.
    // Returning true lets the walk go on into the children.
    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override {
        std::vector<const char*> attributes;
        for (const tinyxml2::XMLAttribute* a = firstAttribute; a != nullptr; a = a->Next()) {
            attributes.push_back(a->Name());
            attributes.push_back(a->Value());
        }
        attributes.push_back(nullptr);
        _parser->startElement(element.Value(), attributes.data());
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override {
        _parser->endElement(element.Value());
        return true;
    }

    bool Visit(const tinyxml2::XMLDeclaration&) override { return true; }

    bool Visit(const tinyxml2::XMLText& text) override {
        const char* value = text.Value();
        _parser->textHandler(value, static_cast<int>(strlen(value)));
        return true;
    }

    bool Visit(const tinyxml2::XMLComment&) override { return true; }
    bool Visit(const tinyxml2::XMLUnknown&) override { return true; }

private:
    SAXParser* _parser;
};

SAXParser::SAXParser() = default;
SAXParser::~SAXParser() = default;

void SAXParser::setDelegator(SAXDelegator* delegator) {
    _delegator = delegator;
}

bool SAXParser::parse(const char* xmlData, size_t dataLength) {
    // Entities are decoded, so "&amp;" reaches textHandler as "&", and blanks inside a text are
    // not collapsed.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // tinyxml2 takes the bytes up to the given length; an empty document just
    // yields no callbacks.
    if (xmlData != nullptr && dataLength > 0) document.Parse(xmlData, dataLength);
    XmlSaxHander handler(this);
    // The result is that of the walk, not of Parse; the visitor returns true throughout.
    return document.Accept(&handler);
}

bool SAXParser::parse(const std::string& filename) {
    FileUtils* files = FileUtils::getInstance();
    if (files == nullptr) return false;
    Data data = files->getDataFromFile(filename);
    if (data.isNull()) return false;
    return parse(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

// The delegator is tested on each event, so without one, or after it is cleared during a callback,
// events are dropped.
void SAXParser::startElement(const char* name, const char** atts) {
    if (_delegator) _delegator->startElement(this, name, atts);
}

void SAXParser::endElement(const char* name) {
    if (_delegator) _delegator->endElement(this, name);
}

void SAXParser::textHandler(const char* s, int len) {
    if (_delegator) _delegator->textHandler(this, s, len);
}

} // namespace gx
