/*
 * Builds a character's body from simple mesh pieces hung on a tree of joints. BuildCharacterFigure
 * creates the joints first, then the gun slot, the grenade and the joint adjusters, then one
 * PlayerSet per skin, and last the animator. The sets all hang on the same joints, so one
 * animation moves whichever of them is shown. The returned figure holds pointers to objects
 * created in the root's world.
 */
#include "game/character/CharacterFigure.h"

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/MeshRenderer.h"
#include "game/character/AnimationsEventsHandler.h"
#include "game/character/BoneAdjusters.h"

namespace game {

namespace {

using engine::GameObject;
using engine::MeshShape;

constexpr glm::vec4 kBoots{0.12f, 0.11f, 0.10f, 1};
constexpr glm::vec4 kGunMetal{0.14f, 0.15f, 0.16f, 1};
constexpr glm::vec4 kEyes{0.05f, 0.05f, 0.06f, 1};

// The position is relative to the parent joint, so moving a joint carries everything below it
// along.
GameObject* Joint(GameObject& parent, const char* name, glm::vec3 at) {
    GameObject* j = parent.world().Create(name, &parent);
    j->transform().SetLocalPosition(at);
    return j;
}

// A mesh piece on a joint: its own object, so its scale stays off the joints below.
engine::MeshRenderer* Piece(GameObject& joint, const char* name, MeshShape shape, glm::vec3 at, glm::vec3 size,
                            glm::vec4 color, SkinnedPart& part, bool cloth) {
    GameObject* p = joint.world().Create(name, &joint);
    p->transform().SetLocalPosition(at);
    p->transform().SetLocalScale(size);
    auto* r = p->AddComponent<engine::MeshRenderer>();
    r->shape = shape;
    r->color = color;
    // Each piece is listed here, but only cloth pieces also enter the cloth list, the one meant
    // for the team texture. Skin, boots, trousers and equipment stay out of it and keep their own
    // colours.
    part.pieces.push_back(p);
    if (cloth) part.cloth.push_back(r);
    return r;
}

// The joints shared by the sets; in the arrays index 0 is left and 1 is right.
struct Joints {
    GameObject *hips, *spine, *chest, *head;
    GameObject *upperArm[2], *lowerArm[2], *hand[2];
    GameObject *upperLeg[2], *lowerLeg[2], *foot[2];
};

// side 0 left (−x), 1 right (+x)
void Arm(const Joints& j, int side, SkinnedPart& part, glm::vec4 cloth, glm::vec4 skin, float grow) {
    // Each offset is about half the distance to the next joint (0.13 of 0.28 here), so the piece
    // fills the stretch between the two. Only the size is multiplied by grow; the offset stays,
    // which keeps the enlarged arms aligned with the joints.
    Piece(*j.upperArm[side], "UpperArmMesh", MeshShape::Box, {0, -0.13f, 0}, glm::vec3(0.11f, 0.28f, 0.11f) * grow, cloth,
          part, true);
    Piece(*j.lowerArm[side], "LowerArmMesh", MeshShape::Box, {0, -0.12f, 0}, glm::vec3(0.095f, 0.25f, 0.095f) * grow,
          cloth, part, true);
    Piece(*j.hand[side], "HandMesh", MeshShape::Box, {0, -0.05f, 0}, glm::vec3(0.085f, 0.11f, 0.09f) * grow, skin, part,
          false);
}

PlayerSet BuildSet(const Joints& j, const CharacterData::Skin& skin, size_t index) {
    PlayerSet s;
    const glm::vec4 cloth = skin.body;  // painted over with the team texture at set-up
    // Moves the body colour 35% of the way to dark grey: a channel of 1.0 becomes 0.685.
    const glm::vec4 trousers = glm::mix(skin.body, glm::vec4(0.1f, 0.1f, 0.1f, 1), 0.35f);
    SkinnedPart& b = s.FullBody;
    Piece(*j.hips, "PelvisMesh", MeshShape::Box, {0, -0.02f, 0}, {0.34f, 0.17f, 0.21f}, trousers, b, false);
    Piece(*j.spine, "BellyMesh", MeshShape::Box, {0, 0.1f, 0}, {0.32f, 0.22f, 0.19f}, cloth, b, true);
    Piece(*j.chest, "ChestMesh", MeshShape::Box, {0, 0.13f, 0}, {0.43f, 0.3f, 0.24f}, cloth, b, true);
    for (int side = 0; side < 2; ++side) {
        // These arms belong to FullBody, while the first-person pair further down gets parts of
        // its own, so either can be handled without the other.
        Arm(j, side, b, cloth, skin.head, 1.0f);
        Piece(*j.upperLeg[side], "UpperLegMesh", MeshShape::Box, {0, -0.21f, 0}, {0.15f, 0.43f, 0.16f}, trousers, b,
              false);
        Piece(*j.lowerLeg[side], "LowerLegMesh", MeshShape::Box, {0, -0.2f, 0}, {0.125f, 0.41f, 0.13f}, trousers, b,
              false);
        Piece(*j.foot[side], "BootMesh", MeshShape::Box, {0, -0.035f, 0.05f}, {0.13f, 0.08f, 0.25f}, kBoots, b, false);
    }
    SkinnedPart& h = s.Head;
    Piece(*j.head, "NeckMesh", MeshShape::Box, {0, 0.02f, 0}, {0.11f, 0.08f, 0.11f}, skin.head, h, false);
    Piece(*j.head, "HeadMesh", MeshShape::Box, {0, 0.14f, 0}, {0.22f, 0.24f, 0.24f}, skin.head, h, false);
    Piece(*j.head, "EyesMesh", MeshShape::Box, {0, 0.16f, 0.12f}, {0.16f, 0.035f, 0.02f}, kEyes, h, false);
    Piece(*j.head, "CapMesh", MeshShape::Box, {0, 0.26f, 0.01f}, {0.245f, 0.07f, 0.26f}, cloth, h, true);
    // The first-person arms: a touch larger than the body's, on the same joints.
    Arm(j, 0, s.LeftArm, cloth, skin.head, 1.06f);
    Arm(j, 1, s.RightArm, cloth, skin.head, 1.06f);

    // A few pieces of equipment, by the skin's place in the list.
    auto equip = [&](GameObject& at, const char* name, MeshShape shape, glm::vec3 pos, glm::vec3 size) {
        // Each item becomes a separate part in the accent colour, with an empty cloth list.
        SkinnedPart e;
        Piece(at, name, shape, pos, size, skin.accent, e, false);
        s.Equips.push_back(std::move(e));
    };
    // The three outfits repeat along the list: skins 0 and 3 get the backpack and helmet, 1 and 4
    // the vest and antenna, 2 and 5 the bandolier and knee pads.
    switch (index % 3) {
        case 0:
            equip(*j.chest, "Backpack", MeshShape::Box, {0, 0.1f, -0.19f}, {0.32f, 0.36f, 0.14f});
            equip(*j.head, "Helmet", MeshShape::Sphere, {0, 0.245f, -0.01f}, {0.29f, 0.2f, 0.3f});
            break;
        case 1:
            equip(*j.chest, "Vest", MeshShape::Box, {0, 0.1f, 0}, {0.46f, 0.26f, 0.27f});
            equip(*j.chest, "Antenna", MeshShape::Cylinder, {0.12f, 0.4f, -0.12f}, {0.02f, 0.4f, 0.02f});
            break;
        default:
            equip(*j.chest, "Bandolier", MeshShape::Box, {0, 0.12f, 0.125f}, {0.1f, 0.34f, 0.02f});
            equip(*j.lowerLeg[0], "KneePadL", MeshShape::Box, {0, 0.0f, 0.07f}, {0.13f, 0.1f, 0.04f});
            equip(*j.lowerLeg[1], "KneePadR", MeshShape::Box, {0, 0.0f, 0.07f}, {0.13f, 0.1f, 0.04f});
            break;
    }
    return s;
}

}  // namespace

CharacterFigure BuildCharacterFigure(GameObject& root, const std::vector<CharacterData::Skin>& skins) {
    CharacterFigure f;
    f.model = Joint(root, "Model", {0, 0, 0});
    Joints j{};
    // The hips are the model's origin and the legs hang below it: 0.06 + 0.43 + 0.42 puts the foot
    // joints at -0.91, with the boots slightly lower. That is why CharacterAnimation raises a
    // living model by its offsetY of 0.98; changed leg lengths need a matching offset.
    j.hips = Joint(*f.model, "Hips", {0, 0, 0});
    j.spine = Joint(*j.hips, "Spine", {0, 0.08f, 0});
    j.chest = Joint(*j.spine, "Chest", {0, 0.22f, 0});
    j.head = Joint(*j.chest, "Head", {0, 0.3f, 0});
    const char* upperArm[2] = {"UpperArmL", "UpperArmR"};
    const char* lowerArm[2] = {"LowerArmL", "LowerArmR"};
    const char* hand[2] = {"HandL", "HandR"};
    const char* upperLeg[2] = {"UpperLegL", "UpperLegR"};
    const char* lowerLeg[2] = {"LowerLegL", "LowerLegR"};
    const char* foot[2] = {"FootL", "FootR"};
    for (int side = 0; side < 2; ++side) {
        // Mirrors the sideways offsets, with left on negative x.
        const float x = side == 0 ? -1.0f : 1.0f;
        j.upperArm[side] = Joint(*j.chest, upperArm[side], {0.28f * x, 0.25f, 0});
        j.lowerArm[side] = Joint(*j.upperArm[side], lowerArm[side], {0, -0.28f, 0});
        j.hand[side] = Joint(*j.lowerArm[side], hand[side], {0, -0.25f, 0});
        j.upperLeg[side] = Joint(*j.hips, upperLeg[side], {0.1f * x, -0.06f, 0});
        j.lowerLeg[side] = Joint(*j.upperLeg[side], lowerLeg[side], {0, -0.43f, 0});
        j.foot[side] = Joint(*j.lowerLeg[side], foot[side], {0, -0.42f, 0});
    }

    // The gun slot: +Z along the barrel when the arm holds it forward.
    f.gunSlot = Joint(*j.hand[1], "GunSlot", {0, -0.07f, 0.0f});
    // The arm hangs along -Y, and a quarter turn about X points the slot's +Z the same way, so the
    // barrel continues the line of the forearm.
    f.gunSlot->transform().SetLocalEulerAngles({90, 0, 0});
    // This is not a BoneRotation, so CharacterAnimation's switching of bone rotators on death
    // leaves it running.
    f.gunSlot->AddComponent<SaveFixedRotation>()->fixedRotationZ = 0;
    GameObject* gun = Joint(*f.gunSlot, "HeldGunPlaceholder", {0, 0.04f, 0.12f});
    gun->transform().SetLocalScale({0.06f, 0.11f, 0.6f});
    auto* gunMesh = gun->AddComponent<engine::MeshRenderer>();
    gunMesh->color = kGunMetal;
    f.grenade = Joint(*j.hand[0], "Grenade", {0, -0.1f, 0});
    f.grenade->transform().SetLocalScale(glm::vec3(0.09f));
    auto* grenadeMesh = f.grenade->AddComponent<engine::MeshRenderer>();
    grenadeMesh->shape = MeshShape::Sphere;
    grenadeMesh->color = {0.25f, 0.32f, 0.18f, 1};
    // Hidden until CharacterAnimation::ThrowGrenade shows it.
    f.grenade->SetActive(false);

    // The support hand stays flat on the handguard whatever a clip does to the wrist.
    auto* level = j.hand[0]->AddComponent<BoneRotation>();
    // The bone reference stays empty, so the component turns the hand it sits on, and the default
    // wanted rotation of zero is the flat pose.
    level->isLocal = true;
    // CharacterAnimation looks this joint up among its children, enables it for copies and feeds
    // it the aim angle.
    j.spine->AddComponent<SpineRotation>();

    // With no skins given, one set is still built from the default skin, so the figure never comes
    // out without a body.
    static const CharacterData::Skin kGrey{};
    const size_t count = skins.empty() ? 1 : skins.size();
    // The order is kept: sets[i] belongs to skins[i], and i also selects the equipment.
    for (size_t i = 0; i < count; ++i) f.sets.push_back(BuildSet(j, skins.empty() ? kGrey : skins[i], i));

    auto* animator = f.model->AddComponent<engine::Animator>();
    animator->SetController(engine::AnimationLibrary::Controller("anim/character.json"));
    // Must share the object with the Animator and come after it, since its Awake looks for one
    // there and binds nothing if it finds none.
    f.model->AddComponent<AnimationsEventsHandler>();
    return f;
}

}  // namespace game
