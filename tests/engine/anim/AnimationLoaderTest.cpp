/*
 * Checks that bad animation data is reported and replaced by something harmless, at three levels.
 * A broken clip becomes a still one, a controller loses just its bad parts or falls back to a
 * single idle state, and the library does the same for files on disk. The first two levels parse
 * text directly. The library test writes a content folder, points the environment at it and reads
 * the results from the app's log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AnimatorFixture.h"
#include "engine/core/DebugLog.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A clip text with a single fault, and a piece of the message that must name it.
struct BrokenClip {
    const char* json;
    const char* reason;
};

TEST(AnimationLoader, BrokenClipsStandStillWithAReason) {
    // The messages lead to the spot: a key with three numbers in place of time and three angles is
    // reported as tracks.Arm.rotation[0].
    const BrokenClip cases[] = {
        {"{", "not valid JSON"},
        {R"({"loop": true})", "missing \"length\""},
        {R"({"length": 0})", "length"},
        {R"({"length": 1, "tracks": {"Arm": {"rotation": [[0, 1, 2]]}}})", "tracks.Arm.rotation[0]"},
        {R"({"length": 1, "tracks": {"Arm": {"rotation": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}}})", "times must rise"},
        {R"({"length": 1, "events": [{"time": 3, "function": "X"}]})", "outside the clip"},
        {R"({"length": 1, "events": [{"time": 0.5}]})", "missing \"function\""},
        {R"({"length": "long"})", "expected a number"},
    };
    for (const BrokenClip& c : cases) {
        const ClipLoad load = ParseAnimationClip(c.json, "Run");
        EXPECT_NE(load.error.find(c.reason), std::string::npos) << c.json << " gave: " << load.error;
        // A clip comes back even on error, so callers can play it without a null check; the lines
        // below dereference it.
        ASSERT_TRUE(load.clip);
        EXPECT_EQ(load.clip->name, "Run");
        EXPECT_TRUE(load.clip->tracks.empty());
    }
}

class ControllerLoading : public AnimatorFixture {};

// The parameter B, the blend of Two, the default name and three transitions are bad. Two blends by
// A, which is a bool, where a float is needed.
TEST_F(ControllerLoading, BadPartsAreDroppedAndTheRestKept) {
    clips = {{"Swing", R"({"length": 1, "tracks": {"Arm": {"rotation": [[0, 0, 0, 0], [1, 90, 0, 0]]}}})"}};
    auto c = Controller(R"({
      "parameters": [{"name": "A", "type": "bool"}, {"name": "B", "type": "colour"}],
      "layers": [{"name": "L", "default": "Missing", "states": [
          {"name": "One", "clip": "Swing"}, {"name": "Two", "blend": "A", "clips": [["Swing", 0]]}],
        "transitions": [{"from": "One", "to": "Nowhere", "when": [["A", "true"]]},
                        {"from": "One", "to": "Two", "when": [["Q", "true"]]},
                        {"from": "One", "to": "Two"},
                        {"from": "One", "to": "Two", "when": [["A", "true"]]}]}]})");
    ASSERT_FALSE(c->isFallback);
    // The order matters, as errors are compared index by index. The default comes after the states
    // although it is written before them in the text.
    const std::vector<std::string> expected = {
        "unknown type \"colour\"", "is not a float", "default: no state \"Missing\"", "no state \"Nowhere\"",
        "unknown parameter \"Q\"", "needs a condition or an exit time"};
    // Stops here on a mismatch, because the loop indexes errors by the length of the expected
    // list.
    ASSERT_EQ(errors.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(errors[i].find(expected[i]), std::string::npos) << errors[i];
    EXPECT_EQ(c->parameters.size(), 1u);
    ASSERT_EQ(c->layers.size(), 1u);
    EXPECT_EQ(c->layers[0].states.size(), 2u);
    EXPECT_TRUE(c->layers[0].states[1].motion.empty()) << "a broken blend leaves an empty state";
    // Two survives as a state without motion, so the one sound transition from One to Two still
    // has its target.
    EXPECT_EQ(c->layers[0].transitions.size(), 1u);
}

TEST_F(ControllerLoading, UnusableDocumentGivesTheStillFallback) {
    // Cut-off JSON, no layers, a layer without states, and a value that is not an object: none
    // leaves anything to play, so a single layer with an Idle state stands in.
    for (const char* json : {"[1, 2", R"({"layers": []})", R"({"layers": [{"name": "L"}]})", "42"}) {
        auto c = Controller(json);
        EXPECT_TRUE(c->isFallback) << json;
        EXPECT_FALSE(errors.empty()) << json;
        ASSERT_EQ(c->layers.size(), 1u);
        EXPECT_EQ(c->layers[0].states[0].name, "Idle");
    }
}

// Files under a content folder: a broken clip file is one error line and a still clip; the
// controller and its other clips work.
TEST(AnimationLibrary, BrokenFileIsReportedAndTheRestKept) {
    const fs::path dir = fs::temp_directory_path() / ("anim_lib_" + std::to_string(::getpid()));
    fs::create_directories(dir / "anim/clips");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(dir / "anim/fig.json") << R"({"layers": [{"name": "L", "states": [
        {"name": "Good", "clip": "Good"}, {"name": "Bad", "clip": "Bad"}, {"name": "Gone", "clip": "Gone"}]}]})";
    std::ofstream(dir / "anim/clips/Good.json") << R"({"length": 2, "loop": true,
        "tracks": {"Arm": {"rotation": [[0, 0, 0, 0], [2, 60, 0, 0]]}}})";
    // Cut off on purpose; Gone, by contrast, gets no file at all.
    std::ofstream(dir / "anim/clips/Bad.json") << R"({"length": 2, "tracks": )";
    std::ofstream(dir / "anim/broken.json") << "nonsense";

    const char* previous = std::getenv("ARENA_CONTENT_DIR");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards the pointer serves
    // only to tell set from unset.
    const std::string saved = previous ? previous : "";
    setenv("ARENA_CONTENT_DIR", dir.c_str(), 1);
    App app;
    {
        App::Scope scope(app);
        // The library's cache is shared between apps, so controllers loaded by earlier tests have
        // to go first.
        AnimationLibrary::Clear();
        auto c = AnimationLibrary::Controller("anim/fig.json");
        EXPECT_FALSE(c->isFallback);
        EXPECT_EQ(AnimationLibrary::Controller("anim/fig.json"), c) << "loaded once";
        // Clips keep the order of the states that name them: Good, Bad, Gone.
        ASSERT_EQ(c->clips.size(), 3u);
        EXPECT_FLOAT_EQ(c->clips[0].clip->lengthSeconds, 2);
        EXPECT_TRUE(c->clips[1].clip->tracks.empty());
        EXPECT_TRUE(app.log().Contains("anim: anim/clips/Bad.json: not valid JSON; the clip holds still"));
        EXPECT_TRUE(app.log().Contains("anim: anim/clips/Gone.json: cannot open"));

        auto broken = AnimationLibrary::Controller("anim/broken.json");
        EXPECT_TRUE(broken->isFallback);
        EXPECT_TRUE(app.log().Contains("anim: anim/broken.json: not valid JSON; the figure stands still"));
        // One each for Bad, Gone and broken. The second request for fig.json added none, as it
        // came from the cache.
        EXPECT_EQ(app.log().errors().size(), 3u);
        // Keeps later tests from being handed controllers whose folder is about to be deleted.
        AnimationLibrary::Clear();
    }
    // Later tests in this process share the environment, so it must return to its earlier state,
    // including being unset.
    if (previous) setenv("ARENA_CONTENT_DIR", saved.c_str(), 1);
    else unsetenv("ARENA_CONTENT_DIR");
    fs::remove_all(dir);
}

}  // namespace
