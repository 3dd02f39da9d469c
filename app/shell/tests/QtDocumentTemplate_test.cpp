/*
 * Checks how the document template numbers, opens and refuses drawings, using a started
 * application and a host that records messages. The fixture starts the application on the test's
 * folder; the tests then drive the template and compare its own document list with what the
 * application knows, such as its documents and recent files. The template is built with the
 * fixture, before the application starts, and is destroyed before the application exits.
 */
#include "app/shell/QtDocumentTemplate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/tests/KivTestHosts.h"
#include "model/tests/KivSettingsProfile.h"

namespace fs = std::filesystem;

namespace {

// A started application (settings, recent files) whose program folder is the test's folder.
class QtDocumentTemplateTest : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        app_ = std::make_unique<CKivAppCore>(
            appHost_, CKivStream(std::string_view(folder_.string() + "/")));
        ASSERT_TRUE(app_->InitInstance());
    }
    // The template's documents are also known to the application, so they go first, while it still
    // stands; the settings profile is undone last.
    void TearDown() override {
        template_.reset();
        app_->ExitInstance(0);
        app_.reset();
        KivSettingsProfile::TearDown();
    }
    QString File(const std::string& name) const {
        return QString::fromStdString((folder_ / name).string());
    }

    QuietAppHost appHost_;
    std::unique_ptr<CKivAppCore> app_;
    RecordingDocHost docHost_;
    std::unique_ptr<QtDocumentTemplate> template_ = std::make_unique<QtDocumentTemplate>(&docHost_);
};

TEST_F(QtDocumentTemplateTest, NumbersNewDrawingsFromTheDocumentName) {
    template_->NewDocument();
    template_->NewDocument();
    const auto& documents = template_->GetDocuments();
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0]->GetTitle(), "tavKiv-1");
    EXPECT_EQ(documents[1]->GetTitle(), "tavKiv-2");
    EXPECT_EQ(documents[1]->GetPathName(), "");
    EXPECT_EQ(app_->IsDocument(documents[1].get()), 1);
}

TEST_F(QtDocumentTemplateTest, OpensADrawingOnceAndRemembersIt) {
    {
        // Scoped so that this document is gone before the template opens its file; otherwise two
        // documents would hold the same path.
        CKivDoc saved(*app_->GetInst());
        const CKivStream path(std::string_view((folder_ / "a.kiv").string()));
        ASSERT_EQ(saved.DoSave(&path, 1), 1);
    }
    ASSERT_TRUE(template_->OpenDocumentFile(File("a.kiv")));
    ASSERT_TRUE(template_->OpenDocumentFile(File("a.kiv")));  // already open
    ASSERT_EQ(template_->GetDocuments().size(), 1u);
    const CKivDoc& doc = *template_->GetDocuments()[0];
    EXPECT_EQ(doc.GetPathName().Str(), (folder_ / "a.kiv").string());
    EXPECT_EQ(doc.GetTitle(), "a.kiv");
    EXPECT_EQ(app_->GetRecentFiles().GetFiles().at(0), doc.GetPathName());
    EXPECT_TRUE(docHost_.messages.empty());
}

TEST_F(QtDocumentTemplateTest, KeepsNothingOfADrawingItCannotOpen) {
    // Missing, and a name the drawing could not keep (no CP932 for it).
    for (const char* name : {"missing.kiv", "\xF0\x9F\x98\x80.kiv"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, or the second failure would count 2 messages instead of 1.
        docHost_.messages.clear();
        EXPECT_FALSE(template_->OpenDocumentFile(File(name)));
        EXPECT_EQ(docHost_.messages.size(), 1u);
    }
    EXPECT_TRUE(template_->GetDocuments().empty());
    // A failed open must not leave a half-made document registered with the application either.
    EXPECT_TRUE(app_->GetDocuments().empty());
}

}  // namespace
