/*
 * Turns the sandbox catalogue into object templates that can be placed. RegisterSandboxTemplates
 * walks the categories: an item with a row in Models() gets a new template, built from greybox
 * pieces, one box collider, a network view and an inventory component, while an item whose
 * template already exists is extended to become placeable. Vehicle templates therefore have to be
 * registered before this runs. The builders are stored and run later, for each object made, so
 * they hold copies of their model and catalogue data. AddSpecialParts changes what the common
 * builder has set up, and Describe then writes the catalogue's data over the finished item.
 */
#include "game/sandbox/SandboxTemplates.h"

#include <map>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshRenderer.h"
#include "game/character/DamageReceiver.h"
#include "game/character/SyncMove.h"
#include "game/combat/ExplosiveObjects.h"
#include "engine/core/DebugLog.h"
#include "engine/util/ContentPath.h"
#include "game/economy/CatalogueLoader.h"
#include "game/economy/DataModel.h"
#include "game/economy/InvItemsPrefabDatabase.h"
#include "game/sandbox/PlayerInventoryManager.h"
#include "game/sandbox/InventoryCarObject.h"
#include "game/sandbox/FloorTrigger.h"
#include "game/sandbox/InventoryObject.h"
#include "game/sandbox/JumpingPlatform.h"
#include "game/sandbox/PortalInventoryObject.h"
#include "game/sandbox/TrackingStation.h"
#include "game/vehicles/VehicleType.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

// One greybox piece of a model: a unit shape scaled and placed in the object's space.
struct Piece {
    engine::MeshShape shape;
    // `pos` is the centre of the piece and `size` its full extent, since the size becomes the
    // scale of a unit shape.
    glm::vec3 pos, size, color;
    // Only the pointer is copied along with the piece into the stored builders, so it has to be a
    // string literal or something else that lasts as long as they do.
    const char* name = nullptr;  // "Door" or "Lid": the part that opens
    // Read for plain pieces only; AddPiece places a named part without turning it.
    float yawDegrees = 0, pitchDegrees = 0;
};

struct Model {
    glm::vec3 boxSize, boxCenter;  // the one collider
    // Goes to the Rigidbody, which only a model with `physics` gets.
    float mass = 20;
    bool physics = true;  // falls and tumbles; buildings stand where they are put
    // Only drawn: AddPiece gives them no colliders, so changing a piece does not change what the
    // object bumps into.
    std::vector<Piece> pieces;
};

using S = engine::MeshShape;
// Red, green and blue from 0 to 1; AddPiece adds an alpha of 1.
const glm::vec3 kWood{0.55f, 0.36f, 0.18f}, kDarkWood{0.38f, 0.24f, 0.12f}, kStone{0.55f, 0.55f, 0.56f},
    kConcrete{0.62f, 0.6f, 0.55f}, kRoof{0.55f, 0.16f, 0.12f}, kMetal{0.3f, 0.33f, 0.36f};

