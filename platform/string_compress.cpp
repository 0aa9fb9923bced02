/*
 * Removes white space from a string in place as flag bits ask: 1 takes out all of it, 2 the
 * leading run and 4 the trailing run.
 */
#include <cstring>

#include "platform/kit.h"

namespace {

constexpr int16_t kCompressAll = 1;
constexpr int16_t kCompressLeading = 2;
constexpr int16_t kCompressTrailing = 4;

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

char* string_compress(char* text, int16_t flags) {
  if (text == nullptr) return text;
  size_t length = strlen(text);
  if ((flags & kCompressAll) != 0) {
    size_t kept = 0;
    for (size_t i = 0; i < length; ++i) {
      if (!is_white(text[i])) text[kept++] = text[i];
    }
    length = kept;
  }
  if ((flags & kCompressTrailing) != 0) {
    while (length > 0 && is_white(text[length - 1])) --length;
  }
  text[length] = '\0';
  if ((flags & kCompressLeading) != 0) {
    size_t skip = 0;
    while (skip < length && is_white(text[skip])) ++skip;
    // The ranges overlap, hence memmove; the + 1 takes the terminating zero along.
    memmove(text, text + skip, length - skip + 1);
  }
  return text;
}
