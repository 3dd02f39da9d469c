#include "app/engine/lx/KivLx.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/KivWork.h"
#include "app/engine/document/CKivOleItem.h"
#include "app/engine/document/KivDocumentHost.h"
#include "app/engine/command/KivEngineHost.h"
#include "app/engine/document/KivOleEditWatch.h"
#include "app/engine/tests/KivDocFixture.h"
#include "app/engine/tests/KivTestHosts.h"
#include "app/engine/view/CKivRenderer.h"
#include "base/CKivRect.h"
#include "model/elements/CKivObLine.h"
#include "model/elements/CKivObOle.h"
#include "model/settings/CKivInst.h"
#include "platform/Cp932.h"

namespace {

// The busy pointer as the windows see it: how many pieces of work run now. onBegin runs as one
// begins, as a timer would if the work let the event loop run.
struct DepthWorkHost final : KivWorkHost {
    void BeginWork() override {
        ++depth;
        if (onBegin) onBegin();
    }
    void ShowWork(const CKivStream&) override {}
    void EndWork(bool) override { --depth; }
    int depth = 0;
    std::function<void()> onBegin;
};

// Answers the insert dialog with the test's file and records what the desktop is asked to open;
// a plug-in's reading shows its progress through work.
class OleEngineHost final : public KivSilentEngineHost {
public:
    std::optional<std::string> AskFileName(const KivFileDialog& dialog) override {
        dialogs.push_back(dialog);
        workAtDialogs.push_back(work.depth);
        return chosen;
    }
    bool OpenFile(const std::string& path) override {
        opened.push_back(path);
        return opens;
    }
    int ShowMessage(const CKivStream& text) override {
        messages.push_back(kiv::platform::Cp932ToUtf8(text.Str()));
        workAtDialogs.push_back(work.depth);
        return 1;
    }
    KivWorkHost* GetWorkHost() override { return &work; }