// Keyed by the catalogue's prefabName, and a name found here wins over an existing template. An
// object's origin is at its foot: the crate's box is 1 high and centred at 0.5, so it spans 0 to
// 1. The table is built at the first call and lives on, so references into it stay valid.
const std::map<std::string, Model>& Models() {
    // Pieces laid on a face stand slightly proud of it, so that the two surfaces do not share a
    // plane. The crate's face is at z 0.5; its slat, centred at 0.505 and 0.02 thick, reaches
    // 0.515.
    static const std::map<std::string, Model> models = {
        {"Crate", {{1, 1, 1}, {0, 0.5f, 0}, 25, true,
                   {{S::Box, {0, 0.5f, 0}, {1, 1, 1}, kWood},
                    {S::Box, {0, 0.5f, 0.505f}, {0.9f, 0.12f, 0.02f}, kDarkWood, nullptr, 0, 45},
                    {S::Box, {0, 0.5f, -0.505f}, {0.9f, 0.12f, 0.02f}, kDarkWood, nullptr, 0, -45}}}},
        {"Barrel", {{0.7f, 1, 0.7f}, {0, 0.5f, 0}, 30, true,
                    {{S::Cylinder, {0, 0.5f, 0}, {0.7f, 1, 0.7f}, {0.22f, 0.35f, 0.22f}},
                     {S::Cylinder, {0, 0.8f, 0}, {0.72f, 0.05f, 0.72f}, kMetal},
                     {S::Cylinder, {0, 0.2f, 0}, {0.72f, 0.05f, 0.72f}, kMetal}}}},
        {"ExplosiveBarrel", {{0.7f, 1, 0.7f}, {0, 0.5f, 0}, 30, false,
                             {{S::Cylinder, {0, 0.5f, 0}, {0.7f, 1, 0.7f}, {0.8f, 0.12f, 0.08f}},
                              {S::Cylinder, {0, 0.55f, 0}, {0.72f, 0.2f, 0.72f}, {0.95f, 0.8f, 0.1f}}}}},
        {"Fence", {{2, 1, 0.15f}, {0, 0.5f, 0}, 15, true,
                   {{S::Box, {0, 0.75f, 0}, {2, 0.12f, 0.05f}, kWood}, {S::Box, {0, 0.35f, 0}, {2, 0.12f, 0.05f}, kWood},
                    {S::Box, {-0.95f, 0.5f, 0}, {0.1f, 1, 0.1f}, kDarkWood},
                    {S::Box, {0.95f, 0.5f, 0}, {0.1f, 1, 0.1f}, kDarkWood}}}},
        {"Ramp", {{2.5f, 0.3f, 4}, {0, 0.9f, 0}, 80, false,
                  {{S::Box, {0, 0.9f, 0}, {2.5f, 0.15f, 4.2f}, kWood, nullptr, 0, -25},
                   {S::Box, {0, 0.85f, 1.7f}, {2.3f, 1.7f, 0.15f}, kDarkWood}}}},
        {"Wall", {{4, 2.5f, 0.4f}, {0, 1.25f, 0}, 200, false, {{S::Box, {0, 1.25f, 0}, {4, 2.5f, 0.4f}, kStone}}}},
        {"PortalIn", {{1.6f, 2.4f, 0.3f}, {0, 1.2f, 0}, 50, false,
                      {{S::Box, {-0.7f, 1.2f, 0}, {0.2f, 2.4f, 0.3f}, {0.2f, 0.3f, 0.8f}},
                       {S::Box, {0.7f, 1.2f, 0}, {0.2f, 2.4f, 0.3f}, {0.2f, 0.3f, 0.8f}},
                       {S::Box, {0, 2.3f, 0}, {1.6f, 0.2f, 0.3f}, {0.2f, 0.3f, 0.8f}},
                       {S::Box, {0, 1.1f, 0}, {1.2f, 2.0f, 0.05f}, {0.4f, 0.7f, 1.0f}}}}},
        {"TrackingStation", {{1.3f, 2, 1}, {0, 1, 0}, 40, false,
                             {{S::Cylinder, {0, 0.05f, 0}, {0.8f, 0.1f, 0.8f}, kMetal},
                              {S::Cylinder, {0, 0.62f, 0}, {0.15f, 1.24f, 0.15f}, kMetal},
                              {S::Box, {0, 1.6f, 0}, {1.3f, 0.8f, 0.2f}, {0.15f, 0.15f, 0.17f}}}}},
        {"JumpingPlatform", {{2, 0.3f, 2}, {0, 0.15f, 0}, 60, false,
                             {{S::Cylinder, {0, 0.1f, 0}, {2, 0.2f, 2}, kMetal},
                              {S::Cylinder, {0, 0.22f, 0}, {1.6f, 0.05f, 1.6f}, {0.2f, 0.85f, 0.3f}},
                              {S::Box, {0, 0.26f, 0.1f}, {0.2f, 0.03f, 0.9f}, {0.95f, 0.95f, 0.95f}},
                              {S::Box, {0.15f, 0.26f, 0.5f}, {0.12f, 0.03f, 0.45f}, {0.95f, 0.95f, 0.95f}, nullptr, 45},
                              {S::Box, {-0.15f, 0.26f, 0.5f}, {0.12f, 0.03f, 0.45f}, {0.95f, 0.95f, 0.95f}, nullptr, -45}}}},
        {"Spawner", {{1, 0.2f, 1}, {0, 0.1f, 0}, 20, false,
                     {{S::Box, {0, 0.1f, 0}, {1, 0.2f, 1}, {0.85f, 0.75f, 0.1f}},
                      {S::Box, {0, 0.21f, 0}, {0.6f, 0.02f, 0.6f}, {0.1f, 0.1f, 0.1f}}}}},
        {"Shed", {{3, 2.6f, 3}, {0, 1.3f, 0}, 500, false,
                  {{S::Box, {0, 1.1f, 0}, {3, 2.2f, 3}, kWood},
                   {S::Box, {0, 2.35f, 0}, {3.4f, 0.3f, 3.4f}, kRoof},
                   {S::Box, {0.45f, 0.95f, -1.52f}, {0.9f, 1.9f, 0.06f}, kDarkWood, "Door"}}}},
        {"Tower", {{2.4f, 6, 2.4f}, {0, 3, 0}, 800, false,
                   {{S::Box, {-1, 2.5f, -1}, {0.25f, 5, 0.25f}, kDarkWood}, {S::Box, {1, 2.5f, -1}, {0.25f, 5, 0.25f}, kDarkWood},
                    {S::Box, {-1, 2.5f, 1}, {0.25f, 5, 0.25f}, kDarkWood}, {S::Box, {1, 2.5f, 1}, {0.25f, 5, 0.25f}, kDarkWood},
                    {S::Box, {0, 5.05f, 0}, {2.6f, 0.2f, 2.6f}, kWood},
                    {S::Box, {0, 5.6f, 1.25f}, {2.6f, 0.9f, 0.1f}, kWood},
                    {S::Box, {0, 6.3f, 0}, {2.8f, 0.2f, 2.8f}, kRoof}}}},
        {"Bunker", {{5, 1.8f, 4}, {0, 0.9f, 0}, 2000, false,
                    {{S::Box, {0, 0.9f, 0}, {5, 1.8f, 4}, kConcrete},
                     {S::Box, {0, 1.3f, -2.01f}, {2.4f, 0.25f, 0.05f}, {0.08f, 0.08f, 0.08f}}}}},
        {"SmallHouse", {{6, 4, 5}, {0, 2, 0}, 3000, false,
                        {{S::Box, {0, 1.5f, 0}, {6, 3, 5}, {0.85f, 0.8f, 0.7f}},
                         {S::Box, {0, 3.3f, 0}, {6.6f, 0.6f, 5.6f}, kRoof},
                         {S::Box, {0, 3.85f, 0}, {5.2f, 0.5f, 4.2f}, kRoof},
                         {S::Box, {-1.6f, 1.0f, -2.53f}, {1.0f, 2.0f, 0.06f}, kDarkWood, "Door"},
                         {S::Box, {1.3f, 1.7f, -2.52f}, {1.4f, 1.0f, 0.04f}, {0.5f, 0.7f, 0.9f}}}}},
        {"Dog", {{0.4f, 0.6f, 0.9f}, {0, 0.3f, 0}, 15, true,
                 {{S::Box, {0, 0.4f, 0}, {0.35f, 0.3f, 0.7f}, {0.6f, 0.42f, 0.25f}},
                  {S::Box, {0, 0.6f, 0.42f}, {0.25f, 0.25f, 0.3f}, {0.6f, 0.42f, 0.25f}},
                  {S::Box, {0, 0.55f, 0.6f}, {0.12f, 0.1f, 0.12f}, {0.1f, 0.08f, 0.07f}},
                  {S::Box, {-0.12f, 0.12f, 0.25f}, {0.08f, 0.25f, 0.08f}, {0.5f, 0.35f, 0.2f}},
                  {S::Box, {0.12f, 0.12f, 0.25f}, {0.08f, 0.25f, 0.08f}, {0.5f, 0.35f, 0.2f}},
                  {S::Box, {-0.12f, 0.12f, -0.25f}, {0.08f, 0.25f, 0.08f}, {0.5f, 0.35f, 0.2f}},
                  {S::Box, {0.12f, 0.12f, -0.25f}, {0.08f, 0.25f, 0.08f}, {0.5f, 0.35f, 0.2f}},
                  {S::Box, {0, 0.5f, -0.42f}, {0.06f, 0.06f, 0.25f}, {0.6f, 0.42f, 0.25f}, nullptr, 0, 30}}}},
        {"Cat", {{0.25f, 0.4f, 0.55f}, {0, 0.2f, 0}, 5, true,
                 {{S::Box, {0, 0.25f, 0}, {0.22f, 0.2f, 0.45f}, {0.3f, 0.3f, 0.32f}},
                  {S::Sphere, {0, 0.4f, 0.26f}, {0.2f, 0.2f, 0.2f}, {0.3f, 0.3f, 0.32f}},
                  {S::Box, {-0.06f, 0.52f, 0.26f}, {0.05f, 0.08f, 0.03f}, {0.25f, 0.25f, 0.27f}},
                  {S::Box, {0.06f, 0.52f, 0.26f}, {0.05f, 0.08f, 0.03f}, {0.25f, 0.25f, 0.27f}},
                  {S::Box, {0, 0.4f, -0.3f}, {0.04f, 0.04f, 0.3f}, {0.3f, 0.3f, 0.32f}, nullptr, 0, -40}}}},
        {"Burger", {{0.3f, 0.22f, 0.3f}, {0, 0.11f, 0}, 1, true,
                    {{S::Cylinder, {0, 0.03f, 0}, {0.3f, 0.06f, 0.3f}, {0.85f, 0.6f, 0.3f}},
                     {S::Cylinder, {0, 0.08f, 0}, {0.31f, 0.05f, 0.31f}, {0.35f, 0.18f, 0.08f}},
                     {S::Cylinder, {0, 0.115f, 0}, {0.32f, 0.02f, 0.32f}, {0.3f, 0.75f, 0.2f}},
                     {S::Sphere, {0, 0.15f, 0}, {0.3f, 0.12f, 0.3f}, {0.88f, 0.62f, 0.3f}}}}},
        {"Pizza", {{0.45f, 0.05f, 0.45f}, {0, 0.025f, 0}, 1, true,
                   {{S::Cylinder, {0, 0.02f, 0}, {0.45f, 0.04f, 0.45f}, {0.9f, 0.7f, 0.35f}},
                    {S::Cylinder, {0, 0.042f, 0}, {0.4f, 0.01f, 0.4f}, {0.85f, 0.25f, 0.1f}}}}},
        {"Watermelon", {{0.4f, 0.35f, 0.5f}, {0, 0.18f, 0}, 5, true,
                        {{S::Sphere, {0, 0.18f, 0}, {0.4f, 0.35f, 0.5f}, {0.15f, 0.45f, 0.15f}}}}},
    };
    return models;
}

