/*
 * Puts the menu scene together in code: camera, floor, music, the screens under one ScreenManager,
 * the shop's controller with its pivots, and the loading overlay. AddScreen makes a screen's
 * object, view and component, and Viewpoint gives some of them a camera point as a child. The
 * order of creation matters, because panels stack in the order they are made and the overlay has
 * to end up in front. BuildMenuScene stores the finished parts in the manager's fields, which the
 * screens use to reach one another.
 */
#include "game/ui/MenuScene.h"

#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIView.h"
#include "game/ui/FreeMoneyScreen.h"
#include "game/ui/GameConnectionScreen.h"
#include "game/ui/GameTypeSelectScreen.h"
#include "game/ui/LoadSavedGameScreen.h"
#include "game/ui/MainMenuScreen.h"
#include "game/ui/MenuMusic.h"
#include "game/ui/MenuWidgets.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/SettingsScreen.h"
#include "game/ui/ShopController.h"
#include "game/ui/ShopScreen.h"
#include "game/util/LogListener.h"

namespace game {

namespace {

// A point the menu camera moves to, looking at `target`.
engine::Transform* Viewpoint(engine::GameObject& screen, glm::vec3 position, glm::vec3 target) {
    // The point is a child of the screen's object and so belongs to that screen. Position and
    // target must differ, since the rotation is taken from the direction between them.
    engine::GameObject* point = screen.world().Create("CameraPosForThisScreen", &screen);
    point->transform().SetPosition(position);
    point->transform().SetRotation(engine::Transform::LookRotation(target - position));
    return &point->transform();
}

// The name serves both the object and its view. A screen that is not shown is switched off only
// after its view, panel and component are in place, so the pointer returned is valid either way.
template <class T>
T* AddScreen(engine::GameObject& manager, const char* name, bool shown) {
    engine::GameObject* object = manager.world().Create(name, &manager);
    auto* view = object->AddComponent<engine::UIView>(name);
    view->panel();  // panels stack in the order made: the screens first, the overlay last
    T* screen = object->AddComponent<T>();
    if (!shown) object->SetActive(false);
    return screen;
}

}  // namespace

// The caller gets a reference to a component on an object in the world, so it does not own the
// manager and must not use it once that object is gone.
ScreenManager& BuildMenuScene(engine::App& app) {
    engine::World& world = app.world();

    engine::GameObject* camera = world.Create("MenuCamera");
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->fieldOfView = 50;

    engine::GameObject* floor = world.Create("MenuFloor");
    floor->transform().SetLocalScale({12, 1, 12});
    auto* floorMesh = floor->AddComponent<engine::MeshRenderer>();
    floorMesh->shape = engine::MeshShape::Plane;
    floorMesh->color = {0.32f, 0.34f, 0.38f, 1};

    world.Create("MenuMusic")->AddComponent<MenuMusic>();

    engine::GameObject* root = world.Create("ScreenManager");
    auto* manager = root->AddComponent<ScreenManager>();
    // The camera is made before the manager so that it can be handed over here;
    // MainMenuScreen::OnHide detaches it through this field.
    manager->cam = cam;

    // The menu character stands at the origin facing -Z; the main menu looks at it.
    manager->mainMenuScreen = AddScreen<MainMenuScreen>(*root, "MainMenuScreen", true);
    // Set after the screen is created, which is early enough because MainMenuScreen first reads it
    // in Start. From z -3.6 the camera looks along +Z and slightly down, 0.4 over a distance of
    // 3.6. Both points have x -0.9, so the character at x 0 stands off centre and leaves room
    // beside it for the menu.
    manager->mainMenuScreen->CameraPosForThisScreen =
        Viewpoint(manager->mainMenuScreen->gameObject(), {-0.9f, 1.4f, -3.6f}, {-0.9f, 1.0f, 0});
    manager->gameConnectionScreen = AddScreen<GameConnectionScreen>(*root, "GameConnectionScreen", false);
    manager->gameConnectionScreen->CameraPosForThisScreen =
        Viewpoint(manager->gameConnectionScreen->gameObject(), {2.5f, 2.2f, -5}, {0, 1, 0});
    manager->gameTypeSelectScreen = AddScreen<GameTypeSelectScreen>(*root, "GameTypeSelectScreen", false);
    manager->loadSavedGameScreen = AddScreen<LoadSavedGameScreen>(*root, "LoadSavedGameScreen", false);
    // The shop: the character and the previews stand where the main menu shows the character;
    // the shop's camera looks past them so they stand clear of the list on the left.
    auto* shopController = world.Create("ShopController")->AddComponent<ShopController>();
    shopController->menuPlayerPivot = &world.Create("menuPlayerPivot", &shopController->gameObject())->transform();
    shopController->shopCarPivot = &world.Create("shopCarPivot", &shopController->gameObject())->transform();
    shopController->shopPetPivot = &world.Create("shopPetPivot", &shopController->gameObject())->transform();
    // A car is four metres long: it stands a little to the side, smaller, to clear the list.
    shopController->shopCarPivot->SetLocalPosition({0.4f, 0, 0.6f});
    // Four metres at a scale of 0.7 come to 2.8 metres.
    shopController->shopCarPivot->SetLocalScale({0.7f, 0.7f, 0.7f});
    auto* shopScreen = AddScreen<ShopScreen>(*root, "ShopScreen", false);
    // The controller exists before the screen that uses it, so the link can be made as soon as the
    // screen is there.
    shopScreen->controller = shopController;
    shopScreen->CameraPosForThisScreen = Viewpoint(shopScreen->gameObject(), {-1.2f, 1.8f, -4.6f}, {-0.95f, 0.95f, 0});
    // MainMenuScreen::OnShow shows its shop button only when this field is set.
    manager->shopScreen = shopScreen;
    manager->freeMoneyScreen = AddScreen<FreeMoneyScreen>(*root, "FreeMoneyScreen", false);
    manager->settingsScreen = AddScreen<SettingsScreen>(*root, "SettingsScreen", false);
    // Assigned directly instead of through ShowScreen: the main menu is already active and runs
    // its own OnShow from Start.
    manager->currentScreen = manager->mainMenuScreen;

    engine::GameObject* loading = world.Create("LoadingIndicator", root);
    engine::Panel& overlay = loading->AddComponent<engine::UIView>("LoadingIndicator")->panel();
    overlay.color = {0, 0, 0, 0.7f};
    // Starts hidden; QuickMatch asks the manager for it while connecting. The black at 0.7 alpha
    // dims the screen behind without covering it completely.
    overlay.SetVisible(false);
    MenuWidgets::Localize(*loading, *MenuWidgets::AddLabel(overlay, "loading_text", "Loading...",
                                                           engine::UILayout::At({0.5f, 0.5f}, {0, 0}, {500, 60}), 40),
                          "loading");
    auto* log = MenuWidgets::AddLabel(overlay, "connection_log", "", engine::UILayout::Fill(40, 420, 40, 30), 16);
    log->alignment = engine::TextAlignment::LowerLeft;
    manager->loadingIndicator = &overlay;
    manager->logListener = loading->AddComponent<LogListener>();
    // The listener gets its label here, so the label has to be created first. It sits on the
    // overlay, so it is seen only while the overlay is up.
    manager->logListener->log = log;
    return *manager;
}

}  // namespace game
