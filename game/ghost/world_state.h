#pragma once
// The state one game world keeps outside its engine (whose objects, parts, settings and ad
// service are its own): the run state and hero flags the game keeps at class level, the style
// number, the kind of run, the remote-document record, the front end's hooks the game calls,
// and the program-wide services a world talks to (the current engine, the local clock, the
// links). The game was made for one world per program; a second world simulated beside it
// (a ghost, a verification) gets exactly the state it would have alone by having a bank of
// its own that is exchanged with the program's around each of its steps:
//
//   WorldState ghost;                   // a world of its own, as a program starts
//   { EnteredWorld in(ghost); ...build the ghost's engine, run one frame... }
//
// The game runs on one thread, and worlds take turns only between whole frames, so nothing
// of one world runs while the other's state is in place. Exchanging is cheap (a few dozen
// values; the containers and functions are swapped, not copied).
//
// Every class-level value the game or the engine changes during play belongs here; the
// world-state test compares this list with the sources, so a new one is not forgotten.
#include <memory>
#include <string_view>
#include <vector>

namespace game {

class WorldState {
public:
    // The state of a world no frame has run in yet.
    WorldState();
    ~WorldState();
    WorldState(const WorldState&) = delete;
    WorldState& operator=(const WorldState&) = delete;

    // Exchanges the bank's values with the program's: once to enter the world, once again
    // to leave it.
    void exchange();

    // The class-level values the bank holds, by their names in the code ("GameManager::Score",
    // "eng::Engine::current", ...).
    static std::vector<std::string_view> names();

private:
    struct Values;
    std::unique_ptr<Values> values_;
};

// While it lives, the world's state is the program's.
class EnteredWorld {
public:
    explicit EnteredWorld(WorldState& world) : world_(world) { world_.exchange(); }
    ~EnteredWorld() { world_.exchange(); }
    EnteredWorld(const EnteredWorld&) = delete;
    EnteredWorld& operator=(const EnteredWorld&) = delete;

private:
    WorldState& world_;
};

}  // namespace game
