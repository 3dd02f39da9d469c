// The dialog forms of the tree as the user meets them: every plug-in dialog opens centred over
// the main window with the focus on its first field, no label anywhere shows a literal "&", and
// the spin arrows of the copy counts step the number in their edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>
#include <QUiLoader>
#include <functional>
#include <map>
#include <memory>

#include "app/engine/CKivAppCore.h"
#include "app/engine/dialog/CKivPlugInDialog.h"
#include "app/shell/QtPlugInDialog.h"
#include "app/shell/tests/KivViewTestKit.h"

namespace {

// The forms of the source tree, by path; the build folders beside it are not the tree's.
std::map<QString, QByteArray> Forms(const QString& under) {
    std::map<QString, QByteArray> forms;
    const QString root = QStringLiteral(KIV_TEST_SOURCE_DIR);
    QDirIterator it(root + "/" + under, {"*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.mid(root.size() + 1).startsWith("build")) continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) forms[path.mid(root.size() + 1)] = file.readAll();
    }
    return forms;
}

// A label shows its "&" unless a buddy takes the mnemonic; "&&" is an "&" on purpose.
bool ShowsAmpersand(const QLabel& label) {
    QString text = label.text();
    text.remove("&&");
    return text.contains('&') && label.buddy() == nullptr && label.textFormat() != Qt::RichText;
}

QStringList AmpersandLabels(const QWidget& top) {
    QStringList found;
    for (const QLabel* label : top.findChildren<QLabel*>())
        if (ShowsAmpersand(*label)) found << label->objectName() + " " + label->text();
    return found;
}

TEST(QtDialogForms, NoLabelOfAnyFormShowsALiteralAmpersand) {
    int argc = 1;
    char name[] = "tavKiv";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const std::map<QString, QByteArray> forms = Forms(".");
    EXPECT_GT(forms.size(), 30u);
    for (const auto& [path, bytes] : forms) {
        SCOPED_TRACE(path.toStdString());
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QUiLoader loader;
        const std::unique_ptr<QWidget> top(loader.load(&buffer));
        ASSERT_NE(top, nullptr) << loader.errorString().toStdString();
        EXPECT_EQ(AmpersandLabels(*top).join(" | ").toStdString(), "");
    }
}

class QtDialogFormsTest : public KivShellDrawingTest {
protected:
    void SetUp() override {
        KivShellDrawingTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartCore());
        // The main window, well inside the screen so that a dialog centred over it fits.
        owner_ = std::make_unique<QWidget>();
        owner_->setGeometry(120, 90, 560, 420);
        owner_->show();
    }
    void TearDown() override {
        owner_.reset();
        KivShellDrawingTest::TearDown();
    }

    // Opens the form as the plug-in's dialog over the main window; look sees it shown.
    void Open(const QByteArray& form, const std::function<void(QtPlugInDialog&)>& look) {
        QtPlugInDialog window(owner_.get());
        CKivPlugInDialog dialog(*core_->GetCommandEngine(), 0);
        ASSERT_TRUE(window.Create(std::string_view(form.constData(), form.size()), dialog));
        bool looked = false;
        QTimer::singleShot(0, [&] {
            looked = true;
            look(window);
            window.Window()->done(CKivPlugInDialog::kCancel);
        });
        window.RunModal();
        EXPECT_TRUE(looked);
    }

    std::unique_ptr<QWidget> owner_;
};

TEST_F(QtDialogFormsTest, EveryPlugInDialogOpensOverTheMainWindowOnItsFirstField) {
    // The field a user fills first; a dialog of answers and choices starts on its first choice.
    const std::map<QString, int> firstField = {
        {"plugins/architecture/A_ShadowHours/104.ui", 1002},
        {"plugins/standard/E_ArrayPolar/145.ui", 1011},
        {"plugins/standard/E_Planimeter/146.ui", 1004},
        {"plugins/standard/E_StripeFill/148.ui", 1020},
        {"plugins/standard/E_Restyle/149.ui", 1022},
        {"plugins/standard/E_ArrayRow/155.ui", 1029},
        {"plugins/standard/E_ArrayMatrix/156.ui", 1030},
        {"plugins/civil/balloon/164.ui", 1049},
        {"plugins/civil/R_BarLayout/165.ui", 1044},
        {"plugins/civil/R_CalloutAmend/166.ui", 1071},
    };
    const std::map<QString, QByteArray> forms = Forms("plugins");
    ASSERT_EQ(forms.size(), firstField.size()) << "a form without its first field here";
    for (const auto& [path, form] : forms) {
        SCOPED_TRACE(path.toStdString());
        Open(form, [&, path = path](QtPlugInDialog& window) {
            QDialog* dialog = window.Window();
            const QPoint offset = dialog->frameGeometry().center() - owner_->frameGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
            const auto want = firstField.find(path);
            ASSERT_NE(want, firstField.end());
            EXPECT_EQ(dialog->focusWidget(), window.Control(want->second));
            EXPECT_EQ(AmpersandLabels(*dialog).join(" | ").toStdString(), "");
        });
    }
}

TEST_F(QtDialogFormsTest, TheCopyCountsStepWithTheirSpinArrows) {
    const std::map<QString, QByteArray> forms = Forms("plugins/standard");
    const struct { const char* form; int edit, spin; } cases[] = {
        {"plugins/standard/E_ArrayRow/155.ui", 1029, 1006},
        {"plugins/standard/E_ArrayMatrix/156.ui", 1030, 1006},
        {"plugins/standard/E_ArrayMatrix/156.ui", 1029, 1007},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spin);
        Open(forms.at(c.form), [&](QtPlugInDialog& window) {
            auto* edit = qobject_cast<QLineEdit*>(window.Control(c.edit));
            auto* spin = qobject_cast<QSpinBox*>(window.Control(c.spin));
            ASSERT_NE(edit, nullptr);
            ASSERT_NE(spin, nullptr);
            edit->setText("5");  // as the plug-in's count shows
            // The upper arrow, clicked: a step from the number the edit shows.
            QStyleOptionSpinBox option;
            option.initFrom(spin);
            option.subControls = QStyle::SC_SpinBoxUp;
            const QRect up =
                spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin);
            QTest::mouseClick(spin, Qt::LeftButton, {}, up.center());
            EXPECT_EQ(edit->text(), "6");
            edit->setText("40");
            QTest::mouseClick(spin, Qt::LeftButton, {}, up.center());
            EXPECT_EQ(edit->text(), "41");
        });
    }
}

}  // namespace
