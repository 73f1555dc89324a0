#pragma once

// How the break hook meets the platform's own means of telling a program that the break key was
// pressed: break_hook_posix.cpp and break_hook_windows.cpp.
namespace bombsight {

// Called by the platform each time the break key is pressed, from a signal handler or from a
// thread of the system's: it only raises the flag that take_pending_break() looks at.
void note_break_key();

// From now on, the break key calls note_break_key() instead of ending the program.
void catch_break_key();

// How many times note_break_key() has been called: a reader can tell from it whether the break key
// was pressed while it waited.
unsigned break_key_presses();

}  // namespace bombsight