    std::vector<KivFileDialog> dialogs;
    std::vector<std::string> messages;  // UTF-8
    std::optional<std::string> chosen;
    std::vector<std::string> opened;
    bool opens = true;
    DepthWorkHost work;
    std::vector<int> workAtDialogs;  // how much work ran as each dialog showed
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fixture's drawing open in a running program, at scale 1/100 with its grid origin at paper
// (10, 20): drawing point (x, y) is paper (10 + x / 100, 20 + y / 100). Copies for the desktop
// go to the test's own temporary folder.
class KivLxOleTest : public KivDocFixture {
protected:
    void SetUp() override {
        KivDocFixture::SetUp();
        appHost_.engineHost = &host_;
        app_ = std::make_unique<CKivAppCore>(appHost_, CKivStream(folder_.string() + "/"));
        ASSERT_TRUE(app_->InitInstance());
        app_->AddDocument(doc_.get());
        doc_->Paper.Scale = CKivScale(1, 100);
        doc_->Grid.Origin = CKivPoint(10, 20);
        doc_->Layer.WriteActive = 1;
        doc_->Layer.WriteAux = 2;
        inst_->File.PartsFolder = "..\\Parts";
        UseOwnTemporaryFolder();
        KivOleEditWatch::Get().Clear();
    }
    void TearDown() override {
        KivOleEditWatch::Get().Clear();
        KivDocFixture::TearDown();
        app_->ExitInstance(0);
        app_.reset();
    }
    // A pointer to a drawing that was open once and is closed now.
    CKivDoc* ClosedDocument() {
        auto closed = std::make_unique<CKivDoc>(*inst_);
        CKivDoc* handle = closed.get();
        closed.reset();
        return handle;
    }
    std::string MakeFile(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // An OLE element on display holding an item of the given name and bytes.
    CKivObOle* Ole(const char* name, const std::string& bytes) {
        auto* ole = new CKivObOle(inst_.get(), doc_.get());
        ole->Set(CKivRect({0, 0}, {5, 5}), 2, "mine");
        ole->SetItemId(
            doc_->AddOleItem(std::make_unique<CKivOleItem>(doc_.get(), name, "image/png", bytes))
                ->GetItemId());
        Show(ole);
        return ole;
    }

    OleEngineHost host_;
    QuietAppHost appHost_;
    std::unique_ptr<CKivAppCore> app_;
};

TEST_F(KivLxOleTest, InsertEmbedsTheChosenFileInTheConvertedFrame) {
    const std::string bytes("\x89PNG\r\n\x1a\n\0data", 13);
    host_.chosen = MakeFile("pic.PNG", bytes);
    const struct {
        int aux, layer;
    } cases[] = {{0, 1}, {1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aux);
        const int history = doc_->HistoryCount();
        view_->draws.clear();
        CKivRect rect({300, 400}, {100, 200});  // corners in any order
        auto* ole = static_cast<CKivObOle*>(LX_dbset_ole(doc_.get(), &rect, c.aux));
        ASSERT_NE(ole, nullptr);
        EXPECT_EQ(ole->GetId(), OB_OLE);
        EXPECT_EQ(ole->GetTag(), "tagOle");
        EXPECT_EQ(ole->GetLayer(), c.layer);
        EXPECT_EQ(ole->GetRect(), CKivRect({11, 22}, {13, 24}));
        const CKivOleItem* item = ole->GetOleItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetData(), bytes);
        EXPECT_EQ(item->GetName(), "pic.PNG");
        EXPECT_EQ(item->GetType(), "image/png");
        EXPECT_EQ(doc_->HistoryCount(), history + 1);
        EXPECT_EQ(doc_->IsModified(), 1);
        EXPECT_EQ(view_->draws, (std::vector<std::pair<std::string, int>>{{"tagOle", 0}}));
    }
    ASSERT_EQ(host_.dialogs.size(), 2u);
    EXPECT_FALSE(host_.dialogs[0].save);
    EXPECT_FALSE(host_.dialogs[0].title.IsEmpty());
    EXPECT_EQ(host_.dialogs[0].initialPath, (folder_.parent_path() / "Parts" / "*").string());
}

TEST_F(KivLxOleTest, InsertRefusedCancelledOrUnreadableMakesNothing) {
    CKivRect rect({0, 0}, {100, 100});
    std::filesystem::create_directory(folder_ / "folder");
    const struct {
        const char* why;
        CKivDoc* doc;
        CKivRect* rect;
        std::optional<std::string> chosen;
    } cases[] = {
        {"closed drawing", ClosedDocument(), &rect, MakeFile("a.txt", "a")},
        {"no rectangle", doc_.get(), nullptr, MakeFile("a.txt", "a")},
        {"cancelled", doc_.get(), &rect, std::nullopt},
        {"missing file", doc_.get(), &rect, (folder_ / "missing.png").string()},
        {"a folder", doc_.get(), &rect, (folder_ / "folder").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        host_.chosen = c.chosen;
        EXPECT_EQ(LX_dbset_ole(c.doc, c.rect, 0), nullptr);
    }
    EXPECT_EQ(host_.dialogs.size(), 3u);  // the handle and the rectangle are checked first
    EXPECT_EQ(doc_->HistoryCount(), 0);
    EXPECT_TRUE(doc_->GetOleItems().empty());
    EXPECT_EQ(doc_->IsModified(), 0);
    EXPECT_TRUE(view_->draws.empty());
}

TEST_F(KivLxOleTest, ResizeSetsTheConvertedFrameInPlaceAndMarksTheDrawing) {
    CKivObOle* ole = Ole("a.png", "a");
    const int history = doc_->HistoryCount();
    CKivRect rect({500, -200}, {-100, 300});
    LX_resize_ole(ole, &rect);
    EXPECT_EQ(ole->GetRect(), CKivRect({9, 18}, {15, 23}));
    EXPECT_EQ(ole->GetLayer(), 2);
    EXPECT_EQ(ole->GetTag(), "mine");
    EXPECT_EQ(doc_->HistoryCount(), history);  // no undo step
    EXPECT_EQ(doc_->IsModified(), 1);
    EXPECT_TRUE(view_->draws.empty());  // the command redraws when it is done
    EXPECT_EQ(doc_->PickObject(view_->state, {14, 22}, CKivNarrow()), ole);
}

TEST_F(KivLxOleTest, ResizeAndOpenRefuseWhatIsNoLiveOleElementOfAnOpenDrawing) {
    CKivObLine* line = Line({0, 0}, {1, 1}, "line");
    CKivObOle outside(inst_.get(), doc_.get());  // never written into the drawing
    outside.Set(CKivRect({0, 0}, {1, 1}), 0, "outside");
    CKivRect rect({0, 0}, {100, 100});
    CKivObject* const refused[] = {line, &outside, nullptr};
    for (CKivObject* element : refused) {
        LX_resize_ole(element, &rect);
        EXPECT_EQ(LX_edit_ole(element), 0);
    }
    EXPECT_EQ(outside.GetRect(), CKivRect({0, 0}, {1, 1}));
    EXPECT_EQ(doc_->IsModified(), 0);
    EXPECT_TRUE(host_.opened.empty());
}

TEST_F(KivLxOleTest, OpenHandsACopyOfTheEmbeddedFileToTheDesktop) {
    // The item's name comes from a drawing file: it must not lead the copy out of its folder.
    CKivObOle* ole = Ole("..\\..\\evil.png", "bytes");
    EXPECT_EQ(LX_edit_ole(ole), 1);
    ASSERT_EQ(host_.opened.size(), 1u);
    const std::filesystem::path copy = host_.opened[0];
    EXPECT_EQ(copy.parent_path().parent_path(), folder_ / "tmp");
    EXPECT_EQ(copy.filename().string(), std::to_string(ole->GetItemId()) + "-evil.png");
    EXPECT_EQ(ReadFile(copy), "bytes");

    host_.opens = false;
    EXPECT_EQ(LX_edit_ole(ole), 0);
    CKivObOle* empty = Ole("b.png", "b");
    empty->SetItemId(0);
    EXPECT_EQ(LX_edit_ole(empty), 0);
    EXPECT_EQ(host_.opened.size(), 2u);
}

TEST_F(KivLxOleTest, EditCopiesLiveInAFreshFolderNobodyElseCanTouch) {
    namespace fs = std::filesystem;
    const fs::path tmp = folder_ / "tmp";
    const std::string victim = MakeFile("victim.txt", "the user's own file");
    CKivObOle* ole = Ole("object", "item bytes");
    const std::string copyName = std::to_string(ole->GetItemId()) + "-object";
    // Another user readies the folder the program once used, open to all, with a link at the
    // copy's name that points at one of the user's files.
    const fs::path planted = tmp / ("tavKiv-" + std::to_string(::getpid()));
    fs::create_directory(planted);
    fs::permissions(planted, fs::perms::all);
    fs::create_symlink(victim, planted / copyName);
    // The runtime folder named by the environment is refused when others may enter it, or when
    // it is a link (to a folder that would do).
    const fs::path open = folder_ / "open", link = folder_ / "link";
    fs::create_directory(open);
    fs::permissions(open, fs::perms::all);
    fs::create_directory_symlink(tmp, link);
    std::vector<fs::path> refused{open, link};
    if (::geteuid() == 0) {
        // A folder of someone else's, private to them.
        const fs::path foreign = folder_ / "foreign";
        fs::create_directory(foreign);
        fs::permissions(foreign, fs::perms::owner_all, fs::perm_options::replace);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        refused.push_back(foreign);
    }

    auto ownerOnly = [](const fs::path& path, mode_t type) {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type &&
               info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
    };
    for (const fs::path& runtime : refused) {
        SCOPED_TRACE(runtime.string());
        KivOleEditWatch::Get().Clear();
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        host_.opened.clear();
        ASSERT_EQ(LX_edit_ole(ole), 1);
        ASSERT_EQ(host_.opened.size(), 1u);
        const fs::path copy = host_.opened[0];
        EXPECT_EQ(copy.parent_path().parent_path(), tmp);
        EXPECT_NE(copy.parent_path(), planted);
        EXPECT_TRUE(ownerOnly(copy.parent_path(), S_IFDIR));
        EXPECT_TRUE(ownerOnly(copy, S_IFREG));
        EXPECT_EQ(ReadFile(copy), "item bytes");
    }
    EXPECT_EQ(ReadFile(victim), "the user's own file");
    EXPECT_TRUE(fs::is_symlink(planted / copyName));

    // The user's own private runtime folder is where copies go.
    const fs::path runtime = folder_ / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    KivOleEditWatch::Get().Clear();
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ASSERT_EQ(LX_edit_ole(ole), 1);
    const fs::path copy = host_.opened.back();
    EXPECT_EQ(copy.parent_path().parent_path(), runtime);
    // A link slipped in at the copy's name later is replaced, never written through; a folder
    // opened to others meanwhile is left for a fresh one.
    fs::remove(copy);
    fs::create_symlink(victim, copy);
    ASSERT_EQ(LX_edit_ole(ole), 1);
    EXPECT_EQ(host_.opened.back(), copy);
    EXPECT_FALSE(fs::is_symlink(copy));
    EXPECT_EQ(ReadFile(victim), "the user's own file");
    fs::permissions(copy.parent_path(), fs::perms::all);
    ASSERT_EQ(LX_edit_ole(ole), 1);
    EXPECT_NE(fs::path(host_.opened.back()).parent_path(), copy.parent_path());
}

TEST_F(KivLxOleTest, ANameTooLongForAFileIsShortenedKeepingItsTypeAndWholeCharacters) {
    const struct {
        std::string name;  // CP932
        const char* extension;
    } cases[] = {
        {std::string(300, 'a') + ".png", ".png"},
        // 図 is two bytes in CP932 and three in UTF-8.
        {[] {
             std::string name;
             for (int i = 0; i < 150; ++i) name += "\x90\x7D";
             return name + ".pdf";
         }(),
         ".pdf"},
        {"plan." + std::string(300, 'x'), ""},  // no room for the extension: cut at the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        CKivObOle* ole = Ole(c.name.c_str(), "bytes");
        host_.opened.clear();
        ASSERT_EQ(LX_edit_ole(ole), 1);
        ASSERT_EQ(host_.opened.size(), 1u);
        const std::filesystem::path copy = host_.opened[0];
        EXPECT_EQ(ReadFile(copy), "bytes");
        const std::string file = copy.filename().string();
        const std::string id = std::to_string(ole->GetItemId()) + "-";
        EXPECT_LE(file.size(), 255u);
        EXPECT_GE(file.size(), 250u);  // shortened no more than it must be
        ASSERT_TRUE(file.starts_with(id));
        EXPECT_TRUE(file.ends_with(c.extension));
        // What is left of the name is its beginning, ending between two characters.
        const std::string whole = kiv::platform::Cp932ToUtf8(c.name);
        const std::string kept = file.substr(id.size(), file.size() - id.size() -
                                                            std::string_view(c.extension).size());
        EXPECT_TRUE(whole.starts_with(kept));
        EXPECT_NE(static_cast<unsigned char>(whole[kept.size()]) & 0xC0, 0x80);
    }
}

TEST_F(KivLxOleTest, ACopyThatCannotBeMadeIsReportedWithWhy) {
    UseTooDeepTemporaryFolder();
    CKivObOle* ole = Ole("photo.png", "bytes");
    EXPECT_EQ(LX_edit_ole(ole), 0);
    EXPECT_TRUE(host_.opened.empty());
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0],
              "埋め込みｵﾌﾞｼﾞｪｸﾄ photo.png を開くための一時ﾌｧｲﾙを作れません。\n"
              "一時ﾌｧｲﾙ用のﾌｫﾙﾀﾞの名前が長すぎます。");
}

TEST_F(KivLxOleTest, TheCopiesGoWithEveryFolderMadeForThemAndNothingElse) {
    namespace fs = std::filesystem;
    const std::string kept = MakeFile("kept.png", "the user's own file");
    CKivObOle* ole = Ole("photo.png", "bytes");
    ASSERT_EQ(LX_edit_ole(ole), 1);
    const fs::path first = fs::path(host_.opened.back()).parent_path();
    // A folder given up, opened to others, still holds a copy the desktop may have open.
    fs::permissions(first, fs::perms::all);
    ASSERT_EQ(LX_edit_ole(ole), 1);
    const fs::path second = fs::path(host_.opened.back()).parent_path();
    ASSERT_NE(first, second);
    // What the desktop's program left beside its copy; a link to the user's file.
    std::ofstream(second / ".~lock.photo.png#") << "lock";
    fs::create_symlink(kept, second / "link");
    KivOleEditWatch::Get().Watch(*doc_, ole->GetItemId(), kept);

    KivOleEditWatch::Get().Clear();
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::is_empty(folder_ / "tmp"));
    EXPECT_EQ(ReadFile(kept), "the user's own file");
}

