#pragma once
#include "render/UnitMeshes.h"

namespace render {

// A mesh uploaded to the GPU: positions at attribute 0, normals at 1. Needs a current GL
// context for its whole life.
class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void Upload(const MeshData& mesh);
    void Draw() const;

private:
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    int indexCount_ = 0;
};

}  // namespace render
