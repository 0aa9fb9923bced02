#include "app/screens/title_screen.h"

#include "app/screens/presentation.h"

namespace {

// Every line stands centred in the window.
constexpr ScreenLine kTitleLines[] = {
    {1, "TIRVEK SETUP PROGRAM"},
    {3, "VERSION " KRONDAL_VERSION},  // the project's version, given by the build
    {5, "Copyright (C) 1989"},
    {6, "Tirvek Software Associates"},
    {8, "All Rights Reserved"},
    {10, "This program may be copied"},
    {11, "for backup purposes only,"},
    {12, "by its licensed user."},
    {14, "For use with WordPerfect 5.0"},
};

constexpr TitleScreen kTitle = {.lines = kTitleLines,
                                .rows = 16,
                                .columns = 32,
                                .at = {4, 24},
                                .ticks = 53};  // about 2.9 seconds

}  // namespace

void show_title_screen() { presentation().show_title(kTitle); }
