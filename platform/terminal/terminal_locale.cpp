/*
 * The environment's locale is tried first, its name is parsed only if the system refuses it, and
 * the result comes from the codeset then in force, not from the name.
 */
#include "platform/terminal/terminal_locale.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kStandInLocale = "C.UTF-8";
constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};

bool codeset_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace

const char* ctype_locale_named() {
  for (const char* variable : kLocaleVariables) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "";
}

bool names_utf8(const char* locale_name) {
  if (locale_name == nullptr) return false;
  const char* dot = std::strchr(locale_name, '.');
  if (dot == nullptr) return false;
  // The codeset runs from the dot to the modifier (@...) or the end, letters and digits
  // only: "UTF-8", "utf8", "Utf-8" all name it.
  char codeset[8] = {};
  size_t length = 0;
  for (const char* p = dot + 1; *p != '\0' && *p != '@'; ++p) {
    if (*p == '-') continue;
    // The last byte stays zero as the terminator. An eighth character other than a hyphen already
    // rules out "utf8": "ISO-8859-1" fails here at its final 1.
    if (length + 1 >= sizeof(codeset)) return false;
    codeset[length++] = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  }
  return std::strcmp(codeset, "utf8") == 0;
}

bool use_terminal_ctype() {
  if (std::setlocale(LC_CTYPE, "") == nullptr && names_utf8(ctype_locale_named())) {
    std::setlocale(LC_CTYPE, kStandInLocale);
  }
  return codeset_is_utf8();
}
