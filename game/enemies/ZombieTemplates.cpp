/*
 * Turns each zombie kind into an object template. RegisterZombieTemplates stores one builder per
 * kind; when a template is built, BuildZombie puts the network, movement, sound and hit parts on
 * the object, then hangs the visible figure below it through Joint and Part. The InvZombie
 * component comes last because it is handed pointers to the parts made before it, along with the
 * kind's combat numbers and sounds.
 */
#include "game/enemies/ZombieTemplates.h"

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/MeshRenderer.h"
#include "game/character/CharacterLayers.h"
#include "game/character/DamageReceiver.h"
#include "game/character/SyncMove.h"
#include "game/enemies/BotAnimEvents.h"
#include "game/enemies/InvZombie.h"
#include "game/enemies/ZombieKinds.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

// The figure is built 1.8 m tall and scaled to the kind's height.
constexpr float kFigureHeight = 1.8f;

// A joint carries a position but no size of its own, so it can be turned as a pivot without
// distorting what hangs from it.
engine::GameObject* Joint(engine::GameObject& parent, const char* name, glm::vec3 at) {
    engine::GameObject* j = parent.world().Create(name, &parent);
    j->transform().SetLocalPosition(at);
    return j;
}

// The mesh gets its own child object so that `size` stretches this shape alone; set on the joint,
// it would also scale the joints below, such as the head and arms under the torso.
void Part(engine::GameObject& joint, engine::MeshShape shape, glm::vec3 at, glm::vec3 size, glm::vec4 color) {
    engine::GameObject* mesh = joint.world().Create(joint.name() + "Mesh", &joint);
    mesh->transform().SetLocalPosition(at);
    mesh->transform().SetLocalScale(size);
    auto* r = mesh->AddComponent<engine::MeshRenderer>();
    r->shape = shape;
    r->color = color;
}

