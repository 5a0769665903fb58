// The scenario runner: reads lines, dispatches commands, reports faults with their line.
#include "app/scenario/runner.h"

#include <exception>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/headless/cluster.h"
#include "app/scenario/commands.h"
#include "app/scenario/lexer.h"
#include "app/scenario/pace.h"
#include "platform/device.h"

namespace app::scenario {
// Runs the lines in order on one cluster and stops at the first fault. Handlers report by
// throwing, and the catch blocks turn that into a message on err and kScenarioFailed.
int runScenario(std::string_view text, const std::string& fileLabel, const RunOptions& options, std::ostream& out,
                std::ostream& err) {
    headless::ClusterConfig config;
    config.dataRoot = options.dataFolder;
    config.seed = options.seed;
    config.server = options.server;
    config.serverCaFile = options.serverCaFile;
    // Held in an optional so that construction can fail inside its own try while the cluster
    // outlives that block. No line has been read yet, so that message carries the label alone.
    std::optional<headless::Cluster> made;
    try {
        made.emplace(config);
    } catch (const std::exception& e) {
        err << fileLabel << ": the run could not start: " << e.what() << '\n' << std::flush;
        return kScenarioFailed;
    }
    headless::Cluster& cluster = *made;
    // Another process's server keeps real time: so do the frames, unless the scenario says otherwise.
    if (!options.server.empty() && options.server != "local") setPace(cluster, 1);
    // Declared outside the try so that the catch blocks can still name the failing line.
    int lineNo = 0;
    try {
        cluster.setOutput([&out](std::string_view line) { out << line << '\n' << std::flush; });
        Context ctx(cluster, fileLabel, options.baseFolder);

        std::vector<Token> words;
        std::string error;
        std::size_t pos = 0;
        // The <= also admits a last line without a newline. For "a\nb" (size 3) pos goes 0, 2, 4
        // and the loop ends; a text ending in a newline gets one more, empty line, which is
        // skipped.
        while (pos <= text.size()) {
            const std::size_t nl = text.find('\n', pos);
            const std::string_view line =
                text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
            pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
            ++lineNo;
            if (!splitLine(line, words, error)) throw ScenarioError(error);
            if (words.empty()) continue;
            const Command* cmd = findCommand(words.front().text);
            // A quoted first word is refused even when it spells a command's name.
            if (!cmd || words.front().quoted) throw ScenarioError("unknown command \"" + words.front().text + "\"");
            ctx.setPosition(lineNo, cmd);
            // Handlers count arguments from 0 without the command's own name.
            words.erase(words.begin());
            Args args(ctx, std::move(words));
            // The vector was moved from, so it is reset to a known empty state before the next
            // splitLine fills it.
            words = {};
            // Static accessors of the game reach the device that the command acts on. `device` picks
            // that device itself (and must not make the default one first).
            std::optional<platform::DeviceScope> scope;
            // The scope ends with this pass of the loop, so the next line gets one for whichever
            // device is current by then.
            if (cmd->name != "device") scope.emplace(ctx.device());
            cmd->handler(ctx, args);
        }
    } catch (const ScenarioError& e) {
        // Flushed first, so the trace comes before the fault message when both streams share a
        // destination.
        out << std::flush;
        err << fileLabel << ':' << lineNo << ": " << e.what() << '\n' << std::flush;
        return kScenarioFailed;
    } catch (const std::exception& e) {
        out << std::flush;
        err << fileLabel << ':' << lineNo << ": the game failed: " << e.what() << '\n' << std::flush;
        return kScenarioFailed;
    }
    return 0;
}

int runScenarioFile(const std::string& path, const RunOptions& options, std::ostream& out, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << path << ": cannot read the scenario file\n";
        return kScenarioFailed;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return runScenario(text.str(), path, options, out, err);
}

}  // namespace app::scenario
