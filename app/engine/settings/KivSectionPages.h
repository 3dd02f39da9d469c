#pragma once

#include "app/engine/settings/CKivSettingsPage.h"
#include "base/CKivFont.h"
#include "base/CKivSize.h"
#include "model/settings/CKivCfInfo.h"
#include "model/settings/CKivCfSize.h"
#include "model/settings/CKivCfStyle.h"

class CKivCfNumber;
class CKivCfText;
class CKivInst;

// The pages whose controls bind straight to the fields of their section, each with a backup of
// what it edits.

// The drawing's information texts.
class KIV_CORE_API CKivCfInfoPage final : public CKivSettingsPage {
public:
    static constexpr std::int32_t kDialog = 157;
    explicit CKivCfInfoPage(CKivCfInfo& info);
    void OnInitDialog(KivPageControls& c) override;
    bool DoDataExchange(KivPageControls& c, bool save) override;
    void OnCancel() override;

private:
    CKivCfInfo& info_;
    CKivCfInfo backup_;
};

// How dimension values are written: their text style and number format.
class KIV_CORE_API CKivCfNumberPage final : public CKivSettingsPage {
public:
    static constexpr std::int32_t kDialog = 506;
    CKivCfNumberPage(CKivCfNumber& number, const CKivInst& inst);
    void OnInitDialog(KivPageControls& c) override;
    bool DoDataExchange(KivPageControls& c, bool save) override;
    void OnCancel() override;

private:
    CKivCfNumber& number_;
    const CKivInst& inst_;
    CKivFont backupFont_;
    int backup_[3] = {};
};

// The dimension style and the texts put around dimension values.
class KIV_CORE_API CKivCfSizePage final : public CKivSettingsPage {
public:
    static constexpr std::int32_t kDialog = 500;
    CKivCfSizePage(CKivCfSize& size, const CKivInst& inst);
    void OnInitDialog(KivPageControls& c) override;
    bool DoDataExchange(KivPageControls& c, bool save) override;
    void OnCancel() override;

private:
    CKivCfSize& size_;
    const CKivInst& inst_;
    CKivCfSize backup_;
};

// The line pattern, mark and line ends of new elements.
class KIV_CORE_API CKivCfStylePage final : public CKivSettingsPage {
public:
    static constexpr std::int32_t kDialog = 504;
    CKivCfStylePage(CKivCfStyle& style, const CKivInst& inst);
    void OnInitDialog(KivPageControls& c) override;
    bool DoDataExchange(KivPageControls& c, bool save) override;
    void OnCancel() override;

private:
    CKivCfStyle& style_;
    const CKivInst& inst_;
    CKivCfStyle backup_;
};

// The text style of new texts; a named style of the installation can be copied in whole.
class KIV_CORE_API CKivCfTextPage final : public CKivSettingsPage {
public:
    static constexpr std::int32_t kDialog = 502;
    CKivCfTextPage(CKivCfText& text, const CKivInst& inst);
    void OnInitDialog(KivPageControls& c) override;
    bool DoDataExchange(KivPageControls& c, bool save) override;
    void OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code) override;
    void OnCancel() override;

private:
    CKivCfText& text_;
    const CKivInst& inst_;
    CKivFont backup_;
};
