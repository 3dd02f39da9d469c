#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/engine/KivCoreApi.h"

// A plug-in's dialog templates are Qt Designer forms compiled into the plug-in: kiv_add_plugin
// (DIALOGS) generates a table of them, exported under kKivDialogTemplateTable with C linkage,
// ended by an entry of id 0.
struct KivDialogTemplate {
    std::int32_t id;             // the dialog id a request names
    const char* form;            // the form's XML, UTF-8
    std::uint32_t size;          // its length in bytes
};

inline constexpr char kKivDialogTemplateTable[] = "KivDialogTemplates";

// The form of dialog id in the loaded library (a dlopen handle); nullopt when the library is
// null, has no table or no template of that id.
KIV_CORE_API std::optional<std::string_view> KivFindDialogTemplate(void* library,
                                                                   std::int32_t id);