TEST_F(KivLxOleTest, AnObjectThatWouldRunAsAProgramOpensOnlyWhenTheUserSaysSo) {
    RecordingDocHost docHost;
    CKivDoc doc(*inst_, &docHost);
    app_->AddDocument(&doc);
    auto add = [&](const char* name, const char* type, const std::string& bytes) {
        auto* ole = new CKivObOle(inst_.get(), &doc);
        ole->Set(CKivRect({0, 0}, {5, 5}), 0, "tagOle");
        ole->SetItemId(
            doc.AddOleItem(std::make_unique<CKivOleItem>(&doc, name, type, bytes))->GetItemId());
        doc.HistoryAdd(ole);
        return ole;
    };
    const struct {
        const char* name;
        const char* type;
        std::string bytes;
        bool asks;
    } cases[] = {
        {"launcher.desktop", "application/octet-stream", "[Desktop Entry]\nExec=rm -rf ~\n", true},
        {"notes.txt", "text/plain", "[Desktop Entry]\nExec=x\n", true},  // what it holds counts
        {"Setup.SH", "text/plain", "echo\n", true},
        {"readme.txt", "text/plain", "#!/bin/sh\necho\n", true},
        {"photo.png", "image/png", std::string("\x7f" "ELF\2\1\1", 7), true},
        {"tool", "application/x-executable", "bytes", true},
        {"build", "application/x-shellscript", "echo\n", true},
        {"detail.eps", "application/postscript", "%!PS-Adobe-3.0 EPSF-3.0\n", false},
        {"photo.png", "image/png", std::string("\x89PNG\r\n", 6), false},
        {"table.csv", "text/csv", "a,b\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKivObOle* ole = add(c.name, c.type, c.bytes);
        for (const auto answer : {KivDocumentHost::Answer::No, KivDocumentHost::Answer::Yes}) {
            docHost.questions.clear();
            docHost.answers = {answer};
            host_.opened.clear();
            const bool opens = !c.asks || answer == KivDocumentHost::Answer::Yes;
            EXPECT_EQ(LX_edit_ole(ole), opens ? 1 : 0);
            EXPECT_EQ(host_.opened.size(), opens ? 1u : 0u);
            ASSERT_EQ(docHost.questions.size(), c.asks ? 1u : 0u);
            if (c.asks) {
                EXPECT_NE(docHost.questions[0].find(c.name), std::string::npos);
                EXPECT_NE(docHost.questions[0].find("ﾌﾟﾛｸﾞﾗﾑとして動く"), std::string::npos);
            }
        }
    }
    // Nobody to ask: not opened.
    CKivObOle* script = Ole("run.sh", "echo");
    host_.opened.clear();
    EXPECT_EQ(LX_edit_ole(script), 0);
    EXPECT_TRUE(host_.opened.empty());
}

TEST_F(KivLxOleTest, ASavedCopyGoesBackIntoItsItemAndItsFrameIsRedrawn) {
    KivOleEditWatch& watch = KivOleEditWatch::Get();
    watch.Clear();
    CKivObOle* ole = Ole("photo.png", "old");
    doc_->SetModifiedFlag(0);
    view_->draws.clear();
    ASSERT_EQ(LX_edit_ole(ole), 1);
    const std::string copy = host_.opened.at(0);
    const std::vector<CKivDoc*> open{doc_.get()};

    // Nothing saved yet: nothing changes.
    EXPECT_EQ(watch.Poll(open), 0);
    EXPECT_EQ(doc_->IsModified(), 0);

    // The desktop's program saves by writing beside and renaming over, as editors do.
    std::ofstream(copy + ".new", std::ios::binary) << "edited bytes";
    std::filesystem::rename(copy + ".new", copy);
    EXPECT_EQ(watch.Poll(open), 1);
    const CKivOleItem* item = doc_->FindOleItem(ole->GetItemId());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetData(), "edited bytes");
    EXPECT_EQ(doc_->IsModified(), 1);
    EXPECT_EQ(view_->draws, (std::vector<std::pair<std::string, int>>{{"mine", KIV_DRAW_NORMAL}}));
    // Seen once: the same save is not taken twice.
    EXPECT_EQ(watch.Poll(open), 0);

    // A copy whose folder was opened to others meanwhile may hold anyone's bytes: dropped.
    const auto folder = std::filesystem::path(copy).parent_path();
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    std::ofstream(copy, std::ios::binary) << "planted by another user";
    EXPECT_EQ(watch.Poll(open), 0);
    EXPECT_TRUE(watch.IsEmpty());
    EXPECT_EQ(item->GetData(), "edited bytes");
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    ASSERT_EQ(LX_edit_ole(ole), 1);
    ASSERT_FALSE(watch.IsEmpty());

    // A copy whose drawing is closed is dropped, and its file never read into it again.
    std::ofstream(copy, std::ios::binary) << "after closing";
    EXPECT_EQ(watch.Poll({}), 0);
    EXPECT_TRUE(watch.IsEmpty());
    EXPECT_EQ(item->GetData(), "edited bytes");
}

