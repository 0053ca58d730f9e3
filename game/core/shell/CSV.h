#pragma once

// The CSV reader of the game's data tables. It keeps the file's bytes in one
// buffer, cuts the fields apart in place and keeps a row-by-column table of
// field starts. Lines end at a line feed or a carriage return (one more
// line-end character directly after belongs to the same line end); fields
// are split at the separator; a double quote anywhere outside quotes starts a
// quoted part, which may hold separators and line ends, and a doubled double
// quote inside quotes stands for one. Fields are looked up by the column names
// of the header row (row 0 unless set).

#include <cstdint>
#include <string>
#include <vector>

class CSV {
public:
    // One field's text, valid while its table lives and is not reloaded.
    struct Field {
        const char* text = "";
        const char* c_str() const { return text; }
        std::string str() const { return text; }
    };
    // A row of a table: asks the table for one column of row `index`.
    struct Row {
        const CSV* table = nullptr;
        int32_t index = -1;
        Field operator[](const char* column) const { return Field{table ? table->lookup(index, column) : ""}; }
    };

    CSV();
    virtual ~CSV();
    CSV(const CSV&) = delete;
    CSV& operator=(const CSV&) = delete;

    // Reads and parses a file found through the search paths; false when it
    // is missing, empty, or its table would pass `maxCells`.
    bool load(const std::string& fileName);
    // Parses the given text as a file's contents (a zero byte ends it).
    bool loadText(const std::string& text);
    void clear();

    // The field of `row` in the column whose name in `headerRow` is `name`;
    // the empty text (never null) for an unknown column, a missing cell, a row
    // outside 0..rowCount or no table.
    const char* lookup(int64_t row, const char* name) const;
    std::string field(int64_t row, const char* name) const { return lookup(row, name); }
    const Row& row(int64_t index) const;

    char separator = ',';
    std::string fileName;
    uint64_t rowCount = 0;
    uint64_t columnCount = 0;
    int32_t headerRow = 0;
    Row noRow;
    // Largest table accepted, in cells ((rows + 1) x columns): a hostile file
    // must not make the reader exhaust memory.
    uint64_t maxCells = 4u * 1024u * 1024u;

private:
    bool parse(bool fill);
    const char* cell(uint64_t row, uint64_t column) const;

    std::vector<char> _text;
    std::vector<const char*> _cells;
    std::vector<Row> _rows;
};
