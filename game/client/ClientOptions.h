#pragma once
#include <cstdint>
#include <string>

namespace game {

// What the client was started with; the same flags drive the window and the headless client.
struct ClientOptions {
    bool headless = false;
    std::string server;      // HOST:PORT; empty: start an own room server on 127.0.0.1
    std::string services;    // base address of the web services; empty: the stored one, else the embedded
    std::string embeddedServices;  // the embedded server's services, when it runs them
    std::string dataDir;     // settings store folder; empty: the user's data folder
    std::string name;        // stored player name to set before start
    std::string lang;        // device language override
    std::string quickmatch;  // game type of the quick-match button to press
    std::string create;      // room name to create (with mode, map, max, password)
    std::string mode;
    std::string map;
    int maxPlayers = 0;
    std::string password;
    std::string join;        // room name to join (with password)
    int bots = -1;           // computer players for a room this client masters; -1: the room decides
    double seconds = 0;      // quit after; 0: run until told
    int fps = 60;
    bool realtime = false;
    std::string script;
    std::string report;      // FILE or "-"
    double reportAt = -1;
    std::string screenshot;
    uint64_t seed = 0;
};

}  // namespace game
