#include "CheckContext.h"

#include "ShownText.h"

const DefinitionCheck::Record* CheckContext::recordOf(size_t index) const
{
    return index < records.size() ? &records[index] : nullptr;
}

int32_t CheckContext::lineOf(size_t index, RecordKey key) const
{
    const DefinitionCheck::Record* record = recordOf(index);
    if (!record) {
        return 0;
    }
    // A value taken from an earlier record or from an empty line is
    // explained at the State's own name line.
    const int32_t own = record->line(key);
    const bool emptyLine = own > 0 && static_cast<size_t>(own) < emptyLines.size() && emptyLines[own];
    return own > 0 && own >= record->start && !emptyLine ? own : record->line(RecordKey::NAME);
}

void CheckContext::add(CheckReport::Level level, int32_t line, const std::string& message, size_t index, int32_t frame)
{
    const std::string state = index < skin.states.size() ? skin.states[index]->name : "";
    report.add(level, definitionFile, line, message, state, frame);
}

bool CheckContext::loaderReported(size_t index, int32_t frame) const
{
    for (const SkinLoader::Finding& finding : loaderFindings) {
        if (finding.stateIndex == static_cast<int32_t>(index) && (finding.frame == frame || finding.frame == 0) &&
            !finding.sound) {
            return true;
        }
    }
    return false;
}

std::string CheckContext::stateText(const State& state)
{
    return "State " + inQuotes(state.name);
}

std::string CheckContext::frameRanges(const std::vector<int32_t>& frames)
{
    std::string out;
    for (size_t i = 0; i < frames.size();) {
        size_t j = i;
        // The numbers must ascend: 1, 2, 3, 4, 6 runs to 4, then starts afresh at 6.
        while (j + 1 < frames.size() && frames[j + 1] == frames[j] + 1) {
            ++j;
        }
        out += (out.empty() ? "" : ", ") + std::to_string(frames[i]);
        if (j > i) {
            out += "-" + std::to_string(frames[j]);
        }
        i = j + 1;
    }
    return (frames.size() == 1 ? "frame " : "frames ") + out;
}
