#include "game/character/CharacterTemplates.h"

#include "engine/core/App.h"
#include "engine/core/Templates.h"
#include "engine/scene/MeshRenderer.h"
#include "game/character/CharacterMotor.h"
#include "game/economy/DataModel.h"
#include "net/client/NetworkView.h"

namespace {

// Paints the greybox body in the skin the spawn data chose.
class GreyboxSkin : public engine::Component {
public:
    explicit GreyboxSkin(std::string characterId) : characterId_(std::move(characterId)) {}
    engine::MeshRenderer* body = nullptr;
    engine::MeshRenderer* head = nullptr;
    engine::MeshRenderer* pack = nullptr;
    void Start() override {
        CharacterMotor* motor = GetComponent<CharacterMotor>();
        DataModel* dm = DataModel::instance.get();
        const CharacterData* data = dm ? dm->GetPlayerId(characterId_) : nullptr;
        if (!motor || !data || data->skins.empty()) return;
        const auto& skin = data->skins[motor->skinIndex < data->skins.size() ? motor->skinIndex : 0];
        if (body) body->color = skin.body;
        if (head) head->color = skin.head;
        if (pack) pack->color = skin.accent;
    }

private:
    std::string characterId_;
};

engine::MeshRenderer* Part(engine::GameObject& root, const char* name, engine::MeshShape shape, glm::vec3 pos,
                           glm::vec3 scale) {
    engine::GameObject* part = root.world().Create(name, &root);
    part->transform().SetLocalPosition(pos);
    part->transform().SetLocalScale(scale);
    auto* r = part->AddComponent<engine::MeshRenderer>();
    r->shape = shape;
    return r;
}

}  // namespace

void RegisterCharacterTemplates(engine::App& app) {
    DataModel* dm = DataModel::instance.in(app);
    if (!dm) return;
    for (const std::string& id : dm->CharacterTemplateNames()) {
        app.templates().Register(id, [id](engine::GameObject& root) {
            root.SetTag("Player");
            root.AddComponent<net::NetworkView>();
            root.AddComponent<CharacterMotor>();
            auto* skin = root.AddComponent<GreyboxSkin>(id);
            // A 1.8 m figure standing on its origin: unit meshes scaled into place.
            skin->body = Part(root, "Body", engine::MeshShape::Capsule, {0, 0.75f, 0}, {0.6f, 0.75f, 0.45f});
            skin->head = Part(root, "Head", engine::MeshShape::Sphere, {0, 1.6f, 0}, {0.35f, 0.35f, 0.35f});
            skin->pack = Part(root, "Pack", engine::MeshShape::Box, {0, 1.0f, -0.3f}, {0.45f, 0.5f, 0.2f});
        });
    }
}
