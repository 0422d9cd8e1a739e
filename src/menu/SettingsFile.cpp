/*
 * Converts between the settings text and its values by line position alone, so splitting keeps
 * empty lines: "1\n\n0" gives "1", "" and "0".
 */
#include "menu/SettingsFile.h"

std::vector<std::string> splitSettingsLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size() && lines.size() < SETTINGS_LINE_COUNT) {
        const size_t feed = bytes.find('\n', start);
        if (feed == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, feed - start));
        start = feed + 1;
    }
    return lines;
}

bool switchLineIsOn(const std::string& line)
{
    // A line ending in a carriage return, "1\r", therefore reads as off.
    return line == "1";
}

std::string formatSettingsText(const SettingsValues& values)
{
    std::string text;
    for (bool on : values.switches) {
        text += on ? "1" : "0";
        text += '\n';
    }
    text += values.skinName;
    text += '\n';
    return text;
}
