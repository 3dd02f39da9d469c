/*
 * Connects toolkit windows to the engine's settings sheets and dialogs: a window builds its form,
 * wraps the controls in QtPageControls and passes on what the user does. A sheet's pages receive
 * their controls in the constructor, before the start page is shown, and lose them in the
 * destructor. Results go through done, so exec returns the sheet's own constants. The layer and
 * About dialogs share one form window and are filled before exec.
 */
#include "app/shell/QtSettingsDialogs.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/engine/settings/CKivAboutDlg.h"
#include "app/engine/settings/CKivDocSheet.h"
#include "app/engine/settings/CKivLayerShowDialog.h"
#include "app/engine/settings/CKivSettingsPage.h"
#include "app/shell/QtControlAccess.h"
#include "app/shell/QtCp932.h"
#include "ui_KivDocSheet.h"

namespace {

// The buttons of a sheet's own that its window may show.
constexpr std::int32_t kSheetButtons[] = {CKivDocSheet::kDefaultButton,
                                          CKivPropertySheet::kHelpButton};

}  // namespace

QtPropertySheet::QtPropertySheet(CKivPropertySheet& sheet, QWidget* owner)
    : QDialog(owner), sheet_(sheet) {
    frame_ = new QWidget(this);
    Ui::KivDocSheet().setupUi(frame_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);
    setWindowTitle(ToQt(sheet.GetCaption()));
    kiv::qt::PrepareDialog(this);
    tabs_ = frame_->findChild<QTabWidget*>();
    buttons_ = std::make_unique<QtPageControls>(
        frame_, [this](std::int32_t id, KivPageNotify) { OnButton(id); });
    for (std::int32_t id : kSheetButtons) {
        buttons_->Show(id, sheet.ShowsButton(id));
        // An empty text keeps the label that the form gave the button.
        const CKivStream text = sheet.GetButtonText(id);
        if (!text.IsEmpty()) buttons_->SetText(id, text);
    }

    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        QWidget* form = KivBuildSettingsForm(sheet.GetPage(i).GetDialogId(), tabs_);
        // A page without a form still gets an empty tab, so tab indexes, pages_ and the sheet's
        // page numbers stay in step.
        if (form == nullptr) form = new QWidget(tabs_);
        pages_.push_back(std::make_unique<QtPageControls>(
            form, [this](std::int32_t id, KivPageNotify code) { sheet_.OnNotify(id, code); }));
        tabs_->addTab(form, form->windowTitle());
        sheet.SetControls(i, pages_.back().get());
    }
    const int start = sheet.GetStartPage();
    tabs_->setCurrentIndex(start);
    shown_ = start;
    sheet.ShowPage(start);
    // Connected last: adding the first tab and choosing the start page also raise currentChanged,
    // and would otherwise reach ChangePage.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
}

QtPropertySheet::~QtPropertySheet() {
    // The sheet outlives this window, so it must let go of the controls before pages_ is destroyed
    // after this body.
    for (int i = 0; i < sheet_.GetPageCount(); ++i) sheet_.SetControls(i, nullptr);
}

QPushButton* QtPropertySheet::Button(int id) const {
    return qobject_cast<QPushButton*>(buttons_->Control(id));
}

int QtPropertySheet::Run() {
    const int result = exec();
    // Close follows OK and Cancel alike, while the page controls still exist.
    sheet_.Close();
    return result == CKivPropertySheet::kOk ? CKivPropertySheet::kOk : CKivPropertySheet::kCancel;
}

void QtPropertySheet::OnTabChanged(int index) {
    if (switching_) return;
    if (sheet_.ChangePage(index)) {
        shown_ = index;
        return;
    }
    // The page left holds a number that cannot be read: the user stays on it.
    switching_ = true;
    // Going back raises currentChanged again; switching_ makes OnTabChanged ignore it, so the
    // sheet is not asked a second time.
    tabs_->setCurrentIndex(shown_);
    switching_ = false;
}

void QtPropertySheet::OnButton(int id) {
    switch (id) {
    case CKivPropertySheet::kOkButton:
        if (sheet_.OnOK()) done(CKivPropertySheet::kOk);
        break;
    case CKivPropertySheet::kCancelButton:
        reject();
        break;
    default:
        // Zero from the sheet leaves the window open; another value ends it, and Run turns
        // whatever is not kOk into kCancel.
        if (const int result = sheet_.OnButton(id); result != 0) done(result);
        break;
    }
}

void QtPropertySheet::reject() {
    sheet_.OnCancel();
    done(CKivPropertySheet::kCancel);
}

QtFormDialog::QtFormDialog(std::int32_t dialogId, QWidget* owner, QtPageControls::Notify notify)
    : QDialog(owner) {
    QWidget* form = KivBuildSettingsForm(dialogId, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    setWindowTitle(form->windowTitle());
    kiv::qt::PrepareDialog(this);
    controls_ = std::make_unique<QtPageControls>(
        form, [this, notify = std::move(notify)](std::int32_t id, KivPageNotify code) {
            const bool clicked = code == KivPageNotify::Clicked;
            if (clicked && id == CKivPropertySheet::kOkButton) {
                // okCheck_ is looked up at the click, so it may be set after construction; without
                // one, OK closes at once.
                if (!okCheck_ || okCheck_()) done(CKivPropertySheet::kOk);
            } else if (clicked && id == CKivPropertySheet::kCancelButton) {
                reject();
            } else if (notify) {
                notify(id, code);
            }
        });
}

QtFormDialog::~QtFormDialog() = default;

// The base class would end with 0, which is neither of the two results callers expect.
void QtFormDialog::reject() { done(CKivPropertySheet::kCancel); }

int QtRunLayerShowDialog(CKivLayerShowDialog& dialog, QWidget* owner) {
    // The callback needs controls that exist only once the window is built; until then the pointer
    // is null and notifications are dropped.
    QtPageControls* controls = nullptr;
    QtFormDialog window(CKivLayerShowDialog::kDialog, owner,
                        [&](std::int32_t id, KivPageNotify code) {
                            if (controls) dialog.OnNotify(*controls, id, code);
                        });
    controls = &window.Controls();
    dialog.OnInitDialog(*controls);
    return window.exec() == CKivPropertySheet::kOk ? 1 : 2;
}

void QtShowAboutBox(QWidget* owner) {
    QtFormDialog window(CKivAboutDlg::kDialog, owner, {});
    CKivAboutDlg(&KivVersionBlock::Program()).OnInitDialog(window.Controls());
    window.exec();
}
