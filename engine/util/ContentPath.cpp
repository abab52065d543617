/*
 * Locates the data folder and reads whole files from disk. Nothing is cached: ContentDir searches
 * again on each call.
 */
#include "engine/util/ContentPath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef ARENA_SOURCE_CONTENT_DIR
#define ARENA_SOURCE_CONTENT_DIR "content"
#endif

namespace fs = std::filesystem;

namespace engine {

std::string ContentDir() {
    // A variable set to an empty string counts as unset.
    if (const char* env = std::getenv("ARENA_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
    // With an error code passed in, a link that cannot be read leads to the compiled-in folder
    // instead of an exception.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "content";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    return ARENA_SOURCE_CONTENT_DIR;
}

std::string ContentPath(const std::string& relative) { return ContentDir() + "/" + relative; }

bool ReadTextFile(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace engine
