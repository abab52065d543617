#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "render/MapPictures.h"

namespace engine {
class DebugLog;
class UIElement;
}  // namespace engine

namespace render {

// The textures behind the UI's picture ids, made the first time a picture is shown and
// kept: "lock" (the padlock, generated), a map's icon id from the map list or "map:<MapID>"
// (the map drawn from its own file, MapPictures). An id that names nothing of these has
// no texture, and the drawer shows a tinted box with the id. Needs a current GL context
// from the first Prepare to Release.
class UiPictures {
public:
    struct Texture {
        unsigned id = 0;
        bool rowsFromBottom = false;  // drawn by GL into the texture
    };

    UiPictures() = default;
    ~UiPictures() { Release(); }
    UiPictures(const UiPictures&) = delete;
    UiPictures& operator=(const UiPictures&) = delete;

    // Makes the textures of the pictures shown under `root` that are missing, at most
    // `mapBudget` map pictures per call so that opening a screen of maps never stalls.
    void Prepare(const engine::UIElement& root, engine::DebugLog& log, int mapBudget = 4);
    // The texture of a picture id made so far; id 0 when none (yet).
    Texture Find(const std::string& picture) const;
    // A texture made elsewhere (a camera's picture) shown under this id; not owned here.
    void Set(const std::string& picture, Texture texture) { external_[picture] = texture; }
    void Release();

    // The map file a picture id stands for ("" when it names no map).
    std::string MapSceneOf(const std::string& picture);

private:
    void Make(const std::string& picture, engine::DebugLog& log, int& mapBudget);
    void LoadMapIcons(engine::DebugLog& log);

    std::unordered_map<std::string, Texture> textures_;
    std::unordered_map<std::string, Texture> external_;
    std::unordered_map<std::string, std::string> iconToScene_;
    bool iconsLoaded_ = false;
    MapPictures maps_;
    bool mapsStarted_ = false, mapsFailed_ = false;
};

}  // namespace render
