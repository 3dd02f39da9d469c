#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "app/engine/dialog/CKivAtomWnd.h"

class CKivPoint;
class CKivVoidList;
class KivCanvas;

// Shows an atom preview. The picture is painted into an image of the widget's size, which is kept
// between repaints so that the exclusive-or cross can be moved by drawing on it alone.
//
// Given a control, the widget lays itself over it as a child that fills the control's area inside
// its frame and follows its size: a dialog places its preview where its form has a placeholder
// control, whose outline stays in sight and holds the picture and its cross.
class QtAtomWidget final : public QWidget {
public:
    // background: a colour value (red in the low byte), or -1 for the control's own background.
    explicit QtAtomWidget(int background, QWidget* control = nullptr);
    ~QtAtomWidget() override;

    CKivAtomWnd& Preview() { return preview_; }

    // Clones of the atoms (CKivAtom*) replace the picture; the cross is dropped.
    void SetAtoms(const CKivVoidList* atoms);
    // In the atoms' coordinates.
    void SetCross(const CKivPoint& point);
    void HideCross();
    // Paints the picture anew, as after a change the preview cannot see.
    void Repaint();

    // The picture as shown, brought up to date first.
    const QImage& Picture();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnsureCurrent();
    // Draws on the kept picture (exclusive-or figures), then has it shown.
    void DrawOnPicture(const std::function<void(KivCanvas&)>& draw);

    CKivAtomWnd preview_;
    QPointer<QWidget> control_;  // the control it covers, if any
    QImage image_;
    bool dirty_ = true;
};
