#pragma once

namespace engine {

// Whether a ray cast or overlap query reports trigger volumes.
enum class QueryTriggerInteraction { Ignore, Collide };

}  // namespace engine
