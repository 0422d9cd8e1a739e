#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

// The words a second start of Nalvu and the one that runs exchange: the new
// one sends REQUEST, the running one shows its settings and sends ANSWER;
// or `nalvu --quit` sends QUIT_REQUEST, the running one answers QUIT_ANSWER
// and ends as "Sulje Nalvu" ends it. Each is one line. The bytes may arrive in pieces; whatever is not exactly
// the expected line is refused, and a line is never awaited beyond a few
// bytes.
class HandOverMessage {
public:
    static const char* const REQUEST;
    static const char* const ANSWER;
    static const char* const QUIT_REQUEST;
    static const char* const QUIT_ANSWER;
    // Longer than any message: more without a line break is refused.
    static constexpr size_t MAX_LENGTH = 64;

    enum class Verdict {
        INCOMPLETE,
        ACCEPTED,
        REFUSED
    };

    // Awaits one of the lines `expected` (REQUEST and QUIT_REQUEST, or one
    // answer); `received` tells which came.
    HandOverMessage(std::initializer_list<const char*> expected) : expected(expected.begin(), expected.end()) { }
    explicit HandOverMessage(const char* expected) : HandOverMessage({expected}) { }

    // Adds bytes as they arrive; the verdict holds from the first complete
    // line (or the first refusal) on, whatever follows.
    Verdict add(const char* bytes, size_t length);
    // The sender closed: a line still incomplete is refused.
    Verdict end();

    std::vector<std::string> expected;
    std::string received;
    Verdict verdict = Verdict::INCOMPLETE;
};
