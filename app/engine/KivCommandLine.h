#pragma once

#include <string>
#include <vector>

#include "app/engine/KivCoreApi.h"

// What the command line asks of the start-up.
struct KivCommandLineInfo {
    enum class ShellCommand { FileNew, FileOpen };
    ShellCommand shellCommand = ShellCommand::FileNew;
    std::string fileName;  // UTF-8, as given; the drawing to open
    bool showSplash = true;
};

// Reads the arguments after the program name. An argument starting with '-' is a switch: an
// embedded or automated start ("-Embedding", "-Automation", any case) shows no splash window;
// other switches are ignored. The first other argument names the drawing to open, later ones are
// ignored. Without one a new drawing is made.
KIV_CORE_API KivCommandLineInfo KivParseCommandLine(const std::vector<std::string>& arguments);
