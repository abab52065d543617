#pragma once
#include <cstdint>

namespace net {

// Network view ids, a rule of the wire: ids 1..999 are scene views, part of every client's
// map scene; actor N gives its spawns ids N*1000+1 .. N*1000+999, so two clients never pick
// the same id and the server can tell whose range an id is in.
inline constexpr int32_t kViewIdsPerActor = 1000;

}  // namespace net
