#pragma once

#include <string>
#include <string_view>
#include <vector>

// The key names of a section whose keys are names the user chose ("Font", "Scale"). The profile
// compares key names without regard to case and refuses some names outright, so writing each
// entry under its name as it stands could overwrite an earlier entry or drop one. Internal to
// tavObj.
class KivNamedKeys {
public:
    // The key to write the entry named `name` (CP932) under, in a section rebuilt from empty:
    // the name itself when the profile can store it and no key handed out before is the same
    // name; else a form that reads back as a name of its own:
    // - '=' becomes the full-width equals sign, line breaks and NUL become blanks, blanks at
    //   the ends are dropped, and a leading ';' or '[' becomes its full-width form;
    // - an empty result becomes `fallback`;
    // - a name taken already gets " (2)", " (3)", ... appended.
    std::string Take(std::string_view name, std::string_view fallback);

private:
    bool IsTaken(std::string_view key) const;

    std::vector<std::string> taken_;
};
