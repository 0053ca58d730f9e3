#pragma once

#include <cstddef>
#include <string>

namespace gx {

// Receives the callbacks of a SAX parse. The context is the SAXParser that
// runs the parse; names, attribute strings and text belong to the parsed
// document and are valid only during the call. atts is a null-terminated
// array: name, value, name, value, ..., null.
class SAXDelegator {
public:
    virtual ~SAXDelegator() {}
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

// Parses an XML document with tinyxml2 and replays it as callbacks, depth
// first in document order. Malformed XML is not reported: the callbacks cover
// what the reader managed to build.
class SAXParser {
public:
    SAXParser();
    ~SAXParser();

    void setDelegator(SAXDelegator* delegator);
    SAXDelegator* getDelegator() const { return _delegator; }

    // Parses exactly dataLength bytes (no terminator needed).
    bool parse(const char* xmlData, size_t dataLength);
    // Reads the file through the file utilities (search paths apply); false
    // when it cannot be read or is empty.
    bool parse(const std::string& filename);

    // Used by the tree walker.
    void startElement(const char* name, const char** atts);
    void endElement(const char* name);
    void textHandler(const char* s, int len);

private:
    SAXDelegator* _delegator = nullptr;
};

} // namespace gx
