#pragma once
#include <string_view>

namespace engine {

// What a navigation query came to. Only Ok means the answer reaches what was asked for;
// Unreachable still carries the best partial answer (a path to the nearest reachable point).
enum class NavStatus {
    Ok,
    Unreachable,   // no walkable connection to the goal; the path ends as near as it gets
    StartOffMesh,  // nothing walkable within the search box round the start
    GoalOffMesh,   // nothing walkable within the search box round the goal
    NoMesh,        // no navigation mesh is loaded
    InvalidInput,  // a coordinate is not finite
    Failed,        // the search ran out of nodes or the mesh data is inconsistent
};

constexpr std::string_view ToString(NavStatus s) {
    switch (s) {
        case NavStatus::Ok: return "ok";
        case NavStatus::Unreachable: return "unreachable";
        case NavStatus::StartOffMesh: return "start off mesh";
        case NavStatus::GoalOffMesh: return "goal off mesh";
        case NavStatus::NoMesh: return "no mesh";
        case NavStatus::InvalidInput: return "invalid input";
        case NavStatus::Failed: return "failed";
    }
    return "?";
}

}  // namespace engine
