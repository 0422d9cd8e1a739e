#pragma once

#include <cstddef>
#include <string>

// The words a second start of Nalvu and the one that runs exchange: the new
// one sends REQUEST, the running one shows its settings and sends ANSWER.
// Each is one line. The bytes may arrive in pieces; whatever is not exactly
// the expected line is refused, and a line is never awaited beyond a few
// bytes.
class HandOverMessage {
public:
    static const char* const REQUEST;
    static const char* const ANSWER;
    // Longer than any message: more without a line break is refused.
    static constexpr size_t MAX_LENGTH = 64;

    enum class Verdict {
        INCOMPLETE,
        ACCEPTED,
        REFUSED
    };

    // Awaits `expected` (REQUEST or ANSWER).
    explicit HandOverMessage(const char* expected) : expected(expected) { }

    // Adds bytes as they arrive; the verdict holds from the first complete
    // line (or the first refusal) on, whatever follows.
    Verdict add(const char* bytes, size_t length);
    // The sender closed: a line still incomplete is refused.
    Verdict end();

    std::string expected;
    std::string received;
    Verdict verdict = Verdict::INCOMPLETE;
};
