#include "app/engine/view/KivFaceResolver.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Cp932.h"

namespace {

const FcChar8* Fc(const char* s) { return reinterpret_cast<const FcChar8*>(s); }
const FcChar8* Fc(const std::string& s) { return Fc(s.c_str()); }

// Half-width katakana U+FF61-U+FF9D as their full-width forms, in code order.
constexpr char16_t kFullKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3,
};

// The character of the three-byte UTF-8 sequence at i (U+0800-U+FFFF, where the full-width
// and half-width forms lie), or 0 where none starts.
char32_t ThreeByte(const std::string& s, std::size_t i) {
    if (i + 2 >= s.size()) return 0;
    const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]),
               c = static_cast<unsigned char>(s[i + 2]);
    if ((a & 0xF0) != 0xE0 || (b & 0xC0) != 0x80 || (c & 0xC0) != 0x80) return 0;
    return static_cast<char32_t>((a & 0x0F) << 12 | (b & 0x3F) << 6 | (c & 0x3F));
}

void AppendThreeByte(std::string& out, char32_t c) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

// The voiced (dakuten) or semi-voiced (handakuten) form of a full-width katakana, or 0.
char32_t Voiced(char32_t kana, bool semi) {
    const bool ka = kana >= 0x30AB && kana <= 0x30C8 && kana != 0x30C3;  // KA to TO
    const bool ha = kana >= 0x30CF && kana <= 0x30DD && (kana - 0x30CF) % 3 == 0;  // HA to HO
    if (semi) return ha ? kana + 2 : 0;
    if (kana == 0x30A6) return 0x30F4;  // VU
    // In the KA to TO rows a voiced form follows each plain one, TSU (after small TSU) too.
    if (ka) return (kana <= 0x30C1 ? (kana - 0x30AB) % 2 == 0 : (kana - 0x30C4) % 2 == 0)
                       ? kana + 1 : 0;
    return ha ? kana + 1 : 0;
}

