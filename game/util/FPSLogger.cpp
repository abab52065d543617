/*
 * Builds a two-row text column under the UI root on waking and refreshes it each update from the
 * frame-rate meter and the round-trip callback. Outside development builds Awake disables the
 * component before building anything, so the references stay empty. Show, Update and OnDestroy
 * therefore check each reference before using it.
 */
#include "game/util/FPSLogger.h"

#include <string>

#include "engine/core/App.h"
#include "engine/ui/UIRoot.h"

namespace game {

namespace {

constexpr float kColumnWidth = 230;
constexpr float kColumnTop = 0.525f;  // of the screen height
constexpr float kRowHeight = 60;
constexpr float kFontSize = 45;

engine::Button* AddRow(engine::Panel& column, int row, const char* id) {
    // Styled as buttons for their backing box, but nothing to press.
    auto* b = column.Add<engine::Button>(id);
    b->interactable = false;
    // Rows stack by offset: row 0 starts at 0 and row 1 at 60.
    b->layout = engine::UILayout::At({0, 0}, {0, float(row) * kRowHeight}, {kColumnWidth, kRowHeight});
    b->label().fontSize = kFontSize;
    b->label().alignment = engine::TextAlignment::MiddleLeft;
    return b;
}

}  // namespace

void FPSLogger::Awake() {
    if (!developmentBuild_) {
        SetEnabled(false);
        return;
    }
    auto* column = engine::UIRoot::Of(app()).root().Add<engine::Panel>("fps_logger");
    // The height is exactly two rows, so another AddRow needs a larger factor here.
    column->layout = {{0, kColumnTop}, {0, kColumnTop}, {0, 0}, {0, 0}, {kColumnWidth, 2 * kRowHeight}};
    column_ = column;
    fps_ = AddRow(*column, 0, "fps_logger_fps");
    ping_ = AddRow(*column, 1, "fps_logger_ping");
}

void FPSLogger::Update() {
    const auto& time = app().time();
    meter.Tick(time.timeScale, time.deltaTime);
    if (auto* f = fps_.get()) f->SetText("F: " + std::to_string(meter.currentFPS));
    // roundTripMs may be unset, and calling an empty std::function would throw, so 0 is shown
    // instead.
    if (auto* p = ping_.get()) p->SetText("P: " + std::to_string(roundTripMs ? roundTripMs() : 0));
}

void FPSLogger::Show(bool shown) {
    if (auto* c = column_.get()) c->SetVisible(shown);
}

void FPSLogger::OnDestroy() {
    if (auto* c = column_.get()) c->Remove();
}

}  // namespace game
