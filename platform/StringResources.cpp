#include "platform/StringResources.h"

#include <charconv>
#include <map>
#include <string_view>
#include <vector>

#include "platform/Cp932.h"

namespace kiv::platform {
namespace {

struct Table {
    std::string module;
    const char* source;
    std::map<unsigned, std::string> texts;  // CP932, filled at the first look-up
    bool parsed = false;
};

// Never destroyed: modules unregister from their own destructors, which may run after the
// static objects of this library have gone at the end of the process.
std::vector<Table>& Tables() {
    static auto* tables = new std::vector<Table>;
    return *tables;
}

// Lines are "id<TAB>text"; blank lines and lines starting with '#' are comments.
void Parse(Table& table) {
    table.parsed = true;
    std::string_view rest(table.source);
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t tab = line.find('\t');
        if (line.empty() || line.front() == '#' || tab == std::string_view::npos) continue;
        unsigned id = 0;
        auto [ptr, ec] = std::from_chars(line.data(), line.data() + tab, id);
        if (ec != std::errc() || ptr != line.data() + tab) continue;
        table.texts.emplace(id, Utf8ToCp932(line.substr(tab + 1)));
    }
}

std::optional<std::string> Look(Table& table, unsigned id) {
    if (!table.parsed) Parse(table);
    auto it = table.texts.find(id);
    if (it == table.texts.end()) return std::nullopt;
    return it->second;
}

}  // namespace

bool RegisterStringTable(const char* module, const char* table) {
    Tables().push_back(Table{module, table, {}, false});
    return true;
}

void UnregisterStringTable(const char* module, const char* table) {
    auto& tables = Tables();
    std::erase_if(tables, [&](const Table& t) { return t.source == table && t.module == module; });
}

std::optional<std::string> FindString(unsigned id) {
    auto& tables = Tables();
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
        if (auto text = Look(*it, id)) return text;
    }
    return std::nullopt;
}

std::optional<std::string> FindModuleString(const char* module, unsigned id) {
    for (auto& table : Tables()) {
        if (table.module == module) return Look(table, id);
    }
    return std::nullopt;
}

}  // namespace kiv::platform
