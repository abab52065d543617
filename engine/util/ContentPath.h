#pragma once
#include <string>

namespace engine {

// The folder of the game's data files: $ARENA_CONTENT_DIR when set, else the content/
// folder next to the program (installed layout), else the source tree's content/.
std::string ContentDir();
std::string ContentPath(const std::string& relative);  // ContentDir() + "/" + relative
// Reads a whole text file; false with the reason in `error` when it cannot.
bool ReadTextFile(const std::string& path, std::string& out, std::string& error);

}  // namespace engine
