/*
 * Gives a settings test a document whose host answers from functions the test supplies, on top of
 * a temporary profile that the base class sets up.
 */
#pragma once

// A drawing with a host whose settings sheet and layer display dialog are played by the test.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/document/KivDocumentHost.h"
#include "model/settings/CKivInst.h"
#include "model/tests/KivSettingsProfile.h"

class KivScriptedSheetHost final : public KivDocumentHost {
public:
    // Left empty, this function and the one below make the host answer 2, as for a dialog that was
    // cancelled.
    std::function<int(CKivDocSheet&)> sheet;
    std::function<int(CKivLayerShowDialog&)> layers;

    void ShowMessage(const CKivStream&) override {}
    std::optional<std::string> AskSaveFileName(const std::string&, const CKivStream&,
                                               const CKivStream&) override {
        return std::nullopt;
    }
    int RunSettingsSheet(CKivDocSheet& s) override { return sheet ? sheet(s) : 2; }
    int RunLayerShowDialog(CKivLayerShowDialog& d) override { return layers ? layers(d) : 2; }
};

class KivSettingsFixture : public KivSettingsProfile {
protected:
    void SetUp() override {
        KivSettingsProfile::SetUp();
        CKivInst loaded;
        inst_ = std::make_unique<CKivInst>(loaded);
        doc_ = std::make_unique<CKivDoc>(*inst_, &host_);
    }
    void TearDown() override {
        // The document was built on the settings object, so it goes first, and the profile is
        // taken down after both.
        doc_.reset();
        inst_.reset();
        KivSettingsProfile::TearDown();
    }

    KivScriptedSheetHost host_;
    std::unique_ptr<CKivInst> inst_;
    std::unique_ptr<CKivDoc> doc_;
};
