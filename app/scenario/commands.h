// The command table of the scenario runner, and what a command handler works with.
//
// Commands are found by their first word; the handler gets the remaining words. Other modules add
// their own commands from a static initialiser:
//
//   static const app::scenario::CommandRegistrar matchCommand{"match", "match setup PLAYERS [bots=N] ...",
//       [](app::scenario::Context& ctx, const app::scenario::Args& args) { ... }};
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/lexer.h"

namespace platform {
class Device;
class SceneObject;
}  // namespace platform

namespace app::headless {
class Cluster;
}

namespace app::scenario {

// A fault of the scenario (not of the game): the runner stops with "FILE:LINE: message".
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Context;

// The words after the command's name, with readers that fail the scenario naming the fault.
class Args {
public:
    Args(const Context& ctx, std::vector<Token> words) : ctx_(ctx), words_(std::move(words)) {}

    std::size_t size() const { return words_.size(); }
    bool empty() const { return words_.empty(); }
    const Token& operator[](std::size_t i) const { return words_.at(i); }
    const std::vector<Token>& words() const { return words_; }

    // Fails with the command's usage unless there are between min and max words.
    void expectCount(std::size_t min, std::size_t max) const;
    const std::string& text(std::size_t i) const { return words_.at(i).text; }
    // A whole number that fits 32 bits (no sign of anything else).
    int integer(std::size_t i) const;
    // A finite decimal number.
    double number(std::size_t i) const;

private:
    const Context& ctx_;
    std::vector<Token> words_;
};

using CommandHandler = std::function<void(Context&, const Args&)>;

// Adds a command (its first word) with a one-line usage shown when it is misused. A later
// registration of the same name replaces the earlier one.
void addCommand(std::string name, std::string usage, CommandHandler handler);

struct CommandRegistrar {
    CommandRegistrar(std::string name, std::string usage, CommandHandler handler) {
        addCommand(std::move(name), std::move(usage), std::move(handler));
    }
};

struct Command {
    std::string name;
    std::string usage;
    CommandHandler handler;
};
// The command of that name, or null. The built-in commands are always present.
const Command* findCommand(std::string_view name);

// What a command sees of the run.
class Context {
public:
    Context(headless::Cluster& cluster, std::string file, std::string baseFolder);

    headless::Cluster& cluster() { return cluster_; }
    // The device that commands act on (made as "device" when there is none yet).
    platform::Device& device();

    // Writes a line of output for the current device (prefixed like its trace when several devices run).
    void print(std::string_view line);
    // Stops the scenario with a message; the runner adds "FILE:LINE: ".
    [[noreturn]] void fail(const std::string& message) const;
    // Fails with "usage: ..." of the command being run.
    [[noreturn]] void failUsage() const;

    const std::string& file() const { return file_; }
    int line() const { return line_; }
    const Command* command() const { return command_; }
    // A path of the scenario (screenshots) made absolute against the run's base folder.
    std::string resolvePath(const std::string& path) const;

    // The object of that name in the current device's scene (hidden ones included); fails when none.
    platform::SceneObject& object(const std::string& name);

    // Runner side.
    void setPosition(int line, const Command* command) {
        line_ = line;
        command_ = command;
    }

private:
    headless::Cluster& cluster_;
    std::string file_;
    std::string baseFolder_;
    int line_ = 0;
    const Command* command_ = nullptr;
};

}  // namespace app::scenario
