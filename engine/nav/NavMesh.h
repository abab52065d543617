#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavStatus.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

struct NavGeometry;

// How the walkable surface is found: the walker's size and what it can climb, and the
// voxel grid the geometry is sampled on. Lengths in metres, angles in degrees.
struct NavMeshSettings {
    float cellSize = 0.3f;      // horizontal voxel size
    float cellHeight = 0.2f;    // vertical voxel size
    float agentRadius = 0.4f;   // walls are kept this far away
    float agentHeight = 1.8f;   // headroom needed
    float agentMaxClimb = 0.5f; // tallest ledge walked up
    float agentMaxSlope = 45;   // steepest ground walked on
    int tileSizeCells = 64;     // the mesh is built in square tiles of this many cells
    float regionMinSize = 8;    // islands smaller than this (cells², side) are dropped
    float regionMergeSize = 20;
    float edgeMaxLength = 12;
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6;  // in cells
    float detailSampleMaxError = 1;  // in cell heights

    bool Validate(std::string& error) const;
    uint64_t Hash() const;
};

// The corners of a path, start first and end last, with how the search went.
struct NavPath {
    NavStatus status = NavStatus::NoMesh;
    std::vector<glm::vec3> corners;
    float Length() const;
};

class NavMesh;

struct NavBuildResult {
    std::unique_ptr<NavMesh> mesh;  // null when the build failed
    std::string error;              // why it failed
    double buildSeconds = 0;
    bool fromCache = false;
    std::string cacheWarning;       // the cache file could not be used (and why); rebuilt
};

// A Detour navigation mesh and its query object. Built from a triangle soup, or read back
// from the bytes ToBytes wrote. Queries search within `searchExtents` (half sizes) of the
// points they are given.
class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    static NavBuildResult Build(const NavGeometry& geometry, const NavMeshSettings& settings);
    // Null, with the reason, for bytes that are truncated, damaged or of another format.
    static std::unique_ptr<NavMesh> FromBytes(const std::vector<uint8_t>& bytes, std::string& error);
    std::vector<uint8_t> ToBytes() const;

    NavStatus FindPath(glm::vec3 start, glm::vec3 goal, NavPath& out) const;
    // The nearest walkable point to p within searchExtents.
    NavStatus NearestPoint(glm::vec3 p, glm::vec3& out) const;
    // The same, with the polygon it lies on, through another query object (the crowd's).
    static bool NearestOnMesh(const dtNavMeshQuery& query, glm::vec3 p, glm::vec3 extents,
                              unsigned int& polygon, glm::vec3& out);

    glm::vec3 searchExtents{2, 4, 2};
    int tileCount() const { return tileCount_; }
    int polygonCount() const;
    const NavMeshSettings& settings() const { return settings_; }

    dtNavMesh& detour() const { return *mesh_; }  // for the crowd

private:
    NavMesh();
    bool Init(int tilesX, int tilesZ, glm::vec3 origin, float tileWidth, std::string& error);
    bool AddTile(std::vector<uint8_t> data, std::string& error);

    NavMeshSettings settings_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    int tileCount_ = 0;
    int tilesX_ = 0, tilesZ_ = 0;
    glm::vec3 origin_{0};
    float tileWidth_ = 0;
    std::vector<std::vector<uint8_t>> tileData_;  // copies for ToBytes
};

}  // namespace engine