// Builds one of two shapes: a plain piece is a single scaled object, a named one is an unscaled
// pivot with the scaled mesh below it. Whatever opens the part can then turn the pivot alone.
void AddPiece(engine::GameObject& root, const Piece& p) {
    engine::GameObject* o = root.world().Create(p.name ? p.name : "Piece", &root);
    if (p.name) {
        // An opening part turns about its left edge: its mesh sits half a width to the right.
        o->transform().SetLocalPosition(p.pos - glm::vec3(p.size.x * 0.5f, 0, 0));
        engine::GameObject* mesh = root.world().Create("Mesh", o);
        // Puts the mesh back where the model wants it. The shed's door has x 0.45 and width 0.9:
        // its pivot lands at x 0, and the mesh 0.45 to the right of that.
        mesh->transform().SetLocalPosition({p.size.x * 0.5f, 0, 0});
        // The scale belongs on the mesh. On the pivot it would also shrink the door's offset, from
        // 0.45 to 0.405.
        mesh->transform().SetLocalScale(p.size);
        auto* r = mesh->AddComponent<engine::MeshRenderer>();
        r->shape = p.shape;
        r->color = glm::vec4(p.color, 1);
        return;
    }
    o->transform().SetLocalPosition(p.pos);
    // The pitch is applied first, then the yaw. The ramp's board is 4.2 long, centred at height
    // 0.9 and pitched by -25 degrees: its +z end rises by 2.1 * sin 25, about 0.89, to 1.79, and
    // its -z end comes down to about 0.01.
    o->transform().SetLocalRotation(glm::angleAxis(glm::radians(p.yawDegrees), glm::vec3(0, 1, 0)) *
                                    glm::angleAxis(glm::radians(p.pitchDegrees), glm::vec3(1, 0, 0)));
    o->transform().SetLocalScale(p.size);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->shape = p.shape;
    r->color = glm::vec4(p.color, 1);
}

