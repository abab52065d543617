/*
 * Paints a laid-out tree of UI elements into ImGui's background draw list and lets ImGui's GL
 * backend render it; ImGui's own widgets are not used. Draw opens a frame and walks the tree from
 * the root: DrawElement paints an element, then its children over it, and DrawOwn picks the look
 * by type. The draw list, scale and time are set at the start of each walk and the drawing methods
 * depend on them, so they cannot be called outside it. Element rects are in canvas units and pass
 * through ToScreen, while sizes are multiplied by the scale.
 */
#include "render/UiDrawer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include <backends/imgui_impl_opengl3.h>
#include <glm/trigonometric.hpp>
#include <imgui.h>

#include "engine/core/DebugLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/Utf8.h"

namespace render {

namespace {

constexpr glm::vec4 kAccent{0.95f, 0.65f, 0.15f, 1};
constexpr glm::vec4 kWell{0.08f, 0.08f, 0.10f, 0.85f};  // backgrounds of fields, tracks, boxes
constexpr float kFieldPadding = 8;                       // reference pixels

ImVec2 V(glm::vec2 v) { return {v.x, v.y}; }

ImU32 Colour(glm::vec4 c, float opacity) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * opacity, 0.0f, 1.0f)));
}

// Clip rects stay square to the screen, so a turned element's text is not cut at its rect.
bool Turned(const engine::UIElement& e) {
    for (const engine::UIElement* up = &e; up; up = up->parent())
        if (up->rotationDegrees != 0) return true;
    return false;
}

glm::vec4 Shade(glm::vec4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Turns what was drawn since vertex `first` about a screen point, counter-clockwise on
// screen for positive degrees.
void Rotate(ImDrawList& list, int first, glm::vec2 about, float degrees) {
    const float a = glm::radians(degrees);
    const float c = std::cos(a), s = std::sin(a);
    for (int i = first; i < list.VtxBuffer.Size; ++i) {
        ImVec2& p = list.VtxBuffer[i].pos;
        const float dx = p.x - about.x, dy = p.y - about.y;
        // Screen y grows downward, hence the signs: at 90 degrees a point 10 to the right of the
        // centre goes to 10 above it.
        p = ImVec2(about.x + dx * c + dy * s, about.y - dx * s + dy * c);
    }
}

}  // namespace

bool UiDrawer::Init(engine::DebugLog& log) {
    Shutdown();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of ImGui's own state is worth keeping
    io.LogFilename = nullptr;
    log_ = &log;
    std::string fontError;
    // A font that fails to load is logged but does not stop the start; a failed backend does.
    if (!fonts_.Load(UiFonts::kDefaultPath, fontError)) log.Error(fontError);
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        log.Error("the UI cannot draw: ImGui's OpenGL backend did not start");
        Shutdown();
        return false;
    }
    backendStarted_ = true;
    return true;
}

void UiDrawer::Shutdown() {
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    pictures_.Release();
    // The backend keeps its data in the ImGui context, so it ends before the context is destroyed,
    // and only if it started: Init also comes here after a failed start.
    if (backendStarted_) ImGui_ImplOpenGL3_Shutdown();
    backendStarted_ = false;
    ImGui::DestroyContext(context_);
    context_ = nullptr;
}

