/*
 * Feeds JSON text to ParseMapLayout and checks what comes back, with no scene or engine running.
 * One test reads a rich document and follows its values, and the defaults for whatever it leaves
 * out, into a MapLayout. The other walks a table of broken documents, which must each be refused
 * with an error that names the place of the fault. Both take most of their text from Doc, which
 * supplies the two required fields.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/match/MapLayout.h"

using namespace game;

namespace {

// Adds the closing brace of the outer object itself, so extra must be empty or begin with a comma,
// and must balance its own brackets. For example, `, "points": []` gives an object with map,
// ground and points.
std::string Doc(const std::string& extra) {
    return R"({"map": "Lava",
               "ground": {"shape": "box", "pos": [0, -0.5, 0], "size": [10, 1, 10]})" +
           extra + "}";
}

}  // namespace

TEST(MapLayout, ReadsBlocksPointsAndSettingsWithDefaults) {
    const std::string text = Doc(R"(,
      "blocks": [
        {"shape": "ramp", "pos": [1, 2, 3], "size": [2, 0.4, 6], "rot": [-20, 90, 0],
         "color": "#ff8000"},
        {"name": "Paint", "shape": "cylinder", "pos": [0, 0, 0], "size": [1, 1, 1],
         "color": "#00000080", "solid": false}
      ],
      "points": {"Zeta": [{"pos": [1, 0.1, 2], "yaw": 90}, {"pos": [3, 0.1, 4]}], "Alpha": []},
      "HiddenPoint": {"pos": [0, -40, 0]},
      "settings": {"maxVehiclesCount": 3, "isNavMeshArena": true,
                   "allowedInvCategories": ["Props"]},
      "environment": {"fogColor": "#ffffff", "fogDensity": 0.02},
      "bounds": {"min": [-5, -20, -5], "max": [5, 30, 5]})");
    MapLayout layout;
    std::string error;
    ASSERT_TRUE(ParseMapLayout(text, layout, error)) << error;
    EXPECT_EQ(layout.map, "Lava");
    // A fatal check, because the lines below index into blocks and would read past the end of a
    // short vector.
    ASSERT_EQ(layout.blocks.size(), 2u);
    const MapBlock& ramp = layout.blocks[0];
    EXPECT_EQ(ramp.shape, MapBlockShape::Ramp);
    // The first block has no "name", so it takes its shape's name; "solid" is also absent and
    // comes out true.
    EXPECT_EQ(ramp.name, "ramp");
    EXPECT_TRUE(ramp.solid);
    EXPECT_EQ(ramp.rotation, glm::vec3(-20, 90, 0));
    EXPECT_FLOAT_EQ(ramp.color.r, 1.0f);
    // The hex pair 80 is 128, so green is 128 / 255, about 0.502. Six digits carry no alpha, which
    // then stays at 1.
    EXPECT_FLOAT_EQ(ramp.color.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(ramp.color.a, 1.0f);
    EXPECT_FALSE(layout.blocks[1].solid);
    // With eight digits the last pair is the alpha: #00000080 is black at 128 / 255.
    EXPECT_FLOAT_EQ(layout.blocks[1].color.a, 128 / 255.0f);
    // Containers keep the file's order, not the alphabet's.
    ASSERT_EQ(layout.containers.size(), 2u);
    EXPECT_EQ(layout.containers[0].name, "Zeta");
    ASSERT_EQ(layout.Container("Zeta")->points.size(), 2u);
    EXPECT_EQ(layout.Container("Zeta")->points[0].yaw, 90);
    EXPECT_EQ(layout.Container("Zeta")->points[1].position, glm::vec3(3, 0.1f, 4));
    // An unknown name gives null, which differs from a container that exists but is empty, such as
    // "Alpha" above.
    EXPECT_EQ(layout.Container("Nope"), nullptr);
    EXPECT_EQ(layout.hiddenPoint.position.y, -40);
    EXPECT_EQ(layout.maxVehiclesCount, 3);
    // Not in the settings above, so this is the default; the same goes for HUD_RaycastDist below.
    EXPECT_EQ(layout.maxInvObjectsCount, 100);
    EXPECT_TRUE(layout.isNavMeshArena);
    EXPECT_EQ(layout.HUD_RaycastDist, 500);
    EXPECT_EQ(layout.allowedInvCategories, std::vector<std::string>{"Props"});
    EXPECT_EQ(layout.environment.fogColor, glm::vec3(1));
    EXPECT_EQ(layout.bounds.max.y, 30);
}

TEST(MapLayout, MalformedFilesAreRefusedNamingTheField) {
    // Each reason is a part of the expected error, not the whole of it. List positions in errors
    // count from 0, so a bad second block is reported as blocks[1]. Some rows break a rule on one
    // axis alone: size [1, 0, 1] fails on its middle side, and the bounds fail because max y is -1
    // while min y is 0.
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {
        {"{\"map\": ", "file: not valid JSON"},
        {"[]", "file: must hold a JSON object"},
        {R"({"ground": {"shape": "box", "pos": [0, 0, 0], "size": [1, 1, 1]}})", "\"map\" is required"},
        {R"({"map": "Lava"})", "\"ground\" is required"},
        {Doc(R"(, "blocks": {})"), "\"blocks\" must be a list of blocks"},
        {Doc(R"(, "blocks": [{"shape": "box", "pos": [0, 0, 0], "size": [1, 1, 1]},
                             {"shape": "cone", "pos": [0, 0, 0], "size": [1, 1, 1]}])"),
         "blocks[1]: unknown \"shape\" \"cone\""},
        {Doc(R"(, "blocks": [{"shape": "box", "pos": [0, 0], "size": [1, 1, 1]}])"),
         "blocks[0]: \"pos\" must be [x, y, z]"},
        {Doc(R"(, "blocks": [{"shape": "box", "pos": [0, 0, 0], "size": [1, 0, 1]}])"),
         "blocks[0]: \"size\" must be above 0 on every side"},
        {Doc(R"(, "blocks": [{"shape": "box", "pos": [0, 0, 0], "size": [1, 1, 1],
                             "color": "#12345g"}])"),
         "blocks[0]: \"color\" must be a colour"},
        {Doc(R"(, "blocks": [{"shape": "box", "pos": [0, 0, 0], "size": [1, 1, 1], "solid": 1}])"),
         "blocks[0]: \"solid\" must be true or false"},
        {Doc(R"(, "blocks": [{"shape": "box", "pos": [0, 0, 0], "size": [1, 1, 1], "optimize": {"Blur": {}}}])"),
         "blocks[0].optimize: unknown optimiser \"Blur\""},
        {Doc(R"(, "blocks": [{"shape": "box", "pos": [0, 0, 0], "size": [1, 1, 1],
                             "optimize": {"HideOnLowDevice": "Huge"}}])"),
         "HideOnLowDevice"},
        {Doc(R"(, "brLobbyBorder": [{"shape": "box", "size": [1, 1, 1]}])"),
         "brLobbyBorder[0]: \"pos\" is required"},
        {Doc(R"(, "points": [])"), "\"points\" must be an object"},
        {Doc(R"(, "points": {"RespawnPoints": [{"yaw": 0}]})"),
         "points.RespawnPoints[0]: \"pos\" is required"},
        {Doc(R"(, "points": {"RespawnPoints": [{"pos": [0, 0, 0], "yaw": "north"}]})"),
         "points.RespawnPoints[0]: \"yaw\" must be a number"},
        {Doc(R"(, "settings": {"maxVehiclesCount": 2.5})"),
         "settings: \"maxVehiclesCount\" must be a whole number"},
        {Doc(R"(, "settings": {"maxInvObjectsCount": -1})"),
         "settings: \"maxInvObjectsCount\" must be a whole number >= 0"},
        {Doc(R"(, "settings": {"allowedInvCategories": ["Props", 3]})"),
         "settings: \"allowedInvCategories\" must be a list of strings"},
        {Doc(R"(, "bounds": {"min": [0, 0, 0], "max": [1, -1, 1]})"),
         "bounds: min must lie below max"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so an error left by an earlier row can't satisfy a later one.
        MapLayout layout;
        std::string error;
        EXPECT_FALSE(ParseMapLayout(c.text, layout, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error;
    }
}