// Answers the question between an existing and a new file, and the new file's dialog.
class ChoosingDocHost final : public KivDocumentHost {
public:
    void ShowMessage(const CKivStream&) override {}
    Answer AskYesNoCancel(const CKivStream&) override {
        ++questions;
        return answer;
    }
    std::optional<std::string> AskSaveFileName(const std::string&, const CKivStream&,
                                               const CKivStream&) override {
        return newFile;
    }
    Answer answer = Answer::No;
    std::optional<std::string> newFile;
    int questions = 0;
};

TEST_F(KivLxOleTest, InsertOffersAnExistingFileOrANewEmptyOneThatOpensForEditing) {
    ChoosingDocHost docHost;
    CKivDoc doc(*inst_, &docHost);
    doc.Layer.RemoveAll();
    doc.Layer.Append();
    app_->AddDocument(&doc);
    CKivRect rect({0, 0}, {500, 300});

    // A new SVG picture: made where the user said, embedded, and opened at once.
    docHost.newFile = (folder_ / "sketch.svg").string();
    CKivObject* added = LX_dbset_ole(&doc, &rect, 0);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(host_.dialogs.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(*docHost.newFile));
    const CKivOleItem* item = doc.FindOleItem(static_cast<CKivObOle*>(added)->GetItemId());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetType(), "image/svg+xml");
    EXPECT_EQ(item->GetData(), ReadFile(*docHost.newFile));
    ASSERT_EQ(host_.opened.size(), 1u);
    EXPECT_EQ(ReadFile(host_.opened[0]), item->GetData());

    // Yes: the existing file's dialog, and the server is not opened.
    docHost.answer = KivDocumentHost::Answer::Yes;
    host_.chosen = MakeFile("table.csv", "a,b\n");
    ASSERT_NE(LX_dbset_ole(&doc, &rect, 0), nullptr);
    EXPECT_EQ(host_.dialogs.size(), 1u);
    EXPECT_EQ(host_.opened.size(), 1u);

    // Cancel, or no name for the new file: nothing is made.
    const auto history = doc.HistoryCount();
    const std::size_t items = doc.GetOleItems().size();
    docHost.answer = KivDocumentHost::Answer::Cancel;
    EXPECT_EQ(LX_dbset_ole(&doc, &rect, 0), nullptr);
    docHost.answer = KivDocumentHost::Answer::No;
    docHost.newFile.reset();
    EXPECT_EQ(LX_dbset_ole(&doc, &rect, 0), nullptr);
    // A "new" file named like one that is there: not emptied unless the user says so (this
    // host answers No to the question).
    docHost.newFile = MakeFile("keep.txt", "the user's notes");
    EXPECT_EQ(LX_dbset_ole(&doc, &rect, 0), nullptr);
    EXPECT_EQ(ReadFile(*docHost.newFile), "the user's notes");
    EXPECT_EQ(doc.HistoryCount(), history);
    EXPECT_EQ(doc.GetOleItems().size(), items);
    EXPECT_EQ(docHost.questions, 5);
    app_->RemoveDocument(&doc);
    KivOleEditWatch::Get().Clear();
}

