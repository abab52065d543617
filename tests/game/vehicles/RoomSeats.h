#pragma once
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"

#include "game/vehicles/CharacterSeat.h"
#include "game/vehicles/Vehicle.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"
#include "tests/support/CharacterScenario.h"

// Short ways to the vehicles and seats of a MatchHarness room.
namespace game::scenario {

// A flat deck at the height of `deck`, the same on every client, and each client's character
// standing on it in a row `standZ` metres from the deck's centre.
inline void StandOnDeck(MatchHarness& h, int clients, glm::vec3 deck, float standZ) {
    for (int i = 0; i < clients; ++i)
        h.As(i, [&] {
            engine::GameObject* floor = h.client(i).app().world().Create("TestDeck");
            floor->transform().SetPosition({0, deck.y - 0.5f, 0});
            floor->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 640});
        });
    for (int i = 0; i < clients; ++i)
        h.As(i, [&] { Own(h, i)->MoveTo(deck + glm::vec3(-4.0f + 2.0f * float(i), 0.05f, standZ)); });
}

// The master puts a vehicle there as a room object, as a map spawner does; its view id.
inline int32_t SpawnRoomVehicle(MatchHarness& h, const std::string& templateName, glm::vec3 at) {
    int32_t id = 0;
    h.As(0, [&] {
        auto* session = h.client(0).app().GetSystem<net::NetSession>();
        engine::GameObject* v = session->Instantiate(templateName, at, {1, 0, 0, 0}, {}, true);
        if (auto* view = v ? v->GetComponent<net::NetworkView>() : nullptr) id = view->viewId();
    });
    return id;
}

// Client i's copy of the vehicle with view `viewId` as a T (null when gone or another kind).
template <class T>
T* VehicleSeenBy(MatchHarness& h, int i, int32_t viewId) {
    T* out = nullptr;
    h.As(i, [&] {
        auto* session = h.client(i).app().GetSystem<net::NetSession>();
        net::NetworkView* v = session ? session->FindView(viewId) : nullptr;
        out = v ? v->GetComponent<T>() : nullptr;
    });
    return out;
}

// Client i's copy of the seat of client `owner`'s character.
inline CharacterSeat* SeatSeenBy(MatchHarness& h, int i, int owner) {
    CharacterMotor* c = SeenBy(h, i, owner);
    return c ? CharacterSeat::Of(*c) : nullptr;
}

// Client i's character takes a seat of the vehicle, as the get-in button does.
inline bool EnterVehicle(MatchHarness& h, int i, int32_t viewId, bool passenger) {
    bool ok = false;
    h.As(i, [&] {
        CharacterSeat* seat = SeatSeenBy(h, i, i);
        seat->Offer(VehicleSeenBy<Vehicle>(h, i, viewId), passenger ? 1 : 0);
        ok = seat->EnterCar();
    });
    return ok;
}

}  // namespace game::scenario
