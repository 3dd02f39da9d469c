#pragma once

// Dialog 164 of the fabrication balloon: symbol, subscript, count, bar name and total length
// bound straight to a balloon record, a circle preview, and a browser over the bar-shape files
// with back and next buttons. Shared by the balloon commands that show it.

#include <string_view>

#include "app/engine/command/KivPluginProtocol.h"
#include "plugins/civil/balloon/CRebarBalloon.h"
#include "plugins/civil/balloon/RemarkShape.h"

class CRebarBarList;

class CRebarShapeDialog {
public:
    static constexpr int kId = 164;

    // Binds the controls to balloon, the bar name buffer, the bar names and the browse flags
    // (the request must be the Dialog request of kId; balloon and bars must outlive it), then
    // refreshes the previews once.
    void Bind(CRebarBalloon& balloon, CRebarBarList& bars);
    // The dialog callback's work: a pressed back or next button moves the browser, then the
    // circle and the current shape are drawn into their previews.
    void Refresh();

    // The browser on the shape of a balloon being amended: its own number is what OK keeps
    // until the user presses a browse button, even when that number has no file (the browser
    // then shows the first shape) or there are no shape files at all.
    void ShowShapeOf(int number);
    // The shape number OK writes: after ShowShapeOf the balloon's own one until a browse button
    // is pressed, else the browser's.
    int ChosenShape() const;

    // The last bar name chosen, which the balloon commands keep in their shared profile
    // section: read into barName (fallback when there is none), and written back from it.
    void LoadBarName(std::string_view fallback);
    void SaveBarName() const;
    // name (CP932) into barName, cut at a character boundary to fit.
    void SetBarName(std::string_view name);

    char barName[CRebarBalloon::kTextSize] = {};  // CP932, the combo box's text
    CRemarkShapeList shapes;

private:
    int back_ = 0;  // set only while the callback runs for a press of the button
    int next_ = 0;
    bool browsed_ = true;  // the browser's shape is the one chosen
    int own_ = 0;          // the amended balloon's shape number while not browsed
};
