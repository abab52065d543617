#pragma once
#include <memory>
#include <vector>

#include "engine/core/AppSystem.h"

class dtCrowd;

namespace engine {

class App;
class NavMesh;
class NavMeshAgent;

// One App's navigation: the mesh of the loaded map and the crowd that steers every enabled
// NavMeshAgent on it, one crowd update after each physics step, so a pack walks round its
// own members as well as round walls. Loading another scene drops the mesh; agents enabled
// without a mesh wait for one.
class NavWorld : public AppSystem {
public:
    static constexpr int kMaxAgents = 256;
    static constexpr float kMaxAgentRadius = 1.5f;  // larger agents are steered as this size

    explicit NavWorld(App& app);
    ~NavWorld() override;
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    static NavWorld* Get();  // the current App's, or null

    // Replaces the mesh (null removes it); enabled agents move over to the new one.
    void SetMesh(std::shared_ptr<const NavMesh> mesh);
    const NavMesh* mesh() const { return mesh_.get(); }

    // Steers every agent by `seconds` and writes their positions to their transforms.
    void Step(float seconds);
    void AfterFixedStep(double stepSeconds) override { Step(float(stepSeconds)); }
    void BeforeSceneLoad() override { SetMesh(nullptr); }

    // For NavMeshAgent.
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    dtCrowd* crowd() const { return crowd_; }
    int agentCount() const { return int(agents_.size()); }

private:
    App& app_;
    std::shared_ptr<const NavMesh> mesh_;
    dtCrowd* crowd_ = nullptr;
    std::vector<NavMeshAgent*> agents_;  // enabled ones; each leaves when disabled
};

}  // namespace engine
