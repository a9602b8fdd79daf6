// The player's message table: the texts of the player's error ids (2000
// and up) in each language the player has, and the language table. The
// ids whose texts the player knows are listed in ascending order; an id
// not listed has no text here and reads as "Error #" and the id.
#pragma once

#include <cstdint>

namespace PlayerScript {

// The language row of `languageCode` ("en"), or -1.
int32_t playerMessageLanguage(const char* languageCode);
// The text of `id` in language row `language`; null when the table has
// none.
const char* playerMessageText(int32_t language, int32_t id);

}  // namespace PlayerScript
