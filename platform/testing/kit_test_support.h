// Test help for the kit: a fresh machine and kit behind a scripted backend for every test,
// the screen read back as text, and rows written as pictures with the box-drawing glyphs.
#ifndef KRONDAL_PLATFORM_TESTING_KIT_TEST_SUPPORT_H_
#define KRONDAL_PLATFORM_TESTING_KIT_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/kit.h"
#include "platform/pc.h"
#include "platform/testing/scripted_backend.h"

// The picture as bytes of the PC character set: the double-line glyphs ╔ ╗ ╚ ╝ ═ ║ become
// their bytes, every other character stays as it is.
std::string cp437(const std::string& picture);

// Characters of page 0, row `row`, from `column`, `length` cells.
std::string screen_text(int row, int column, int length);
uint8_t screen_attribute(int row, int column);

// Fills page 0 with a pattern of letters, so that what a window covered can be checked.
void fill_screen_with_pattern();

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override { pc_reset(&backend); }
  void TearDown() override { pc_reset(nullptr); }

  ScriptedBackend backend;
};

#endif  // KRONDAL_PLATFORM_TESTING_KIT_TEST_SUPPORT_H_
