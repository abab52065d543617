/*
 * Plays short matches in a harness of one to three clients and checks what each player's HUD
 * shows. A test usually calls Start, acts or reads as one client inside h.As, lets time pass with
 * Step, Run or StepUntil, and only then looks at the widgets. Own gives a client's own character
 * and SeenBy one client's copy of another's, so a change made on one side is checked only after it
 * has had time to reach the other. Two tests need no match and check plain text formatting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/CharacterScenario.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRoot.h"
#include "game/character/BodyPartDmgReceiver.h"
#include "game/character/CharacterScoring.h"
#include "game/character/DamageReceiver.h"
#include "game/hud/DamageFXWidget.h"
#include "game/hud/FragsWidget.h"
#include "game/hud/GameWindow.h"
#include "game/hud/HUDManager.h"
#include "game/hud/HipPointsWidget.h"
#include "game/hud/MyKillerWindow.h"
#include "game/hud/PauseWindow.h"
#include "game/hud/PlayersListWidget.h"
#include "game/hud/TeamPlayerRowFinal.h"
#include "game/util/Device.h"
#include "game/util/GameMessageLogger.h"
#include "net/client/NetworkView.h"

using namespace game;
using namespace scenario;

namespace {

// The instance is read inside h.As so that it is client i's window. It is dereferenced without a
// check, so the client must already be in a match; the tests call Start first.
GameWindow& Window(MatchHarness& h, int i) {
    GameWindow* gw = nullptr;
    h.As(i, [&] { gw = GameWindow::instance.get(); });
    return *gw;
}

// An id that is not found counts as not shown, just like an element hidden by itself or by a
// parent. A misspelt id would therefore pass an EXPECT_FALSE, which is why the tests also check a
// moment when the same id, or a neighbour, is shown.
bool Shown(MatchHarness& h, int i, const std::string& id) {
    bool shown = false;
    h.As(i, [&] {
        engine::UIElement* e = engine::UIRoot::Get().Find(id);
        shown = e && e->IsVisibleInHierarchy();
    });
    return shown;
}

// Seconds are cut, not rounded: 59.9 gives 00:59. Minutes do not roll over into hours: 3725 is 62
// * 60 + 5 and reads 62:05. A negative time gives an empty text.
TEST(Clock, MinutesAndSecondsAlwaysHaveTwoDigits) {
    const std::pair<double, const char*> cases[] = {
        {125, "02:05"}, {0, "00:00"}, {59.9, "00:59"}, {600, "10:00"}, {3600, "60:00"}, {3725, "62:05"}, {-0.5, ""}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(FragsWidget::FormatClock(seconds), text) << seconds;
    EXPECT_EQ(FragsWidget::TimeStrings[7], "07");
    EXPECT_EQ(FragsWidget::TimeStrings[60], "60");
}

// The newline, the tab and 0x7f are dropped without a space in their place. The long name is cut
// after 20 characters, not bytes: its Cyrillic letters take two bytes each in UTF-8, so the 20
// kept characters fill 37 bytes.
TEST(PlainNames, NetworkNamesAreShownAsPlainTextCutShort) {
    EXPECT_EQ(PlainName("Bob\n\tthe\x7f"), "Bobthe");
    EXPECT_EQ(PlainName("Игорь_очень_длинное_имя_игрока"), "Игорь_очень_длинное_");
    EXPECT_EQ(PlainName("ok"), "ok");
}

class InATeamFight : public ::testing::Test {
protected:
    MatchHarness h;
    // Called first in each test of this fixture. With two or more clients it also checks that
    // client 1 landed on team B, because the tests below use that client as the enemy of client 0.
    void Start(int clients) {
        ASSERT_TRUE(Gather(h, clients, GameMode::TeamFight));
        if (clients > 1) {
            ASSERT_EQ(Own(h, 1)->team, TeamID::TeamB);
        }
    }
};

TEST_F(InATeamFight, TheHudShowsTheClockTheScoresAndOurBars) {
    Start(2);
    h.Run(1);
    GameWindow& gw = Window(h, 0);
    EXPECT_TRUE(gw.mainUIShown());
    EXPECT_EQ(gw.frags()->countText(), "0 : 0");
    // The time left differs with how long gathering took, so only the mm:ss shape of five
    // characters is checked.
    const std::string clock = gw.frags()->clockText();
    ASSERT_EQ(clock.size(), 5u) << clock;
    // Client 1 sends the call on its own character's view. The values are out of 100: 40 fills the
    // health bar to 0.4 and 30 the armour bar to 0.3.
    h.As(1, [&] { Own(h, 1)->view()->Rpc("UpdateHP_R", net::RpcTarget::All, uint8_t(40), uint8_t(30)); });
    h.Run(0.5);
    EXPECT_FLOAT_EQ(Window(h, 1).hipPoints()->hpFill(), 0.4f);
    EXPECT_FLOAT_EQ(Window(h, 1).hipPoints()->armorFill(), 0.3f);
}

// A second message within 3 seconds replaces the first and stays a full 3 seconds.
TEST_F(InATeamFight, TheMessageLineShowsEachMessageForThreeSeconds) {
    Start(1);
    h.As(0, [] { GameMessageLogger::LogMessage("first"); });
    h.Run(2);
    EXPECT_TRUE(Shown(h, 0, "message_line"));
    h.As(0, [] { GameMessageLogger::LogMessage("second"); });
    // Counted from the first message, this is 4.5 s: its own 3 seconds ended at 3, so the line is
    // still up only because the second message, logged at 2, restarted the time. The 0.7 s further
    // on lead to 5.2, just past 2 + 3.
    h.Run(2.5);
    ASSERT_TRUE(Shown(h, 0, "message_line"));
    h.As(0, [&] { EXPECT_EQ(engine::UIRoot::Get().Find<engine::Label>("message_text")->text, "second"); });
    h.Run(0.7);
    EXPECT_FALSE(Shown(h, 0, "message_line"));
}

TEST_F(InATeamFight, SixHitsLeaveFiveArrowsAndTheFirstGoesAtOnce) {
    Start(1);
    DamageFXWidget* fx = Window(h, 0).damageFX();
    CharacterMotor* self = Own(h, 0);
    // Each image is noted right after its hit, since the list itself drops the oldest entry. A Ref
    // turns false once its object is gone, which is how the test sees the first arrow vanish while
    // the last one lives.
    std::vector<engine::Ref<engine::Image>> made;
    h.As(0, [&] {
        for (int i = 0; i < 6; ++i) {
            // The sources lie 5 ahead along z and run from -3 to 2 along x, so the six hits come
            // from six different places.
            fx->OnDamaged(*self, self->transform().position() + glm::vec3(i - 3, 0, 5));
            made.push_back(fx->FXList.back().image);
        }
    });
    h.Step();
    EXPECT_EQ(fx->arrowCount(), 5u);
    EXPECT_EQ(fx->arrowsMade(), 6u);
    EXPECT_FALSE(made.front()) << "the oldest arrow is gone, its fade with it";
    EXPECT_TRUE(made.back());
    // The five remaining arrows were made together, so shortly after two seconds none is left.
    h.Run(2.1);
    EXPECT_EQ(fx->arrowCount(), 0u);
}

TEST_F(InATeamFight, TheKillerWindowNamesTheKillerAndLetsUsContinueAfterThreeSeconds) {
    Start(2);
    auto shoot = [&](float damage) {
        // The damage is dealt to client 0's copy of the victim and carries client 0's own view id,
        // from which the victim's window later names its killer. Two hits of 60 make 120, more
        // than the 100 of a full health bar.
        h.As(0, [&] { SeenBy(h, 0, 1)->health().rootReceiver()->Damage(damage, Own(h, 0)->viewId()); });
        h.Run(0.6);
    };
    shoot(60);
    shoot(60);
    ASSERT_TRUE(h.StepUntil([&] { return !Own(h, 1)->IsAlive(); }));
    h.Step(2);
    GameWindow& gw = Window(h, 1);
    MyKillerWindow* k = gw.killerWindow();
    ASSERT_TRUE(k->shown());
    EXPECT_FALSE(gw.mainUIShown()) << "the killer window replaces the HUD";
    EXPECT_EQ(k->killerName(), PlainName(Own(h, 0)->playerName()));
    EXPECT_FALSE(k->canContinue());
    // Read two steps after the death is seen, so most of the three seconds must still be left and
    // continuing is refused.
    EXPECT_GT(k->countdown(), 2.0);
    std::vector<engine::LayoutFault> faults;
    // The layout is checked while the killer window is up, and only below the GameWindow element.
    h.As(1, [&] { faults = engine::CheckLayout(*engine::UIRoot::Get().Find("GameWindow")); });
    EXPECT_TRUE(faults.empty()) << engine::Describe(faults);
    h.Run(3.1);
    ASSERT_TRUE(k->canContinue());
    // The click is the player's only part in the respawn; the character comes back some steps
    // later, so the test waits for it before it looks for the HUD again.
    h.As(1, [&] { engine::UIRoot::Get().Find<engine::Button>("respawn")->Click(); });
    ASSERT_TRUE(h.StepUntil([&] { return Own(h, 1)->IsAlive(); }));
    EXPECT_FALSE(k->shown());
    EXPECT_TRUE(gw.mainUIShown());
}

TEST_F(InATeamFight, OpeningThePlayerListSortsTheRegistryByKills) {
    Start(2);
    h.As(1, [&] {
        Own(h, 1)->scoring().HandleFrag(nullptr);
        Own(h, 1)->scoring().HandleFrag(nullptr);
    });
    // The kills are counted on client 1. Sorting on client 0 before they arrive would compare
    // equal counts, so the test waits until client 0's copy shows both.
    ASSERT_TRUE(h.StepUntil([&] { return SeenBy(h, 0, 1)->scoring().fragsCount == 2; }));
    GameController* gc = Controller(h, 0);
    ASSERT_EQ(gc->OtherPlayers.front().get(), gc->OurPlayer.get()) << "ours came first";
    // Opening the list reorders OtherPlayers itself, not just the rows: our player, first a moment
    // ago, now stands behind the one with two kills. At 10 points a kill that player's score is
    // 20.
    h.As(0, [&] { Window(h, 0).playersList()->ShowPlayersList(); });
    EXPECT_EQ(gc->OtherPlayers.front().get(), SeenBy(h, 0, 1));
    const auto& rows = Window(h, 0).playersList()->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].mine);
    EXPECT_EQ(rows[0].score, 20);
    EXPECT_TRUE(rows[1].mine);
}

TEST_F(InATeamFight, ThePauseWindowOffersShadowsOnlyOnStrongDevices) {
    Start(1);
    struct Case {
        int memoryMB, gpuMB;
        bool toggle;
    };
    // The GPU memory is the same in each case, so the system memory alone decides here: 3000 MB
    // gives no toggle, 5000 MB does. The sizes are set before the window is shown, and OnResume
    // closes it for the next case.
    for (const Case& c : {Case{3000, 2048, false}, Case{5000, 2048, true}, Case{9000, 2048, true}}) {
        h.As(0, [&] {
            Device::SetSystemMemorySize(c.memoryMB);
            Device::SetGpuMemorySize(c.gpuMB);
            Window(h, 0).pause()->Show();
        });
        EXPECT_EQ(Shown(h, 0, "pause_shadows"), c.toggle) << c.memoryMB << " MB";
        h.As(0, [&] { Window(h, 0).pause()->OnResume(); });
    }
}

// The position of the part marked as the head, or a point 1.6 above the character's origin when no
// part is marked so.
glm::vec3 Head(CharacterMotor& c) {
    for (BodyPartDmgReceiver* r : c.gameObject().GetComponentsInChildren<BodyPartDmgReceiver>())
        if (r->bodyPart == BodyPart::Head) return r->transform().position();
    return c.transform().position() + glm::vec3(0, 1.6f, 0);
}

TEST_F(InATeamFight, AnEnemyBehindAWallHasNoPlateAndOneInSightShowsWithinTheTestPeriod) {
    Start(3);  // clients 0 and 2 play for team A, client 1 for team B
    h.Run(1);
    HUDManager* huds = Window(h, 0).hudManager();
    CharacterMotor* self = Own(h, 0);
    CharacterMotor* enemy = SeenBy(h, 0, 1);
    CharacterMotor* mate = SeenBy(h, 0, 2);
    // The others stand 8 m from us where nothing of the map is between.
    std::vector<glm::vec3> open;
    h.As(0, [&] {
        const glm::vec3 eye = Head(*self);
        // Sixteen directions, 0.3927 rad or 22.5 degrees apart, cover the full circle; the search
        // stops at two free places.
        for (int k = 0; k < 16 && open.size() < 2; ++k) {
            const float a = float(k) * 0.3927f;
            const glm::vec3 dir(std::sin(a), 0, std::cos(a));
            bool clear = true;
            // The ray is 10 long, so a place at 8 has free ground behind it too. Hits on our own
            // body are told apart by their root object and do not count, as the ray starts inside
            // our head.
            for (const auto& hit : engine::PhysicsWorld::Get()->RaycastAll(eye, dir, 10))
                if (&hit.collider->transform().root().gameObject() != &self->gameObject()) clear = false;
            // The second place must be more than 4 from the first. Neighbouring directions are
            // only 2 * 8 * sin(11.25°), about 3.1, apart at this distance, so the next one is
            // skipped; two steps on it is about 6.1.
            if (clear && (open.empty() || glm::distance(open.back(), self->transform().position() + dir * 8.0f) > 4))
                open.push_back(self->transform().position() + dir * 8.0f);
        }
    });
    ASSERT_EQ(open.size(), 2u) << "open ground around the spawn";
    // Each client moves its own character. Client 0 only has copies of them, so the test waits
    // until those are within half a metre of their places before it aims.
    h.As(1, [&] { Own(h, 1)->transform().SetPosition(open[0]); });
    h.As(2, [&] { Own(h, 2)->transform().SetPosition(open[1]); });
    ASSERT_TRUE(h.StepUntil([&] {
        return glm::distance(enemy->transform().position(), open[0]) < 0.5f &&
               glm::distance(mate->transform().position(), open[1]) < 0.5f;
    }));
    h.Run(0.5);
    engine::GameObject* camera = nullptr;
    engine::GameObject* wall = nullptr;
    // Our view from just behind our head towards the target, with or without a wall between.
    auto aimAt = [&](CharacterMotor& target, bool walled) {
        h.As(0, [&] {
            const glm::vec3 from = Head(*self), to = Head(target);
            // The camera is made on the first call and only moved afterwards, while the wall is
            // destroyed and built anew so that there is never more than one.
            if (!camera) {
                camera = engine::App::Get().world().Create("TestEye");
                camera->AddComponent<engine::Camera>()->depth = 100;
            }
            camera->transform().SetPosition(from - glm::normalize(to - from) * 0.5f);
            camera->transform().LookAt(to);
            if (wall) engine::App::Get().world().Destroy(wall);
            wall = nullptr;
            if (walled) {
                wall = engine::App::Get().world().Create("TestWall");
                // The wall stands half way between the heads, faces the target and is 4 wide and
                // high but only 0.3 thick, so it cuts the line of sight without touching either
                // character.
                wall->transform().SetPosition((from + to) * 0.5f);
                wall->transform().LookAt(to);
                wall->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 0.3f});
            }
        });
    };
    // Names are compared in their PlainName form, the one the plates show. A plate can exist
    // without its name being among the shown ones: plateCount counts the former, shownNames lists
    // the latter.
    auto has = [&](CharacterMotor* c) {
        const auto names = huds->shownNames();
        return std::find(names.begin(), names.end(), PlainName(c->playerName())) != names.end();
    };
    ASSERT_EQ(huds->plateCount(), 2u) << "a plate for every other character";

    aimAt(*enemy, true);
    h.Run(0.4);
    EXPECT_FALSE(has(enemy)) << "behind the wall";
    aimAt(*enemy, false);
    double waited = 0;
    // Steps one frame at a time to measure how long the plate takes, giving up after 0.3 s. The
    // bound below allows one test period, one frame of 1/30 s and a little for rounding.
    while (!has(enemy) && waited < 0.3) {
        h.Step();
        waited += 1.0 / 30;
    }
    EXPECT_TRUE(has(enemy));
    EXPECT_LE(waited, HUDManager::kAimTestSeconds + 1.0 / 30 + 1e-6);

    // The same wall that hid the enemy now stands before the team mate, whose plate must not
    // depend on the line of sight.
    aimAt(*mate, true);
    h.Run(0.4);
    EXPECT_TRUE(has(mate)) << "a team mate in view always shows";
}

}  // namespace

namespace {

TEST_F(InATeamFight, AKillAssistPopsItsBadgeWhichThenGoes) {
    Start(1);
    h.As(0, [&] { Own(h, 0)->scoring().HandleKillAssist(); });
    h.Step();
    EXPECT_TRUE(Shown(h, 0, "kill_assist_badge"));
    // The badge is still up a good 1.5 s after the assist and gone by 2.5 s.
    h.Run(1.5);
    EXPECT_TRUE(Shown(h, 0, "kill_assist_badge")) << "it stays a moment";
    h.Run(1);
    EXPECT_FALSE(Shown(h, 0, "kill_assist_badge"));
}

// With the touch buttons shown, the stick is not a box at rest over the chat lines: it comes
// up, see-through, only while a finger holds it.
TEST_F(InATeamFight, TheTouchStickShowsOnlyUnderAFingerAndSeeThrough) {
    Start(1);
    h.As(0, [] { GameMessageLogger::LogMessage("Player joined the game"); });
    h.Run(0.5);
    // Shows that the touch controls are really there, so that the missing stick below is hidden by
    // choice and not along with all the others.
    ASSERT_TRUE(Shown(h, 0, "fire")) << "the touch buttons are shown";
    EXPECT_FALSE(Shown(h, 0, "stick_base"));
    // The press goes to the stick's touch area, which stays in place while the stick itself is
    // hidden.
    h.As(0, [] { engine::UIRoot::Get().Find<engine::Selectable>("stick_area")->onPress.Invoke(); });
    h.Step(2);
    EXPECT_TRUE(Shown(h, 0, "stick_base"));
    h.As(0, [] {
        EXPECT_LT(engine::UIRoot::Get().Find<engine::Image>("stick_base")->color.a, 0.5f);
        EXPECT_LT(engine::UIRoot::Get().Find<engine::Image>("stick_knob")->color.a, 0.5f);
    });
    h.As(0, [] { engine::UIRoot::Get().Find<engine::Selectable>("stick_area")->onRelease.Invoke(); });
    h.Step(2);
    EXPECT_FALSE(Shown(h, 0, "stick_base"));
}

// Through the scope the dark sides lie under the HUD: the fire and reload buttons, the
// ammunition and the weapon picker are drawn after them and the layout stays clean.
TEST_F(InATeamFight, TheScopesDarkSidesLieUnderTheControls) {
    Start(1);
    std::vector<std::string> errors;
    // Each script line starts with its time in seconds: the sniper rifle is taken at once and the
    // scope tapped half a second later. The 1.5 s run covers both.
    ASSERT_TRUE(h.client(0).script().Load("0 weapon Sniper\n0.5 tap scope\n", errors));
    h.Run(1.5);
    ASSERT_TRUE(Shown(h, 0, "sniper_aim_right"));
    h.As(0, [&] {
        // Draw order: the canvas walked parents first, children in order.
        std::vector<std::string> order;
        // A stack gives this order when the children are pushed last to first, so that the first
        // child is popped next. A hidden element is skipped together with all its children.
        std::vector<const engine::UIElement*> stack{&engine::UIRoot::Get().root()};
        while (!stack.empty()) {
            const engine::UIElement* e = stack.back();
            stack.pop_back();
            if (!e->IsVisibleInHierarchy()) continue;
            order.push_back(e->id());
            for (auto it = e->children().rbegin(); it != e->children().rend(); ++it) stack.push_back(it->get());
        }
        // An id that was not drawn gives order.size(), which would count as later than everything.
        // Hence the check that the dark side itself was found, and the skip for controls that are
        // not shown.
        auto at = [&](const std::string& id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
        ASSERT_LT(at("sniper_aim_right"), std::ptrdiff_t(order.size()));
        for (const char* control : {"fire", "reload", "scope", "ammo", "weapon_picker", "frags_box"}) {
            if (at(control) == std::ptrdiff_t(order.size())) continue;  // not shown in this match
            EXPECT_GT(at(control), at("sniper_aim_right")) << control;
        }
        // These three must be on screen, so the skip above cannot hide their absence.
        EXPECT_LT(at("fire"), std::ptrdiff_t(order.size()));
        EXPECT_LT(at("ammo"), std::ptrdiff_t(order.size()));
        EXPECT_LT(at("scope"), std::ptrdiff_t(order.size()));
        const std::vector<engine::LayoutFault> faults = engine::CheckLayout(engine::UIRoot::Get().root());
        EXPECT_TRUE(faults.empty()) << engine::Describe(faults);
    });
    // A second tap on the same button leaves the scope.
    ASSERT_TRUE(h.client(0).script().Load("0 tap scope\n", errors));
    h.Run(0.5);
    EXPECT_FALSE(Shown(h, 0, "sniper_aim"));
}

TEST_F(InATeamFight, TheControlsFollowTheVehicleType) {
    Start(1);
    GameWindow& gw = Window(h, 0);
    // Types 0 and 1 share the car's panel, and type 5, which has none, gives an empty name.
    const std::pair<int, const char*> cases[] = {{0, "car_controls"}, {1, "car_controls"}, {2, "heli_controls"},
                                                 {3, "plane_controls"}, {4, "horse_controls"}, {5, ""}};
    for (const auto& [type, panel] : cases) {
        h.As(0, [&] { gw.OnEnterVehicleMode(type, false); });
        EXPECT_EQ(gw.vehiclePanel(), panel) << type;
    }
    h.As(0, [&] { gw.OnEnterPlayerMode(); });
    EXPECT_EQ(gw.vehiclePanel(), "");
}

}  // namespace
