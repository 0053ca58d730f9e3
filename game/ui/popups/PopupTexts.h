#pragma once

// Texts of the text table used as printf formats. A translated or edited
// table may hold a text whose conversions do not fit the values the popup
// passes; such a text is shown as written (never handed to printf) and the
// mismatch is logged once per format, instead of reading arguments that are
// not there.

#include <initializer_list>
#include <string>

class TextArg {
public:
    TextArg(int number) : _number(number) {}
    TextArg(long long number) : _number(number) {}
    TextArg(const std::string& text) : _isText(true), _text(text) {}
    TextArg(const char* text) : _isText(true), _text(text ? text : "") {}

    bool isText() const { return _isText; }
    long long number() const { return _number; }
    const std::string& text() const { return _text; }

private:
    bool _isText = false;
    long long _number = 0;
    std::string _text;
};

// Formats `format` with the values: every conversion must be one of d, i, u
// (a number) or s (a text), in the order and number of the values; flags,
// width, precision and length modifiers are allowed, "%%" is a percent sign.
std::string formatText(const std::string& format, std::initializer_list<TextArg> args);

// Whether `format` takes exactly these values (the check formatText makes).
// test-only: read by tests to measure a text
bool textTakes(const std::string& format, std::initializer_list<TextArg> args);

// The text of `key` from the text table, formatted with formatText.
std::string formatTextKey(const std::string& key, std::initializer_list<TextArg> args);
