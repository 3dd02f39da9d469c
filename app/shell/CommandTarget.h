#pragma once

#include <cstdint>

#include "app/engine/CKivAppCore.h"

// A window that answers commands of its own: the main frame offers every command of its menus,
// buttons and keys to the active drawing window first, then takes it itself, then hands it to
// the application. A drawing window (its child frame, or the view it shows) implements this.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // False for an id it does not answer.
    virtual bool OnCommand(std::uint32_t id) = 0;
    // False for an id it does not answer; else the state of the id's menu items and buttons.
    virtual bool OnUpdateCommand(std::uint32_t id, KivCommandState& state) = 0;
};
