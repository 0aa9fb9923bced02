/*
 * Input arrives by two paths, a direct read of standard input and curses' wgetch, while replies
 * leave through stdout and are flushed on each send. Failed reads and lookups are turned into the
 * interfaces' own answers: zero bytes, kNothingWaiting, kNoCharacter or null.
 */
#include "platform/terminal/keyboard_sources.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include "platform/terminal/signals.h"

namespace {

constexpr int64_t kMillisecondsPerSecond = 1000;
constexpr int64_t kNanosecondsPerMillisecond = 1000000;
constexpr int kLargestByte = 0xFF;

char32_t locale_character(uint8_t byte) {
  // btowc gives WEOF for a byte that is no whole character by itself in the current locale.
  const wint_t wide = btowc(byte);
  return wide == WEOF ? kNoCharacter : static_cast<char32_t>(wide);
}

}  // namespace

size_t CursesKeyboardSources::read_waiting(uint8_t* bytes, size_t size) {
  const ssize_t count = read(STDIN_FILENO, bytes, size);
  // A failed read returns -1, which the cast alone would turn into a huge count.
  return count > 0 ? static_cast<size_t>(count) : 0;
}

int CursesKeyboardSources::next_byte() {
  // Curses decodes nothing here (its keypad flag is off): what it gives is a byte, the
  // resize, or nothing.
  for (;;) {
    const int code = wgetch(stdscr);
    if (code == ERR) return kNothingWaiting;
    if (code == KEY_RESIZE) return kResized;
    // Any other code above 0xFF is dropped and the loop asks again.
    if (code >= 0 && code <= kLargestByte) return code;
  }
}

bool CursesKeyboardSources::resize_signalled() { return take_resize_notice(); }

int64_t CursesKeyboardSources::now_ms() {
  struct timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Widened before multiplying, so the product is 64-bit; 2 s and 345678901 ns give 2345.
  return static_cast<int64_t>(now.tv_sec) * kMillisecondsPerSecond +
         now.tv_nsec / kNanosecondsPerMillisecond;
}

const char* CursesKeyboardSources::capability(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr returns -1 as a pointer when the name is no string capability, and null when it is
  // absent.
  return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

const char* CursesKeyboardSources::environment(const char* name) { return std::getenv(name); }

NarrowCharacter CursesKeyboardSources::narrow_characters() { return locale_character; }

void CursesKeyboardSources::send(const char* bytes) {
  // Through standard output's buffer, not curses' own: out at once.
  std::fputs(bytes, stdout);
  std::fflush(stdout);
}

void CursesKeyboardSources::send_capability(const char* value) {
  putp(value);  // through standard output's buffer too
  std::fflush(stdout);
}

void CursesKeyboardSources::ring() { ::beep(); }

void CursesKeyboardSources::signal(int signal_number) { signal_foreground(signal_number); }
