/*
 * Builds nested maps and vectors from the start, text and end events of an XML property list. A
 * start tag opens a container or sets the state that tells textHandler where text belongs; an end
 * tag stores the finished value or returns to the enclosing container. The top of the state stack
 * decides whether a value goes to the current array or under the current key. One object can parse
 * many documents in turn, as each parse resets everything.
 */
#include "game/core/shell/KXDictMaker.h"

#include "engine/base/StringUtils.h"
#include "engine/files/PlistReader.h"

#include <cstdlib>
#include <cstring>

gx::ValueMap KXDictMaker::dictionaryWithData(const char* bytes, size_t length) {
    _resultKind = ResultKind::Dictionary;
    _rootDict.clear();
    _rootStarted = false;
    _rootClosed = false;
    _curDict = nullptr;
    _curArray = nullptr;
    _stateStack.clear();
    _dictStack.clear();
    _arrayStack.clear();
    _state = State::None;
    _curKey.clear();
    _curValue.clear();
    // The reset comes before this return, so foundDictionary is false for empty input and not left
    // over from the last parse.
    if (bytes == nullptr || length == 0) return {};
    // A text of blanks only ("<string>   </string>") would otherwise read
    // as an empty text.
    std::string protectedText;
    // The replacement text is declared outside this block because bytes points into it until
    // parsing ends.
    if (gx::plist::protectBlankTexts(bytes, length, protectedText)) {
        bytes = protectedText.data();
        length = protectedText.size();
    }
    gx::SAXParser parser;
    parser.setDelegator(this);
    if (!parser.parse(bytes, length)) {
        // The root may have closed before the error, so the flag is taken back and foundDictionary
        // reports failure.
        _rootClosed = false;
        return {};
    }
    return _rootDict;
}

// Element pointers into maps and vectors stay valid while their container is
// open: a map's nodes never move, and a vector only grows at its end while
// no nested container of it is open (the nested one is always its last).
void KXDictMaker::startElement(void*, const char* name, const char**) {
    if (std::strcmp(name, "dict") == 0) {
        gx::ValueMap* created = nullptr;
        // The first dictionary met becomes the root. An array around it was ignored and pushed
        // nothing, so its end tag later pops nothing.
        if (!_rootStarted) {
            _rootStarted = true;
            created = &_rootDict;
        } else {
            // The container kind comes from the stack, since _curDict still points to the outer
            // dictionary while an array inside it is open.
            const bool inArray = !_stateStack.empty() && _stateStack.back() == Container::Array;
            if (inArray && _curArray != nullptr) {
                _curArray->push_back(gx::Value(gx::ValueMap()));
                created = &_curArray->back().asValueMap();
            } else if (_curDict != nullptr) {
                // A repeated key finds its existing slot, and the new container replaces the old
                // value.
                gx::Value& slot = (*_curDict)[_curKey];
                slot = gx::ValueMap();
                created = &slot.asValueMap();
            }
        }
        // Reached for a second dictionary after the root has closed: _curDict is null by then, so
        // it is skipped.
        if (created == nullptr) {
            _state = State::None;
            return;
        }
        _curDict = created;
        _stateStack.push_back(Container::Dict);
        _dictStack.push_back(_curDict);
        _state = State::Dict;
    } else if (std::strcmp(name, "array") == 0) {
        gx::ValueVector* created = nullptr;
        const bool inArray = !_stateStack.empty() && _stateStack.back() == Container::Array;
        if (inArray && _curArray != nullptr) {
            _curArray->push_back(gx::Value(gx::ValueVector()));
            created = &_curArray->back().asValueVector();
        } else if (_curDict != nullptr) {
            gx::Value& slot = (*_curDict)[_curKey];
            slot = gx::ValueVector();
            created = &slot.asValueVector();
        }
        if (created == nullptr) {
            // An array before any dictionary has nowhere to go.
            _state = State::None;
            return;
        }
        _curArray = created;
        _stateStack.push_back(Container::Array);
        _arrayStack.push_back(_curArray);
        _state = State::Array;
    } else if (std::strcmp(name, "key") == 0) {
        _state = State::Key;
        // Clearing makes an empty key element give an empty key instead of the previous one.
        _curKey.clear();
    } else if (std::strcmp(name, "integer") == 0) {
        _state = State::Integer;
    } else if (std::strcmp(name, "real") == 0) {
        _state = State::Real;
    } else if (std::strcmp(name, "string") == 0) {
        _state = State::String;
    } else {
        // Elements of other types land here, and with no state set their text is dropped.
        _state = State::None;
    }
}

void KXDictMaker::storeValue(gx::Value&& value) {
    const bool inArray = !_stateStack.empty() && _stateStack.back() == Container::Array;
    if (inArray) {
        if (_curArray != nullptr) _curArray->push_back(std::move(value));
    } else if (_curDict != nullptr) {
        (*_curDict)[_curKey] = std::move(value);
    }
}

void KXDictMaker::endElement(void*, const char* name) {
    if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
        const Container closing = name[0] == 'd' ? Container::Dict : Container::Array;
        // An end tag pops only when it matches the innermost open container, so the end of an
        // ignored one changes nothing.
        if (!_stateStack.empty() && _stateStack.back() == closing) {
            _stateStack.pop_back();
            if (closing == Container::Dict) {
                _dictStack.pop_back();
                // Going back to the enclosing dictionary lets its remaining entries follow a
                // nested one.
                _curDict = _dictStack.empty() ? nullptr : _dictStack.back();
                if (_dictStack.empty()) _rootClosed = true;
            } else {
                _arrayStack.pop_back();
                _curArray = _arrayStack.empty() ? nullptr : _arrayStack.back();
            }
        }
    } else if (std::strcmp(name, "true") == 0) {
        // Booleans carry their value in the tag name, so they are stored without any text.
        storeValue(gx::Value(true));
    } else if (std::strcmp(name, "false") == 0) {
        storeValue(gx::Value(false));
    } else if (std::strcmp(name, "string") == 0) {
        storeValue(gx::Value(_curValue));
        // Cleared after storing because textHandler appends; otherwise the next value would begin
        // with this one. An element without text stores an empty string.
        _curValue.clear();
    } else if (std::strcmp(name, "integer") == 0) {
        storeValue(gx::Value(gx::utils::atoi(_curValue.c_str())));
        _curValue.clear();
    } else if (std::strcmp(name, "real") == 0) {
        storeValue(gx::Value(gx::utils::atof(_curValue.c_str())));
        _curValue.clear();
    }
    // Blanks and line breaks between elements arrive as text too, and are dropped in this state.
    _state = State::None;
}

void KXDictMaker::textHandler(void*, const char* s, int len) {
    if (len <= 0) return;
    const std::string text(s, static_cast<size_t>(len));
    switch (_state) {
    case State::Key:
        _curKey = text;
        break;
    case State::Integer:
    case State::Real:
    case State::String:
        // A parser may deliver one text in several pieces, so value pieces are joined until the
        // end tag.
        _curValue += text;
        break;
    default:
        break;
    }
}
