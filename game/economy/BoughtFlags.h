#pragma once
#include <string_view>

namespace game {

// The stored "bought" flag of a catalogue item or character (an integer under id + "_").
namespace BoughtFlags {

bool IsSet(std::string_view id);
// Writes the flag without saving: a purchase saves it together with the new balance.
void Write(std::string_view id, bool bought);
// Writes the flag and saves the store.
void Save(std::string_view id, bool bought);

}  // namespace BoughtFlags

}  // namespace game
