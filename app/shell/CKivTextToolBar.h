#pragma once

#include <QComboBox>
#include <QImage>
#include <QToolBar>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "base/CKivStream.h"

class CKivMenuDefinition;
class QPainter;
class QRect;
struct KivProgramBar;
struct ToolBarEntry;

// The program's tool bar, and the base of all its bars. Built without definitions it is a plain
// bar that the frame fills with one of the program's own bars; built from a bar of the command
// definition file it holds that bar's title and command ids, and takes each button's image from
// the Bitmap folder beside the program folder, from the file named after the command's plug-in.
//
// Every button is an action whose data is its command id; pressing it calls the bar's command
// function with that id.
class CKivTextToolBar : public QToolBar {
public:
    // Image cells of the buttons, in pixels.
    static constexpr int kCellWidth = 16;
    static constexpr int kCellHeight = 15;

    // Without definitions: no title, no buttons.
    explicit CKivTextToolBar(QWidget* parent = nullptr);
    // The title and buttons of a bar of the definition file.
    CKivTextToolBar(const ToolBarEntry& entry, QWidget* parent = nullptr);
    ~CKivTextToolBar() override;

    // The bar's id, also the command that shows or hides it; names it in the saved arrangement.
    void SetBarId(std::uint32_t id);
    std::uint32_t GetBarId() const { return barId_; }

    const CKivStream& GetTitle() const { return title_; }
    // The command ids in order, 0 for a separator.
    const std::vector<std::uint32_t>& GetButtonIds() const { return buttons_; }
    int GetButtonCount() const { return static_cast<int>(buttons_.size()); }

    // Builds the image strip: one cell per slot, separators included, each button's image from
    // "<program folder>../Bitmap/<plug-in name>.bmp" (appFolder CP932, ending in a separator) in
    // the next cell; a missing or unreadable file leaves its cell empty. The bar's window text
    // becomes the title. 1 on success.
    int LoadImages(const CKivMenuDefinition& definitions, const CKivStream& appFolder);
    // Makes this one of the program's own bars: the title from the string resource of its id,
    // the buttons, and their images from the program's pictures, whose button-face grey is the
    // button itself. 1: the program's own bars are compiled in.
    int LoadProgramBar(const KivProgramBar& bar);
    // Puts the buttons on the bar, each with the next image of the strip, its tool tip and its
    // status-bar prompt (definitions may be null). 1 on success.
    int SetDefinedButtons(const CKivMenuDefinition* definitions,
                          std::function<void(std::uint32_t)> command);

    const QImage& GetImageStrip() const { return strip_; }
    // The button of that command; null when the bar has none.
    QAction* FindButton(std::uint32_t id) const;

private:
    void NewStrip();

    std::uint32_t barId_ = 0;
    CKivStream title_;  // CP932
    std::vector<std::uint32_t> buttons_;
    QImage strip_;
};

// Draws the bitmap file (CP932 path) into the cell, shrunk or stretched to it; an empty path, a
// file that cannot be read or is not a bitmap draws nothing. Returns the rows drawn.
int DrawBitmapFile(QPainter& painter, const CKivStream& path, const QRect& cell);

// Draws the source rectangle of a bitmap in memory (rows from the top) into the destination: a
// plain copy when the sizes agree, else stretched without smoothing. Returns the rows drawn, 0
// when the bytes are not a bitmap.
int DrawDib(QPainter& painter, const QRect& destination, std::span<const std::uint8_t> dib,
            const QRect& source);

// The drop-down list the selector bars place in their slots.
class CKivBarCombo : public QComboBox {
public:
    explicit CKivBarCombo(QWidget* parent = nullptr);
    // A drop-down list of strings at that place of the bar, in the GUI's default font, with its
    // command id; 1 (the toolkit cannot refuse).
    int Create(const QRect& rect, QWidget* parent, std::uint32_t id);
    std::uint32_t GetId() const { return id_; }
    // Called whenever the drop-down closes, by a choice, Esc or a click elsewhere.
    void SetPopupClosed(std::function<void()> closed) { closed_ = std::move(closed); }

    void hidePopup() override;

private:
    std::uint32_t id_ = 0;
    std::function<void()> closed_;
};
