// The signals that end the program from outside (SIGINT, SIGTERM, SIGHUP) while the
// terminal is in full-screen mode. Their handlers only note the signal; the backend looks
// at the note where it is safe to give the terminal back (outside the handler) and ends
// the program there. The note is the one piece of process-wide state here, because a
// signal handler can reach nothing else.
#ifndef KRONDAL_PLATFORM_TERMINAL_SIGNALS_H_
#define KRONDAL_PLATFORM_TERMINAL_SIGNALS_H_

// Installs the noting handlers (without SA_RESTART, so a blocked read or poll returns) and
// keeps the handlers that were there. Calling it while installed does nothing.
void install_end_signal_handlers();
// Puts the kept handlers back. Calling it while not installed does nothing.
void restore_end_signal_handlers();
// The signal noted first since the handlers were installed, or 0.
int pending_end_signal();

#endif  // KRONDAL_PLATFORM_TERMINAL_SIGNALS_H_
