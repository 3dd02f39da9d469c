/*
 * Walks a CP932 text one whole character at a time, counting the dividers passed, and copies out
 * only the wanted field.
 */
#include "app/engine/document/KivDocString.h"

#include <string>
#include <string_view>

#include "platform/Cp932.h"

CKivStream KivDocString(const CKivStream& text, KivDocStringIndex index) {
    const std::string_view all = text.Str();
    int field = 0;
    const int wanted = static_cast<int>(index);
    std::string out;
    for (std::size_t i = 0; i < all.size();) {
        const std::size_t length = kiv::platform::CharLength(all, i);
        if (length == 1 && all[i] == '\\' && i + 1 < all.size() && all[i + 1] == 'n') {
            if (field == wanted) break;
            ++field;
            i += 2;
            continue;
        }
        if (field == wanted) out.append(all.substr(i, length));
        i += length;
    }
    // The last field needs no divider after it: for "a\nb", index 1 gives "b", while index 2 ends
    // with field at 1 and gives an empty text.
    return field == wanted ? CKivStream(std::string_view(out)) : CKivStream();
}
