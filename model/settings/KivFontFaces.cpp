#include "model/settings/KivFontFaces.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The families fontconfig knows, each under one of its names: the Japanese one where the font
// has one (the name the users know it by), else its first. Sorted, so boxes list them in a
// stable order.
class SystemFontFaces final : public KivFontFaceSource {
public:
    std::vector<std::string> Families() override {
        std::vector<std::string> names;
        // A configuration of our own: the process-wide one belongs to the GUI toolkit, and
        // this one is released whole afterwards.
        FcConfig* config = FcInitLoadConfigAndFonts();
        if (!config) return names;
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
        FcFontSet* fonts = pattern && objects ? FcFontList(config, pattern, objects) : nullptr;
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            if (const char* name = PreferredName(fonts->fonts[i])) names.emplace_back(name);
        }
        if (fonts) FcFontSetDestroy(fonts);
        if (objects) FcObjectSetDestroy(objects);
        if (pattern) FcPatternDestroy(pattern);
        FcConfigDestroy(config);
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    static const char* PreferredName(FcPattern* font) {
        FcChar8* first = nullptr;
        FcChar8* name = nullptr;
        for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
            if (!first) first = name;
            FcChar8* lang = nullptr;
            if (FcPatternGetString(font, FC_FAMILYLANG, n, &lang) == FcResultMatch &&
                std::strcmp(reinterpret_cast<const char*>(lang), "ja") == 0)
                return reinterpret_cast<const char*>(name);
        }
        return reinterpret_cast<const char*>(first);
    }
};

KivFontFaceSource*& Installed() {
    static KivFontFaceSource* source = nullptr;
    return source;
}

}  // namespace

KivFontFaceSource::~KivFontFaceSource() = default;

KivFontFaceSource* KivSetFontFaceSource(KivFontFaceSource* source) {
    return std::exchange(Installed(), source);
}

KivFontFaceSource& KivFontFaces() {
    static SystemFontFaces system;
    return Installed() ? *Installed() : system;
}
