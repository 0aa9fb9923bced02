// The character classes the terminal is written in. The PC's glyphs need a UTF-8 locale; a
// UTF-8 locale that the environment names but the system lacks (LANG=en_US.UTF-8 where only
// C.UTF-8 is installed, as in many containers) still means a UTF-8 terminal, so the
// system's own C.UTF-8 stands in for it.
#ifndef KRONDAL_PLATFORM_TERMINAL_TERMINAL_LOCALE_H_
#define KRONDAL_PLATFORM_TERMINAL_TERMINAL_LOCALE_H_

// The locale that the environment names for the character classes: LC_ALL, else LC_CTYPE,
// else LANG (the first that is set and not empty), or "" when none is.
const char* ctype_locale_named();

// True when a locale name names the UTF-8 codeset ("en_US.UTF-8", "de_DE.utf8",
// "C.UTF-8@euro"): its codeset part, after the '.', is UTF-8 in any case, with or without
// the hyphen.
bool names_utf8(const char* locale_name);

// Sets LC_CTYPE from the environment, or to C.UTF-8 when the environment names a UTF-8
// locale the system does not have. True when the character classes are then UTF-8.
bool use_terminal_ctype();

#endif  // KRONDAL_PLATFORM_TERMINAL_TERMINAL_LOCALE_H_
