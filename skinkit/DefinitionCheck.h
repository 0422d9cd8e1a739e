#pragma once

#include "CheckReport.h"
#include "skin/SkinParser.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Reads a definition with Nalvu's own parser and tells the author where it
// will not do what it seems to say: keys the parser ignores, values that
// read as something else, carriage returns, records that merge or take
// values from the record before. It also keeps, for every record built,
// the lines its fields came from, so that later findings about a State can
// point at the line to change.
class DefinitionCheck {
public:
    // One record as the parser handed it over, with where its fields came from.
    struct Record {
        StateRecord fields;
        int32_t start = 0; // first line read for it
        std::array<int32_t, RECORD_KEY_TOTAL> lines{};
        int32_t line(RecordKey key) const { return lines[static_cast<int>(key)]; }
    };

    DefinitionCheck(CheckReport& report, const std::string& file);

    // Feeds the whole text and reports what it finds.
    void read(const std::string& text);

    std::vector<Record> records;
    // Lines that were empty (index: line number); their key is applied
    // with an empty value.
    std::vector<bool> emptyLines;

    // How a field of `record` got its value, to explain a State: "" when
    // its own line gave it, otherwise a sentence such as "it has no count
    // line and reuses count=6 from line 40".
    std::string origin(const Record& record, RecordKey key) const;

private:
    CheckReport& report;
    std::string file;
    SkinParser parser;

    // The record being read, as far as this check follows it.
    std::string nameSoFar;
    int32_t nameLine = 0;
    int32_t blockStart = 0; // first line of the text block since the last empty line
    bool blockBuilt = false;
    int32_t blockKnownKeys = 0; // lines in the block with a key the parser knows

    int32_t carriageReturnLines = 0;
    int32_t secondCarriageReturn = 0;

    void onLine(const SkinParser::Line& line);
    void onRecord(const StateRecord& record);
    void checkNumber(const SkinParser::Line& line);
    void checkRecord(const Record& record, size_t index);
    void endBlock(int32_t line);
    void warn(int32_t line, const std::string& message, const std::string& state = "");
};
