/*
 * Reads a skin definition through SkinParser and warns where the result may differ from what was
 * written. While read() feeds characters, the parser calls back: onLine() judges single lines and
 * tracks the current block, and onRecord() stores finished records with the line numbers of their
 * values. When the text is used up, read() goes through the stored records for values carried over
 * from elsewhere and for repeated names. The block and name fields are shared by both callbacks,
 * so the order in which these arrive matters.
 */
#include "DefinitionCheck.h"

#include "ShownText.h"
#include "Spelling.h"

#include <cctype>
#include <map>

namespace {

using Level = CheckReport::Level;

const char* keyName(RecordKey key)
{
    // Works only while KEY_NAMES is in the same order as the RecordKey values; onLine() uses
    // keyIndex the same way in reverse.
    return SkinParser::KEY_NAMES[static_cast<int>(key)];
}

bool isNumberKey(int index)
{
    const RecordKey key = static_cast<RecordKey>(index);
    return key == RecordKey::COUNT || key == RecordKey::INTERVAL || key == RecordKey::X || key == RecordKey::Y ||
           key == RecordKey::LOOP;
}

std::vector<std::string> keyNames()
{
    return std::vector<std::string>(SkinParser::KEY_NAMES.begin(), SkinParser::KEY_NAMES.end());
}

// A key as the author probably meant it: lower case, without blanks or
// carriage returns around it.
std::string loosely(const std::string& key)
{
    // White space inside the key goes too, so "Img Name " becomes "imgname".
    std::string out;
    for (unsigned char c : key) {
        if (!std::isspace(c)) {
            out += static_cast<char>(std::tolower(c));
        }
    }
    return out;
}

// Whether `text` is a plain whole number in the int32 range, as written
// (white space around it is fine: the parser skips it or stops before it).
enum class NumberShape {
    PLAIN,
    EMPTY,
    NOT_A_NUMBER,
    OUT_OF_RANGE,
};

NumberShape numberShape(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    if (i == text.size()) {
        return NumberShape::EMPTY;
    }
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    const size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
    }
    // Blanks after the number change nothing: the parser stops before them.
    size_t end = i;
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) {
        ++end;
    }
    // Catches a sign with no digits, as in "-", and text behind the number, as in "12px" or "1.5".
    if (i == digits || end != text.size()) {
        return NumberShape::NOT_A_NUMBER;
    }
    // Leading zeros are passed over so that the length test below counts real digits. The last
    // digit is kept, so "000" is still read as "0".
    size_t first = digits;
    while (first + 1 < i && text[first] == '0') {
        ++first;
    }
    // More than ten digits cannot fit in an int32. Leaving here also keeps std::stoll from
    // throwing on a number too long for it.
    if (i - first > 10) {
        return NumberShape::OUT_OF_RANGE;
    }
    const long long value = std::stoll(text.substr(first, i - first));
    // The sign was cut off, so the limits differ by one: "-2147483648" is PLAIN and "2147483648"
    // is OUT_OF_RANGE.
    return value > (negative ? 2147483648LL : 2147483647LL) ? NumberShape::OUT_OF_RANGE : NumberShape::PLAIN;
}

std::string fieldText(const StateRecord& record, RecordKey key)
{
    switch (key) {
    case RecordKey::NAME: return inQuotes(record.name);
    case RecordKey::IMG_NAME: return inQuotes(record.img_name);
    case RecordKey::COUNT: return std::to_string(record.count);
    case RecordKey::INTERVAL: return std::to_string(record.interval);
    case RecordKey::X: return std::to_string(record.x);
    case RecordKey::Y: return std::to_string(record.y);
    case RecordKey::SOUND: return inQuotes(record.sound);
    case RecordKey::LOOP: return record.loop ? "1" : "0";
    }
    return "";
}

} // namespace

DefinitionCheck::DefinitionCheck(CheckReport& report, const std::string& file) : report(report), file(file)
{
    // The callbacks hold `this`, so they report into this very object; a copy of the checker would
    // carry callbacks that still point here.
    parser.onRecord = [this](const StateRecord& record) { onRecord(record); };
    parser.onLine = [this](const SkinParser::Line& line) { onLine(line); };
}

void DefinitionCheck::warn(int32_t line, const std::string& message, const std::string& state)
{
    report.add(Level::WARNING, file, line, message, state);
}

