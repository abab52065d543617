#pragma once
#include <string>

namespace game {

class GameClient;

// The parts of the game that the client's flags, script and report reach. Each lives in a
// file of its own and hooks itself into the client (script commands, frame hooks, report
// sections) when the client is made.
void InstallClientParts(GameClient& client);

// --quickmatch, --create and --join, acted out as the menu's buttons would be.
void InstallMenuPart(GameClient& client);

// The room list's script commands (search, page, pick) and its "rooms" report section.
void InstallScreensPart(GameClient& client);

// The match input in every map scene, the stick, look, hit and key commands, the character's report keys.
void InstallCharacterPart(GameClient& client);

// The outside services: address, ads, consent, remote configuration, leaderboard, analytics.
void InstallServicesPart(GameClient& client);

// The shop and the free coins: shop, shop_item, buy, apply, free_coins; the "shop" report.
void InstallShopPart(GameClient& client);
// The script's `setting KEY VALUE`; the report's "settings" and "labels".
void InstallSettingsPart(GameClient& client);
// The map's burning pools in every map scene.
void InstallHazardsPart(GameClient& client);

// Capture the flag, plant the bomb and battle royale in the maps that host them; moveto,
// plant and defuse; the "mode" report; each finished match's reward.
void InstallModesPart(GameClient& client);

// The chat box, the script's chat command and the "chat" report.
void InstallChatPart(GameClient& client);

// The sandbox: inventory, carrying, saving and reopening built maps; its keys, commands and report.
void InstallSandboxPart(GameClient& client);

// The report's "anim" and "clothing" of our character and of every character.
void InstallAnimPart(GameClient& client);

// A click sound for every pressed control.
void InstallInterfaceSounds(GameClient& client);

// The guns' shot, dry-fire, reload and bolt sounds and the explosions' and impacts' sounds
// from the sound bank (after InstallWeaponsPart: it extends the weapons' effect templates).
void InstallWeaponSounds(GameClient& client);
std::string WeaponSoundPatch(const std::string& preset);  // the bank's patch for an arsenal preset
// Weapons on every character, the aim, the reload and grenade buttons, the aim, weapon and
// grenade commands, the weapon keys of the report.
void InstallWeaponsPart(GameClient& client);

// Cars and motorbikes: cameras, controls, the map's parked vehicles, the script's enter,
// leave, drive, boost and horn, and the vehicles' report keys.
void InstallVehiclePart(GameClient& client);

// The desktop's keys in a match: Esc the pause window, Tab the player list, the pointer lock.
void InstallKeysPart(GameClient& client);

// The in-game window (HUD, killer window, pause, player list, results tables) in every map
// scene; the report's "hud" and "results".
void InstallHudPart(GameClient& client);

// Navigation, the zombie templates and waves, the computer players (--bots), their report keys.
void InstallEnemiesPart(GameClient& client);

}  // namespace game
