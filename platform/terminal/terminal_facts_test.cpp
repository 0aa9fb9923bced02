// The plain-words refusals and the locale names, without a terminal.
#include "platform/terminal/terminal_facts.h"

#include <gtest/gtest.h>

#include "platform/terminal/terminal_locale.h"

namespace {

// Table-driven checks feed hand-built facts to refusal_reason and plain locale names to
// names_utf8, so the results don't depend on where the tests run. The refusal cases start from
// this barely sufficient terminal and alter it, which ties each expected message to its
// alteration. Colours and the mouse key keep their defaults of 0 and false, so the unchanged case
// also shows that neither is required.
TerminalFacts usable_facts() {
  TerminalFacts facts;
  facts.input_is_terminal = true;
  facts.output_is_terminal = true;
  facts.type_known = true;
  facts.addressable = true;
  facts.width = 80;
  facts.height = 25;
  facts.type = "xterm";
  return facts;
}

// The "output" case also sets the height to 0 yet expects the message about standard output: a
// missing terminal is reported ahead of a bad size.
TEST(TerminalFactsTest, EachCauseOfARefusalIsSaidInOneLine) {
  const struct {
    const char* what;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*change)(TerminalFacts&);
    const char* reason;
  } kCases[] = {
      {"usable", [](TerminalFacts&) {}, ""},
      {"larger", [](TerminalFacts& f) { f.width = 132, f.height = 50; }, ""},
      {"one row short", [](TerminalFacts& f) { f.height = 24; },
       "The terminal is 80x24; KRONDAL needs at least 80x25"},
      {"narrow", [](TerminalFacts& f) { f.width = 79, f.height = 40; },
       "The terminal is 79x40; KRONDAL needs at least 80x25"},
      {"no cursor addressing", [](TerminalFacts& f) { f.addressable = false, f.type = "dumb"; },
       "The terminal type TERM=dumb cannot place the cursor; KRONDAL needs one that can"},
      {"unknown type", [](TerminalFacts& f) { f.type_known = false, f.type = "foo"; },
       "The terminal type TERM=foo is unknown; KRONDAL needs one that can place the cursor"},
      {"no type", [](TerminalFacts& f) { f.type_known = false, f.type = ""; },
       "TERM is not set; KRONDAL needs a terminal type that can place the cursor"},
      {"input", [](TerminalFacts& f) { f.input_is_terminal = false; },
       "KRONDAL needs a terminal, but standard input is not a terminal"},
      {"output", [](TerminalFacts& f) { f.output_is_terminal = false, f.height = 0; },
       "KRONDAL needs a terminal, but standard output is not a terminal"},
      {"neither", [](TerminalFacts& f) { f.input_is_terminal = f.output_is_terminal = false; },
       "KRONDAL needs a terminal, but standard input and standard output are not a terminal"},
  };
  for (const auto& c : kCases) {
    // Built anew for each case, so one case's change can't leak into the next.
    TerminalFacts facts = usable_facts();
    c.change(facts);
    EXPECT_EQ(refusal_reason(facts), c.reason) << c.what;
  }
}

// The codeset follows the dot and stops at an @, so "UTF-8" alone fails, and it must match whole:
// "utf88" fails too.
TEST(TerminalLocaleTest, UTF8IsToldByTheCodesetWhateverItsSpelling) {
  const struct {
    const char* name;
    bool utf8;
  } kCases[] = {
      {"en_US.UTF-8", true},
      {"de_DE.utf8", true},
      {"C.UTF-8", true},
      {"sr_RS.UTF-8@latin", true},
      {"en_US.Utf8", true},
      {"C", false},
      {"POSIX", false},
      {"en_US", false},
      {"en_US.ISO-8859-1", false},
      {"UTF-8", false},
      {"en_US.UTF-16", false},
      {"", false},
      {"ja_JP.utf88", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(names_utf8(c.name), c.utf8) << c.name;
  // setlocale returns null on failure, so null must count as not UTF-8.
  EXPECT_FALSE(names_utf8(nullptr));
}

}  // namespace
