// Scenario commands that read and write the game's state: set and inspect.
#include "app/scenario/builtin_commands.h"
#include "app/scenario/commands.h"
#include "app/scenario/field_access.h"
#include "platform/device.h"
#include "platform/object.h"
#include "platform/value.h"
#include "platform/widgets.h"

namespace app::scenario {
namespace {

void setCommand(Context& ctx, const Args& args) {
    args.expectCount(2, 2);
    const std::string& reference = args.text(0);
    const FieldRef ref = resolveField(ctx, reference);
    writeField(ctx, ref, reference, args.text(1), args[1].quoted);
}

// object NAME: active=.. touchable=.. text=".." position=(x, y, z) scale=(x, y, z)
// active counts the parents; touchable is the Button's (false without one); text is the object's own
// Text or TextField ("" without); position and scale are the world ones, numbers as values print.
std::string describeObject(const std::string& name, const platform::SceneObject& o) {
    const auto* button = o.get<platform::Button>();
    std::string text;
    if (const auto* t = o.get<platform::Text>())
        text = t->text;
    else if (const auto* f = o.get<platform::TextField>())
        text = f->text();
    std::string out = "object " + name + ":";
    out += " active=" + platform::formatValue(o.activeInHierarchy());
    out += " touchable=" + platform::formatValue(button != nullptr && button->touchable());
    out += " text=" + platform::formatValue(text);
    out += " position=" + platform::formatValue(o.position());
    out += " scale=" + platform::formatValue(o.lossyScale());
    return out;
}

void inspectCommand(Context& ctx, const Args& args) {
    if (args.empty()) ctx.failUsage();
    if (args.text(0) == "object" && !args[0].quoted) {
        args.expectCount(2, 2);
        const std::string& name = args.text(1);
        ctx.print(describeObject(name, ctx.object(name)));
        return;
    }
    args.expectCount(1, 1);
    const std::string& reference = args.text(0);
    const FieldRef ref = resolveField(ctx, reference);
    ctx.print(reference + " = " + platform::formatValue(readField(ctx, ref)));
}

}  // namespace

void registerFieldCommands() {
    addCommand("set", "set CLASS.FIELD VALUE | set OBJECT:CLASS.FIELD VALUE", setCommand);
    addCommand("inspect", "inspect CLASS.FIELD | inspect OBJECT:CLASS.FIELD | inspect object NAME", inspectCommand);
}

}  // namespace app::scenario
