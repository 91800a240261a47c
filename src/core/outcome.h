#pragma once
// What a flow did, as a value: the front ends choose their exit status, their
// window updates and the clean-up from it, never from the words of a message.

namespace core {

enum class Outcome {
    Done,             // the flow did all it set out to do
    Refused,          // a check stopped it before anything changed
    Failed,           // a file could not be written, removed or given back
    GameNotStarted,   // RUN's files are written but the game did not start
    NeverStarted,     // Generate Results: the run's game never started; nothing measured
    NothingToCompile, // Generate Results: no run waits in the game's folder
    CutShort,         // the game stopped before all its dumps were written
    Damaged,          // a dump, the dump list or the run record could not be read
};

// Of two things a flow did, the one a script must hear about: a refusal (nothing
// changed) before a failure (the player's files need a look), before what the
// results lack.
constexpr int weight(Outcome o) {
    switch (o) {
    case Outcome::Refused: return 7;
    case Outcome::GameNotStarted: return 6;
    case Outcome::Failed: return 5;
    case Outcome::NothingToCompile: return 4;
    case Outcome::NeverStarted: return 3;
    case Outcome::Damaged: return 2;
    case Outcome::CutShort: return 1;
    case Outcome::Done: return 0;
    }
    return 0;
}

constexpr Outcome worse(Outcome a, Outcome b) { return weight(b) > weight(a) ? b : a; }

// Raises o to what happened, when that weighs more.
constexpr void raise(Outcome& o, Outcome happened) { o = worse(o, happened); }

} // namespace core
