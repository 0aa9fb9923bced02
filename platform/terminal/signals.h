// What the signals do while the terminal is in full-screen mode.
//
//  1. The end signals (kEndSignals: interrupt, termination, hang-up, quit, broken pipe, the
//     file-size and CPU limits, the alarms and profiling timers, the two user signals) and
//     the stop from the keyboard (SIGTSTP) are only noted by their handlers; the backend
//     looks at the notes where it is safe to give the terminal back (outside the handler)
//     and ends the program, or suspends it, there.
//  2. The crash signals (kCrashSignals: SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) cannot
//     wait for that. Their handler writes the reset bytes prepared with set_crash_reset to
//     the terminal and puts the terminal's saved line modes back, with async-signal-safe
//     calls only; then the handler that was there before takes the signal over (at its
//     default, the program dies of the same signal).
//  3. A continue (SIGCONT) is noted too: a program stopped and continued from outside finds
//     the terminal as the shell left it and must take it back.
//  4. The window-size signal (SIGWINCH) stays curses' own: its handler keeps the new size
//     for the next read of the keyboard. watch_resizes() puts a handler in front of it that
//     notes the signal first and passes it on, so that curses is asked about a resize only
//     when there is one to find.
//  5. The notes, the reset bytes and the kept handlers are the one process-wide state here,
//     because a signal handler can reach nothing else.
#ifndef KRONDAL_PLATFORM_TERMINAL_SIGNALS_H_
#define KRONDAL_PLATFORM_TERMINAL_SIGNALS_H_

#include <signal.h>
#include <termios.h>

#include <cstddef>

inline constexpr int kEndSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGXFSZ,
                                      SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};
inline constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The most bytes set_crash_reset keeps.
constexpr size_t kCrashResetCapacity = 256;

// Installs the handlers of every signal above (without SA_RESTART, so that a blocked read
// or poll returns with EINTR) and keeps the handlers that were there. Calling it while
// installed does nothing.
void install_signal_handlers();
// Puts the kept handlers back. Calling it while not installed does nothing.
void restore_signal_handlers();

// The end signal noted first since the handlers were first installed, or 0. A noted end
// signal stays noted.
int pending_end_signal();
// True once for each stop from the keyboard noted since the last call.
bool take_stop_request();
// True once for each continue noted since the last call.
bool take_continue_notice();

// The signals noted here (the end signals, the stop, the continue and, once watched, the
// window-size signal), for a wait that blocks them until it starts: sigprocmask with them
// blocked, signal_noted(), then ppoll with the mask found before, so that a signal that
// comes between the look and the wait still ends the wait.
sigset_t noted_signals();
// True while any note is there to take (nothing is taken).
bool signal_noted();

// Once curses has started: notes each window-size signal, then passes it on to the handler
// that was there (convention 4). Calling it again does nothing; it stays in place.
void watch_resizes();
// True once for each window-size signal noted since the last call; always true before
// watch_resizes(), as nothing is known then.
bool take_resize_notice();

// Sends signal_number to the terminal's foreground process group (standard input's), as the
// terminal driver does for its interrupt and stop characters; to this process alone when
// there is none.
void signal_foreground(int signal_number);

// Stops the process as the stop from the keyboard does by default and returns once it has
// been continued; the stop handler is back in place afterwards. The terminal must have
// been given back before.
void stop_process();

// What a crash signal's handler does to the terminal: writes `length` bytes (cut to
// kCrashResetCapacity) to `output_fd` and sets the line modes `modes` on `modes_fd`.
void set_crash_reset(int output_fd, const char* bytes, size_t length, int modes_fd,
                     const struct termios& modes);
// Forgets the crash reset: a crash signal then only passes on to the kept handler.
void clear_crash_reset();

#endif  // KRONDAL_PLATFORM_TERMINAL_SIGNALS_H_
