#pragma once

#include <QPushButton>
#include <functional>

#include "base/CKivColor.h"

// The colour swatch of the settings pages: a push button whose text is its colour, in the
// hexadecimal text of CKivColor, and which shows that colour instead of the text. A click offers
// the colour chooser preset with the colour; once the user confirmed a colour, the text takes it
// and the page is told (a cancelled chooser tells nothing and changes nothing).
class CKivColorButton final : public QPushButton {
public:
    explicit CKivColorButton(QWidget* parent = nullptr);

    CKivColor GetColor() const;
    void SetColor(const CKivColor& color);
    // Called after the user chose a colour.
    void SetOnChosen(std::function<void()> chosen) { chosen_ = std::move(chosen); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnClicked();

    std::function<void()> chosen_;
};