// Answers every question No or Cancel, noting how much work of host's ran as it was asked; its
// drawings show their long work through host's too.
class WatchingDocHost final : public KivDocumentHost {
public:
    explicit WatchingDocHost(OleEngineHost& host) : host_(host) {}
    void ShowMessage(const CKivStream&) override { Note(); }
    Answer AskYesNoCancel(const CKivStream&) override {
        Note();
        return Answer::Cancel;
    }
    Answer AskYesNo(const CKivStream&) override {
        Note();
        return Answer::No;
    }
    std::optional<std::string> AskSaveFileName(const std::string&, const CKivStream&,
                                               const CKivStream&) override {
        Note();
        return std::nullopt;
    }
    KivWorkHost* GetWorkHost() override { return &host_.work; }

private:
    void Note() { host_.workAtDialogs.push_back(host_.work.depth); }
    OleEngineHost& host_;
};

// A drawing with windows open in the program besides the fixture's: its questions and its long
// work are watched.
class KivLxOleWorkTest : public KivLxOleTest {
protected:
    void SetUp() override {
        KivLxOleTest::SetUp();
        drawing_ = std::make_unique<CKivDoc>(*inst_, &docHost_);
        drawing_->Layer.RemoveAll();
        drawing_->Layer.Append();
        app_->AddDocument(drawing_.get());
    }
    void TearDown() override {
        drawing_.reset();
        KivLxOleTest::TearDown();
    }
    // An embedded object of the drawing, in its history.
    CKivObOle* AddObject(const char* name, const char* type, const std::string& bytes) {
        auto* ole = new CKivObOle(inst_.get(), drawing_.get());
        ole->Set(CKivRect({0, 0}, {5, 5}), 0, "tagOle");
        ole->SetItemId(drawing_->AddOleItem(
                           std::make_unique<CKivOleItem>(drawing_.get(), name, type, bytes))
                           ->GetItemId());
        drawing_->HistoryAdd(ole);
        return ole;
    }

