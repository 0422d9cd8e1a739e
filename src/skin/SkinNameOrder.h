#pragma once

#include <string>
#include <vector>

// The order in which skin names are shown: letters without regard to case
// (ASCII letters; other bytes as they are), and runs of digits by their
// number, so "Koira279" comes before "Koira0401" and "koira10" after
// "Koira9". Names that differ only in case or in leading zeros still have a
// fixed order, byte for byte.
bool skinNameLess(const std::string& a, const std::string& b);

// Sorts `names` from `first` on (the names before it keep their places).
void sortSkinNames(std::vector<std::string>& names, size_t first = 0);
