#include "app/shell/QtSettingsDialogs.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/engine/settings/CKivAboutDlg.h"
#include "app/engine/settings/CKivLayerShowDialog.h"
#include "app/engine/settings/CKivSettingsPage.h"
#include "app/shell/QtCp932.h"
#include "ui_KivDocSheet.h"

namespace {

constexpr std::int32_t kOkButton = 1;
constexpr std::int32_t kCancelButton = 2;
constexpr std::int32_t kHelpButton = 9;

}  // namespace

QtDocSheet::QtDocSheet(CKivDocSheet& sheet, QWidget* owner) : QDialog(owner), sheet_(sheet) {
    frame_ = new QWidget(this);
    Ui::KivDocSheet().setupUi(frame_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);
    setWindowTitle(ToQt(sheet.GetCaption()));
    tabs_ = frame_->findChild<QTabWidget*>();
    buttons_ = std::make_unique<QtPageControls>(
        frame_, [this](std::int32_t id, KivPageNotify) { OnButton(id); });
    buttons_->SetText(CKivDocSheet::kDefaultButton, sheet.GetDefaultButtonText());

    for (int i = 0; i < CKivDocSheet::kPageCount; ++i) {
        QWidget* form = KivBuildSettingsForm(sheet.GetPage(i).GetDialogId(), tabs_);
        pages_[i] = std::make_unique<QtPageControls>(
            form, [this](std::int32_t id, KivPageNotify code) { sheet_.OnNotify(id, code); });
        tabs_->addTab(form, form->windowTitle());
        sheet.SetControls(i, pages_[i].get());
    }
    const int start = sheet.GetStartPage();
    tabs_->setCurrentIndex(start);
    shown_ = start;
    sheet.ShowPage(start);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
}

QtDocSheet::~QtDocSheet() {
    for (int i = 0; i < CKivDocSheet::kPageCount; ++i) sheet_.SetControls(i, nullptr);
}

QPushButton* QtDocSheet::Button(int id) const {
    return qobject_cast<QPushButton*>(buttons_->Control(id));
}

int QtDocSheet::Run() {
    const int result = exec();
    sheet_.Close();
    return result == CKivDocSheet::kOk ? CKivDocSheet::kOk : CKivDocSheet::kCancel;
}

void QtDocSheet::OnTabChanged(int index) {
    if (switching_) return;
    if (sheet_.ChangePage(index)) {
        shown_ = index;
        return;
    }
    // The page left holds a number that cannot be read: the user stays on it.
    switching_ = true;
    tabs_->setCurrentIndex(shown_);
    switching_ = false;
}

void QtDocSheet::OnButton(int id) {
    switch (id) {
    case kOkButton:
        if (sheet_.OnOK()) done(CKivDocSheet::kOk);
        break;
    case kCancelButton:
        reject();
        break;
    case CKivDocSheet::kDefaultButton:
        if (sheet_.OnSetDefault()) done(CKivDocSheet::kOk);
        break;
    case kHelpButton:
        sheet_.OnHelp();
        break;
    default:
        break;
    }
}

void QtDocSheet::reject() {
    sheet_.OnCancel();
    done(CKivDocSheet::kCancel);
}

QtFormDialog::QtFormDialog(std::int32_t dialogId, QWidget* owner, QtPageControls::Notify notify)
    : QDialog(owner) {
    QWidget* form = KivBuildSettingsForm(dialogId, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    setWindowTitle(form->windowTitle());
    controls_ = std::make_unique<QtPageControls>(
        form, [this, notify = std::move(notify)](std::int32_t id, KivPageNotify code) {
            if (id == kOkButton && code == KivPageNotify::Clicked) accept();
            else if (id == kCancelButton && code == KivPageNotify::Clicked) reject();
            else if (notify) notify(id, code);
        });
}

QtFormDialog::~QtFormDialog() = default;

int QtRunLayerShowDialog(CKivLayerShowDialog& dialog, QWidget* owner) {
    QtPageControls* controls = nullptr;
    QtFormDialog window(CKivLayerShowDialog::kDialog, owner,
                        [&](std::int32_t id, KivPageNotify code) {
                            if (controls) dialog.OnNotify(*controls, id, code);
                        });
    controls = &window.Controls();
    dialog.OnInitDialog(*controls);
    return window.exec() == QDialog::Accepted ? 1 : 2;
}

void QtShowAboutBox(QWidget* owner) {
    QtFormDialog window(CKivAboutDlg::kDialog, owner, {});
    CKivAboutDlg(&KivVersionBlock::Program()).OnInitDialog(window.Controls());
    window.exec();
}
