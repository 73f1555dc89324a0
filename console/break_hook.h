#pragma once

namespace bombsight {

// The handler of the break key, called with the context it was installed with (the run): a result
// other than 0 lets the run go on where it stopped; 0 ends the run at once, as the player's quit.
using BreakHandler = int (*)(void* context);

// Makes the break key (Ctrl-C) call `handler` with `context` from now on instead of ending the
// program, as LLVM's AddSignalHandler(fn, cookie) does. The key only raises a flag; the handler
// runs on the run's own thread at the next take_pending_break().
void install_break_hook(BreakHandler handler, void* context);

// No handler from now on: what it reached is going. The key stays caught, and only raises its
// flag, which nothing takes.
void remove_break_hook();

// Whether the break key was pressed since the handler last ran, the handler installed.
bool break_key_pending();

// Runs the handler if the break key was pressed since the handler last ran, and throws
// RunStopped (RunEnd::player_quit) if it answers 0. Does nothing inside the handler itself, whose
// own writes come here: a break pressed while the handler waits for its answer is dropped.
void take_pending_break();

}  // namespace bombsight
