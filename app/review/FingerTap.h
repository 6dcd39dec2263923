#pragma once
// A scripted finger's tap on a named button, as a player's finger would
// make it: only a button that is shown, accepts taps and is not covered at
// its centre by something else (a popup, a loading box).

namespace verbora::engine {
class Engine;
}

namespace verbora::review {

// Taps the button node called `name` at its centre and returns true, or
// does nothing and returns false when a player could not tap it now.
bool tapIfReachable(engine::Engine& engine, const char* name);

}  // namespace verbora::review
