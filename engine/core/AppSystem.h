#pragma once

namespace engine {

class App;

// A service that hangs off one App and takes part in its frame (network session, physics
// world, renderer). Systems run in the order they were added.
class AppSystem {
public:
    virtual ~AppSystem() = default;
    virtual void BeginFrame() {}                 // network pump: deliver what arrived
    virtual void AfterFixedStep(double /*stepSeconds*/) {}  // physics step and trigger callbacks
    virtual void AfterUpdate() {}                // after the updates and routines: animation
    virtual void EndFrame() {}                   // after LateUpdate: stream writes
    virtual void Render() {}                     // windowed clients only
    virtual void BeforeSceneLoad() {}            // the previous scene's objects are about to go
};

}  // namespace engine
