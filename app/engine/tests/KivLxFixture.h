#pragma once

// The fixture's drawing open in an application, so that the plug-in functions accept its handle.

#include <memory>

#include "app/engine/CKivAppCore.h"
#include "app/engine/tests/KivDocFixture.h"
#include "app/engine/tests/KivTestHosts.h"

class KivLxFixture : public KivDocFixture {
protected:
    void SetUp() override {
        KivDocFixture::SetUp();
        app_ = std::make_unique<CKivAppCore>(appHost_, CKivStream(""));
        app_->AddDocument(doc_.get());
    }
    void TearDown() override {
        KivDocFixture::TearDown();
        app_.reset();
    }
    // A pointer to a drawing that was open once and is closed now.
    CKivDoc* ClosedDocument() {
        auto closed = std::make_unique<CKivDoc>(*inst_);
        CKivDoc* handle = closed.get();
        closed.reset();
        return handle;
    }

    QuietAppHost appHost_;
    std::unique_ptr<CKivAppCore> app_;
};
