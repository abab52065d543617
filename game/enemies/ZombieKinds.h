#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace game {

// What makes one zombie template: its name (the template's, spawned by name), hit points,
// strike and reach, pace, size and greybox colour, and the names of its sounds. From
// content/tuning/zombies.json, in template order (the order of a wave's weights).
struct ZombieKind {
    std::string name;
    float hp = 100;
    float damagePerAttack = 10;
    float attackDist = 1.6f;        // m, centre to centre
    float speed = 2.5f;             // m/s on the navigation mesh
    int attackTypesCount = 1;
    float attackSeconds = 1.2f;     // one strike animation; "AttackEvent" at its middle
    float radius = 0.35f;
    float height = 1.8f;
    glm::vec4 color{0.4f, 0.55f, 0.3f, 1};
    std::string voiceSound, hitSound, dieSound;
};

namespace ZombieKinds {

// The four built-in kinds: walker, runner, crawler and brute.
std::vector<ZombieKind> Defaults();

// Parses the document; false with the reason (and `out` untouched) when it is not a list
// of at least one well-formed kind with distinct names.
bool Parse(const std::string& text, std::vector<ZombieKind>& out, std::string& error);

// Read once per process from the content folder; a missing or broken file gives the
// built-in kinds and an error line.
const std::vector<ZombieKind>& Get();
const ZombieKind* Find(const std::string& name);

}  // namespace ZombieKinds

}  // namespace game
