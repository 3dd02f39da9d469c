#include "app/engine/view/KivFaceResolver.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Cp932.h"

namespace {

const FcChar8* Fc(const char* s) { return reinterpret_cast<const FcChar8*>(s); }
const FcChar8* Fc(const std::string& s) { return Fc(s.c_str()); }

// Family names compare as fontconfig compares them: without regard to blanks or ASCII case.
std::string Folded(const char* name) {
    std::string out;
    for (; *name; ++name) {
        const char c = *name;
        if (c == ' ') continue;
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

bool SameFamily(const char* a, const char* b) { return Folded(a) == Folded(b); }

// The kind of a Japanese face that may stand in for another of its kind, as the fontconfig
// family that lists such faces; null for any other face. The Windows faces of the Japanese
// system are the defaults of most drawings, and never installed here.
const char* JapaneseKind(const std::string& face) {
    static const struct {
        const char* part;
        const char* generic;
    } kWords[] = {
        {"\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf", "sans-serif"},  // "Gothic"
        {"\xe6\x98\x8e\xe6\x9c\x9d", "serif"},                               // "Mincho"
    };
    for (const auto& w : kWords)
        if (face.find(w.part) != std::string::npos) return w.generic;
    // The same faces under their Latin names; other Latin faces with these words are not
    // Japanese faces.
    static const struct {
        const char* name;
        const char* generic;
    } kLatin[] = {
        {"MS Gothic", "sans-serif"}, {"MS PGothic", "sans-serif"}, {"MS UI Gothic", "sans-serif"},
        {"MS Mincho", "serif"},      {"MS PMincho", "serif"},
    };
    for (const auto& l : kLatin)
        if (SameFamily(face.c_str(), l.name)) return l.generic;
    return nullptr;
}

bool HasFamily(FcPattern* font, const std::string& face) {
    FcChar8* name = nullptr;
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch; ++n)
        if (SameFamily(reinterpret_cast<const char*>(name), face.c_str())) return true;
    return false;
}

bool SpeaksJapanese(FcPattern* font) {
    FcLangSet* langs = nullptr;
    return FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
           FcLangSetHasLang(langs, Fc("ja")) == FcLangEqual;
}

// The first family name of the font that survives the trip to CP932 and back, so that the
// device finds the font again under it.
std::string DeviceName(FcPattern* font) {
    FcChar8* name = nullptr;
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
        const std::string utf8(reinterpret_cast<const char*>(name));
        std::string cp932 = kiv::platform::Utf8ToCp932(utf8);
        if (kiv::platform::Cp932ToUtf8(cp932) == utf8) return cp932;
    }
    return {};
}

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

class FontconfigFaceResolver final : public KivFaceResolver {
public:
    CKivStream Resolve(const CKivStream& face) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto known = answers_.find(face.Str());
        if (known != answers_.end()) return CKivStream(known->second);
        std::string answer = Ask(kiv::platform::Cp932ToUtf8(face.Str()));
        answers_.emplace(face.Str(), answer);
        return CKivStream(answer);
    }

private:
    std::string Ask(const std::string& face) {
        if (face.empty()) return {};
        // A configuration of our own, loaded once: the process-wide one belongs to the GUI
        // toolkit.
        if (!config_) config_.reset(FcInitLoadConfigAndFonts());
        if (!config_) return {};
        const char* kind = JapaneseKind(face);
        FcPattern* pattern = FcPatternCreate();
        if (!pattern) return {};
        FcPatternAddString(pattern, FC_FAMILY, Fc(face));
        if (kind) {
            FcPatternAddString(pattern, FC_FAMILY, Fc(kind));
            FcPatternAddString(pattern, FC_LANG, Fc("ja"));
        }
        FcConfigSubstitute(config_.get(), pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* font = FcFontMatch(config_.get(), pattern, &result);
        std::string answer;
        // fontconfig always offers some font; only the face itself, or a Japanese face for a
        // Japanese one, is an answer.
        if (font && (HasFamily(font, face) || (kind && SpeaksJapanese(font))))
            answer = DeviceName(font);
        if (font) FcPatternDestroy(font);
        FcPatternDestroy(pattern);
        return answer;
    }

    std::mutex mutex_;
    std::unique_ptr<FcConfig, ConfigDeleter> config_;
    std::map<std::string, std::string> answers_;  // CP932 face to CP932 family
};

}  // namespace

KivFaceResolver::~KivFaceResolver() = default;

KivFaceResolver& KivSystemFaceResolver() {
    static FontconfigFaceResolver resolver;
    return resolver;
}
