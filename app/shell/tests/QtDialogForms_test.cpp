// The dialog forms of the tree as the user meets them: every plug-in dialog opens centred over
// the main window with the focus on its first field, no label anywhere shows a literal "&", Tab
// goes from field to field in reading order, and the spin arrows of the copy counts step the
// number in their edit without being a stop of Tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>
#include <QUiLoader>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "app/engine/CKivAppCore.h"
#include "app/engine/command/CKivMenuDefinition.h"
#include "app/engine/dialog/CKivPlugInDialog.h"
#include "app/shell/QtPlugInDialog.h"
#include "app/shell/tests/KivViewTestKit.h"
#include "platform/Cp932.h"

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

// The form's widgets as the toolkit builds them from the form; null when it cannot.
std::unique_ptr<QWidget> Load(QByteArray form) {
    QBuffer buffer(&form);
    buffer.open(QIODevice::ReadOnly);
    QUiLoader loader;
    return std::unique_ptr<QWidget>(loader.load(&buffer));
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

// The command id of a control: its "id" property, or the number of its name "c<id>".
int ControlId(const QWidget& w) {
    bool ok = false;
    const int id = w.property("id").toInt(&ok);
    if (ok) return id;
    const QString name = w.objectName();
    return name.startsWith('c') ? name.mid(1).toInt() : 0;
}

// The dialog's own buttons (OK, Cancel, the escape button, Help, Apply) come after its fields,
// wherever they stand.
bool IsDialogButton(const QWidget& w) {
    const int id = ControlId(w);
    return qobject_cast<const QPushButton*>(&w) != nullptr &&
           ((id >= 1 && id <= 3) || id == 9 || id == 12321);
}

struct Stop {
    QString name;
    QRect place;  // in the form's coordinates
    bool dialogButton;
};

// Whether Tab from a to b goes back against reading order: up to an earlier line, unless into
// a column wholly to the right (the next group), or left along the same line.
bool GoesBack(const QRect& a, const QRect& b) {
    const bool up = b.bottom() < a.top();
    const bool down = b.top() > a.bottom();
    if (up) return !(b.left() > a.right());
    return !down && b.right() < a.left();
}

// Presses Tab where the keyboard is until the focus comes back to where it started.
std::vector<Stop> TabStops(QWidget& top) {
    std::vector<Stop> stops;
    QWidget* first = QApplication::focusWidget();
    for (QWidget* at = first; at != nullptr && stops.size() < 64;) {
        stops.push_back({at->objectName(), QRect(at->mapTo(&top, QPoint(0, 0)), at->size()),
                         IsDialogButton(*at)});
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (at == first) break;
    }
    return stops;
}

TEST(QtDialogForms, TabGoesFromFieldToFieldInReadingOrder) {
    int argc = 1;
    char name[] = "tavKiv";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    for (const auto& [path, bytes] : Forms(".")) {
        SCOPED_TRACE(path.toStdString());
        const std::unique_ptr<QWidget> top = Load(bytes);
        ASSERT_NE(top, nullptr);
        top->show();
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top.get()));
        const std::vector<Stop> stops = TabStops(*top);
        if (stops.empty()) continue;  // nothing to type into
        ASSERT_LT(stops.size(), 64u) << "Tab never comes back to the first field";

        std::set<QString> reached;
        for (const Stop& stop : stops) reached.insert(stop.name);
        // Spin arrows beside an edit step it; typing goes to the edit.
        for (const QAbstractSpinBox* spin : top->findChildren<QAbstractSpinBox*>()) {
            if (spin->property("spinBuddy").isValid()) {
                EXPECT_FALSE(reached.count(spin->objectName()))
                    << spin->objectName().toStdString();
            }
        }
        for (std::size_t i = 1; i < stops.size(); ++i) {
            const Stop& from = stops[i - 1];
            const Stop& to = stops[i];
            EXPECT_FALSE(from.dialogButton && !to.dialogButton)
                << "the dialog's " << from.name.toStdString() << " before "
                << to.name.toStdString();
            if (from.dialogButton != to.dialogButton) continue;
            EXPECT_FALSE(GoesBack(from.place, to.place))
                << from.name.toStdString() << " -> " << to.name.toStdString();
        }
    }
}

TEST(QtDialogForms, TheSunShadowDialogIsCalledAsItsCommand) {
    int argc = 1;
    char name[] = "tavKiv";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const CKivMenuDefinition definition(CKivStream(std::string_view(
        kiv::platform::Utf8ToCp932(KIV_TEST_PROGRAM_FOLDER "/tavKiv.imn"))));
    const CommandEntry* command = nullptr;
    for (const CommandEntry& entry : definition.GetCommands())
        if (entry.plugin.Str() == "A_ShadowHours.so") command = &entry;
    ASSERT_NE(command, nullptr);
    const std::unique_ptr<QWidget> dialog =
        Load(Forms("plugins/architecture").at("plugins/architecture/A_ShadowHours/104.ui"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(),
              kiv::platform::Cp932ToUtf8(command->display.Str()));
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
        const std::unique_ptr<QWidget> top = Load(bytes);
        ASSERT_NE(top, nullptr);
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

    // Opens the form as the plug-in's dialog over the main window; look sees it shown. fill
    // sets its fields before it shows, as the plug-in does.
    void Open(const QByteArray& form, const std::function<void(QtPlugInDialog&)>& look,
              const std::function<void(QtPlugInDialog&)>& fill = {}) {
        QtPlugInDialog window(owner_.get());
        CKivPlugInDialog dialog(*core_->GetCommandEngine(), 0);
        ASSERT_TRUE(window.Create(std::string_view(form.constData(), form.size()), dialog));
        if (fill) fill(window);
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

TEST_F(QtDialogFormsTest, TabTakesTheTypedGridCountsFromXToY) {
    const QByteArray form = Forms("plugins/standard").at("plugins/standard/E_ArrayMatrix/156.ui");
    auto edit = [](QtPlugInDialog& window, int id) {
        return qobject_cast<QLineEdit*>(window.Control(id));
    };
    Open(
        form,
        [&](QtPlugInDialog& window) {
            // Typed where the dialog put the keyboard: 3, Tab, 2.
            QDialog* dialog = window.Window();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            for (Qt::Key key : {Qt::Key_3, Qt::Key_Tab, Qt::Key_2}) {
                ASSERT_NE(dialog->focusWidget(), nullptr);
                QTest::keyClick(dialog->focusWidget(), key);
            }
            EXPECT_EQ(edit(window, 1030)->text(), "3");
            EXPECT_EQ(edit(window, 1029)->text(), "2");
        },
        [&](QtPlugInDialog& window) {
            edit(window, 1030)->setText("1");
            edit(window, 1029)->setText("1");
        });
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
