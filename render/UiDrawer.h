#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/TextFit.h"
#include "render/UiFonts.h"
#include "render/UiPictures.h"

struct ImGuiContext;
struct ImDrawList;

namespace engine {
class DebugLog;
class ScrollList;
class UIElement;
class UIRoot;
}  // namespace engine

namespace render {

// Draws an App's UI model with Dear ImGui's draw lists over the scene: the canvas'
// reference rects scaled to the screen, each element kind in the game's greybox style.
// Texts are drawn as the model fits them (Label::Fitted: shrunk, wrapped or cut with "…"),
// so they never leave their boxes; lists that scroll show their scroll bar; pictures come
// from UiPictures (the padlock, map pictures), other picture ids are tinted boxes with the
// id written on them. Only draws: UiInput works the controls. Owns its ImGui context;
// needs a current GL 3.3 context from Init to Shutdown.
class UiDrawer {
public:
    UiDrawer() = default;
    ~UiDrawer() { Shutdown(); }
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;

    // False when ImGui's GL backend cannot start; a missing font only goes to the log.
    bool Init(engine::DebugLog& log);
    void Shutdown();
    void Draw(engine::UIRoot& ui, glm::ivec2 screenPixels, double deltaSeconds);

    UiPictures& pictures() { return pictures_; }

private:
    void DrawElement(const engine::UIElement& e, float parentOpacity);
    void DrawOwn(const engine::UIElement& e, float opacity);
    void DrawText(const engine::FittedText& text, glm::vec4 color, int alignment, glm::vec2 min, glm::vec2 max,
                  bool clip);
    void DrawScrollBar(const engine::ScrollList& list, float opacity);
    glm::vec2 ToScreen(glm::vec2 canvas) const { return canvas * scale_; }

    ImGuiContext* context_ = nullptr;
    bool backendStarted_ = false;
    UiFonts fonts_;
    UiPictures pictures_;
    engine::DebugLog* log_ = nullptr;
    // During Draw only.
    ImDrawList* list_ = nullptr;
    float scale_ = 1;
    double time_ = 0;
};

}  // namespace render