// Works on any inventory component, so plain objects, second parts and vehicles carry the same
// description. The category and the number within it name the item together; the number is a
// uint8_t and so tells up to 256 items of a category apart. A linearSize of 0 or less in the
// catalogue becomes 1, so that the size is above zero.
template <class T>
void Describe(T& item, const InvItemPrefabData& data, uint8_t number) {
    item.id = number;
    item.category = data.categoryType;
    item.categoryId = uint8_t(data.categoryType);
    item._prefabName = data.prefabName;
    item.linearSize = data.linearSize > 0 ? data.linearSize : 1;
}

// ---- the special objects: portals, the tracking station, the jumping platform ---------------

engine::GameObject* Child(engine::GameObject& parent, const char* name, glm::vec3 pos) {
    // The position is in the parent's space, and the object is empty: the caller adds what it
    // needs.
    engine::GameObject* o = parent.world().Create(name, &parent);
    o->transform().SetLocalPosition(pos);
    return o;
}

// The second part of a two-part item: its own network view and stream, so it is carried
// and seen apart from the first, which it leaves once in the world.
template <class T>
T* SecondPart(engine::GameObject& part, const InvItemPrefabData& data, uint8_t number, glm::vec3 boxSize,
              glm::vec3 boxCenter, bool trigger) {
    part.SetTag("InventoryObject");
    auto* view = part.AddComponent<net::NetworkView>();
    auto* box = part.AddComponent<engine::BoxCollider>();
    box->SetSize(boxSize);
    box->SetCenter(boxCenter);
    box->SetIsTrigger(trigger);
    // The view streams the SyncMove it observes, which is how this part's movement travels
    // separately from the first part's.
    view->Observe(part.AddComponent<SyncMove>());
    T* item = part.AddComponent<T>();
    // The part gets no Rigidbody, so it must not count as a physics object.
    item->isPhysicsObject = false;
    Describe(*item, data, number);
    // Has to follow Describe, which has just written the first part's name here: the exit would
    // otherwise report "PortalIn" instead of "PortalOut".
    item->_prefabName = part.name();  // the report tells the parts apart; saved games keep the first
    part.AddComponent<DamageReceiver>();
    return item;
}

