#pragma once
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/AppSystem.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RuntimePictures.h"

namespace engine {

class App;
class Selectable;

// The UI canvas of one App: the tree of every element on screen. Screens lay out in a
// reference resolution (1280×720); the canvas keeps the reference height and widens or
// narrows with the screen's aspect, so anchored elements follow the screen's edges.
class UIRoot : public AppSystem {
public:
    static constexpr glm::vec2 kDefaultReferenceResolution{1280, 720};

    static UIRoot& Of(App& app);  // made on first use
    static UIRoot& Get();         // of the current App

    UIRoot();

    Panel& root() { return *root_; }

    // Screen size in pixels; the window sets it, the headless client keeps the reference.
    void SetScreenSize(glm::vec2 pixels);
    glm::vec2 screenSize() const { return screen_; }
    void SetReferenceResolution(glm::vec2 reference);
    glm::vec2 referenceResolution() const { return reference_; }
    float scaleFactor() const;     // screen pixels per reference pixel
    glm::vec2 canvasSize() const;  // the root's size in reference pixels
    glm::vec2 ToScreen(glm::vec2 canvasPoint) const { return canvasPoint * scaleFactor(); }
    glm::vec2 ToCanvas(glm::vec2 screenPoint) const { return screenPoint / scaleFactor(); }

    // Pictures made at run time that Images may name.
    RuntimePictures& pictures() { return pictures_; }

    UIElement* Find(std::string_view id) { return root_->Find(id); }
    template <class T>
    T* Find(std::string_view id) {
        return root_->Find<T>(id);
    }
    std::vector<UIElement*> FindAll(std::string_view id) { return root_->FindAll(id); }

    // The topmost interactable control under a screen point (later children draw on top).
    Selectable* HitTest(glm::vec2 screenPoint);

    void EndFrame() override { root_->CollectRemoved(); }

private:
    RuntimePictures pictures_;
    std::unique_ptr<Panel> root_;
    glm::vec2 reference_ = kDefaultReferenceResolution;
    glm::vec2 screen_ = kDefaultReferenceResolution;
};

}  // namespace engine
