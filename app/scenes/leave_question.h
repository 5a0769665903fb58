// The "Leave the game?" card both tables show before a player leaves: a dimmed layer, a card with
// the home picture, the question, what leaving costs, and Leave / Stay.
#pragma once

#include <string>

namespace platform {
class Device;
class SceneObject;
class Script;
class Text;
}  // namespace platform

namespace app::kit {

struct LeaveQuestionParts {
    platform::SceneObject* panel = nullptr;
    platform::Text* line = nullptr;
};

struct LeaveQuestionButton {
    std::string name;          // the button's object name
    platform::Script* target;  // whose operation it runs
    std::string op;
};

// Built hidden, named `name` ("<name>Card", "<name>Heading", "<name>Line", ...), under `parent`.
LeaveQuestionParts leaveQuestion(platform::Device& d, const std::string& name, platform::SceneObject* parent,
                                 const std::string& heading, const std::string& line, const LeaveQuestionButton& leave,
                                 const LeaveQuestionButton& stay);

}  // namespace app::kit
