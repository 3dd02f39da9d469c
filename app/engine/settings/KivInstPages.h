#pragma once

#include "app/engine/settings/CKivSettingsPage.h"
#include "model/settings/CKivInstColor.h"
#include "model/settings/CKivInstFile.h"
#include "model/settings/CKivInstMode.h"
#include "model/settings/CKivInstTool.h"

// The installation pages whose controls bind straight to the values they edit, each with a
// backup of what it edits.

// How the program draws, selects and snaps.
class KIV_CORE_API CKivInstModePage final : public CKivSettingsPage {
public:
    static constexpr std::int32_t kDialog = 511;
    explicit CKivInstModePage(CKivInstMode& mode);
    void OnInitDialog(KivPageControls& c) override;
    // The area mask is the sum of the checked boxes: all three cleared store 0, which takes
    // nothing in a window selection (the tool bar's toggles keep one bit; this page does not).
    bool DoDataExchange(KivPageControls& c, bool save) override;
    void OnCancel() override { mode_ = backup_; }

private:
    CKivInstMode& mode_;
    CKivInstMode backup_;
};

// The angle guide, pick aperture, curve division, zoom step and automatic backup. Typed values
// are taken as they stand; the spin ranges bound only the arrows.
class KIV_CORE_API CKivInstToolPage final : public CKivSettingsPage {
public:
    static constexpr std::int32_t kDialog = 510;
    explicit CKivInstToolPage(CKivInstTool& tool);
    void OnInitDialog(KivPageControls& c) override;
    bool DoDataExchange(KivPageControls& c, bool save) override;
    void OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) override;
    // The backup counter is the running program's, not a setting: it is left as it is.
    void OnCancel() override;

private:
    void EnableBackupCount(KivPageControls& c);

    CKivInstTool& tool_;
    CKivInstTool backup_;
};

// The display colours.
class KIV_CORE_API CKivInstColorPage final : public CKivSettingsPage {
public:
    static constexpr std::int32_t kDialog = 512;
    explicit CKivInstColorPage(CKivInstColor& color);
    void OnInitDialog(KivPageControls& c) override;
    bool DoDataExchange(KivPageControls& c, bool save) override;
    void OnCancel() override { color_ = backup_; }

private:
    CKivInstColor& color_;
    CKivInstColor backup_;
};

// The drawing and parts folders and the vector font (CP932 texts, as the profile keeps them).
// A new vector font is read at the next start of the program.
class KIV_CORE_API CKivInstFilePage final : public CKivSettingsPage {
public:
    static constexpr std::int32_t kDialog = 513;
    explicit CKivInstFilePage(CKivInstFile& file);
    void OnInitDialog(KivPageControls& c) override;
    bool DoDataExchange(KivPageControls& c, bool save) override;
    void OnCancel() override { file_ = backup_; }

private:
    CKivInstFile& file_;
    CKivInstFile backup_;
};
