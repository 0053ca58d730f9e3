#pragma once

// The small CSV reader of the game's data tables. Lines end at a line feed or
// a carriage return (one more line-end character directly after belongs to
// the same line end); fields are split at the separator, a field in double
// quotes may hold separators and line ends, and a doubled double quote inside
// quotes stands for one. Fields are looked up by the column names of the
// header line (line 0 unless set).

#include <string>
#include <vector>

class CSV {
public:
    explicit CSV(char separator = ',');

    // Reads a file found through the search paths; false when it is missing
    // or empty.
    bool load(const std::string& fileName);
    // Reads the text itself; false when it is empty.
    bool parse(const std::string& text);

    // Every line, the header line included.
    size_t getRowCount() const { return _rows.size(); }
    void setHeaderLine(size_t line) { _headerLine = line; }
    size_t getHeaderLine() const { return _headerLine; }
    // The field of `row` in the column named `column`; "" when the column or
    // the field is missing.
    std::string getField(size_t row, const std::string& column) const;
    const std::vector<std::string>& getRow(size_t row) const;

private:
    char _separator;
    size_t _headerLine = 0;
    std::vector<std::vector<std::string>> _rows;
};
