// Feeds arbitrary bytes to the saved-game reader; what it reads must write and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/sandbox/SavedGameFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace game::SavedGameFormat;
    const ReadResult first = Read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!first.ok) return 0;
    const ReadResult again = Read(Write(first.game));
    if (!again.ok || again.game.items.size() != first.game.items.size() ||
        again.game.gameTitle != first.game.gameTitle || again.game.sceneName != first.game.sceneName)
        std::abort();
    return 0;
}
