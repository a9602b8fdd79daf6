// The user's preferred languages as locale tags separated by ";"
// ("en-US;zh-Hant-TW"), from the user defaults' "AppleLanguages"; "en" when
// there are none. Made on first use and kept until the runtime host ends.
#pragma once

#include <string>

std::string getPreferredLanguages();
// Forgets the kept text: the next call reads the user defaults again. The
// runtime host's teardown calls it.
void forgetPreferredLanguages();
