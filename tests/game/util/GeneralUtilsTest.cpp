/*
 * Checks the small numeric, colour, layer and scene helpers. The plain tests run tables of edge
 * values through pure functions: clamping casts, hex colours and layer masks. The fixture tests
 * need a live App, because they build GameObjects and check what happens to children, copied
 * components and transforms. Where an effect may be deferred, they call Step before looking.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "game/util/ExtensionsMethods.h"
#include "game/util/GeneralUtils.h"
#include "game/util/RotateObject.h"
#include "tests/support/AppFixture.h"

using namespace game;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(GeneralUtils, ShortItTruncatesTowardZeroAndClamps) {
    struct Case {
        float in;
        int16_t out;
    };
    // The clamp has to come before the cast, because converting an out-of-range float to an
    // integer is undefined in C++. NaN compares false with every bound, so it needs its own
    // answer, 0.
    const Case cases[] = {
        {0, 0},          {12.9f, 12},      {-12.9f, -12},   {32767, 32767},    {32767.9f, 32767},
        {40000, 32767},  {-32768, -32768}, {-32768.9f, -32768}, {-40000, -32768}, {3e38f, 32767},
        {-3e38f, -32768}, {kInf, 32767},   {-kInf, -32768}, {kNaN, 0},         {-0.99f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GeneralUtils::ShortIt(c.in), c.out) << c.in;
}

TEST(GeneralUtils, ByteItTruncatesAndClamps) {
    struct Case {
        float in;
        uint8_t out;
    };
    const Case cases[] = {
        {-3, 0},   {-0.5f, 0}, {0, 0},     {1.99f, 1},  {254.9f, 254}, {255, 255},
        {255.5f, 255}, {1e9f, 255}, {kInf, 255}, {-kInf, 0}, {kNaN, 0},
    };
    // Both sides become int because gtest would print a uint8_t as a character.
    for (const Case& c : cases) EXPECT_EQ(int(GeneralUtils::ByteIt(c.in)), int(c.out)) << c.in;
}

TEST(GeneralUtils, ColorHexRoundTripsEveryByte) {
    // Green runs the other way from red and blue, so swapped channels would show: b = 64 gives
    // "40BF40". The alpha of 0.3 is not written to the text.
    for (int b = 0; b < 256; ++b) {
        const float v = float(b) / 255.0f;
        const std::string hex = GeneralUtils::ColorToHex({v, 1 - v, v, 0.3f});
        const auto parsed = GeneralUtils::HexToColor(hex);
        ASSERT_TRUE(parsed.ok()) << hex << ": " << parsed.error;
        // Text is compared instead of floats, so a byte that shifts by one in either direction is
        // caught.
        EXPECT_EQ(GeneralUtils::ColorToHex(parsed.color), hex);
        EXPECT_FLOAT_EQ(parsed.color.a, 1) << "always fully opaque";
    }
    EXPECT_EQ(GeneralUtils::ColorToHex({1, 0, 0, 1}), "FF0000");
    // Channels round to the nearest byte: 0.5 * 255 = 127.5 becomes 128, which is 80 in hex.
    // Likewise 0.1 gives 25.5, then 26, which is 1A below.
    EXPECT_EQ(GeneralUtils::ColorToHex({0.5f, -2, kNaN, 1}), "800000") << "clamped; NaN gives 0";
    EXPECT_EQ(GeneralUtils::ColorToHex({kInf, 0.1f, 1, 1}), "FF1AFF");
}

TEST(GeneralUtils, HexToColorReadsSixDigitsAndRefusesTheRest) {
    const auto lower = GeneralUtils::HexToColor("#ff8000");
    ASSERT_TRUE(lower.ok());
    EXPECT_EQ(GeneralUtils::ColorToHex(lower.color), "FF8000");
    EXPECT_TRUE(GeneralUtils::HexToColor("00FF00AA trailing").ok()) << "only the first six count";

    // A sign, a leading space and a 0x prefix are accepted by strtol, so these entries require
    // each character to be checked as a digit. The last entry is long enough in bytes, but they
    // all lie outside ASCII.
    for (const char* bad : {"", "#", "FFF", "#FF00F", "12G456", "-12345", " FFFFFF", "0x12345", "ÿÿÿÿ"}) {
        const auto parsed = GeneralUtils::HexToColor(bad);
        EXPECT_FALSE(parsed.ok()) << '"' << bad << '"';
        EXPECT_NE(parsed.error.find("colour"), std::string::npos) << parsed.error;
    }
    // The position in the message counts from zero: G is the third character.
    EXPECT_NE(GeneralUtils::HexToColor("12G456").error.find("at 2"), std::string::npos);

    // The view ends before the buffer does: nothing past it is read.
    const std::string buffer = "ABCDEF";
    // The missing sixth digit, F, sits right behind the view, so reading too far would wrongly
    // succeed.
    EXPECT_FALSE(GeneralUtils::HexToColor(std::string_view(buffer).substr(0, 5)).ok());
}

TEST(GeneralUtils, LayerMaskToIntLayer) {
    struct Case {
        int mask, layer;
    };
    // The answer is the highest set bit: 0b1011 gives 3, and 256 | 16 | 1 gives 8. Negative masks
    // have bit 31 set and give 31; zero has no bit at all and gives 31 too.
    const Case cases[] = {
        {0, 31}, {-1, 31}, {std::numeric_limits<int>::min(), 31}, {1, 0}, {2, 1}, {256, 8},
        {1 << 30, 30}, {0b1011, 3}, {std::numeric_limits<int>::max(), 30}, {256 | 1 | 16, 8},
    };
    for (const Case& c : cases) EXPECT_EQ(GeneralUtils::LayerMaskToIntLayer(c.mask), c.layer) << c.mask;
}

using GeneralUtilsObjects = AppFixture;

TEST_F(GeneralUtilsObjects, LayersAndChildren) {
    engine::GameObject* car = engine::GameObject::Create("car");
    engine::GameObject* wheel = engine::GameObject::Create("wheel", car);
    engine::GameObject* bolt = engine::GameObject::Create("bolt", wheel);
    // An inactive grandchild makes sure the recursion does not skip hidden objects.
    bolt->SetActive(false);
    engine::GameObject::Create("door", car);

    GeneralUtils::SetLayerRecursively(*car, 9);
    for (auto* o : {car, wheel, bolt}) EXPECT_EQ(o->layer(), 9) << o->name();

    GeneralUtils::RemoveAllChildren(car->transform());
    // The counts are read after a frame, so the children need not vanish during the call itself.
    Step();
    EXPECT_EQ(car->transform().childCount(), 0u);
    EXPECT_FALSE(car->isDestroyed());
    // Only the car is left, so the bolt went along with its parent, the wheel.
    EXPECT_EQ(app.world().objectCount(), 1u);
}

// Awake sees the copied settings: copying happens before the copy wakes.
struct Spinner : engine::Component, RotateObjectSettings {
    using Settings = RotateObjectSettings;
    // Starts at -1 on each axis, which cannot be mistaken for the copied angles if Awake never ran
    // or ran too early.
    glm::vec3 seenInAwake{-1};
    void Awake() override { seenInAwake = angles; }
};

TEST_F(GeneralUtilsObjects, CopyComponentCopiesSettingsBeforeAwake) {
    engine::GameObject* a = engine::GameObject::Create("a");
    engine::GameObject* b = engine::GameObject::Create("b");
    auto* original = a->AddComponent<Spinner>();
    original->angles = {0, 90, 5};
    Spinner* copy = GeneralUtils::CopyComponent(*original, *b);
    EXPECT_EQ(copy->angles, glm::vec3(0, 90, 5));
    EXPECT_EQ(copy->seenInAwake, glm::vec3(0, 90, 5));
    EXPECT_EQ(b->GetComponent<Spinner>(), copy);

    auto* rotate = a->AddComponent<RotateObject>();
    rotate->SetSpeed({1, 2, 3});
    // The same copy works for a real component: SetSpeed keeps its value in angles, which is part
    // of the settings.
    EXPECT_EQ(GeneralUtils::CopyComponent(*rotate, *b)->angles, glm::vec3(1, 2, 3));
}

TEST_F(GeneralUtilsObjects, ExtensionSettersReplaceOneAxis) {
    engine::GameObject* parent = engine::GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    engine::GameObject* child = engine::GameObject::Create("child", parent);
    child->transform().SetLocalPosition({1, 2, 3});
    // With the parent at x = 10 and scale 2, the child starts at world (12, 4, 6).
    engine::Transform& t = child->transform();

    ExtensionsMethods::SetPositionY(t, 7);
    EXPECT_NEAR(t.position().x, 12, 1e-4);
    EXPECT_NEAR(t.position().y, 7, 1e-4);
    EXPECT_NEAR(t.position().z, 6, 1e-4);
    ExtensionsMethods::SetLocalPositionX(t, -1);
    EXPECT_NEAR(t.localPosition().x, -1, 1e-4);
    // World y = 7 under a parent scaled by 2 is local y = 3.5, and setting local x must leave that
    // alone.
    EXPECT_NEAR(t.localPosition().y, 3.5f, 1e-4);
    ExtensionsMethods::SetLocalScaleZ(t, 4);
    EXPECT_EQ(t.localScale(), glm::vec3(1, 1, 4));
    ExtensionsMethods::SetLocalEulerY(t, 90);
    // X is set after Y, so the checks below show that the second setter keeps the first one's
    // angle.
    ExtensionsMethods::SetLocalEulerX(t, 30);
    EXPECT_NEAR(t.localEulerAngles().x, 30, 1e-3);
    EXPECT_NEAR(t.localEulerAngles().y, 90, 1e-3);
    ExtensionsMethods::SetEulerZ(parent->transform(), 45);
    EXPECT_NEAR(parent->transform().eulerAngles().z, 45, 1e-3);
}

}  // namespace
