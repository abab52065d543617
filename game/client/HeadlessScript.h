#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game {

// Timed input for the client, one command per line: `<seconds> <command> [args]`, `#`
// starts a comment. Commands run at the first frame at or after their time, in file order;
// a command whose target does not exist yet (a button of a window still opening) is retried
// each frame until it can run. Subsystems register the commands they understand; an
// unknown command is an error naming its line.
class HeadlessScript {
public:
    struct Command {
        int line = 0;
        double atSeconds = 0;
        std::string name;
        std::vector<std::string> args;
        std::string text;  // the line as written, for messages
    };
    // Returns true when the command ran, false to be tried again next frame. `error` set
    // means the command can never run (bad arguments): it is dropped and reported.
    using Handler = std::function<bool(const Command&, std::string& error)>;

    void Register(const std::string& name, Handler handler, std::string usage = "");
    bool Knows(const std::string& name) const { return handlers_.count(name) != 0; }

    // Parses the whole text; false with one error per bad line (nothing is kept then).
    bool Load(const std::string& text, std::vector<std::string>& errors);
    bool LoadFile(const std::string& path, std::vector<std::string>& errors);

    // Runs what is due at `nowSeconds`; errors of failed commands are appended.
    void Run(double nowSeconds, std::vector<std::string>& errors);
    bool finished() const { return next_ >= commands_.size(); }
    size_t pending() const { return commands_.size() - next_; }

private:
    struct Entry {
        Handler handler;
        std::string usage;
    };
    std::map<std::string, Entry> handlers_;
    std::vector<Command> commands_;
    size_t next_ = 0;
};

}  // namespace game
