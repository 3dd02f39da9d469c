#pragma once

// The numbered bar-shape drawings of fabrication balloons: files "R<n>.xdf" in the remarks
// folder of the parts folder, and the browser over their numbers that the balloon dialogs show.
//
// A shape file is text, read from the top: a line beginning "LINE" is followed by a line
// "x1 y1 x2 y2", one beginning "ARC" by "cx cy r start end" (radians, counter-clockwise); a line
// beginning "[END]", an empty line or the end of the file ends the drawing; other lines are
// skipped. A missing number counts as 0. Coordinates have no unit: the drawing is only shown
// fitted into a preview.

#include <string>
#include <vector>

class CKivVoidList;

namespace remark_shape {

// The remarks folder (parts folder + REMARKS_LIST of the shared section, default "\Remarks\")
// as the file system takes it, without a trailing '/'.
std::string Folder();
// Folder + "/R<n>.xdf"; n = -1 gives the search pattern "R*.xdf".
std::string Path(int number);
// The numbers of the shape files in folder, ascending; empty for a missing folder. A name with
// no digits after the R counts as 0; negative ones are left out.
std::vector<int> List(const std::string& folder);
// Appends a heap CKivLine or CKivArc per drawing item of the file to atoms, in file order; the
// caller owns them. False (atoms unchanged) when the file cannot be opened.
bool Read(const std::string& path, CKivVoidList& atoms);
// The same for shape number of the remarks folder.
bool ReadNumber(int number, CKivVoidList& atoms);

}  // namespace remark_shape

// The shape numbers found and the one the dialog shows.
class CRemarkShapeList {
public:
    // Lists the remarks folder; the position goes to the first shape.
    void Build();
    void Build(const std::string& folder);
    void Release();

    bool IsEmpty() const { return numbers_.empty(); }
    int GetCount() const { return static_cast<int>(numbers_.size()); }
    int GetPosition() const { return position_; }
    const std::vector<int>& Numbers() const { return numbers_; }
    // The shape number at the position; 0 when there is no shape file.
    int Current() const;
    // One shape on or back, staying at the ends.
    void Next();
    void Back();
    // The first position holding number, else the first shape.
    void Select(int number);

private:
    std::vector<int> numbers_;
    int position_ = 0;
};
