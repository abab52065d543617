#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/App.h"
#include "engine/ui/Panel.h"
#include "game/input/VehiclePadButtons.h"
#include "game/util/Texts.h"

using namespace game;

namespace {

// A vehicle button's caption is the player's language's text keyed by its id; with no text
// for the id (or no texts at all) it keeps its own caption.
TEST(VehiclePadButtons, CaptionsComeFromThePlayersLanguageByButtonId) {
    engine::App app;
    engine::App::Scope scope(app);
    engine::Panel panel("pad");
    EXPECT_EQ(VehiclePadButton(panel, "heli_up", "Up", {1, 1}, {0, 0})->text(), "Up") << "no texts installed";

    static const std::map<std::string, std::string, std::less<>> ru{{"heli_up", "Вверх"}, {"car_leave", "Выйти"}};
    Texts::Install([](std::string_view key) -> const std::string* {
        auto it = ru.find(key);
        return it == ru.end() ? nullptr : &it->second;
    });
    EXPECT_EQ(VehiclePadButton(panel, "heli_up", "Up", {1, 1}, {0, 0})->text(), "Вверх");
    EXPECT_EQ(VehiclePadButton(panel, "car_leave", "Get out", {1, 0}, {0, 0})->text(), "Выйти");
    EXPECT_EQ(VehiclePadButton(panel, "car_left", "<", {0, 1}, {0, 0})->text(), "<") << "an id without a text";
}

}  // namespace
