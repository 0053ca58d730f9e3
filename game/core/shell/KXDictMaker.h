#pragma once

// Reads the game's XML property lists into a ValueMap through the engine's
// SAX reader. Containers are kept on explicit stacks (no recursion), so a
// deeply nested document costs memory, not stack.

#include "engine/base/Value.h"
#include "engine/files/SAXParser.h"

#include <string>
#include <vector>

class KXDictMaker : public gx::SAXDelegator {
public:
    enum class ResultKind { Dictionary, Array };
    enum class State { None, Key, Dict, Integer, Real, String, Array };

    ~KXDictMaker() override = default;

    gx::ValueMap dictionaryWithData(const char* bytes, size_t length);
    // Whether the last parse read a whole document with a root dictionary:
    // an empty map that parsed is a record without entries, not a damaged
    // file.
    bool foundDictionary() const { return _rootClosed; }

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

private:
    enum class Container { Dict, Array };

    void storeValue(gx::Value&& value);

    ResultKind _resultKind = ResultKind::Dictionary;
    gx::ValueMap _rootDict;
    bool _rootStarted = false;
    bool _rootClosed = false;
    gx::ValueMap* _curDict = nullptr;
    gx::ValueVector* _curArray = nullptr;
    std::vector<Container> _stateStack;
    std::vector<gx::ValueMap*> _dictStack;
    std::vector<gx::ValueVector*> _arrayStack;
    State _state = State::None;
    std::string _curKey;
    std::string _curValue;
};
