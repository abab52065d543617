/*
 * Brings up a two-client sandbox room for tests that use this class as their fixture, and gives
 * them calls to place items and find the resulting components on either client. Placing goes
 * through the client's own inventory manager, and the result is looked up among that client's
 * networked views. PlaceAndWait joins the two, so a test can go on as soon as both clients have
 * the object.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/character/Characters.h"
#include "game/economy/InvItemsPrefabDatabase.h"
#include "game/match/GameController.h"
#include "game/sandbox/InventoryObject.h"
#include "game/sandbox/PlayerInventoryManager.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"
#include "tests/support/MatchHarness.h"

// A sandbox room on a map with an inventory: the creator (master) and a guest, with the
// helpers the sandbox tests share to place objects and find them on each client.
class SandboxRoom : public ::testing::Test {
protected:
    game::MatchHarness h;
    int owner = -1, guest = -1;

    // The room must exist before the guest can join it by name. Both waits are bounded, and a
    // failed one stops the test before its body runs.
    void SetUp() override {
        game::ClientOptions create;
        create.create = "build";
        create.mode = "Sandbox";
        create.map = "Proto01";
        owner = h.AddClient(create);
        ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(owner); }, 900));
        game::ClientOptions join;
        join.join = "build";
        guest = h.AddClient(join);
        ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(guest) && Characters(owner) == 2; }, 900));
    }

    int Characters(int i) {
        int n = 0;
        h.As(i, [&] { n = int(game::RoomCharacters(game::GameController::instance.get()).size()); });
        return n;
    }

    // Null while client i has no character of its own.
    game::PlayerInventoryManager* Manager(int i) {
        game::PlayerInventoryManager* m = nullptr;
        h.As(i, [&] {
            if (game::CharacterMotor* c = game::OurCharacter())
                m = c->gameObject().GetComponent<game::PlayerInventoryManager>();
        });
        return m;
    }

    const game::InvItemPrefabData* Item(int i, const std::string& prefab) {
        const game::InvItemPrefabData* out = nullptr;
        h.As(i, [&] {
            for (const auto& c : game::InvItemsPrefabDatabase::instance.get()->InventoryCategories)
                for (const auto& item : c.items)
                    if (item.prefabName == prefab) out = &item;
        });
        return out;
    }

    game::PlayerInventoryManager::CreateResult Place(int i, const std::string& prefab) {
        auto result = game::PlayerInventoryManager::CreateResult::NotOurs;
        const game::InvItemPrefabData* item = Item(i, prefab);
        // An unknown prefab gives NotOurs too, so that result does not tell a missing item from a
        // refusal by the manager.
        if (!item) return result;
        h.As(i, [&] { result = Manager(i)->CreateItem(*item); });
        return result;
    }

    // Every component T on a networked object client i sees.
    template <class T>
    std::vector<T*> Seen(int i) {
        // Follows the order of the session's views. The pointers hold only while the objects live,
        // so ask again after stepping the game.
        std::vector<T*> out;
        h.As(i, [&] {
            for (const auto& [id, view] : net::NetSession::Get()->views())
                if (auto* o = view->gameObject().template GetComponent<T>()) out.push_back(o);
        });
        return out;
    }

    template <class T>
    T* First(int i) {
        std::vector<T*> all = Seen<T>(i);
        return all.empty() ? nullptr : all.front();
    }

    // Places `prefab` from client i and waits until every client sees one more of T.
    template <class T>
    bool PlaceAndWait(int i, const std::string& prefab) {
        // Counted on the owner before the request goes out and used as the mark for both clients,
        // so both should see the same number of T when this is called. With 2 on each side, the
        // wait ends when both reach 3.
        const size_t before = Seen<T>(owner).size();
        // Fails at once when no request was made, instead of waiting for an object that won't
        // come.
        if (Place(i, prefab) != game::PlayerInventoryManager::CreateResult::Requested) return false;
        return h.StepUntil([&] { return Seen<T>(owner).size() > before && Seen<T>(guest).size() > before; });
    }

    // Client i must have a character, as it is used without a check; this holds for both clients
    // after SetUp.
    glm::vec3 OurPosition(int i) {
        glm::vec3 p{0};
        h.As(i, [&] { p = game::OurCharacter()->transform().position(); });
        return p;
    }
};