// Family names compare as fontconfig compares them: without regard to blanks or ASCII case,
// and here in the one form of their full-width and half-width letters.
std::string Folded(const char* name) {
    std::string out;
    for (const char c : KivFaceNameForm(name)) {
        if (c == ' ') continue;
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

bool SameFamily(const char* a, const char* b) { return Folded(a) == Folded(b); }

bool Contains(const std::string& folded, const char* part) {
    return folded.find(Folded(part)) != std::string::npos;
}

// Names CP932, in the forms Japanese Windows gives them.
constexpr KivKnownFace kKnownFaces[] = {
    // ＭＳ ゴシック, ＭＳ Ｐゴシック
    {"\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e", "MS Gothic"},
    {"\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", "MS PGothic"},
    // ＭＳ 明朝, ＭＳ Ｐ明朝
    {"\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9", "MS Mincho"},
    {"\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9", "MS PMincho"},
    {"MS UI Gothic", "MS UI Gothic"},
};

const KivKnownFace* FindKnown(std::string_view cp932) {
    for (const KivKnownFace& known : kKnownFaces)
        if (cp932 == known.name) return &known;
    return nullptr;
}

// The generic family whose Japanese faces stand in for a face that is not installed: "serif"
// for the Mincho faces and the Latin serif faces, "sans-serif" for every other one, as Gothic is
// what a Japanese drawing is most often written in.
const char* Kind(const std::string& face) {
    const std::string folded = Folded(face.c_str());
    if (Contains(folded, "Sans")) return "sans-serif";
    for (const char* serif : {"\xe6\x98\x8e\xe6\x9c\x9d",                    // Mincho
                              "\xe3\x83\x9f\xe3\x83\xb3\xe3\x83\x81\xe3\x83\xa7",  // Mincho in kana
                              "Mincho", "Century", "Times", "Serif", "Roman",
                              "\xe6\x95\x99\xe7\xa7\x91\xe6\x9b\xb8",        // textbook
                              "\xe6\xa5\xb7\xe6\x9b\xb8",                    // regular script
                              "\xe8\xa1\x8c\xe6\x9b\xb8"})                   // running script
        if (Contains(folded, serif)) return "serif";
    return "sans-serif";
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
    // config: the text of a configuration of our own, or empty for the system's.
    explicit FontconfigFaceResolver(std::string config) : configText_(std::move(config)) {}

    CKivStream Resolve(const CKivStream& face) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto known = answers_.find(face.Str());
        if (known != answers_.end()) return CKivStream(known->second);
        std::string answer =
            Ask(kiv::platform::Cp932ToUtf8(face.Str()), FindKnown(face.Str()));
        answers_.emplace(face.Str(), answer);
        return CKivStream(answer);
    }

private:
    bool Load() {
        if (config_) return true;
        // A configuration of our own, loaded once: the process-wide one belongs to the GUI
        // toolkit.
        if (configText_.empty()) {
            config_.reset(FcInitLoadConfigAndFonts());
        } else {
            config_.reset(FcConfigCreate());
            if (config_ && (!FcConfigParseAndLoadFromMemory(config_.get(), Fc(configText_),
                                                             FcTrue) ||
                            !FcConfigBuildFonts(config_.get())))
                config_.reset();
        }
        return config_ != nullptr;
    }

    // The font fontconfig matches to the families with Japanese asked for; null when none.
    FcPattern* Match(const std::vector<std::string>& families) {
        FcPattern* pattern = FcPatternCreate();
        if (!pattern) return nullptr;
        for (const std::string& family : families)
            FcPatternAddString(pattern, FC_FAMILY, Fc(family));
        FcPatternAddString(pattern, FC_LANG, Fc("ja"));
        FcConfigSubstitute(config_.get(), pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* font = FcFontMatch(config_.get(), pattern, &result);
        FcPatternDestroy(pattern);
        return font;
    }

    // face: UTF-8; known: its entry among the known faces, or null.
    std::string Ask(const std::string& face, const KivKnownFace* known) {
        if (!Load()) return {};
        const char* kind = Kind(face);
        const std::string form = KivFaceNameForm(face);
        std::vector<std::string> families;
        if (!face.empty()) families = {face, form};
        if (known != nullptr) families.push_back(known->latin);
        families.push_back(kind);
        std::string answer;
        // The face itself under any of its names, or the Japanese face fontconfig puts in its
        // place (its own aliases of the Windows faces, a face of the kind, or any Japanese
        // face); a substitute that cannot write Japanese, as a Latin face's metric twin, is
        // passed over for a Japanese Gothic face.
        if (FcPattern* font = Match(families)) {
            if ((!face.empty() && (HasFamily(font, face) || HasFamily(font, form))) ||
                SpeaksJapanese(font))
                answer = DeviceName(font);
            FcPatternDestroy(font);
        }
        if (answer.empty())
            if (FcPattern* font = Match({"sans-serif"})) {
                if (SpeaksJapanese(font)) answer = DeviceName(font);
                FcPatternDestroy(font);
            }
        return answer;
    }

    std::string configText_;
    std::mutex mutex_;
    std::unique_ptr<FcConfig, ConfigDeleter> config_;
    std::map<std::string, std::string> answers_;  // CP932 face to CP932 family
};

}  // namespace

KivFaceResolver::~KivFaceResolver() = default;

std::span<const KivKnownFace> KivKnownFaces() { return kKnownFaces; }

KivFaceResolver& KivSystemFaceResolver() {
    static FontconfigFaceResolver resolver{std::string()};
    return resolver;
}

std::unique_ptr<KivFaceResolver> KivMakeFaceResolver(const std::string& config) {
    return std::make_unique<FontconfigFaceResolver>(config);
}

std::string KivFaceNameForm(const std::string& utf8) {
    std::string out;
    char32_t kana = 0;  // the full-width katakana just written, which a sound mark may join
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = ThreeByte(utf8, i);
        const char32_t last = kana;
        kana = 0;
        if (c >= 0xFF01 && c <= 0xFF5E) {
            out += static_cast<char>(c - 0xFF01 + 0x21);  // full-width ASCII
        } else if (c == 0x3000) {
            out += ' ';
        } else if (c >= 0xFF61 && c <= 0xFF9D) {
            kana = kFullKana[c - 0xFF61];
            AppendThreeByte(out, kana);
        } else if (c == 0xFF9E || c == 0xFF9F) {
            const char32_t voiced = last != 0 ? Voiced(last, c == 0xFF9F) : 0;
            if (voiced != 0) out.resize(out.size() - 3);
            AppendThreeByte(out, voiced != 0 ? voiced : c == 0xFF9E ? 0x309B : 0x309C);
        } else {
            out.append(utf8, i, c != 0 ? 3 : 1);
        }
        i += c != 0 ? 3 : 1;
    }
    return out;
}
