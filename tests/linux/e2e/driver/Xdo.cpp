#include "Xdo.h"

#include "Log.h"
#include "Subprocess.h"

namespace e2e {
namespace {

bool Xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    const CommandResult result = RunCommand(arguments);
    if (result.exitCode != 0) {
        Log("xdotool failed (" + std::to_string(result.exitCode) + "): " + result.output);
    }
    return result.exitCode == 0;
}

}  // namespace

bool XdoClick(int x, int y, int button) {
    Log("xdotool: click " + std::to_string(button) + " at " + std::to_string(x) + "," + std::to_string(y));
    // Motion and button come from one client, so the server takes the press at the new position.
    return Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

bool XdoMove(int x, int y) {
    return Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

bool XdoKeys(const std::vector<std::string>& keys) {
    std::string names;
    for (const std::string& key : keys) {
        names += " " + key;
    }
    Log("xdotool: keys" + names);
    std::vector<std::string> arguments = {"key"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    return Xdotool(arguments);
}

bool XdoType(const std::string& text) {
    Log("xdotool: type \"" + text + "\"");
    return Xdotool({"type", "--delay", "10", "--", text});
}

}  // namespace e2e
