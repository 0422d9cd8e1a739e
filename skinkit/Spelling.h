#pragma once

#include <string>
#include <vector>

// For "did you mean ...?": the candidate closest to `word`, by edits (a
// letter added, dropped, changed, or two neighbours swapped; letter case
// ignored), when it is close enough to be a slip of the keyboard: one edit
// for words of up to four letters, two for longer ones. Empty when none is,
// or when `word` is itself a candidate.
std::string closestName(const std::string& word, const std::vector<std::string>& candidates);

// The number of such edits between two words, letter case ignored.
int editDistance(const std::string& a, const std::string& b);