void BuildZombie(engine::GameObject& root, const ZombieKind& kind) {
    // Like a character: the walking capsule on the players' layer, which shots pass through to
    // reach the hit volume inside it.
    root.SetLayer(CharacterLayers::kPlayer);
    // The view streams what it observes, here the SyncMove. Rotation about X and Z is left out, so
    // a turn about Y is the one that matters.
    auto* view = root.AddComponent<net::NetworkView>();
    auto* sync = root.AddComponent<SyncMove>();
    sync->syncRotX = false;
    sync->syncRotZ = false;
    view->Observe(sync);

    auto* agent = root.AddComponent<engine::NavMeshAgent>();
    agent->radius = kind.radius;
    agent->height = kind.height;
    agent->SetSpeed(kind.speed);
    // Half the attack distance brings the zombie well within reach before it halts: with
    // attackDist 2 it stops at 1, so a target that steps back a little can still be hit.
    agent->stoppingDistance = kind.attackDist * 0.5f;
    agent->SetEnabled(false);  // the controller switches it on where it drives
    auto* controller = root.AddComponent<engine::CharacterController>();
    controller->SetRadius(kind.radius);
    // A capsule cannot be shorter than its two round ends, hence the minimum of twice the radius.
    // Radius 0.5 with height 0.8 gives height 1 and centre 0.5, which keeps the bottom at the
    // root's origin.
    controller->SetHeight(std::max(kind.height, 2 * kind.radius));
    controller->SetCenter({0, std::max(kind.height, 2 * kind.radius) / 2, 0});
    // Off like the agent, so that neither moves the root until it is switched on.
    controller->SetEnabled(false);
    root.AddComponent<DamageReceiver>();
    auto* voice = root.AddComponent<engine::AudioSource>();
    voice->minDistance = 3;
    voice->maxDistance = 40;

    // The hit volume: shots find the root's receiver above it.
    engine::GameObject* body = root.world().Create("Body", &root);
    body->SetTag("BodyPart");
    body->SetLayer(CharacterLayers::kBodyPart);
    // Same radius, height and centre as the walking capsule; change the two together, or shots
    // will hit a different shape from the one that walks.
    auto* capsule = body->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(kind.radius);
    capsule->SetHeight(std::max(kind.height, 2 * kind.radius));
    capsule->SetCenter({0, std::max(kind.height, 2 * kind.radius) / 2, 0});

    // Greybox figure: hips, torso, head, arms and legs on joints the clips turn.
    const float s = kind.height / kFigureHeight;
    // The figure's proportions hold at radius 0.35, and wider kinds are stretched sideways only.
    // Height 2.7 and radius 0.7 give s = 1.5 and bulk = 2, so Model is scaled 3 across and 1.5 up.
    // Positions and sizes below stay in units of the 1.8 m figure.
    const float bulk = kind.radius / 0.35f;
    engine::GameObject* model = Joint(root, "Model", {0, 0, 0});
    model->transform().SetLocalScale({s * bulk, s, s * bulk});
    const glm::vec4 skin = kind.color, cloth = kind.color * glm::vec4(0.55f, 0.55f, 0.6f, 1);
    engine::GameObject* hips = Joint(*model, "Hips", {0, 0.95f, 0});
    engine::GameObject* torso = Joint(*hips, "Torso", {0, 0.05f, 0});
    Part(*torso, engine::MeshShape::Box, {0, 0.35f, 0}, {0.5f, 0.65f, 0.28f}, cloth);
    engine::GameObject* head = Joint(*torso, "Head", {0, 0.72f, 0.03f});
    Part(*head, engine::MeshShape::Sphere, {0, 0.12f, 0.02f}, {0.3f, 0.32f, 0.3f}, skin);
    Part(*head, engine::MeshShape::Box, {0, 0.14f, 0.15f}, {0.2f, 0.05f, 0.02f}, {0.8f, 0.1f, 0.05f, 1});  // eyes
    // Each limb's mesh hangs about half its length below its joint, so turning the joint swings
    // the limb from the shoulder or hip rather than about its middle.
    for (float side : {-1.0f, 1.0f}) {
        engine::GameObject* arm = Joint(*torso, side < 0 ? "ArmL" : "ArmR", {side * 0.32f, 0.62f, 0});
        Part(*arm, engine::MeshShape::Box, {0, -0.32f, 0}, {0.14f, 0.65f, 0.14f}, skin);
        engine::GameObject* leg = Joint(*hips, side < 0 ? "LegL" : "LegR", {side * 0.14f, 0, 0});
        Part(*leg, engine::MeshShape::Box, {0, -0.47f, 0}, {0.18f, 0.92f, 0.2f}, cloth);
    }
    auto* animator = model->AddComponent<engine::Animator>();
    animator->SetController(engine::AnimationLibrary::Controller("anim/zombie.json"));
    model->AddComponent<BotAnimEvents>();

    auto* zombie = root.AddComponent<InvZombie>();
    zombie->animator = animator;
    zombie->agent = agent;
    zombie->characterController = controller;
    zombie->capsule = capsule;
    zombie->hp = kind.hp;
    zombie->damagePerAttack = kind.damagePerAttack;
    zombie->attackDist = kind.attackDist;
    zombie->attackTypesCount = kind.attackTypesCount;
    zombie->attackSeconds = kind.attackSeconds;
    // Voice and hit sounds share one source, and with it the distances set above.
    zombie->myVoiceAudio = voice;
    zombie->hitAudio = voice;
    zombie->voiceSound = kind.voiceSound;
    zombie->hitSound = kind.hitSound;
    zombie->dieSound = kind.dieSound;
}

}  // namespace

void RegisterZombieTemplates(engine::App& app) {
    // The builder captures the kind by value, since it runs long after this loop; a later change
    // to the kinds does not reach templates already registered.
    for (const ZombieKind& kind : ZombieKinds::Get())
        app.templates().Register(kind.name, [kind](engine::GameObject& root) { BuildZombie(root, kind); });
}

bool IsZombieTemplate(const std::string& name) { return ZombieKinds::Find(name) != nullptr; }

}  // namespace game