void DefinitionCheck::read(const std::string& text)
{
    // The list is indexed by line number, and lines count from 1, so slot 0 stays unused. onLine()
    // lengthens it as lines arrive.
    emptyLines.assign(2, false);
    for (char c : text) {
        parser.feed(c);
    }
    // Characters or an "=" still held by the parser belong to a line that was not ended. This has
    // to be asked before finish().
    if (!parser.value.empty() || parser.equalsSigns > 0) {
        warn(parser.line, "the last line has no line break after it: Nalvu never reads it");
    }
    // Noted before finish(), which may change the pending record. With a name pending the last
    // block counts as built; without one, endBlock() below gets its chance to report a nameless
    // block at the end of the text.
    const bool lastBuilt = !parser.pending.name.empty();
    parser.finish();
    if (!lastBuilt) {
        endBlock(parser.line);
    }
    // The first such line gets the full explanation in onLine(); the others share one warning,
    // placed at the second. Five lines give "4 more lines end".
    if (carriageReturnLines > 1) {
        warn(secondCarriageReturn, std::to_string(carriageReturnLines - 1) +
                                       (carriageReturnLines == 2 ? " more line ends" : " more lines end") +
                                       " in a carriage return, this one first");
    }

    // Keeps the first index for a name and is not updated later, so a third State of the same name
    // is also compared with the first.
    std::map<std::string, size_t> firstByName;
    for (size_t i = 0; i < records.size(); ++i) {
        checkRecord(records[i], i);
        const std::string& name = records[i].fields.name;
        auto known = firstByName.find(name);
        if (known == firstByName.end()) {
            firstByName.emplace(name, i);
        } else {
            warn(records[i].line(RecordKey::NAME),
                 "a second State named " + inQuotes(name) + " (the first is on line " +
                     std::to_string(records[known->second].line(RecordKey::NAME)) +
                     "): both are built, and where a name gives a role, the later State takes it",
                 name);
        }
    }
}

void DefinitionCheck::onRecord(const StateRecord& record)
{
    // The parser's start line and line table are copied now, while they still describe this
    // record; origin() depends on them later.
    records.push_back(Record{record, parser.pendingStart, parser.pendingLines});
    blockBuilt = true;
    // Forgets the name, so that the next record's name line is not taken for a second one in this
    // record.
    nameSoFar.clear();
    nameLine = 0;
}

void DefinitionCheck::endBlock(int32_t line)
{
    if (blockStart > 0 && !blockBuilt && blockKnownKeys > 0) {
        warn(blockStart, "lines " + std::to_string(blockStart) + " to " + std::to_string(line - 1) +
                             " have no name line: Nalvu builds no State from them, and their values carry into "
                             "the next record");
    }
    // Reset whether or not a warning was given. With the start at 0, further empty lines in a row
    // find no block and report nothing.
    blockStart = 0;
    blockBuilt = false;
    blockKnownKeys = 0;
}

void DefinitionCheck::onLine(const SkinParser::Line& line)
{
    const bool empty = line.value.empty() && line.equalsSigns == 0;
    if (emptyLines.size() <= static_cast<size_t>(line.number)) {
        emptyLines.resize(static_cast<size_t>(line.number) + 1, false);
    }
    emptyLines[line.number] = empty;
    if (empty) {
        // A named block escapes the warning only if onRecord() has already set blockBuilt by this
        // point.
        endBlock(line.number);
        return;
    }
    // The first line that is not empty opens the block, even when its key is unknown.
    if (blockStart == 0) {
        blockStart = line.number;
    }
    if (line.keyIndex >= 0) {
        ++blockKnownKeys;
    }

    if (!line.value.empty() && line.value.back() == '\r') {
        ++carriageReturnLines;
        if (carriageReturnLines == 1) {
            warn(line.number, "the line ends in a carriage return (a file saved with Windows line ends): Nalvu "
                              "keeps it in the value, so " +
                                  inQuotes("stay\r") +
                                  " is not \"stay\", and a line of only a carriage return does not end a "
                                  "record; save the file with plain line feeds");
        } else if (carriageReturnLines == 2) {
            secondCarriageReturn = line.number;
        }
        // A line of just a carriage return is not empty, so it did not end the block above. It has
        // been counted, and returning here spares it a second warning about the lacking "=".
        if (line.value == "\r" && line.equalsSigns == 0) {
            return;
        }
    }

    // The line as the parser took it, which can differ from the line as typed: the key may come
    // from the line above, or part of the text may have been dropped.
    const std::string shown = line.key + "=" + line.value;
    if (line.equalsSigns == 0) {
        if (line.key.empty()) {
            warn(line.number, "the line has no \"=\" and no key comes before it: Nalvu ignores it");
        } else if (line.keyIndex >= 0) {
            warn(line.number, "the line has no \"=\": Nalvu reads it as another " + inQuotes(line.key) + " line, " +
                                  inQuotes(shown));
        } else {
            warn(line.number, "the line has no \"=\": Nalvu ignores it");
        }
    } else if (line.equalsSigns >= 2) {
        warn(line.number, "the line has " + std::to_string(line.equalsSigns) + " \"=\": Nalvu reads only " +
                              inQuotes(shown) + (line.keyIndex < 0 ? ", a key it ignores" : "") +
                              " (a value cannot hold \"=\")");
    } else if (line.keyIndex < 0) {
        std::string message = "unknown key " + inQuotes(line.key) + ": Nalvu ignores this line";
        // An exact match after tidying wins over a guess at the spelling: "Count " becomes "count"
        // and is found at once, and closestName() is asked only when that fails.
        const int loose = SkinParser::findKey(loosely(line.key));
        const std::string meant =
            loose >= 0 ? SkinParser::KEY_NAMES[loose] : closestName(loosely(line.key), keyNames());
        if (!meant.empty()) {
            message += "; did you mean \"" + meant + "\"?";
            // The hint about blanks is given only when tidying alone made the key match; for a
            // misspelt key the blank would not be the whole story.
            if (loose >= 0 && line.key.find_first_of(" \t") != std::string::npos) {
                message += " (a blank beside \"=\" is part of the key)";
            }
        }
        warn(line.number, message);
    }
    // Past this point keyIndex is used as a RecordKey, so it must not be negative.
    if (line.keyIndex < 0) {
        return;
    }

    if (static_cast<RecordKey>(line.keyIndex) == RecordKey::NAME && line.equalsSigns > 0) {
        if (nameLine != 0) {
            warn(line.number, "a second name line in one record: " + inQuotes(line.value) + " replaces " +
                                  inQuotes(nameSoFar) + " of line " + std::to_string(nameLine) + ", so no State " +
                                  inQuotes(nameSoFar) + " is built; a record ends at an empty line");
        }
        nameSoFar = line.value;
        // The number doubles as the mark that this record has a name; 0 means none yet.
        nameLine = line.number;
    } else if (static_cast<RecordKey>(line.keyIndex) == RecordKey::NAME) {
        nameSoFar = line.value;
        nameLine = line.number;
    }
    if (isNumberKey(line.keyIndex)) {
        checkNumber(line);
    }
}

