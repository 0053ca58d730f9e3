/*
 * Parses table text in two passes over one buffer. The first pass of parse counts rows and
 * columns; loadText then checks the size, allocates the cell table and runs parse again to cut the
 * fields and record their starts. Cells point into that buffer, so a reload or clear invalidates
 * texts handed out earlier. Lookups go from a Row back to its table, find the column by its title
 * in the header row and answer with an empty text when nothing fits.
 */
#include "game/core/shell/CSV.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

#include <cstring>
#include <limits>

namespace {

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

} // namespace

CSV::CSV() {
    // Index -1 makes lookup refuse the row, so each column of it reads as the empty text.
    noRow = Row{this, -1};
}

CSV::~CSV() {
    clear();
}

// Shrinking gives the memory back instead of keeping it for the next table. Both loaders come
// through here, so headerRow has to be set after loading; maxCells is kept and applies to the next
// load.
void CSV::clear() {
    _text.clear();
    _text.shrink_to_fit();
    _cells.clear();
    _cells.shrink_to_fit();
    _rows.clear();
    _rows.shrink_to_fit();
    separator = ',';
    rowCount = 0;
    columnCount = 0;
    headerRow = 0;
    noRow = Row{this, -1};
}

bool CSV::load(const std::string& name) {
    clear();
    const std::string bytes = gx::FileUtils::getInstance()->getStringFromFile(name);
    if (!loadText(bytes)) return false;
    fileName = name;
    return true;
}

bool CSV::loadText(const std::string& bytes) {
    clear();
    _text.assign(bytes.begin(), bytes.end());
    // The parser stops at this zero, and it lets the look-ahead at the next character stay inside
    // the buffer.
    _text.push_back('\0');
    if (_text[0] == '\0') {
        clear();
        return false;
    }
    if (!parse(false)) {
        clear();
        return false;
    }
    // (rows + 1) x columns must neither overflow nor pass the cap.
    const uint64_t rowsWithEnd = rowCount + 1;
    // The division comes first so that the product cannot wrap. With the default cap of 4194304
    // cells, 10 columns allow 419429 rows (4194300 cells), and one more row is refused.
    if (columnCount != 0 &&
        (rowsWithEnd > std::numeric_limits<uint64_t>::max() / columnCount || rowsWithEnd * columnCount > maxCells)) {
        gx::logAt(gx::LogLevel::Warning, "csv: table of %llu rows and %llu columns is larger than allowed",
                  static_cast<unsigned long long>(rowCount), static_cast<unsigned long long>(columnCount));
        clear();
        return false;
    }
    // Cells start as null, and the spare last row stays that way, so short rows and row rowCount
    // have something to read.
    _cells.assign(static_cast<size_t>(rowsWithEnd * columnCount), nullptr);
    _rows.reserve(static_cast<size_t>(rowCount));
    for (uint64_t i = 0; i < rowCount; ++i) _rows.push_back(Row{this, static_cast<int32_t>(i)});
    parse(true);
    return true;
}

// One walk serves both passes so that they agree on the table's shape. When filling, the write
// position trails the read position because quotes are dropped: "a""b" is compacted in place to
// a"b and then ended with a zero.
bool CSV::parse(bool fill) {
    char* const begin = _text.data();
    char* read = begin;
    char* write = begin;
    char* fieldStart = begin;
    bool quoted = false;
    uint64_t row = 0;
    uint64_t column = 0;
    bool stopped = false;

    // Ends the current field at the write position; false once the filling
    // pass reaches a field outside the counted table.
    auto endField = [&]() {
        if (!fill) {
            if (column + 1 > columnCount) columnCount = column + 1;
            return true;
        }
        if (row >= rowCount || column >= columnCount) return false;
        *write = '\0';
        _cells[static_cast<size_t>(row * columnCount + column)] = fieldStart;
        return true;
    };

    while (*read != '\0') {
        const char c = *read;
        if (quoted) {
            if (c == '"') {
                if (read[1] == '"') {
                    if (fill) *write++ = '"';
                    read += 2;
                } else {
                    quoted = false;
                    ++read;
                }
            } else {
                if (fill) *write++ = c;
                ++read;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            ++read;
        } else if (c == separator) {
            if (!endField()) {
                stopped = true;
                break;
            }
            ++column;
            ++read;
            fieldStart = write = read;
        } else if (isLineEnd(c)) {
            if (!endField()) {
                stopped = true;
                break;
            }
            ++read;
            // Three line feeds in a row therefore end one line and leave one empty row, while two
            // leave none.
            if (isLineEnd(*read)) ++read;
            ++row;
            column = 0;
            fieldStart = write = read;
        } else {
            if (fill) *write++ = c;
            ++read;
        }
        // Row numbers are kept as int32_t in Row, so a longer table is refused while counting.
        if (!fill && (row > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))) return false;
    }
    if (stopped) return true;
    // No field is pending after a final line end: two lines count as 2 rows with or without it.
    if (fieldStart == read) {
        if (!fill) rowCount = row;
    } else {
        if (!fill) rowCount = row + 1;
        endField();
    }
    return true;
}

const char* CSV::cell(uint64_t row, uint64_t column) const {
    // Row rowCount passes on purpose, since the table holds one spare row.
    if (row > rowCount || column >= columnCount) return nullptr;
    return _cells[static_cast<size_t>(row * columnCount + column)];
}

const char* CSV::lookup(int64_t row, const char* name) const {
    if (columnCount == 0 || name == nullptr || row < 0 || static_cast<uint64_t>(row) > rowCount) return "";
    if (headerRow < 0 || static_cast<uint64_t>(headerRow) > rowCount) return "";
    // Titles are compared exactly, and the first of several equal titles wins.
    for (uint64_t c = 0; c < columnCount; ++c) {
        const char* title = cell(static_cast<uint64_t>(headerRow), c);
        if (title == nullptr || std::strcmp(title, name) != 0) continue;
        const char* found = cell(static_cast<uint64_t>(row), c);
        return found ? found : "";
    }
    return "";
}

const CSV::Row& CSV::row(int64_t index) const {
    if (index < 0 || static_cast<uint64_t>(index) >= _rows.size()) return noRow;
    return _rows[static_cast<size_t>(index)];
}
