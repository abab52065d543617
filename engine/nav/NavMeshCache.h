#pragma once
#include <filesystem>
#include <string>

#include "engine/nav/NavMesh.h"

namespace engine {

// Navigation meshes saved per map in a folder, keyed by the geometry and settings they
// came from: a map whose file changed gives other geometry and is rebuilt, and the new
// mesh replaces the old file. A damaged or unreadable file is reported and rebuilt.
class NavMeshCache {
public:
    explicit NavMeshCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    NavBuildResult LoadOrBuild(const std::string& name, const NavGeometry& geometry,
                               const NavMeshSettings& settings);
    std::filesystem::path PathFor(const std::string& name) const;
    // An empty folder keeps meshes in memory only.
    static void ClearMemory();

private:
    std::filesystem::path folder_;
};

}  // namespace engine
