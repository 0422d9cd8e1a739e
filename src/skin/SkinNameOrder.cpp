#include "skin/SkinNameOrder.h"

#include <algorithm>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares the digit runs starting at a[i] and b[j] by their value and moves
// both past them; 0 when the numbers are equal.
int compareNumbers(const std::string& a, size_t& i, const std::string& b, size_t& j)
{
    while (i < a.size() && a[i] == '0') {
        ++i;
    }
    while (j < b.size() && b[j] == '0') {
        ++j;
    }
    const size_t startA = i;
    const size_t startB = j;
    while (i < a.size() && isDigit(a[i])) {
        ++i;
    }
    while (j < b.size() && isDigit(b[j])) {
        ++j;
    }
    // Without leading zeros, the longer number is the larger one.
    const size_t lengthA = i - startA;
    const size_t lengthB = j - startB;
    if (lengthA != lengthB) {
        return lengthA < lengthB ? -1 : 1;
    }
    const int digits = a.compare(startA, lengthA, b, startB, lengthB);
    return digits < 0 ? -1 : (digits > 0 ? 1 : 0);
}

} // namespace

bool skinNameLess(const std::string& a, const std::string& b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const int order = compareNumbers(a, i, b, j);
            if (order != 0) {
                return order < 0;
            }
            continue;
        }
        const unsigned char ca = static_cast<unsigned char>(lowerAscii(a[i]));
        const unsigned char cb = static_cast<unsigned char>(lowerAscii(b[j]));
        if (ca != cb) {
            return ca < cb;
        }
        ++i;
        ++j;
    }
    if ((i < a.size()) != (j < b.size())) {
        return j < b.size(); // the one that ended first comes first
    }
    return a < b;
}

void sortSkinNames(std::vector<std::string>& names, size_t first)
{
    if (first >= names.size()) {
        return;
    }
    std::sort(names.begin() + static_cast<std::ptrdiff_t>(first), names.end(), skinNameLess);
}
