#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/KivCoreApi.h"
#include "app/engine/settings/KivPageControls.h"
#include "base/CKivStream.h"

class CKivAngle;
class CKivColor;
class CKivFont;
class CKivInst;

// One page of a settings sheet, bound to the settings it edits. Its controls are written from
// the settings and read back into them by DoDataExchange; the sheet reads a page back when the
// user leaves it and, for the page shown, on OK. OnInitDialog runs when the page is first shown
// in a run of the sheet: it takes the backup that OnCancel puts back.
//
// The exchange writes straight into the settings, so a page never shown writes nothing and
// Cancel only has to restore the pages that were shown.
class KIV_CORE_API CKivSettingsPage : public CKivDocPage {
public:
    explicit CKivSettingsPage(std::int32_t dialogId);
    ~CKivSettingsPage() override;

    // The form the page is built from; its title is the tab's.
    std::int32_t GetDialogId() const { return dialogId_; }

    // Fills the lists, takes the backup and shows the settings. The default shows them.
    virtual void OnInitDialog(KivPageControls& c);
    // Every binding in order, out of the controls when save is true, else into them. A number
    // that cannot be read is reported, its edit takes the focus and the exchange stops: false.
    virtual bool DoDataExchange(KivPageControls& c, bool save) = 0;
    // What the user did with a control while the page is shown.
    virtual void OnNotify(KivPageControls& c, std::int32_t id, KivPageNotify code);
    // The sheet closes with OK, or with Cancel (the backup goes back into the settings).
    virtual void OnOK() {}
    virtual void OnCancel() {}

    bool UpdateData(KivPageControls& c, bool save) { return DoDataExchange(c, save); }

protected:
    // The names of an installation list (CKivPatternList and the like), in order.
    template <class List>
    static std::vector<CKivStream> EntryNames(const List& list);

private:
    std::int32_t dialogId_;
};

// The bindings of controls to settings. Each returns false (after the message, with the focus on
// the edit) for text that is not a number; numbers must be the whole text, blanks around them
// aside. A control the form lacks exchanges nothing.
struct KIV_CORE_API KivDdx {
    static bool Int(KivPageControls& c, bool save, std::int32_t id, int& value);
    static bool Double(KivPageControls& c, bool save, std::int32_t id, double& value);
    // A whole number above 0.
    static bool Positive(KivPageControls& c, bool save, std::int32_t id, unsigned& value);
    // Degrees in (-180, 180]; the text read back becomes a new angle in degrees.
    static bool Angle(KivPageControls& c, bool save, std::int32_t id, CKivAngle& value);
    static void Text(KivPageControls& c, bool save, std::int32_t id, CKivStream& value);
    // A colour-swatch button: its text is the colour's hexadecimal text.
    static void Color(KivPageControls& c, bool save, std::int32_t id, CKivColor& value);
    static void Check(KivPageControls& c, bool save, std::int32_t id, int& value);
    // The checked button's position; none checked leaves the value.
    static void Radio(KivPageControls& c, bool save, std::int32_t firstId, int& value);
    // A drop-down list's selected position. A list with nothing selected leaves the value as it
    // was: a position the list does not hold (a layer or pattern past its end) must not turn
    // into -1, which would put new elements on no layer at all.
    static void Index(KivPageControls& c, bool save, std::int32_t id, int& value);
    // The number of a whole text, blanks around it aside, without a message: false leaves value.
    static bool ReadInt(const CKivStream& text, int& value);
    static bool ReadDouble(const CKivStream& text, double& value);
    // Double-precision numbers as the edits show them: fifteen significant digits, shortest.
    static CKivStream DoubleText(double value);
    static std::vector<CKivStream> Names(const CKivList<CKivStream*>& list);
    // The string resources of the ids, in order: the items of a list the program names.
    static std::vector<CKivStream> Strings(std::span<const unsigned> ids);
};

// The face list of a text style: the installed faces, the faces drawings are often written in
// (KivKnownFaces: drawn with a face of their kind where they are not installed) and the vector
// font's name, sorted, each once. A face is shown by selecting the first item that begins with
// it (without regard to ASCII case); reading back takes the selected item's text.
class KIV_CORE_API CKivFaceCombo {
public:
    static std::vector<CKivStream> Items(const CKivInst& inst);
    // A face the list does not hold selects nothing and is kept when the page is read back:
    // a drawing made where other fonts are installed keeps its faces.
    static void Exchange(KivPageControls& c, bool save, std::int32_t id, CKivStream& face);
    // The first item that begins with text, -1 for none.
    static int FindPrefix(const KivPageControls& c, std::int32_t id, const CKivStream& text);
};

// The text style fields shared by the pages that edit a font: width, height, spacing and line
// spacing (mm), then the angle and base position when the page has them (ids 0 leave them).
struct KivFontIds {
    std::int32_t face, width, height, spacing, lineSpacing, angle, basePos;
};
KIV_CORE_API bool KivExchangeFont(KivPageControls& c, bool save, const KivFontIds& ids,
                                  CKivFont& font);

template <class List>
std::vector<CKivStream> CKivSettingsPage::EntryNames(const List& list) {
    std::vector<CKivStream> names;
    for (int i = 0; i < list.GetCount(); ++i) {
        const auto* entry = list.GetEntry(i);
        names.push_back(entry ? entry->GetName() : CKivStream());
    }
    return names;
}
