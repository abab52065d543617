/*
 * Hands out navigation meshes from the cheapest source that still matches the given geometry and
 * settings: first a map of serialized bytes shared by the whole process, then a file in the cache
 * folder, and last a fresh build. What a slower source yields is put into the faster ones, so a
 * file hit fills the memory and a build fills both. Both stores compare the same 64-bit key, which
 * is how stale data gets passed over. Cache trouble never stops a build; it only ends up in the
 * result's warning.
 */
#include "engine/nav/NavMeshCache.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "engine/nav/NavGeometry.h"

namespace engine {

namespace {

// File: the 64-bit key of geometry and settings, then NavMesh::ToBytes.
uint64_t KeyOf(const NavGeometry& geometry, const NavMeshSettings& settings) {
    // The factor makes the order matter: hashes 2 and 3 give 65, while 3 and 2 give 95, where a
    // plain sum would give 5 for both. Overflow simply wraps.
    return geometry.Hash() * 31 + settings.Hash();
}

// Clients of one process (a test's twenty, the window and its bots) share the bytes.
struct MemoryCache {
    // Guards the map alone. The byte vectors are const once stored, so they are read without it.
    std::mutex mutex;
    std::map<std::pair<std::string, uint64_t>, std::shared_ptr<const std::vector<uint8_t>>> bytes;
};

MemoryCache& Memory() {
    static MemoryCache cache;
    return cache;
}

// The returned pointer shares ownership, so the caller can parse the bytes after the lock is
// released, even if ClearMemory or another Remember drops the entry meanwhile.
std::shared_ptr<const std::vector<uint8_t>> Remembered(const std::string& name, uint64_t key) {
    MemoryCache& m = Memory();
    std::lock_guard lock(m.mutex);
    auto it = m.bytes.find({name, key});
    return it == m.bytes.end() ? nullptr : it->second;
}

void Remember(const std::string& name, uint64_t key, std::vector<uint8_t> bytes) {
    MemoryCache& m = Memory();
    std::lock_guard lock(m.mutex);
    // Entries for older keys of the same name stay until ClearMemory, unlike the file, which holds
    // one key at a time.
    m.bytes[{name, key}] = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

}  // namespace

void NavMeshCache::ClearMemory() {
    MemoryCache& m = Memory();
    std::lock_guard lock(m.mutex);
    m.bytes.clear();
}

std::filesystem::path NavMeshCache::PathFor(const std::string& name) const {
    std::string safe;
    // Separators become underscores too, so a name can't lead into another folder: "maps/arena 1"
    // gives "maps_arena_1.navmesh". The cast is needed because isalnum is undefined for negative
    // char values.
    for (char c : name) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
    return folder_ / (safe + ".navmesh");
}

NavBuildResult NavMeshCache::LoadOrBuild(const std::string& name, const NavGeometry& geometry,
                                         const NavMeshSettings& settings) {
    const auto started = std::chrono::steady_clock::now();
    const std::filesystem::path path = PathFor(name);
    const uint64_t key = KeyOf(geometry, settings);
    std::string warning;
    // Bytes that no longer parse are not an error here; control falls through to the file and then
    // to a build.
    if (auto bytes = Remembered(name, key)) {
        std::string error;
        if (std::unique_ptr<NavMesh> mesh = NavMesh::FromBytes(*bytes, error)) {
            NavBuildResult result;
            result.mesh = std::move(mesh);
            result.fromCache = true;
            result.buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            return result;
        }
    }
    std::ifstream in;
    if (!folder_.empty()) in.open(path, std::ios::binary);
    if (in.is_open()) {
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        uint64_t stored = 0;
        // Copied rather than read through a cast pointer, as the byte buffer needn't be aligned
        // for a 64-bit value.
        if (bytes.size() >= sizeof stored) std::memcpy(&stored, bytes.data(), sizeof stored);
        if (bytes.size() < sizeof stored) {
            warning = path.string() + ": truncated";
        } else if (stored == key) {
            std::vector<uint8_t> body(bytes.begin() + sizeof stored, bytes.end());
            std::string error;
            if (std::unique_ptr<NavMesh> mesh = NavMesh::FromBytes(body, error)) {
                // Stored without the leading key, the same form the build path stores, and only
                // after parsing worked, so a damaged file never enters the memory.
                Remember(name, key, std::move(body));
                NavBuildResult result;
                result.mesh = std::move(mesh);
                result.fromCache = true;
                result.buildSeconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                return result;
            }
            warning = path.string() + ": " + error;
        }
        // Another key: the map changed since; quietly rebuilt.
    }
    NavBuildResult result = NavMesh::Build(geometry, settings);
    result.cacheWarning = warning;
    if (!result.mesh) return result;
    std::vector<uint8_t> bytes = result.mesh->ToBytes();
    Remember(name, key, bytes);
    if (folder_.empty()) return result;
    std::error_code ec;
    // The error code isn't looked at here: if the folder can't be made, opening the file below
    // fails and is reported there.
    std::filesystem::create_directories(folder_, ec);
    // Written beside the target and then renamed over it, so a write that fails halfway leaves the
    // previous file as it was. The inner scope closes the stream before the rename.
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out{temp, std::ios::binary | std::ios::trunc};
        out.write(reinterpret_cast<const char*>(&key), sizeof key);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            if (!result.cacheWarning.empty()) result.cacheWarning += "; ";
            result.cacheWarning += path.string() + ": could not be written";
            return result;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) result.cacheWarning += path.string() + ": " + ec.message();
    return result;
}

}  // namespace engine
