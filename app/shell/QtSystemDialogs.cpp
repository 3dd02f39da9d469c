#include "app/shell/QtSystemDialogs.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

#include "app/engine/command/KivEngineHost.h"
#include "app/shell/QtControlAccess.h"
#include "app/shell/QtCp932.h"

namespace {

// The columns of the dialog's detail view.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

// The toolkit asks for the kinds of entries under this context; its translation has none.
constexpr char kFileKindContext[] = "QAbstractFileIconProvider";
// The program's strings for them, by the toolkit's English.
constexpr struct {
    const char* english;
    unsigned id;
} kFileKinds[] = {{"Folder", 270}, {"Drive", 271}, {"Shortcut", 272}, {"Unknown", 273}};

// Sizes and dates in the Japanese form: the file system model writes them in the system's
// locale, which is the C locale wherever no other is set up. Sizes count in 1,024s under the
// names the toolkit's Japanese translation gives them ("2.50 KB", "300 バイト").
class JapaneseForms final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kDateColumn)
            return japanese_.toString(files->lastModified(source), QLocale::ShortFormat);
        if (index.column() == kSizeColumn && !files->isDir(source))
            return japanese_.formattedDataSize(files->size(source), 2,
                                               QLocale::DataSizeTraditionalFormat);
        return QIdentityProxyModel::data(index, role);
    }

private:
    QLocale japanese_{QLocale::Japanese, QLocale::Japan};
};

// The detail view shows size, type and date whole; the name takes the rest, and the dialog is
// wide enough for all of them at the screen's size.
void ShowColumnsWhole(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>();
    if (view == nullptr) return;
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

}  // namespace

QtFileKindTexts::QtFileKindTexts(QObject* parent) : QTranslator(parent) {
    for (const auto& kind : kFileKinds)
        kinds_.insert(QByteArray(kind.english), LoadQtString(kind.id));
}

QString QtFileKindTexts::translate(const char* context, const char* sourceText,
                                   const char* /*disambiguation*/, int /*n*/) const {
    if (context == nullptr || sourceText == nullptr || qstrcmp(context, kFileKindContext) != 0)
        return QString();
    return kinds_.value(QByteArray(sourceText));
}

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

std::string QtFilterPattern(const std::string& description) {
    const std::size_t close = description.rfind(')');
    const std::size_t open = close == std::string::npos ? close : description.rfind('(', close);
    if (open == std::string::npos || close - open < 2) return "*";
    return description.substr(open + 1, close - open - 1);
}

std::optional<std::string> QtAskFileName(QWidget* owner, const KivFileDialog& request,
                                         QFileDialog::Options options) {
    QFileDialog dialog(owner, ToQt(request.title));
    // The toolkit's own dialog, not the desktop's: the program decides how it shows.
    dialog.setOptions(options | QFileDialog::DontUseNativeDialog);
    dialog.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    dialog.setProxyModel(new JapaneseForms(&dialog));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The description already names its pattern; the case-free one stays out of sight.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(ToQt(request.filterName) + QStringLiteral(" (") +
                         QString::fromStdString(QtCaseFreePattern(request.pattern)) +
                         QStringLiteral(")"));
    // A name typed without an extension is taken with it, in an open dialog too: a drawing
    // saved as "plan3" is listed, and opened, as plan3.kiv.
    dialog.setDefaultSuffix(QString::fromStdString(request.extension));
    const QFileInfo initial(QString::fromStdString(request.initialPath));
    dialog.setDirectory(initial.path());
    if (request.save && !initial.fileName().isEmpty() && !initial.fileName().contains(u'*'))
        dialog.selectFile(initial.fileName());
    ShowColumnsWhole(dialog);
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
