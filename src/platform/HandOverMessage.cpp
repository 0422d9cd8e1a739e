/*
 * Gathers bytes up to a line break and then compares the whole line, break included, with the
 * expected ones. Once settled, the verdict stays through later calls.
 */
#include "platform/HandOverMessage.h"

#include <algorithm>

const char* const HandOverMessage::REQUEST = "nalvu show-settings\n";
const char* const HandOverMessage::ANSWER = "nalvu shown\n";
const char* const HandOverMessage::QUIT_REQUEST = "nalvu quit\n";
const char* const HandOverMessage::QUIT_ANSWER = "nalvu quitting\n";

HandOverMessage::Verdict HandOverMessage::add(const char* bytes, size_t length)
{
    // Stopping at a verdict keeps bytes after the line break out of `received`.
    for (size_t i = 0; i < length && verdict == Verdict::INCOMPLETE; ++i) {
        received += bytes[i];
        if (bytes[i] == '\n') {
            const bool known = std::find(expected.begin(), expected.end(), received) != expected.end();
            verdict = known ? Verdict::ACCEPTED : Verdict::REFUSED;
        } else if (received.size() >= MAX_LENGTH) {
            verdict = Verdict::REFUSED;
        }
    }
    return verdict;
}

HandOverMessage::Verdict HandOverMessage::end()
{
    if (verdict == Verdict::INCOMPLETE) {
        verdict = Verdict::REFUSED;
    }
    return verdict;
}
