/*
 * Checks which installed font family a drawing's face name ends up with, and that full and half
 * width spellings of a name come out alike. The resolver tests build their own fontconfig setup in
 * a temporary folder, so the fonts linked there decide the answers. Names go in as UTF-8, cross to
 * CP932 for the resolver, and come back as UTF-8 for the comparison. The folder has to outlive the
 * resolver made from its configuration.
 */
#include "app/engine/view/KivFaceResolver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/Cp932.h"

namespace {

namespace fs = std::filesystem;

const char kGothicFile[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const char kLatinFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The Windows faces drawings are made with, as they are written in them (UTF-8 here; the
// resolver is asked in CP932).
const char* const kWindowsFaces[] = {
    "\xef\xbd\xba\xef\xbe\x9e\xef\xbd\xbc\xef\xbd\xaf\xef\xbd\xb8",  // ｺﾞｼｯｸ
    "\xef\xbe\x90\xef\xbe\x9d\xef\xbe\x81\xef\xbd\xae\xef\xbd\xb3",  // ﾐﾝﾁｮｳ
    "\xef\xbc\xad\xef\xbc\xb3 \xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf",  // ＭＳ ゴシック
    "\xef\xbc\xad\xef\xbc\xb3 \xe6\x98\x8e\xe6\x9c\x9d",                          // ＭＳ 明朝
    // ＭＳ Ｐゴシック
    "\xef\xbc\xad\xef\xbc\xb3 \xef\xbc\xb0\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf",
    "MS Gothic", "MS Mincho", "MS UI Gothic",
    // HG丸ｺﾞｼｯｸM-PRO, HGS創英角ｺﾞｼｯｸUB, HG正楷書体-PRO
    "HG\xe4\xb8\xb8\xef\xbd\xba\xef\xbe\x9e\xef\xbd\xbc\xef\xbd\xaf\xef\xbd\xb8M-PRO",
    ("HGS\xe5\x89\xb5\xe8\x8b\xb1\xe8\xa7\x92\xef\xbd\xba\xef\xbe\x9e\xef\xbd\xbc\xef\xbd\xaf"
     "\xef\xbd\xb8UB"),
    "HG\xe6\xad\xa3\xe6\xa5\xb7\xe6\x9b\xb8\xe4\xbd\x93-PRO",
    "\xe3\x83\xa1\xe3\x82\xa4\xe3\x83\xaa\xe3\x82\xaa",  // メイリオ
    "Meiryo", "Yu Gothic", "\xe6\xb8\xb8\xe6\x98\x8e\xe6\x9c\x9d",  // 游明朝
    "Arial", "Century", "Times New Roman",
    "", "No Such Face",
};

// A fontconfig configuration that knows exactly the given font files, with the system's rules
// (aliases, language preferences).
class FontFolder {
public:
    explicit FontFolder(const std::vector<const char*>& files) {
        // The process id keeps test programs that run at the same time apart, and the counter
        // keeps the folders of one process apart: the first folder of process 1234 is
        // kivfaces-1234-1.
        folder_ = fs::temp_directory_path() / ("kivfaces-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(++count_));
        fs::create_directories(folder_ / "fonts");
        // Links rather than copies, named after the last part of the path, as in fonts/ipag.ttf.
        // Two files of the same name would collide, and create_symlink would throw.
        for (const char* file : files)
            fs::create_symlink(file, folder_ / "fonts" / fs::path(file).filename());
    }
    ~FontFolder() {
        // This overload reports a failure through the error code instead of throwing, since an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // The cache lies in the same folder, so the destructor removes it together with the links and
    // nothing is left in the user's own cache. With ignore_missing, a machine without conf.d can
    // still load the configuration.
    std::string Config() const {
        return "<?xml version=\"1.0\"?><fontconfig><dir>" + (folder_ / "fonts").string() +
               "</dir><cachedir>" + (folder_ / "cache").string() +
               "</cachedir><include ignore_missing=\"yes\">/etc/fonts/conf.d</include>"
               "</fontconfig>";
    }

private:
    static inline int count_ = 0;
    fs::path folder_;
};

std::string Resolve(KivFaceResolver& faces, const std::string& utf8) {
    return kiv::platform::Cp932ToUtf8(
        faces.Resolve(CKivStream(kiv::platform::Utf8ToCp932(utf8))).Str());
}

// The faces above and those the face lists offer, UTF-8.
std::vector<std::string> WindowsFaces() {
    std::vector<std::string> faces(std::begin(kWindowsFaces), std::end(kWindowsFaces));
    for (const KivKnownFace& known : KivKnownFaces())
        faces.push_back(kiv::platform::Cp932ToUtf8(known.name));
    return faces;
}

TEST(KivFaceResolver, WindowsFacesDrawWithTheInstalledJapaneseFace) {
    if (!fs::exists(kGothicFile) || !fs::exists(kLatinFile))
        GTEST_SKIP() << "the fonts of the test are not installed";
    // Declared before the resolver and so destroyed after it: the links last as long as the
    // resolver may read fonts through them.
    const FontFolder fonts({kGothicFile, kLatinFile});
    const std::unique_ptr<KivFaceResolver> faces = KivMakeFaceResolver(fonts.Config());
    for (const std::string& face : WindowsFaces()) {
        SCOPED_TRACE(face);
        // DejaVu Sans is installed too, yet Latin names such as Arial, the empty name and No Such
        // Face are also expected to get the Japanese face.
        EXPECT_EQ(Resolve(*faces, face), "IPAGothic");
    }
    // Installed faces are themselves, under any of their names and forms.
    const struct {
        const char* face;
        const char* family;
    } installed[] = {
        {"IPAGothic", "IPAGothic"},
        {"ipagothic", "IPAGothic"},
        {"IPA\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf", "IPAGothic"},  // IPAゴシック
        {"IPA\xef\xbd\xba\xef\xbe\x9e\xef\xbd\xbc\xef\xbd\xaf\xef\xbd\xb8", "IPAGothic"},  // ｺﾞｼｯｸ
        {"DejaVu Sans", "DejaVu Sans"},
        {"\xef\xbc\xa4\xef\xbd\x85\xef\xbc\xaa\xef\xbd\x81\xef\xbc\xb6\xef\xbd\x95 Sans",  // full width
         "DejaVu Sans"},
    };
    for (const auto& c : installed) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(Resolve(*faces, c.face), c.family);
    }
}

TEST(KivFaceResolver, WithoutAJapaneseFontOnlyInstalledFacesResolve) {
    if (!fs::exists(kLatinFile)) GTEST_SKIP() << "the font of the test is not installed";
    const FontFolder fonts({kLatinFile});
    const std::unique_ptr<KivFaceResolver> faces = KivMakeFaceResolver(fonts.Config());
    // Nothing here can write Japanese: the vector font has to draw these.
    for (const std::string& face : WindowsFaces()) {
        SCOPED_TRACE(face);
        // The empty answer holds for Latin names such as Arial as well: DejaVu Sans is there, but
        // it must not be handed out as a substitute.
        EXPECT_EQ(Resolve(*faces, face), "");
    }
    EXPECT_EQ(Resolve(*faces, "DejaVu Sans"), "DejaVu Sans");
}

// Full width Latin letters and the ideographic space become ASCII, and half width kana become full
// width. A half width voice mark is a character of its own and joins the kana before it where a
// voiced letter exists, so ｺ and ﾞ, six bytes of UTF-8, become the three bytes of ゴ.
TEST(KivFaceResolver, NameFormJoinsFullAndHalfWidthLetters) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"\xef\xbc\xad\xef\xbc\xb3\xe3\x80\x80\xe6\x98\x8e\xe6\x9c\x9d",  // ＭＳ　明朝
         "MS \xe6\x98\x8e\xe6\x9c\x9d"},
        {"\xef\xbd\xba\xef\xbe\x9e\xef\xbd\xbc\xef\xbd\xaf\xef\xbd\xb8",  // ｺﾞｼｯｸ
         "\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf"},             // ゴシック
        {"\xef\xbe\x90\xef\xbe\x9d\xef\xbe\x81\xef\xbd\xae\xef\xbd\xb3",  // ﾐﾝﾁｮｳ
         "\xe3\x83\x9f\xe3\x83\xb3\xe3\x83\x81\xe3\x83\xa7\xe3\x82\xa6"},  // ミンチョウ
        {"\xef\xbe\x8a\xef\xbe\x9f\xef\xbe\x8c\xef\xbe\x9e\xef\xbd\xb3\xef\xbe\x9e",  // ﾊﾟﾌﾞｳﾞ
         "\xe3\x83\x91\xe3\x83\x96\xe3\x83\xb4"},                                    // パブヴ
        {"\xef\xbe\x82\xef\xbe\x9e\xef\xbd\xaf\xef\xbe\x9e",  // ﾂﾞｯﾞ: a small tsu takes no mark
         "\xe3\x83\x85\xe3\x83\x83\xe3\x82\x9b"},            // ヅッ゛
        {"Arial", "Arial"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(KivFaceNameForm(c.in), c.out);
    }
}

}  // namespace
