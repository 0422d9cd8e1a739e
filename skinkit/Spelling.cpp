/*
 * Suggests a known name for a mistyped one: closestName drops candidates by length, then keeps the
 * one with the smallest editDistance. Words are compared byte by byte, and only A to Z are folded
 * to lower case.
 */
#include "Spelling.h"

#include <algorithm>

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

int editDistance(const std::string& a, const std::string& b)
{
    // Optimal string alignment: three rows of the table suffice.
    const size_t n = b.size();
    std::vector<int> before(n + 1), previous(n + 1), current(n + 1);
    for (size_t j = 0; j <= n; ++j) {
        previous[j] = static_cast<int>(j);
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (size_t j = 1; j <= n; ++j) {
            const int change = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
            // "form" and "from" differ by one swap, which counts 1 here where two changes would
            // count 2.
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1])) {
                current[j] = std::min(current[j], before[j - 2] + 1);
            }
        }
        // `previous` becomes the row just finished, and the oldest row is reused as scratch.
        before.swap(previous);
        previous.swap(current);
    }
    return previous[n];
}

std::string closestName(const std::string& word, const std::vector<std::string>& candidates)
{
    // This test minds letter case, so "walk" still gets "Walk" suggested, at distance 0.
    if (std::find(candidates.begin(), candidates.end(), word) != candidates.end()) {
        return std::string();
    }
    const int allowed = word.size() <= 4 ? 1 : 2;
    std::string best;
    // One above the limit, so the strict comparison below admits `allowed` itself; on a tie the
    // earlier candidate stays.
    int bestDistance = allowed + 1;
    for (const std::string& candidate : candidates) {
        // Far longer or shorter words cannot be close.
        const size_t longer = std::max(word.size(), candidate.size());
        const size_t shorter = std::min(word.size(), candidate.size());
        if (longer - shorter > static_cast<size_t>(allowed)) {
            continue;
        }
        const int distance = editDistance(word, candidate);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}
