// Test help: screen rows written as pictures with the box-drawing glyphs themselves.
#ifndef KRONDAL_PLATFORM_TEST_PICTURES_H_
#define KRONDAL_PLATFORM_TEST_PICTURES_H_

#include <string>

// The picture as bytes of the PC character set: the double-line glyphs ╔ ╗ ╚ ╝ ═ ║ become
// their bytes, every other character stays as it is.
std::string cp437(const std::string& picture);

#endif  // KRONDAL_PLATFORM_TEST_PICTURES_H_
