#include "app/shell/CKivStatusBar.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenuBar>

#include "app/engine/KivFrameTexts.h"
#include "app/shell/QtCp932.h"

CKivStatusBar::CKivStatusBar(QWidget* parent) : QStatusBar(parent) {}

int CKivStatusBar::OnCreate() {
    for (int i = 0; i < kPanes; ++i) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        panes_[i] = label;
        if (i == 0) {
            // A normal widget: a prompt shown over it hides it until the prompt goes.
            addWidget(label, 1);
        } else {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setContentsMargins(2, 0, 2, 0);
            label->setAlignment(Qt::AlignCenter);
            addPermanentWidget(label);
        }
    }
    for (unsigned id : {kPaneCursor, kPaneSelect, kPaneArea, kPaneSpeed})
        SetPaneTextFit(static_cast<int>(id - kPaneCursor) + 1, LoadCp932String(id));
    SetPaneTextFit(kPanePaper - kPaneCursor + 1, CKivStream());
    return 1;
}

void CKivStatusBar::SetPaneTextFit(int pane, const CKivStream& text) {
    if (pane < 1 || pane >= kPanes || !panes_[pane]) return;
    QLabel* label = panes_[pane];
    const QString qtext = ToQt(text);
    label->setEnabled(true);
    label->setText(qtext);
    const QMargins margins = label->contentsMargins();
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(qtext) + margins.left() +
                         margins.right() + 2 * label->frameWidth());
}

void CKivStatusBar::SetMessage(const CKivStream& text) {
    if (panes_[0]) panes_[0]->setText(ToQt(text));
}

void CKivStatusBar::ShowNote(const CKivStream& text) {
    note_ = ToQt(text);
    showMessage(note_, kNoteMs);
}

namespace {

// Whether the widget shows the tip while the pointer is on it: its own, or that of the item of
// a menu bar the pointer is on.
bool HasTip(const QWidget& widget, const QString& tip) {
    if (widget.statusTip() == tip) return true;
    const auto* menuBar = qobject_cast<const QMenuBar*>(&widget);
    return menuBar != nullptr && menuBar->activeAction() != nullptr &&
           menuBar->activeAction()->statusTip() == tip;
}

}  // namespace

void CKivStatusBar::EndLeftTip() {
    const QString shown = currentMessage();
    // An open menu or drop-down shows and takes away the tips of its items itself.
    if (shown.isEmpty() || shown == note_ || QApplication::activePopupWidget() != nullptr) return;
    for (const QWidget* w = QApplication::widgetAt(QCursor::pos()); w != nullptr;
         w = w->parentWidget())
        if (HasTip(*w, shown)) return;
    clearMessage();
}

QString CKivStatusBar::GetPaneText(int pane) const {
    return pane >= 0 && pane < kPanes && panes_[pane] ? panes_[pane]->text() : QString();
}

QLabel* CKivStatusBar::GetPane(int pane) const {
    return pane >= 0 && pane < kPanes ? panes_[pane] : nullptr;
}
