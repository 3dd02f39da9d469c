#include "app/shell/QtSystemDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

#include "app/engine/command/KivEngineHost.h"
#include "app/shell/QtControlAccess.h"
#include "app/shell/QtCp932.h"

std::string QtCaseFreePattern(const std::string& pattern) {
    std::string out;
    for (char c : pattern) {
        const bool lower = c >= 'a' && c <= 'z';
        const bool upper = c >= 'A' && c <= 'Z';
        if (!lower && !upper) {
            out += c;
            continue;
        }
        out += '[';
        out += upper ? c : static_cast<char>(c - 'a' + 'A');
        out += lower ? c : static_cast<char>(c - 'A' + 'a');
        out += ']';
    }
    return out;
}

std::optional<std::string> QtAskFileName(QWidget* owner, const KivFileDialog& request) {
    QFileDialog dialog(owner, ToQt(request.title));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The description already names its pattern; the case-free one stays out of sight.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(ToQt(request.filterName) + QStringLiteral(" (") +
                         QString::fromStdString(QtCaseFreePattern(request.pattern)) +
                         QStringLiteral(")"));
    dialog.setDefaultSuffix(QString::fromStdString(request.extension));
    const QFileInfo initial(QString::fromStdString(request.initialPath));
    dialog.setDirectory(initial.path());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

int QtShowMessage(QWidget* owner, const CKivStream& text) {
    kiv::qt::ShowWarning(owner, text);
    return 1;
}

int QtShowInformation(QWidget* owner, const CKivStream& text) {
    kiv::qt::ShowInformation(owner, text);
    return 1;
}