void UiDrawer::Draw(engine::UIRoot& ui, glm::ivec2 screenPixels, double deltaSeconds) {
    if (!context_ || screenPixels.x <= 0 || screenPixels.y <= 0) return;
    if (log_) pictures_.Prepare(ui.root(), *log_);  // may draw a map picture offscreen
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // The UI is laid out in framebuffer pixels, so ImGui's display is the framebuffer.
    io.DisplaySize = ImVec2(float(screenPixels.x), float(screenPixels.y));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui requires a positive step, so a zero delta becomes 0.0001 s; a pause of 5 s counts as
    // 1.
    io.DeltaTime = float(std::clamp(deltaSeconds, 1e-4, 1.0));
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();

    list_ = ImGui::GetBackgroundDrawList();
    scale_ = ui.scaleFactor();
    time_ = ImGui::GetTime();
    DrawElement(ui.root(), 1);
    list_ = nullptr;

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void UiDrawer::DrawElement(const engine::UIElement& e, float parentOpacity) {
    if (!e.IsVisibleInHierarchy()) return;
    // Opacity multiplies down the tree: 0.5 inside 0.5 shows at 0.25.
    const float opacity = parentOpacity * e.opacity();
    if (opacity <= 0) return;  // nothing under it can show either
    // Marks where this subtree's vertices begin, so the turn at the end moves the element with all
    // that was drawn under it.
    const int firstVertex = list_->VtxBuffer.Size;

    DrawOwn(e, opacity);
    if (auto* list = dynamic_cast<const engine::ScrollList*>(&e)) {
        const engine::UIRect r = list->rect();
        // The last argument intersects with the clip already set, so a list inside another stays
        // within both.
        list_->PushClipRect(V(ToScreen(r.min())), V(ToScreen(r.max())), true);
        for (size_t i = list->firstVisibleRow(); i < list->endVisibleRow(); ++i) DrawElement(*list->row(i), opacity);
        list_->PopClipRect();
        DrawScrollBar(*list, opacity);
    } else {
        for (const auto& child : e.children()) DrawElement(*child, opacity);
    }

    // Children have already turned about their own pivots by now, so nested turns add up. A NaN
    // angle would spoil the whole subtree's vertices and is skipped.
    if (e.rotationDegrees != 0 && std::isfinite(e.rotationDegrees)) {
        const engine::UIRect r = e.rect();
        Rotate(*list_, firstVertex, ToScreen(r.min() + e.layout.pivot * r.size()), e.rotationDegrees);
    }
}

// The first matching cast wins, so a type derived from another one tested here has to come before
// its base. An element that matches none paints nothing itself, though its children still show.
void UiDrawer::DrawOwn(const engine::UIElement& e, float opacity) {
    const engine::UIRect r = e.rect();
    const glm::vec2 min = ToScreen(r.min()), max = ToScreen(r.max());
    const float rounding = 6 * scale_;
    // The opacity is this method's own copy, so only the control itself is dimmed; its children
    // get the undimmed value from DrawElement.
    if (auto* s = dynamic_cast<const engine::Selectable*>(&e); s && !s->interactable) opacity *= 0.5f;

    if (auto* field = dynamic_cast<const engine::InputField*>(&e)) {
        list_->AddRectFilled(V(min), V(max), Colour(kWell, opacity), rounding);
        list_->AddRect(V(min), V(max), Colour(field->isFocused() ? kAccent : glm::vec4(1, 1, 1, 0.35f), opacity),
                       rounding, 0, std::max(1.0f, 2 * scale_));
        const engine::Label& hint = field->placeholder();
        // Typed text takes the hint's colour and size but with full alpha, so a faint hint still
        // gives solid text.
        const glm::vec4 ink{hint.color.r, hint.color.g, hint.color.b, 1};
        const glm::vec2 inner0 = min + glm::vec2(kFieldPadding * scale_, 0);
        const glm::vec2 inner1 = max - glm::vec2(kFieldPadding * scale_, 0);
        const float size = hint.fontSize * scale_;
        ImFont* font = fonts_.ForSize(size);
        // With 200 pixels of room a text 260 wide starts 60 to the left and ends at the right
        // edge; one 150 wide stays at the left.
        const float width = font->CalcTextSizeA(size, FLT_MAX, 0, field->text().c_str()).x;
        // The end of a long text stays in sight, where the caret is.
        const float x = inner0.x + std::min(0.0f, (inner1.x - inner0.x) - width);
        const float y = (min.y + max.y - size) * 0.5f;
        list_->PushClipRect(V(inner0), V(inner1), true);
        list_->AddText(font, size, ImVec2(x, y), Colour(ink, opacity), field->text().c_str());
        if (field->isFocused() && std::fmod(time_, 1.0) < 0.5)
            list_->AddLine(ImVec2(x + width + 1, y), ImVec2(x + width + 1, y + size), Colour(ink, opacity),
                           std::max(1.0f, 2 * scale_));
        list_->PopClipRect();
    } else if (auto* slider = dynamic_cast<const engine::Slider*>(&e)) {
        // For a slider 20 pixels high the track is 6 high and the knob's radius 8. The knob's
        // centre runs the full width, so at either end it reaches past the rect.
        const float mid = (min.y + max.y) * 0.5f;
        const float half = std::max(2.0f, (max.y - min.y) * 0.15f);
        const float knobX = min.x + (max.x - min.x) * slider->normalizedValue();
        list_->AddRectFilled(ImVec2(min.x, mid - half), ImVec2(max.x, mid + half), Colour(kWell, opacity), half);
        list_->AddRectFilled(ImVec2(min.x, mid - half), ImVec2(knobX, mid + half), Colour(kAccent, opacity), half);
        list_->AddCircleFilled(ImVec2(knobX, mid), (max.y - min.y) * 0.4f,
                               Colour(slider->pressed() ? kAccent : glm::vec4(0.9f, 0.9f, 0.9f, 1), opacity));
    } else if (auto* toggle = dynamic_cast<const engine::Toggle*>(&e)) {
        // The box sits at the left end; a caption is the toggle's own child.
        const float side = std::min(max.x - min.x, max.y - min.y);
        const glm::vec2 box0{min.x, (min.y + max.y - side) * 0.5f};
        const glm::vec2 box1 = box0 + glm::vec2(side);
        list_->AddRectFilled(V(box0), V(box1), Colour(kWell, opacity), rounding * 0.5f);
        list_->AddRect(V(box0), V(box1), Colour({1, 1, 1, 0.5f}, opacity), rounding * 0.5f);
        if (toggle->isOn()) {
            const ImVec2 tick[] = {V(box0 + glm::vec2(0.2f, 0.5f) * side), V(box0 + glm::vec2(0.42f, 0.72f) * side),
                                   V(box0 + glm::vec2(0.8f, 0.28f) * side)};
            list_->AddPolyline(tick, 3, Colour(kAccent, opacity), 0, std::max(2.0f, side * 0.12f));
        }
    } else if (auto* button = dynamic_cast<const engine::Button*>(&e)) {
        const glm::vec4 fill = button->pressed() ? Shade(button->color, 0.7f) : button->color;
        list_->AddRectFilled(V(min), V(max), Colour(fill, opacity), rounding);
        list_->AddRect(V(min), V(max), Colour({1, 1, 1, 0.18f}, opacity), rounding);
    } else if (auto* image = dynamic_cast<const engine::Image*>(&e)) {
        const float fillX = min.x + (max.x - min.x) * image->fillAmount();
        const UiPictures::Texture texture = image->picture.empty() ? UiPictures::Texture{} : pictures_.Find(image->picture);
        if (texture.id) {
            // A partly filled image is cropped, not squeezed: at 0.25 the left quarter of the
            // picture covers the left quarter of the rect.
            const float u = image->fillAmount();
            // Textures stored bottom row first are read with v running from 1 to 0, or they would
            // appear upside down.
            const ImVec2 uv0 = texture.rowsFromBottom ? ImVec2(0, 1) : ImVec2(0, 0);
            const ImVec2 uv1 = texture.rowsFromBottom ? ImVec2(u, 0) : ImVec2(u, 1);
            list_->AddImage(reinterpret_cast<ImTextureID>(intptr_t(texture.id)), V(min), ImVec2(fillX, max.y), uv0, uv1,
                            Colour(image->color, opacity));
        } else {
            list_->AddRectFilled(V(min), ImVec2(fillX, max.y), Colour(image->color, opacity));
        }
        // A picture without a texture shows its name instead, in dark ink on light colours and
        // white on dark ones: white has luminance 1.0, pure red only 0.3.
        if (!image->picture.empty() && !texture.id) {
            const float luminance = 0.3f * image->color.r + 0.6f * image->color.g + 0.1f * image->color.b;
            glm::vec4 ink = luminance > 0.55f ? glm::vec4(0, 0, 0, 0.75f) : glm::vec4(1, 1, 1, 0.75f);
            ink.a *= opacity;
            const float size = std::clamp(r.height * 0.3f, 8.0f, 16.0f);
            DrawText(engine::FitText(image->picture, size, r.size()), ink, int(engine::TextAlignment::MiddleCenter),
                     r.min(), r.max(), !Turned(e));
        }
    } else if (auto* label = dynamic_cast<const engine::Label*>(&e)) {
        const glm::vec4 ink{label->color.r, label->color.g, label->color.b, label->color.a * opacity};
        const engine::FittedText fitted = label->Fitted();
        DrawText(fitted, ink, int(label->alignment), r.min(), r.max(), false);
        // Bold is the text drawn twice, one screen pixel apart; at scale 2 that is 0.5 canvas
        // units. The floor under the scale prevents a division by zero.
        if (label->bold) {
            const glm::vec2 px{1 / std::max(scale_, 1e-3f), 0};
            DrawText(fitted, ink, int(label->alignment), r.min() + px, r.max() + px, false);
        }
    } else if (auto* panel = dynamic_cast<const engine::Panel*>(&e)) {
        if (panel->color.a > 0) list_->AddRectFilled(V(min), V(max), Colour(panel->color, opacity));
    }
}

// A fitted text in a canvas rect, each line placed by the alignment (0..8, upper-left to
// lower-right as TextAlignment counts), optionally cut at the rect.
void UiDrawer::DrawText(const engine::FittedText& text, glm::vec4 color, int alignment, glm::vec2 rectMin,
                        glm::vec2 rectMax, bool clip) {
    if (text.lines.empty() || !(text.fontSize > 0)) return;
    const glm::vec2 min = ToScreen(rectMin), max = ToScreen(rectMax);
    const float size = text.fontSize * scale_;
    ImFont* font = fonts_.ForSize(size);
    // An alignment of 5, for example, is column 2 and row 1: right, middle height.
    const int column = alignment % 3, row = alignment / 3;
    // Lines stand exactly one font size apart, with no extra spacing.
    const float height = size * float(text.lines.size());
    float y = row == 0 ? min.y : row == 1 ? (min.y + max.y - height) * 0.5f : max.y - height;
    if (clip) list_->PushClipRect(V(min), V(max), true);
    for (const engine::FittedText::Line& line : text.lines) {
        const float width = line.width * scale_;
        const float x = column == 0 ? min.x : column == 1 ? (min.x + max.x - width) * 0.5f : max.x - width;
        if (!line.text.empty())
            list_->AddText(font, size, ImVec2(x, y), Colour(color, 1), line.text.data(), line.text.data() + line.text.size());
        // Empty lines draw nothing but still take up their height.
        y += size;
    }
    if (clip) list_->PopClipRect();
}

void UiDrawer::DrawScrollBar(const engine::ScrollList& list, float opacity) {
    if (!list.showsScrollBar()) return;
    const engine::UIRect track = list.scrollBarTrack(), thumb = list.scrollBarThumb();
    // Track and thumb are both inset on the left, and the thumb at its top and bottom too, so it
    // sits inside the track; the gap is at least one pixel.
    const float inset = std::max(1.0f, 2 * scale_);
    const float rounding = track.width * 0.5f * scale_;
    list_->AddRectFilled(ImVec2(ToScreen(track.min()).x + inset, ToScreen(track.min()).y),
                         V(ToScreen(track.max())), Colour({0, 0, 0, 0.35f}, opacity), rounding);
    list_->AddRectFilled(ImVec2(ToScreen(thumb.min()).x + inset, ToScreen(thumb.min()).y + inset),
                         ImVec2(ToScreen(thumb.max()).x, ToScreen(thumb.max()).y - inset),
                         Colour({0.85f, 0.85f, 0.85f, 0.8f}, opacity), rounding);
}

}  // namespace render
