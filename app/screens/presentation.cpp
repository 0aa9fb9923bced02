/*
 * Keeps one pointer to the chosen presentation; while it is null, presentation() falls back on the
 * static full_screens.
 */
#include "app/screens/presentation.h"

#include "app/screens/full_screens.h"

namespace {

FullScreens full_screens;
Presentation* chosen_presentation = nullptr;

}  // namespace

Presentation& presentation() {
  return chosen_presentation != nullptr ? *chosen_presentation : full_screens;
}

void use_presentation(Presentation* chosen) { chosen_presentation = chosen; }
