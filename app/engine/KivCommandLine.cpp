/*
 * Turns the arguments into a start-up request in one pass, beginning with the defaults and
 * changing them only where an argument asks for it.
 */
#include "app/engine/KivCommandLine.h"

#include <string_view>

namespace {

// Only ASCII letters change, whatever the locale; the bytes of other UTF-8 characters pass as they
// are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Switch names match without regard to case.
bool SameSwitch(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

KivCommandLineInfo KivParseCommandLine(const std::vector<std::string>& arguments) {
    KivCommandLineInfo info;
    for (const std::string& argument : arguments) {
        if (!argument.empty() && argument.front() == '-') {
            // A lone "-" leaves an empty name, which matches no switch and never becomes the file
            // name.
            const std::string_view name = std::string_view(argument).substr(1);
            if (SameSwitch(name, "Embedding") || SameSwitch(name, "Automation"))
                info.showSplash = false;
        } else if (info.fileName.empty() && !argument.empty()) {
            info.fileName = argument;
            info.shellCommand = KivCommandLineInfo::ShellCommand::FileOpen;
        }
    }
    return info;
}
