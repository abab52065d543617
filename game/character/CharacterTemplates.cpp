/*
 * Registers one builder per character template name, and each builder assembles a whole player
 * object in code: the root with its controller, motor and parts, then the figure, the hit volumes
 * and the blob shadow. Movement numbers come from CharacterTuning and the skins from DataModel,
 * both looked up when a character is built rather than at registration, so only the names are
 * fixed up front.
 */
#include "game/character/CharacterTemplates.h"

#include "game/character/ChatController.h"

#include "engine/core/App.h"
#include "engine/core/Templates.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/core/World.h"
#include "game/character/BodyPartDmgReceiver.h"
#include "game/character/CharacterBlobShadow.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterAnimation.h"
#include "game/character/CharacterAudioController.h"
#include "game/character/CharacterFigure.h"
#include "game/character/PlayerClothingManager.h"
#include "game/character/CharacterInputController.h"
#include "game/character/CharacterLayers.h"
#include "game/character/CharacterMotor.h"
#include "game/character/CharacterScoring.h"
#include "game/character/CharacterSync.h"
#include "game/character/CharacterTuning.h"
#include "game/character/DamageReceiver.h"
#include "game/character/JetPack.h"
#include "game/character/SeatState.h"
#include "game/economy/DataModel.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

// A 1.8 m figure standing on its origin.

engine::GameObject* Child(engine::GameObject& root, const char* name, glm::vec3 pos, glm::vec3 scale) {
    // Created under the root, so the local position and scale below are relative to the
    // character's origin at its feet.
    engine::GameObject* part = root.world().Create(name, &root);
    part->transform().SetLocalPosition(pos);
    part->transform().SetLocalScale(scale);
    return part;
}

engine::MeshRenderer* Mesh(engine::GameObject& object, engine::MeshShape shape) {
    auto* r = object.AddComponent<engine::MeshRenderer>();
    r->shape = shape;
    return r;
}

// Makes the object a damage receiver for one body part but gives it no shape; the caller adds the
// collider that fits.
BodyPartDmgReceiver* HitVolume(engine::GameObject& object, BodyPart part, float multiplier) {
    object.SetTag("BodyPart");
    object.SetLayer(CharacterLayers::kBodyPart);
    auto* receiver = object.AddComponent<BodyPartDmgReceiver>();
    receiver->bodyPart = part;
    receiver->damageMultiplier = multiplier;
    return receiver;
}

void BuildCharacter(engine::GameObject& root, const std::string& id) {
    const CharacterTuning& tuning = CharacterTuning::Get();
    const float kHeight = tuning.capsuleHeight;
    const float kRadius = tuning.capsuleRadius;
    root.SetTag("Player");
    root.SetLayer(CharacterLayers::kPlayer);
    root.AddComponent<net::NetworkView>();
    auto* controller = root.AddComponent<engine::CharacterController>();
    controller->SetRadius(kRadius);
    controller->SetHeight(kHeight);
    // Half the height puts the bottom of the capsule on the origin: a height of 1.8 gives a centre
    // of 0.9 and a span from 0 to 1.8.
    controller->SetCenter({0, kHeight / 2, 0});
    root.AddComponent<JetPack>();
    root.AddComponent<CharacterInputController>();
    root.AddComponent<SeatState>();
    auto* motor = root.AddComponent<CharacterMotor>();
    motor->gravity = tuning.gravity;
    motor->SpeedValue = tuning.speed;
    motor->jumpSpeed = tuning.jumpSpeed;
    motor->MAX_NEGATIVE_SPEED_VALUE = tuning.maxFallSpeed;
    motor->supplies = tuning.start;
    // The parts the motor finds in its Awake; the stream's part before the shadow's, so
    // that a copy is placed before its blob is laid under it.
    root.AddComponent<CharacterHealth>();
    root.AddComponent<CharacterScoring>();
    root.AddComponent<ChatController>();
    root.AddComponent<CharacterSync>();
    auto* blobShadow = root.AddComponent<CharacterBlobShadow>();
    root.AddComponent<DamageReceiver>();  // the root receiver: no body-part multiplier

    // The look: the articulated figure in every skin of the character, its animation,
    // sound and clothing as parts of its own.
    const DataModel* dm = DataModel::instance.get();
    // Without a DataModel, or when it has no entry for this id, data is null and the figure is
    // built from an empty skin list.
    const CharacterData* data = dm ? dm->GetPlayerId(id) : nullptr;
    CharacterFigure figure = BuildCharacterFigure(root, data ? data->skins : std::vector<CharacterData::Skin>{});
    auto* animation = root.AddComponent<CharacterAnimation>();
    animation->grenade = figure.grenade;
    root.AddComponent<CharacterAudioController>();
    auto* clothing = root.AddComponent<PlayerClothingManager>();
    // The sets are moved out, so figure.sets must not be read after this line.
    clothing->TerrSets = std::move(figure.sets);

    // The hit volumes of the body and the head.
    engine::GameObject* body = Child(root, "Body", {0, 0.75f, 0}, {1, 1, 1});
    HitVolume(*body, BodyPart::Body, 1);
    auto* bodyCollider = body->AddComponent<engine::CapsuleCollider>();
    bodyCollider->SetRadius(0.3f);
    bodyCollider->SetHeight(1.5f);
    engine::GameObject* head = Child(root, "Head", {0, 1.6f, 0}, {1, 1, 1});
    HitVolume(*head, BodyPart::Head, tuning.headDamageMultiplier);
    head->AddComponent<engine::SphereCollider>()->SetRadius(0.18f);

    // Raised 0.02 above the feet so the plane does not flicker against the ground it lies on.
    engine::GameObject* shadow = Child(root, "ShadowPlane", {0, 0.02f, 0}, {0.8f, 1, 0.8f});
    auto* blob = Mesh(*shadow, engine::MeshShape::Plane);
    blob->color = {0, 0, 0, 0.5f};
    blob->castShadows = false;
    blobShadow->shadowPlane = shadow;
    // Leaves out the layers of the root and the hit volumes, which stand right over the shadow.
    blobShadow->shadowPlaneLayers =
        ~(engine::LayerBit(CharacterLayers::kPlayer) | engine::LayerBit(CharacterLayers::kBodyPart));
}

}  // namespace

void RegisterCharacterTemplates(engine::App& app) {
    DataModel* dm = DataModel::instance.in(app);
    if (!dm) return;
    // The id is captured by value, because the builder runs later, when the loop's reference is
    // gone.
    for (const std::string& id : dm->CharacterTemplateNames())
        app.templates().Register(id, [id](engine::GameObject& root) { BuildCharacter(root, id); });
}

}  // namespace game