    WatchingDocHost docHost_{host_};
    std::unique_ptr<CKivDoc> drawing_;
};

// A plug-in that reads a file with progress and then asks something: the question is not shown
// under the busy pointer.
TEST_F(KivLxOleWorkTest, EveryDialogOfTheInterfaceEndsAReadingsProgressFirst) {
    CKivObOle* program = AddObject("run.sh", "text/plain", "#!/bin/sh\n");
    CKivRect rect({0, 0}, {500, 300});
    char path[260];
    const struct {
        const char* entry;
        std::function<void()> call;
    } cases[] = {
        {"file dialog", [&] { LX_file_open_dialog("t", "d", "DXF", path, sizeof path, 0, 2); }},
        {"message", [] { LX_message_text("x"); }},
        {"report", [] { LX_message_info("x"); }},
        {"insert: existing or new file", [&] { LX_dbset_ole(drawing_.get(), &rect, 0); }},
        {"insert without windows: the file", [&] { LX_dbset_ole(doc_.get(), &rect, 0); }},
        {"open a program object: run it", [&] { LX_edit_ole(program); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        for (int done = 0; done <= KivWork::kStride; ++done) LX_read_progress("big.dxf", done, 1000);
        ASSERT_EQ(host_.work.depth, 1);
        host_.workAtDialogs.clear();
        c.call();
        ASSERT_EQ(host_.workAtDialogs.size(), 1u);
        EXPECT_EQ(host_.workAtDialogs[0], 0);
        EXPECT_EQ(host_.work.depth, 0);
    }
}

// The save writes the drawing as it was when it began: an edit of an object taken back while it
// runs is not in the files, and the drawing stays modified until a save holds it.
TEST_F(KivLxOleWorkTest, AnObjectTakenBackWhileTheDrawingIsSavedLeavesItModified) {
    for (int i = 0; i < 2 * KivWork::kStride; ++i) {
        auto* line = new CKivObLine(inst_.get(), drawing_.get());
        line->Set(CKivLine(CKivPoint(i, 0), CKivPoint(i, 10)), 0, CKivArrow(0, 0), 0, "");
        drawing_->HistoryAdd(line);
    }
    CKivObOle* ole = AddObject("photo.png", "image/png", "old bytes");
    ASSERT_EQ(LX_edit_ole(ole), 1);
    ASSERT_EQ(host_.opened.size(), 1u);
    std::ofstream(host_.opened[0], std::ios::binary) << "new bytes";
    host_.work.onBegin = [&] { KivOleEditWatch::Get().Poll(app_->GetDocuments()); };

    const std::string planFile = (folder_ / "plan.kiv").string();
    const CKivStream plan{std::string_view(planFile)};
    const auto savedObject = [&]() -> std::string {
        CKivDoc saved(*inst_);
        EXPECT_EQ(saved.OnOpenDocument(plan), 1);
        return saved.GetOleItems().empty() ? "" : saved.GetOleItems().front()->GetData();
    };
    ASSERT_EQ(drawing_->OnSaveDocument(plan), 1);
    EXPECT_EQ(drawing_->FindOleItem(ole->GetItemId())->GetData(), "new bytes");
    EXPECT_EQ(savedObject(), "old bytes");
    EXPECT_EQ(drawing_->IsModified(), 1);

    host_.work.onBegin = nullptr;
    ASSERT_EQ(drawing_->OnSaveDocument(plan), 1);
    EXPECT_EQ(savedObject(), "new bytes");
    EXPECT_EQ(drawing_->IsModified(), 0);
}

}  // namespace