void DefinitionCheck::checkNumber(const SkinParser::Line& line)
{
    std::string text = line.value;
    if (!text.empty() && text.back() == '\r') {
        text.pop_back(); // reported once for the whole file
    }
    const NumberShape shape = numberShape(text);
    if (shape == NumberShape::PLAIN) {
        return;
    }
    // Parses the value with its carriage return still on, unlike the text judged above, so that
    // the message gives the number read from the line as it stands.
    const int32_t readsAs = SkinParser::parseNumber(line.value);
    std::string message;
    if (shape == NumberShape::EMPTY) {
        message = inQuotes(line.key + "=") + " has no value";
    } else if (shape == NumberShape::NOT_A_NUMBER) {
        message = line.key + " value " + inQuotes(text) + " is not a whole number";
    } else {
        message = line.key + " value " + inQuotes(text) + " is out of range";
    }
    message += ": Nalvu reads it as " + std::to_string(readsAs);
    if (static_cast<RecordKey>(line.keyIndex) == RecordKey::LOOP) {
        message += readsAs == 0 ? ", so the sound plays once" : ", so the sound repeats";
    }
    warn(line.number, message);
}

void DefinitionCheck::checkRecord(const Record& record, size_t /*index*/)
{
    const std::string& name = record.fields.name;
    // Sound and loop are not in this list, so taking them over from an earlier record gives no
    // warning here.
    for (RecordKey key : {RecordKey::IMG_NAME, RecordKey::COUNT, RecordKey::INTERVAL, RecordKey::X, RecordKey::Y}) {
        // A field never set holds its natural starting value (0, or no
        // image name); what that does to the State is reported with it.
        if (record.line(key) == 0) {
            continue;
        }
        // A count or interval that leaves the State without frames or makes
        // it race is an error or warning of its own, which says where it came from.
        if ((key == RecordKey::COUNT && record.fields.count <= 0) ||
            (key == RecordKey::INTERVAL && record.fields.interval <= 0)) {
            continue;
        }
        const std::string why = origin(record, key);
        // An empty reason means that the record set the value on a line of its own.
        if (!why.empty()) {
            warn(record.line(RecordKey::NAME), "State " + inQuotes(name) + ": " + why, name);
        }
    }
    // Looks at the final values, so a loop carried over from an earlier record is caught as well.
    if (record.fields.loop && record.fields.sound.empty()) {
        warn(record.line(RecordKey::LOOP), "State " + inQuotes(name) + " has no sound for loop to repeat", name);
    }
}

std::string DefinitionCheck::origin(const Record& record, RecordKey key) const
{
    const int32_t from = record.line(key);
    const std::string name = keyName(key);
    if (from == 0) {
        return "it has no " + name + " line, so " + name + " is " + fieldText(record.fields, key);
    }
    const bool fromEmptyLine = static_cast<size_t>(from) < emptyLines.size() && emptyLines[from];
    // Must come before the plain test below it, which would also match and would describe the
    // empty line as if it had held the value.
    if (from < record.start && fromEmptyLine) {
        return "it has no " + name + " line and keeps " + name + "=" + fieldText(record.fields, key) +
               ", which the empty line " + std::to_string(from) +
               " gave it (an empty line applies the key of the line above it with an empty value)";
    }
    if (from < record.start) {
        return "it has no " + name + " line and reuses " + name + "=" + fieldText(record.fields, key) + " from line " +
               std::to_string(from);
    }
    if (fromEmptyLine) {
        return "it has no " + name + " line, and the empty line " + std::to_string(from) + " before it gave " + name +
               " an empty value (an empty line applies the key of the line above it), so " + name + " is " +
               fieldText(record.fields, key);
    }
    return "";
}
