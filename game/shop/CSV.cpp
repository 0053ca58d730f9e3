/*
 * Turns CSV text into rows of strings and finds fields by column name. Loading reads the whole
 * file and hands it to the parser, a single pass over the characters that keeps the current field,
 * the current row and a flag for being inside quotes. Lookups then work on the stored rows, so a
 * load or parse must come first, and a new one replaces the old rows.
 */
#include "game/shop/CSV.h"

#include "engine/files/FileUtils.h"

CSV::CSV(char separator) : _separator(separator) {}

bool CSV::load(const std::string& fileName) {
    const std::string text = gx::FileUtils::getInstance()->getStringFromFile(fileName);
    return parse(text);
}

bool CSV::parse(const std::string& text) {
    // Clearing before the empty check means that a failed load leaves no rows of an earlier table.
    _rows.clear();
    if (text.empty()) return false;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // Inside quotes the text a""b yields a"b; a lone quote ends the quoted part.
                if (i + 1 < n && text[i + 1] == '"') {
                    field.push_back('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.push_back(c);
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == _separator) {
            row.push_back(field);
            field.clear();
        } else if (c == '\n' || c == '\r') {
            row.push_back(field);
            field.clear();
            _rows.push_back(std::move(row));
            // A moved-from vector has no guaranteed content, so it is cleared before reuse.
            row.clear();
            // One more line-end character belongs to the same line end ("\r\n").
            if (i + 1 < n && (text[i + 1] == '\n' || text[i + 1] == '\r')) ++i;
        } else {
            field.push_back(c);
        }
    }
    // Stores a last line that has no line end; after a final line end both are empty and no extra
    // row appears.
    if (!field.empty() || !row.empty()) {
        row.push_back(field);
        _rows.push_back(std::move(row));
    }
    return !_rows.empty();
}

const std::vector<std::string>& CSV::getRow(size_t row) const {
    // Static, so the returned reference stays valid for a row out of range.
    static const std::vector<std::string> none;
    return row < _rows.size() ? _rows[row] : none;
}

std::string CSV::getField(size_t row, const std::string& column) const {
    if (_headerLine >= _rows.size() || row >= _rows.size()) return std::string();
    const auto& names = _rows[_headerLine];
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] != column) continue;
        return i < _rows[row].size() ? _rows[row][i] : std::string();
    }
    return std::string();
}
