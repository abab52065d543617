/*
 * Checks the vehicle catalogue in two ways. The first test reads the shipped data and holds it to
 * rules the game depends on: enough vehicles of each kind, believable sizes, and the ids that are
 * looked up by name. The second parses a small document with deliberate mistakes, to show that one
 * bad record costs only itself.
 */
#include <gtest/gtest.h>

#include "game/vehicles/VehicleCatalogue.h"

using namespace game;

namespace {

TEST(VehicleCatalogue, TheShippedCatalogueHasCarsAMotorbikeAndTheTaxi) {
    const VehicleCatalogue& c = VehicleCatalogue::Get();
    ASSERT_GE(c.vehicles().size(), 5u);
    int cars = 0, bikes = 0, taxis = 0;
    for (const VehicleModel& v : c.vehicles()) {
        if (!v.Wheeled()) continue;
        // Each comparison adds 0 or 1. The rotor marks the taxi, which is kept out of the car
        // count and, further down, out of the car size limits.
        cars += v.type == VehicleType::Car && !v.rotor;
        bikes += v.type == VehicleType::Moto;
        taxis += v.rotor;
        // Real proportions: a car is 3.5–6 m long and 1.5–2.2 m wide; a bike under 0.8 m wide.
        const glm::vec3 size = v.colliderSize;
        if (v.type == VehicleType::Moto) {
            EXPECT_LT(size.x, 0.8f) << v.info.id;
            // Counted over both lists, so the total must be two however they are divided.
            EXPECT_EQ(v.frontWheels.size() + v.backWheels.size(), 2u) << v.info.id;
        } else if (!v.rotor) {
            EXPECT_GE(size.z, 3.5f) << v.info.id;
            EXPECT_LE(size.z, 6.0f) << v.info.id;
            EXPECT_GE(size.x, 1.5f) << v.info.id;
            EXPECT_LE(size.x, 2.2f) << v.info.id;
        }
        EXPECT_GT(v.maxHP, 0) << v.info.id;
    }
    EXPECT_GE(cars, 3);
    EXPECT_EQ(bikes, 1);
    EXPECT_EQ(taxis, 1);
    EXPECT_NE(c.Find("Jeep"), nullptr);
    EXPECT_GT(c.Find("Jeep")->boosterMaxSpeed, 0);
    EXPECT_EQ(c.Find("Sedan")->boosterMaxSpeed, 0);
    // The sandbox offers these by name.
    for (const char* id : {"Helicopter", "Plane", "BrownHorse", "WhiteHorse"}) EXPECT_NE(c.Find(id), nullptr) << id;
    EXPECT_EQ(c.Find("Helicopter")->type, VehicleType::Heli);
    EXPECT_TRUE(c.Find("Helicopter")->gun);
    EXPECT_EQ(c.Find("Plane")->type, VehicleType::Plane);
    EXPECT_EQ(c.Find("WhiteHorse")->type, VehicleType::Horse);
}

TEST(VehicleCatalogue, ABadRecordIsReportedAndTheRestKept) {
    // Seven records, of which only the first is good. The faults are a speed given as text, a
    // helicopter with wheels, a car without them, a repeated id, an unknown part shape, and a bare
    // number in place of an object.
    const char* doc = R"({"vehicles": [
        {"id": "Good", "type": "Car", "maxSpeed": 20, "maxHP": 100,
         "wheels": {"front": [[-0.8, 0.5, 1.3]], "back": [[0.8, 0.5, -1.3]]}, "seats": {"driver": [0, 0.5, 0]}},
        {"id": "Fast", "type": "Car", "maxSpeed": "very", "maxHP": 100},
        {"id": "Heli", "type": "Heli", "maxSpeed": 20, "maxHP": 100, "seats": {"driver": [0, 0, 0]},
         "wheels": {"front": [[0, 0.5, 1]], "back": [[0, 0.5, -1]]}},
        {"id": "NoWheels", "type": "Car", "maxSpeed": 20, "maxHP": 100, "seats": {"driver": [0, 0, 0]}},
        {"id": "Good", "type": "Car", "maxSpeed": 20, "maxHP": 100,
         "wheels": {"front": [[0, 0.5, 1]], "back": [[0, 0.5, -1]]}, "seats": {"driver": [0, 0.5, 0]}},
        {"id": "BadPart", "type": "Car", "maxSpeed": 20, "maxHP": 100, "parts": [{"shape": "Teapot", "size": [1, 1, 1]}],
         "wheels": {"front": [[0, 0.5, 1]], "back": [[0, 0.5, -1]]}, "seats": {"driver": [0, 0.5, 0]}},
        7
    ]})";
    VehicleCatalogue c;
    std::vector<std::string> errors;
    VehicleCatalogue::Parse(doc, c, errors);
    ASSERT_EQ(c.vehicles().size(), 1u);
    EXPECT_EQ(c.vehicles()[0].info.id, "Good");
    // One error per bad record, in document order. "Fast" also lacks wheels and seats, but only
    // its speed is reported.
    ASSERT_EQ(errors.size(), 6u);
    EXPECT_NE(errors[0].find("maxSpeed"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("wheels"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("wheels"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("twice"), std::string::npos) << errors[3];
    EXPECT_NE(errors[4].find("shape"), std::string::npos) << errors[4];

    // Emptied so that the count below belongs to the second call alone.
    errors.clear();
    VehicleCatalogue none;
    VehicleCatalogue::Parse("not json", none, errors);
    EXPECT_TRUE(none.vehicles().empty());
    // Text that is not JSON gives a single error and an empty catalogue, with no exception
    // reaching the caller.
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
