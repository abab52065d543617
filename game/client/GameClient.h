#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/client/ClientOptions.h"
#include "game/client/HeadlessScript.h"

namespace engine {
class App;
}
namespace net {
class ClientTransport;
class NetSession;
}  // namespace net

namespace game {

// One running game client: its App with the network session, the scenes (menu and the 36
// maps), the templates and the managers, driven frame by frame. The window and the headless
// client both run one; tests run several side by side over the loopback transport.
class GameClient {
public:
    using TransportFactory = std::function<std::unique_ptr<net::ClientTransport>()>;

    // Without a transport factory the client uses UDP to options.server (HOST:PORT).
    // `sessionClock` is the session's clock (server time sync); empty: the wall clock.
    GameClient(ClientOptions options, TransportFactory transport = {},
               std::function<double()> sessionClock = {});
    ~GameClient();
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;

    engine::App& app() { return *app_; }
    net::NetSession& session() { return *session_; }
    const ClientOptions& options() const { return options_; }

    // One frame of `deltaSeconds`; `clockSeconds` is the time the script and --seconds count.
    void Frame(double deltaSeconds, double clockSeconds);
    bool quitRequested() const;

    // The report of ../HEADLESS.md as one JSON object.
    std::string Report() const;
    bool WriteReport(std::string& error) const;  // to options().report

    std::vector<std::string>& errors() { return errors_; }

    // Where the parts of the game hook in (game/client/ClientParts.h): script commands,
    // something to do at the start of each frame, and keys of the report.
    HeadlessScript& script() { return script_; }
    // Replaces the script with this text (errors go to errors()); false when it has errors.
    bool LoadScriptText(const std::string& text) { return script_.Load(text, errors_); }
    void AddFrameHook(std::function<void()> hook) { frameHooks_.push_back(std::move(hook)); }
    void AddReportSection(std::function<void(nlohmann::ordered_json&)> section) {
        reportSections_.push_back(std::move(section));
    }

private:
    void RegisterScenes();
    void RegisterTemplates();
    void RegisterScriptCommands();

    ClientOptions options_;
    std::unique_ptr<engine::App> app_;
    net::NetSession* session_ = nullptr;
    HeadlessScript script_;
    std::vector<std::string> errors_;
    bool reportWritten_ = false;
    std::vector<std::function<void()>> frameHooks_;
    std::vector<std::function<void(nlohmann::ordered_json&)>> reportSections_;
};

}  // namespace game