// Repeats the pieces of the "PortalIn" row in other colours, so a change of shape has to be made
// in both. The posts stand at x -0.7 and 0.7 and are 0.2 wide, which leaves 1.2 between them: the
// width of the glowing pane and of the trigger.
void PortalFrame(engine::GameObject& root, glm::vec3 frame, glm::vec3 glow) {
    for (const Piece& p : {Piece{S::Box, {-0.7f, 1.2f, 0}, {0.2f, 2.4f, 0.3f}, frame},
                           Piece{S::Box, {0.7f, 1.2f, 0}, {0.2f, 2.4f, 0.3f}, frame},
                           Piece{S::Box, {0, 2.3f, 0}, {1.6f, 0.2f, 0.3f}, frame},
                           Piece{S::Box, {0, 1.1f, 0}, {1.2f, 2.0f, 0.05f}, glow}})
        AddPiece(root, p);
    // The name is the one the portal classes search for among direct children. The trigger reaches
    // 0.3 from the middle, so a character set down 1.4 away stands well clear of it.
    Child(root, "OutPos", {0, 0.05f, 1.4f});
    auto* sound = root.AddComponent<engine::AudioSource>();
    sound->minDistance = 2;
    sound->maxDistance = 30;
}

// The portal, the station and the pad: their components, and the parts the model does not
// describe. Null for every other item (a plain placed object).
InventoryObject* AddSpecialParts(engine::GameObject& root, const InvItemPrefabData& data, uint8_t n,
                                 engine::BoxCollider& box) {
    // The portal and the station have inventory classes of their own, which are returned for the
    // caller to describe. The pad's launching is a separate component beside a plain
    // InventoryObject, so it gets its parts here and still returns null.
    const std::string& name = data.prefabName;
    if (name == "PortalIn") {
        // One walks (and throws) through the glowing middle: the volume is a trigger.
        box.SetIsTrigger(true);
        // Replaces the size taken from the model, so this has to run after the caller has set the
        // box. At 0.6 deep the volume reaches 0.15 beyond the 0.3 deep frame on both sides.
        box.SetSize({1.2f, 2.1f, 0.6f});
        box.SetCenter({0, 1.1f, 0});
        // Three metres to the side, in the entry's space. It has to be a direct child, because the
        // entry's Awake looks for its exit there.
        engine::GameObject* exit = Child(root, "PortalOut", {3, 0, 0});
        // Given the same data and number as the entry. PortalFrame adds the arrival point and the
        // sound only after this component, and its Awake looks for both: they are found only if
        // Awake runs once the builder is done.
        SecondPart<PortalOutObject>(*exit, data, n, {1.2f, 2.1f, 0.6f}, {0, 1.1f, 0}, true);
        PortalFrame(*exit, {0.85f, 0.45f, 0.1f}, {1.0f, 0.7f, 0.3f});
        Child(root, "OutPos", {0, 0.05f, 1.4f});
        auto* sound = root.AddComponent<engine::AudioSource>();
        sound->minDistance = 2;
        sound->maxDistance = 30;
        return root.AddComponent<PortalInventoryObject>();
    }
    if (name == "TrackingStation") {
        // The screen faces whoever placed the station: its visible side is the back one.
        engine::GameObject* screen = Child(root, "Screen", {0, 1.62f, -0.11f});
        // The housing is 0.2 deep, so its back face is at z -0.1; the screen, 0.02 thick at -0.11,
        // lies right on it. Being 1.16 wide on a 1.3 wide housing, it leaves a rim of 0.07 at
        // either side.
        screen->transform().SetLocalScale({1.16f, 0.66f, 0.02f});
        auto* r = screen->AddComponent<engine::MeshRenderer>();
        r->color = {0.35f, 0.4f, 0.45f, 1};
        // Starts two metres to the side and one forward of the station, as a second part with a
        // view of its own.
        engine::GameObject* camera = Child(root, "TrackingCamera", {2, 0, 1});
        SecondPart<TrackingCameraObject>(*camera, data, n, {0.5f, 1.7f, 0.5f}, {0, 0.85f, 0}, false);
        for (const Piece& p : {Piece{S::Cylinder, {0, 0.7f, 0}, {0.08f, 1.4f, 0.08f}, kMetal},
                               Piece{S::Box, {0, 1.5f, 0}, {0.25f, 0.25f, 0.45f}, {0.9f, 0.9f, 0.88f}},
                               Piece{S::Cylinder, {0, 1.5f, 0.27f}, {0.14f, 0.1f, 0.14f}, {0.1f, 0.1f, 0.12f}, nullptr, 0,
                                     90},
                               Piece{S::Sphere, {0.08f, 1.6f, 0.18f}, {0.05f, 0.05f, 0.05f}, {0.9f, 0.1f, 0.1f}}})
            AddPiece(*camera, p);
        // The barrel piece is centred at z 0.27 and 0.1 long once pitched by 90 degrees, so it
        // ends at 0.32. The lens sits at 0.35, in front of it, and does not look at the inside of
        // its own housing.
        engine::GameObject* lens = Child(*camera, "Lens", {0, 1.5f, 0.35f});
        // The lens the cameras draw the station's picture with (never the window's view).
        auto* lensCam = lens->AddComponent<engine::Camera>();
        lensCam->isActive = false;
        lensCam->fieldOfView = 70;
        return root.AddComponent<TrackingStation>();
    }
    if (name == "JumpingPlatform") {
        // What steps or drives onto the pad is launched: a trigger just above it.
        auto* pad = root.AddComponent<engine::BoxCollider>();
        // This is a second box: the model's solid one stays, so that things can stand on the pad.
        // The trigger spans heights 0.2 to 0.7 and the solid top is at 0.3, so whatever rests on
        // the pad is inside it. It is 0.15 narrower than the solid box on each side.
        pad->SetIsTrigger(true);
        pad->SetSize({1.7f, 0.5f, 1.7f});
        pad->SetCenter({0, 0.45f, 0});
        engine::GameObject* dir = Child(root, "Dir", {0, 0.3f, 0});
        // Tilts the child's +z axis 40 degrees upwards, to about (0, 0.64, 0.77).
        dir->transform().SetLocalRotation(glm::angleAxis(glm::radians(-40.0f), glm::vec3(1, 0, 0)));
        auto* sound = root.AddComponent<engine::AudioSource>();
        sound->minDistance = 2;
        sound->maxDistance = 30;
        auto* platform = root.AddComponent<JumpingPlatform>();
        platform->velocity = JumpingPlatform::kPlacedVelocity;
        return nullptr;
    }
    return nullptr;
}

}  // namespace

