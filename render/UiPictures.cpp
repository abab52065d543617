/*
 * Maps picture ids to GL textures, filled as the UI tree shows them. Prepare walks the visible
 * images and makes what is missing from run-time pixels, the generated padlock or a map layout;
 * Find only looks up the result. An id that cannot be made is stored with texture 0, so it is not
 * tried again until Release, whereas a map over the budget gets no entry and the next Prepare
 * retries it.
 */
#include "render/UiPictures.h"

#include "engine/ui/UIRoot.h"

#include "engine/core/DebugLog.h"
#include "engine/ui/Image.h"
#include "engine/util/ContentPath.h"
#include "game/match/Map.h"
#include "game/match/MapLayout.h"
#include "render/Gl.h"

namespace render {

using namespace game;

namespace {

constexpr int kLockSize = 64;
constexpr const char* kMapPrefix = "map:";

unsigned Upload(const Picture& picture) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture.rgba.data());
    // The minifying filter below reads mipmaps; without the full chain the texture would be
    // incomplete and sample as black.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void CollectPictures(const engine::UIElement& e, std::vector<const engine::Image*>& out) {
    if (!e.IsVisibleInHierarchy()) return;
    if (auto* image = dynamic_cast<const engine::Image*>(&e); image && !image->picture.empty()) out.push_back(image);
    for (const auto& child : e.children()) CollectPictures(*child, out);
}

}  // namespace

void UiPictures::LoadMapIcons(engine::DebugLog& log) {
    // Set before the list is read, so a broken list is logged once and not again for each picture.
    iconsLoaded_ = true;
    std::vector<Map> maps;
    std::string error;
    if (!LoadMapList(engine::ContentPath("maps.json"), maps, error) && !error.empty())
        log.Error("map pictures: " + error);
    for (const Map& map : maps) iconToScene_[map.icon] = SceneName(map.mapID);
}

std::string UiPictures::MapSceneOf(const std::string& picture) {
    // Searching from position 0 can only match at the start: "map:abc" gives "abc". A bare "map:"
    // gives an empty string, which Make treats as no map.
    if (picture.rfind(kMapPrefix, 0) == 0) return picture.substr(std::char_traits<char>::length(kMapPrefix));
    const auto it = iconToScene_.find(picture);
    return it == iconToScene_.end() ? std::string() : it->second;
}

void UiPictures::Prepare(const engine::UIElement& root, engine::DebugLog& log, int mapBudget) {
    std::vector<const engine::Image*> shown;
    CollectPictures(root, shown);
    // Pictures the game made at run time (a downloaded banner) are uploaded as they come.
    engine::UIRoot* canvas = root.root();
    for (const engine::Image* image : shown) {
        // Checked inside the loop because several images may show the same id: the first one's
        // entry serves the others.
        if (textures_.count(image->picture) || external_.count(image->picture)) continue;
        if (const engine::RuntimePicture* made = canvas ? canvas->pictures().Find(image->picture) : nullptr) {
            Picture picture;
            picture.width = made->width;
            picture.height = made->height;
            picture.rgba = made->rgba;
            textures_[image->picture] = {Upload(picture), false};
            continue;
        }
        Make(image->picture, log, mapBudget);
    }
}

void UiPictures::Make(const std::string& picture, engine::DebugLog& log, int& mapBudget) {
    // Handled before the map list is needed, so a screen with only padlocks does not load it.
    if (picture == "lock") {
        textures_[picture] = {Upload(MakeLockPicture(kLockSize)), false};
        return;
    }
    if (!iconsLoaded_) LoadMapIcons(log);
    const std::string scene = MapSceneOf(picture);
    if (scene.empty() || mapsFailed_) {
        textures_[picture] = {};  // not a picture we can make: the drawer's labelled box
        return;
    }
    if (mapBudget <= 0) return;  // a later frame draws it
    // Spent before the layout is read, so a map that fails to load uses up its share of the call
    // too.
    --mapBudget;
    if (!mapsStarted_) {
        mapsStarted_ = true;
        std::string error;
        if (!maps_.Init(error)) {
            mapsFailed_ = true;
            log.Error("map pictures cannot be drawn: " + error);
            textures_[picture] = {};
            return;
        }
    }
    MapLayout layout;
    std::string error;
    if (!LoadMapLayout(engine::ContentPath("maps/" + scene + ".json"), layout, error)) {
        log.Error("map picture " + scene + ": " + error);
        textures_[picture] = {};
        return;
    }
    // The flag tells whoever draws this texture that its first row is the bottom one, unlike the
    // uploaded pictures.
    textures_[picture] = {maps_.DrawTexture(layout), true};
}

UiPictures::Texture UiPictures::Find(const std::string& picture) const {
    // A texture given through Set wins over one made here under the same id.
    if (const auto e = external_.find(picture); e != external_.end()) return e->second;
    const auto it = textures_.find(picture);
    return it == textures_.end() ? Texture{} : it->second;
}

void UiPictures::Release() {
    // Only textures made here are deleted; the external ones are just forgotten, as their makers
    // own them. The map icon table stays, since it holds no GL objects.
    for (auto& [id, texture] : textures_)
        if (texture.id) {
            GLuint t = texture.id;
            glDeleteTextures(1, &t);
        }
    textures_.clear();
    external_.clear();
    maps_.Release();
    mapsStarted_ = mapsFailed_ = false;
}

}  // namespace render
