/*
 * Voxelises a triangle soup tile by tile with Recast, turns each tile's polygons into Detour data
 * and answers nearest-point and path queries on the resulting mesh. Build and FromBytes both go
 * through Init, which sizes the tile grid, and then AddTile, so built and loaded tiles pass the
 * same checks. Init has to succeed first, because AddTile reads the mesh's parameters. Detour
 * works directly inside the buffers kept in tileData_, so these must live as long as the mesh.
 * ToBytes writes settings, grid and tiles followed by a checksum, and FromBytes reads them back in
 * the same order.
 */
#include "engine/nav/NavMesh.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <type_traits>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include "engine/nav/NavGeometry.h"

namespace engine {

namespace {

static_assert(std::is_same_v<dtPolyRef, unsigned int>, "Recast is built with 32-bit polygon references");

constexpr uint32_t kFileMagic = 0x5641'4e41;  // "ANAV"
// Settings are stored as raw struct bytes, so a change to the layout of NavMeshSettings or to the
// write order in ToBytes needs a new number here; otherwise older data would be read into the
// wrong fields.
constexpr uint32_t kFileVersion = 1;
// Must not be zero: Detour's default query filter passes a polygon only if it shares a flag bit
// with the filter, so a polygon with flags 0 is never found.
constexpr unsigned short kWalkableFlag = 1;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
// A search that runs out of nodes still returns the best partial route, which FindPath reports as
// Unreachable.
constexpr int kMaxSearchNodes = 4096;
// 14 tile bits allow 16,384 tiles of 256 polygons each. Tile and polygon bits add up to 22, which
// leaves the 10 bits Detour demands for its salt.
constexpr int kMaxTileBits = 14;  // leaves 8 bits of polygons per tile in a 32-bit reference

// Passing an earlier result as h continues a hash over a further buffer, and empty input returns h
// unchanged. Stored checksums depend on both constants, so changing either makes existing data
// fail in FromBytes.
uint64_t Fnv1a(const uint8_t* data, size_t size, uint64_t h = 1469598103934665603ull) {
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

// Callers test this before searching, because NaN compares false with everything and would slip
// past the "greater than" rejection in FindNearest.
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Detour clamps the search box into each tile, so a point far above or below a tile still
// finds its polygons: only answers inside the box count.
bool FindNearest(const dtNavMeshQuery& query, glm::vec3 p, glm::vec3 extents, dtPolyRef& ref, float* nearest) {
    const dtQueryFilter filter;
    ref = 0;
    // Detour reports success with a zero reference when the box holds no polygon, and nearest can
    // then be unset, so the reference is tested before the coordinates are read.
    if (dtStatusFailed(query.findNearestPoly(&p.x, &extents.x, &filter, &ref, nearest)) || !ref) return false;
    // With extents of 2, 4, 2, a point 10 above a floor gets a hit whose y differs by 10; 10 > 4,
    // so it is rejected.
    for (int i = 0; i < 3; ++i)
        if (std::abs(nearest[i] - p[i]) > extents[i]) return false;
    return true;
}

// Rounds up to a multiple of four, as Detour pads each section of a tile: 5 becomes 8, and 8 stays
// 8.
int Align4(int x) { return (x + 3) & ~3; }

// Recast's own memory, released however a build step ends.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* poly = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    // An early return in BuildTile leaves the later pointers null, which the Recast free functions
    // accept.
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

// Builds one tile's Detour data; empty when the tile holds nothing walkable.
bool BuildTile(rcContext& ctx, const NavGeometry& g, const std::vector<unsigned char>& areas,
               const NavMeshSettings& s, int tx, int tz, glm::vec3 origin, float yMin, float yMax,
               std::vector<uint8_t>& out, std::string& error) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the voxel agent is never smaller or
    // nimbler than the real one. The defaults give 1.8 / 0.2 = 9 voxels of headroom, 0.5 / 0.2 =
    // 2.5, cut to 2 of climb, and 0.4 / 0.3 = 1.33, raised to 2 cells of radius.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings hold the side of a square while Recast wants an area in cells: 8 becomes 64,
    // and the merge size 20 becomes 400.
    cfg.minRegionArea = int(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = int(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSizeCells;
    // Each tile is voxelised with a margin of its neighbours' ground, so erosion and region
    // building see past the edge and adjoining tiles meet. A radius of 2 cells gives a border of 5
    // and a grid of 64 + 10 = 74 cells a side.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // A spacing below 0.9 cells becomes 0, which turns off Recast's interior height sampling; the
    // default of 6 cells becomes 1.8 m.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    const float tileWidth = float(cfg.tileSize) * cfg.cs;
    // With the defaults a tile is 19.2 m wide and its border 1.5 m, so tile 1 covers 17.7 to 39.9
    // m from the origin along x, overlapping both neighbours.
    cfg.bmin[0] = origin.x + float(tx) * tileWidth - float(cfg.borderSize) * cfg.cs;
    cfg.bmin[1] = yMin;
    cfg.bmin[2] = origin.z + float(tz) * tileWidth - float(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] = origin.x + float(tx + 1) * tileWidth + float(cfg.borderSize) * cfg.cs;
    cfg.bmax[1] = yMax;
    cfg.bmax[2] = origin.z + float(tz + 1) * tileWidth + float(cfg.borderSize) * cfg.cs;

    RecastParts p;
    auto fail = [&](const char* step) {
        error = std::string("tile ") + std::to_string(tx) + "," + std::to_string(tz) + ": " + step;
        return false;
    };
    p.solid = rcAllocHeightfield();
    if (!p.solid || !rcCreateHeightfield(&ctx, *p.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                         cfg.cs, cfg.ch))
        return fail("out of memory for the heightfield");
    // Each tile is given the whole soup, and Recast skips triangles that miss the tile's bounds.
    // The indices in areas therefore match the triangle list of the geometry, not of the tile.
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), g.vertexCount(), g.triangles.data(), areas.data(),
                              g.triangleCount(), *p.solid, cfg.walkableClimb))
        return fail("rasterising failed");
    // This filter can mark spans walkable again, such as a kerb within climbing reach, so it runs
    // before the two that only take the mark away. Run last, it could undo their rejections.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.solid);
    p.compact = rcAllocCompactHeightfield();
    if (!p.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid,
                                                 *p.compact))
        return fail("compacting the heightfield failed");
    // The compact form replaces the heightfield, so its memory is released early. The pointer must
    // be cleared, or the RecastParts destructor would free it a second time.
    rcFreeHeightField(p.solid);
    p.solid = nullptr;
    // Pulls the walkable area back from walls and drops by the agent's radius, so that paths can
    // treat the agent as a point. It has to come before the regions, which are cut from what is
    // left.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.compact)) return fail("eroding failed");
    // rcBuildRegions grows its regions from these distances, so this step cannot be skipped or
    // moved after it.
    if (!rcBuildDistanceField(&ctx, *p.compact)) return fail("distance field failed");
    if (!rcBuildRegions(&ctx, *p.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("regions failed");
    p.contours = rcAllocContourSet();
    if (!p.contours ||
        !rcBuildContours(&ctx, *p.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.contours))
        return fail("contours failed");
    // Success with out left empty is how Build learns that there is no tile to add; it is not an
    // error.
    if (p.contours->nconts == 0) return true;  // nothing walkable here
    p.poly = rcAllocPolyMesh();
    if (!p.poly || !rcBuildPolyMesh(&ctx, *p.contours, cfg.maxVertsPerPoly, *p.poly))
        return fail("polygon mesh failed");
    p.detail = rcAllocPolyMeshDetail();
    if (!p.detail || !rcBuildPolyMeshDetail(&ctx, *p.poly, *p.compact, cfg.detailSampleDist,
                                            cfg.detailSampleMaxError, *p.detail))
        return fail("detail mesh failed");
    // dtCreateNavMeshData refuses a mesh without polygons, so without this test an empty tile
    // would fail the entire build.
    if (p.poly->npolys == 0) return true;
    // Recast leaves the flags at zero, which query filters would reject, so they are set here from
    // the area id.
    for (int i = 0; i < p.poly->npolys; ++i)
        p.poly->flags[i] = p.poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    // Zeroing leaves the off-mesh connection fields empty, which CheckTileData later insists on.
    dtNavMeshCreateParams params{};
    params.verts = p.poly->verts;
    params.vertCount = p.poly->nverts;
    params.polys = p.poly->polys;
    params.polyAreas = p.poly->areas;
    params.polyFlags = p.poly->flags;
    params.polyCount = p.poly->npolys;
    params.nvp = p.poly->nvp;
    params.detailMeshes = p.detail->meshes;
    params.detailVerts = p.detail->verts;
    params.detailVertsCount = p.detail->nverts;
    params.detailTris = p.detail->tris;
    params.detailTriCount = p.detail->ntris;
    // These three are in metres, unlike the voxel counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.tileX = tx;
    // Detour calls the second grid axis y, but it runs along world z.
    params.tileY = tz;
    params.tileLayer = 0;
    // Taken from the polygon mesh, since contour building has already trimmed the border from its
    // bounds; cfg.bmin and cfg.bmax still include it.
    std::memcpy(params.bmin, p.poly->bmin, sizeof params.bmin);
    std::memcpy(params.bmax, p.poly->bmax, sizeof params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("Detour tile data failed");
    // The data comes from Detour's allocator and has to go back through dtFree, so the bytes are
    // copied into a vector that the mesh can own.
    out.assign(data, data + size);
    dtFree(data);
    return true;
}

// Checks a tile's bytes against its own header before Detour reads them.
bool CheckTileData(const std::vector<uint8_t>& data, int maxPolys, std::string& error) {
    if (data.size() < sizeof(dtMeshHeader)) {
        error = "tile shorter than its header";
        return false;
    }
    dtMeshHeader h;
    // Copied out rather than cast in place, so the byte buffer needs no particular alignment.
    std::memcpy(&h, data.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
        error = "tile of another format";
        return false;
    }
    const int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount, h.offMeshConCount};
    // The cap of 1,048,576 keeps the size products below, and their sum, well within an int.
    for (int c : counts)
        if (c < 0 || c > (1 << 20)) {
            error = "tile count out of range";
            return false;
        }
    // A polygon index has to fit the bits Init left for it in a reference, polygon corners are
    // 16-bit vertex indices, and the loop below reads one detail mesh for each polygon.
    if (h.polyCount > maxPolys || h.detailMeshCount != h.polyCount || h.vertCount > 0xffff) {
        error = "tile holds more than its mesh allows";
        return false;
    }
    // Adds up the sections in the order Detour lays them out. addTile sets its pointers from these
    // same counts, so the total must match exactly or they would run past the buffer.
    const int64_t expected =
        Align4(sizeof(dtMeshHeader)) + Align4(int(sizeof(float)) * 3 * h.vertCount) +
        Align4(int(sizeof(dtPoly)) * h.polyCount) + Align4(int(sizeof(dtLink)) * h.maxLinkCount) +
        Align4(int(sizeof(dtPolyDetail)) * h.detailMeshCount) +
        Align4(int(sizeof(float)) * 3 * h.detailVertCount) + Align4(4 * h.detailTriCount) +
        Align4(int(sizeof(dtBVNode)) * h.bvNodeCount) +
        Align4(int(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
    if (expected != int64_t(data.size())) {
        error = "tile size does not match its header";
        return false;
    }
    // Skips the header and vertices to reach the polygons; the detail meshes follow the polygons
    // and links, and the detail triangles follow the detail vertices.
    const uint8_t* polys = data.data() + Align4(sizeof(dtMeshHeader)) + Align4(int(sizeof(float)) * 3 * h.vertCount);
    const uint8_t* details = polys + Align4(int(sizeof(dtPoly)) * h.polyCount) +
                             Align4(int(sizeof(dtLink)) * h.maxLinkCount);
    const uint8_t* tris = details + Align4(int(sizeof(dtPolyDetail)) * h.detailMeshCount) +
                          Align4(int(sizeof(float)) * 3 * h.detailVertCount);
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly poly;
        std::memcpy(&poly, polys + i * sizeof(dtPoly), sizeof poly);
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON) {
            error = "tile polygon with a bad corner count";
            return false;
        }
        for (int v = 0; v < poly.vertCount; ++v)
            if (poly.verts[v] >= h.vertCount) {
                error = "tile polygon corner out of range";
                return false;
            }
        dtPolyDetail d;
        std::memcpy(&d, details + i * sizeof(dtPolyDetail), sizeof d);
        // Summed in 64 bits, because a 32-bit base near its maximum plus a count would wrap to a
        // small number and pass.
        if (int64_t(d.vertBase) + d.vertCount > h.detailVertCount ||
            int64_t(d.triBase) + d.triCount > h.detailTriCount) {
            error = "tile detail mesh out of range";
            return false;
        }
        // A detail triangle takes four bytes, three indices and a flag byte. Indices below the
        // polygon's corner count mean its corners and the rest its own detail vertices, so 4
        // corners and 2 detail vertices allow 0 to 5.
        for (unsigned t = d.triBase; t < d.triBase + d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (tris[t * 4 + k] >= poly.vertCount + d.vertCount) {
                    error = "tile detail triangle out of range";
                    return false;
                }
    }
    // BuildTile makes no off-mesh connections, and a binary tree over n polygons needs fewer than
    // 2n nodes.
    if (h.offMeshConCount != 0 || h.bvNodeCount > h.polyCount * 2) {
        error = "tile with unexpected parts";
        return false;
    }
    return true;
}

// Plain little-endian packing for ToBytes/FromBytes.
struct Writer {
    std::vector<uint8_t>& out;
    template <class T>
    void Put(const T& v) {
        // Values are stored as their raw memory, so types that own memory, such as strings or
        // vectors, must not get through.
        static_assert(std::is_trivially_copyable_v<T>);
        const size_t at = out.size();
        out.resize(at + sizeof v);
        std::memcpy(out.data() + at, &v, sizeof v);
    }
};

// A cursor over the bytes from at up to end. It holds only a reference, so the buffer has to
// outlive it.
struct Reader {
    const std::vector<uint8_t>& in;
    size_t end;
    size_t at = 0;
    template <class T>
    bool Get(T& v) {
        // Since at never passes end, the subtraction cannot wrap. A failed read leaves both v and
        // the position as they were.
        if (end - at < sizeof v) return false;
        std::memcpy(&v, in.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }
};

}  // namespace

bool NavMeshSettings::Validate(std::string& error) const {
    const float positive[] = {cellSize, cellHeight, agentHeight};
    // Written as !(v > 0) rather than v <= 0 so that NaN is refused too; the range tests below are
    // negated for the same reason.
    for (float v : positive)
        if (!(v > 0) || !std::isfinite(v)) {
            error = "cell sizes and agent height must be positive";
            return false;
        }
    if (!(agentRadius >= 0) || !(agentMaxClimb >= 0) || !(agentMaxSlope >= 0 && agentMaxSlope < 90)) {
        error = "agent radius, climb or slope out of range";
        return false;
    }
    if (tileSizeCells < 16 || tileSizeCells > 1024) {
        error = "tile size must be 16..1024 cells";
        return false;
    }
    return true;
}

uint64_t NavMeshSettings::Hash() const {
    // Copying the fields into one float array keeps struct padding out of the hash; a tile size in
    // the valid range converts exactly. A new setting has to be added here, or changing it leaves
    // the hash the same.
    const float values[] = {cellSize, cellHeight, agentRadius, agentHeight, agentMaxClimb,
                            agentMaxSlope, float(tileSizeCells), regionMinSize, regionMergeSize,
                            edgeMaxLength, edgeMaxError, detailSampleDistance, detailSampleMaxError};
    return Fnv1a(reinterpret_cast<const uint8_t*>(values), sizeof values);
}

float NavPath::Length() const {
    float total = 0;
    // Starts at the second corner, so an empty or one-corner path measures 0. Corners (0,0,0),
    // (3,0,4), (3,0,10) give 5 + 6 = 11.
    for (size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() {
    // The query points into the mesh, so it goes first. Both pointers are still null if Init never
    // allocated them, which Detour's free functions accept.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);  // tiles were added without DT_TILE_FREE_DATA: tileData_ owns them
}

bool NavMesh::Init(int tilesX, int tilesZ, glm::vec3 origin, float tileWidth, std::string& error) {
    const int tiles = tilesX * tilesZ;
    // The tile count is rounded up to a power of two to find its bits: 5 tiles round to 8, so 3
    // bits, leaving 19 bits or 524,288 polygons per tile.
    const int tileBits = tiles <= 1 ? 0 : int(dtIlog2(dtNextPow2(unsigned(tiles))));
    if (tilesX <= 0 || tilesZ <= 0 || tileBits > kMaxTileBits) {
        error = "the map needs " + std::to_string(tiles) + " tiles, more than a mesh holds";
        return false;
    }
    tilesX_ = tilesX;
    tilesZ_ = tilesZ;
    origin_ = origin;
    tileWidth_ = tileWidth;
    dtNavMeshParams params{};
    params.orig[0] = origin.x;
    params.orig[1] = origin.y;
    params.orig[2] = origin.z;
    params.tileWidth = tileWidth;
    params.tileHeight = tileWidth;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    mesh_ = dtAllocNavMesh();
    query_ = dtAllocNavMeshQuery();
    // The order matters: the query is initialised against a mesh that is already set up. On
    // failure the destructor frees whatever was allocated, so the caller only has to drop the
    // object.
    if (!mesh_ || !query_ || dtStatusFailed(mesh_->init(&params)) ||
        dtStatusFailed(query_->init(mesh_, kMaxSearchNodes))) {
        error = "Detour could not set up the mesh";
        return false;
    }
    return true;
}

bool NavMesh::AddTile(std::vector<uint8_t> data, std::string& error) {
    if (!CheckTileData(data, mesh_->getParams()->maxPolys, error)) return false;
    dtMeshHeader h;
    std::memcpy(&h, data.data(), sizeof h);
    // ToBytes and Build use a single layer, and Detour's y is the tile's z index here.
    if (h.x < 0 || h.x >= tilesX_ || h.y < 0 || h.y >= tilesZ_ || h.layer != 0) {
        error = "tile outside the mesh";
        return false;
    }
    // Stored before Detour sees it, because addTile keeps pointers into the buffer. When the outer
    // vector grows, the inner vectors are moved and their heap buffers stay where they are.
    tileData_.push_back(std::move(data));
    std::vector<uint8_t>& stored = tileData_.back();
    if (dtStatusFailed(mesh_->addTile(stored.data(), int(stored.size()), 0, 0, nullptr))) {
        // Drops the refused buffer again, so tileData_ holds accepted tiles only; ToBytes writes
        // its size as the tile count.
        tileData_.pop_back();
        error = "Detour refused a tile (twice the same place?)";
        return false;
    }
    ++tileCount_;
    return true;
}

int NavMesh::polygonCount() const {
    int n = 0;
    // A const reference selects Detour's public getTile; the non-const overload is private. Slots
    // without a tile have a null header and are skipped.
    const dtNavMesh& mesh = *mesh_;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

NavBuildResult NavMesh::Build(const NavGeometry& geometry, const NavMeshSettings& settings) {
    const auto started = std::chrono::steady_clock::now();
    NavBuildResult result;
    std::string error;
    // Runs before Bounds and the tile arithmetic, which need at least one vertex, finite
    // coordinates and a cell size above zero.
    if (!geometry.Validate(error) || !settings.Validate(error)) {
        result.error = "navigation mesh not built: " + error;
        return result;
    }
    glm::vec3 min, max;
    geometry.Bounds(min, max);
    const float tileWidth = float(settings.tileSizeCells) * settings.cellSize;
    const glm::vec3 extent = max - min;
    // Rounds up so the last, partly filled tile is kept: 50 m over 19.2 m tiles is 2.6, so 3. The
    // minimum of 1 covers geometry with no extent along an axis, such as a single upright wall.
    const int tilesX = std::max(1, int(std::ceil(extent.x / tileWidth)));
    const int tilesZ = std::max(1, int(std::ceil(extent.z / tileWidth)));
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<NavMesh> mesh(new NavMesh());
    mesh->settings_ = settings;
    if (!mesh->Init(tilesX, tilesZ, min, tileWidth, error)) {
        result.error = "navigation mesh not built: " + error;
        return result;
    }
    std::vector<unsigned char> areas(size_t(geometry.triangleCount()), 0);
    rcContext ctx(false);
    // Marks by slope once for all tiles. Recast derives the slope from the triangle's normal, so a
    // floor wound the wrong way round counts as unwalkable; unmarked triangles keep the 0 from
    // above.
    rcMarkWalkableTriangles(&ctx, settings.agentMaxSlope, geometry.vertices.data(), geometry.vertexCount(),
                            geometry.triangles.data(), geometry.triangleCount(), areas.data());
    // Headroom above the highest surface, so a roof's top is walkable too.
    const float yMax = max.y + settings.agentHeight + settings.cellHeight;
    for (int tz = 0; tz < tilesZ; ++tz)
        for (int tx = 0; tx < tilesX; ++tx) {
            std::vector<uint8_t> data;
            // The volume starts one voxel below the lowest vertex, so the lowest ground lies
            // inside it and not on its edge.
            if (!BuildTile(ctx, geometry, areas, settings, tx, tz, min, min.y - settings.cellHeight,
                           yMax, data, error) ||
                (!data.empty() && !mesh->AddTile(std::move(data), error))) {
                result.error = "navigation mesh not built: " + error;
                return result;
            }
        }
    if (mesh->tileCount_ == 0) {
        result.error = "navigation mesh not built: nothing in the geometry is walkable";
        return result;
    }
    // The mesh is handed over only here, so each failing return above leaves result.mesh null.
    result.mesh = std::move(mesh);
    result.buildSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

std::vector<uint8_t> NavMesh::ToBytes() const {
    std::vector<uint8_t> out;
    Writer w{out};
    w.Put(kFileMagic);
    w.Put(kFileVersion);
    w.Put(settings_);
    w.Put(int32_t(tilesX_));
    w.Put(int32_t(tilesZ_));
    w.Put(origin_);
    w.Put(tileWidth_);
    // Has to equal the number of tiles the loop writes, since FromBytes reads exactly this many;
    // AddTile keeps the two in step.
    w.Put(uint32_t(tileData_.size()));
    // The live tiles: Detour rewrites their links when they are added again.
    const dtNavMesh& mesh = *mesh_;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (!t || !t->header) continue;
        w.Put(uint32_t(t->dataSize));
        const size_t at = out.size();
        out.resize(at + size_t(t->dataSize));
        std::memcpy(out.data() + at, t->data, size_t(t->dataSize));
    }
    // The hash is computed before Put grows the buffer, so it covers exactly the bytes in front of
    // it.
    w.Put(Fnv1a(out.data(), out.size()));
    return out;
}

std::unique_ptr<NavMesh> NavMesh::FromBytes(const std::vector<uint8_t>& bytes, std::string& error) {
    // Magic, version and checksum take 4 + 4 + 8 = 16 bytes. The test also keeps the subtraction
    // below from wrapping.
    if (bytes.size() < 16) {
        error = "navigation mesh data truncated";
        return nullptr;
    }
    const size_t body = bytes.size() - sizeof(uint64_t);
    uint64_t checksum;
    std::memcpy(&checksum, bytes.data() + body, sizeof checksum);
    Reader r{bytes, body};
    uint32_t magic = 0, version = 0, tiles = 0;
    // Checked before the checksum, so data of another format is reported as such and not as
    // damaged.
    if (!r.Get(magic) || magic != kFileMagic || !r.Get(version) || version != kFileVersion) {
        error = "not navigation mesh data of this version";
        return nullptr;
    }
    if (Fnv1a(bytes.data(), body) != checksum) {
        error = "navigation mesh data damaged (checksum)";
        return nullptr;
    }
    std::unique_ptr<NavMesh> mesh(new NavMesh());
    int32_t tilesX = 0, tilesZ = 0;
    glm::vec3 origin;
    float tileWidth = 0;
    // The reads must follow the order and types of the writes in ToBytes.
    if (!r.Get(mesh->settings_) || !r.Get(tilesX) || !r.Get(tilesZ) || !r.Get(origin) ||
        !r.Get(tileWidth) || !r.Get(tiles)) {
        error = "navigation mesh data truncated";
        return nullptr;
    }
    // The settings and grid are checked before any tile is added, and !(tileWidth > 0) also
    // refuses NaN.
    if (!mesh->settings_.Validate(error) || !Finite(origin) || !(tileWidth > 0) ||
        !mesh->Init(tilesX, tilesZ, origin, tileWidth, error)) {
        error = "navigation mesh data invalid: " + error;
        return nullptr;
    }
    if (tiles > uint32_t(mesh->mesh_->getMaxTiles())) {
        error = "navigation mesh data holds too many tiles";
        return nullptr;
    }
    for (uint32_t i = 0; i < tiles; ++i) {
        uint32_t size = 0;
        // Compares with the bytes left instead of adding size to the position, so a huge size
        // cannot wrap past the test.
        if (!r.Get(size) || size > r.end - r.at) {
            error = "navigation mesh data truncated";
            return nullptr;
        }
        std::vector<uint8_t> data(bytes.begin() + long(r.at), bytes.begin() + long(r.at + size));
        r.at += size;
        if (!mesh->AddTile(std::move(data), error)) {
            error = "navigation mesh data invalid: " + error;
            return nullptr;
        }
    }
    // Leftover bytes mean the tile count and the contents disagree, so the mesh is refused even
    // though its tiles were accepted.
    if (r.at != r.end) {
        error = "navigation mesh data has trailing bytes";
        return nullptr;
    }
    return mesh;
}

bool NavMesh::NearestOnMesh(const dtNavMeshQuery& query, glm::vec3 p, glm::vec3 extents,
                            unsigned int& polygon, glm::vec3& out) {
    if (!Finite(p)) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    // On failure polygon and out keep the caller's values.
    if (!FindNearest(query, p, extents, ref, nearest)) return false;
    polygon = ref;
    out = {nearest[0], nearest[1], nearest[2]};
    return true;
}

NavStatus NavMesh::NearestPoint(glm::vec3 p, glm::vec3& out) const {
    if (!Finite(p)) return NavStatus::InvalidInput;
    dtPolyRef ref = 0;
    float nearest[3];
    // StartOffMesh stands for any miss here, as there is only one point; out is then left
    // unchanged.
    if (!FindNearest(*query_, p, searchExtents, ref, nearest)) return NavStatus::StartOffMesh;
    out = {nearest[0], nearest[1], nearest[2]};
    return NavStatus::Ok;
}

NavStatus NavMesh::FindPath(glm::vec3 start, glm::vec3 goal, NavPath& out) const {
    out.corners.clear();
    // Stores the status in the path and returns it in one step, so the two cannot differ.
    auto done = [&out](NavStatus s) { return out.status = s; };
    if (!Finite(start) || !Finite(goal)) return done(NavStatus::InvalidInput);
    dtQueryFilter filter;
    dtPolyRef startRef = 0, goalRef = 0;
    float startPos[3], goalPos[3];
    if (!FindNearest(*query_, start, searchExtents, startRef, startPos)) return done(NavStatus::StartOffMesh);
    if (!FindNearest(*query_, goal, searchExtents, goalRef, goalPos)) return done(NavStatus::GoalOffMesh);
    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    const dtStatus found =
        query_->findPath(startRef, goalRef, startPos, goalPos, &filter, polys, &polyCount, kMaxPathPolys);
    if (dtStatusFailed(found) || polyCount == 0) return done(NavStatus::Failed);
    // When the goal cannot be reached, Detour still succeeds with a route to the polygon it found
    // nearest to it, so success alone does not mean arrival.
    const bool reached = polys[polyCount - 1] == goalRef;
    float endPos[3] = {goalPos[0], goalPos[1], goalPos[2]};
    // The goal lies outside the last polygon of a partial route, so the path ends at the point of
    // that polygon closest to the goal.
    if (!reached) query_->closestPointOnPoly(polys[polyCount - 1], goalPos, endPos, nullptr);
    float corners[kMaxCorners * 3];
    int cornerCount = 0;
    // Pulls the polygon corridor taut into corner points, which begin at startPos and not at the
    // caller's raw start.
    if (dtStatusFailed(query_->findStraightPath(startPos, endPos, polys, polyCount, corners, nullptr,
                                                nullptr, &cornerCount, kMaxCorners)))
        return done(NavStatus::Failed);
    for (int i = 0; i < cornerCount; ++i)
        out.corners.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
    // The corners stay filled in, so a caller can still walk as far as the route goes.
    if (!reached) return done(NavStatus::Unreachable);
    // A path cut short by the polygon budget also ends before the goal.
    if (dtStatusDetail(found, DT_BUFFER_TOO_SMALL)) return done(NavStatus::Unreachable);
    return done(NavStatus::Ok);
}

}  // namespace engine