// Returns the names that can be placed, in catalogue order. An item with neither a model nor an
// existing template is left out of the list without a message.
std::vector<std::string> RegisterSandboxTemplates(engine::App& app) {
    std::vector<std::string> names;
    // Not a catalogue item, so it is not among the returned names.
    RegisterFloorTriggerTemplate(app);
    std::vector<InventoryCategoryData> categories;
    // The App's loaded database comes first; the file is read only when there is none. A failed
    // read is logged and does not stop the rest: the characters still get their manager below.
    if (InvItemsPrefabDatabase* db = InvItemsPrefabDatabase::instance.in(app)) {
        categories = db->InventoryCategories;
    } else {
        std::string error;
        if (!LoadInventoryCategories(engine::ContentDir() + "/catalogue/sandbox.json", categories, error))
            app.log().Error("catalogue: " + error);
    }
    // Every character can place and carry objects.
    if (DataModel* dm = DataModel::instance.in(app))
        for (const std::string& id : dm->CharacterTemplateNames())
            app.templates().Extend(id, [](engine::GameObject& root) { root.AddComponent<PlayerInventoryManager>(); });

    for (const InventoryCategoryData& category : categories) {
        // Numbers start again at 0 in each category.
        uint8_t number = 0;
        for (const InvItemPrefabData& data : category.items) {
            // Counted for every item, including those that end up without a template, so the
            // number stays the item's place in its category. If the second of three items is
            // skipped, the third still has number 2.
            const uint8_t n = number++;
            auto model = Models().find(data.prefabName);
            if (model != Models().end()) {
                const Model m = model->second;
                // Everything is captured by value: `data` refers into the local `categories`,
                // which is gone by the time an object is built.
                app.templates().Register(data.prefabName, [m, data, n](engine::GameObject& root) {
                    root.SetTag("InventoryObject");
                    auto* view = root.AddComponent<net::NetworkView>();
                    // Buildings and other standing items get no body at all, so nothing makes them
                    // fall or tumble.
                    if (m.physics) root.AddComponent<engine::Rigidbody>()->SetMass(m.mass);
                    auto* box = root.AddComponent<engine::BoxCollider>();
                    box->SetSize(m.boxSize);
                    box->SetCenter(m.boxCenter);
                    for (const Piece& p : m.pieces) AddPiece(root, p);
                    auto* sync = root.AddComponent<SyncMove>();
                    view->Observe(sync);
                    // Comes after the box, the pieces and the stream are in place, because the
                    // special items alter the box and add to the rest.
                    InventoryObject* item = AddSpecialParts(root, data, n, *box);
                    if (!item) item = root.AddComponent<InventoryObject>();
                    item->isPhysicsObject = m.physics;
                    // Comes last for the item, whichever class it turned out to be, so it holds
                    // the catalogue's values over any defaults.
                    Describe(*item, data, n);
                    auto* receiver = root.AddComponent<DamageReceiver>();
                    // A barrel that blows up: shots go to its charge, not to its hit points.
                    if (data.prefabName == "ExplosiveBarrel")
                        receiver->SetTarget(root.AddComponent<ExplodableObject>());
                });
                names.push_back(data.prefabName);
            } else if (app.templates().Has(data.prefabName)) {
                // A vehicle of the vehicle catalogue: it becomes placeable as it is.
                const bool moto = data.prefabName == "Motorbike";
                // Adds only the inventory component. The view, the colliders and the looks have to
                // come from the vehicle's own template, and the description is the same as for a
                // modelled item.
                app.templates().Extend(data.prefabName, [data, n, moto](engine::GameObject& root) {
                    InventoryCarObject* item = moto ? root.AddComponent<InventoryMotoObject>()
                                                    : root.AddComponent<InventoryCarObject>();
                    Describe(*item, data, n);
                });
                names.push_back(data.prefabName);
            }
        }
    }
    return names;
}

}  // namespace game
