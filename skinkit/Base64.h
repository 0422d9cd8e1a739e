#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Decodes base64 text (RFC 4648, the standard alphabet) as pets carry their
// pictures and sounds. White space anywhere is skipped, "=" may end the
// text; any other byte, or a length that leaves a stray character, makes
// the text undecodable: false, with `out` left empty.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out);
