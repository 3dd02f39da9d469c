#include "plugins/civil/balloon/RemarkShape.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <istream>
#include <memory>
#include <string_view>
#include <system_error>

#include "app/engine/lx/KivLx.h"
#include "base/CKivArc.h"
#include "base/CKivAtom.h"
#include "base/CKivLine.h"
#include "base/CKivStream.h"
#include "base/CKivVoidList.h"
#include "plugins/civil/balloon/CRebarBalloon.h"
#include "platform/Cp932.h"
#include "platform/FilePath.h"
#include "platform/ProgramFolder.h"
#include "platform/RegularFile.h"
#include "plugins/frame/KivPluginNumbers.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPartsFolder = 3;
constexpr std::size_t kLineLength = 254;
// The files are outside input; a preview or a browser needs nowhere near these.
constexpr std::size_t kMaxItems = 10000;
constexpr std::size_t kMaxShapes = 10000;

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A shape file's name: "R", anything, ".xdf", letters in either case as the files were made
// on a system that did not tell them apart.
bool IsShapeName(std::string_view name) {
    return name.size() >= 5 && (name[0] == 'R' || name[0] == 'r') &&
           EqualNoCase(name.substr(name.size() - 4), ".xdf");
}

// The number after the R as atoi reads it, held within the range of an int.
int ShapeNumber(std::string_view name) {
    return kiv::plugin::LeadingInt(name.substr(1), INT_MIN, INT_MAX);
}

// One line of at most kLineLength characters without its line end; the rest of a longer line
// is passed over. False at the end of the file.
bool ReadLine(std::istream& in, std::string& line) {
    line.clear();
    char c;
    bool any = false;
    while (in.get(c)) {
        any = true;
        if (c == '\n') break;
        if (line.size() < kLineLength) line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

// Up to count numbers separated by white space, as "%lf" reads them: the first that cannot be
// read and all after it are 0, and so is one that is not finite.
void ReadNumbers(std::string_view text, double* out, int count) {
    std::fill(out, out + count, 0.0);
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < count; ++i) {
        while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (p < end && *p == '+') ++p;
        double value = 0.0;
        const auto result = std::from_chars(p, end, value);
        if (result.ec != std::errc()) return;
        out[i] = std::isfinite(value) ? value : 0.0;
        p = result.ptr;
    }
}

}  // namespace

namespace remark_shape {

std::string Folder() {
    CKivStream parts;
    LX_inst_get_folder(kPartsFolder, &parts);
    CKivStream key("REMARKS_LIST"), section(kRebarSection), fallback("\\Remarks\\"), remarks;
    LX_ini_get_text(&key, &remarks, &fallback, &section);
    const CKivStream folder = parts + remarks;
    return kiv::platform::ResolveFolder(
        folder.Str(), kiv::platform::Utf8ToCp932(kiv::platform::ProgramFolder()));
}

std::string Path(int number) {
    return Folder() + (number == -1 ? std::string("/R*.xdf")
                                    : "/R" + std::to_string(number) + ".xdf");
}

std::vector<int> List(const std::string& folder) {
    std::vector<int> numbers;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsShapeName(name) || !it->is_regular_file(ec)) continue;
        const int n = ShapeNumber(name);
        if (n < 0) continue;
        numbers.push_back(n);
        if (numbers.size() >= kMaxShapes) break;
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool Read(const std::string& path, CKivVoidList& atoms) {
    // A pipe or a device named like a shape would hold the program.
    const int fd = kiv::platform::OpenRegularFile(path);
    if (fd < 0) return false;
    const std::unique_ptr<std::istream> file = kiv::platform::InputStreamOn(fd);
    std::istream& in = *file;
    std::string line, numbers;
    std::size_t items = 0;
    while (items < kMaxItems && ReadLine(in, line)) {
        const std::string_view head(line);
        if (head.empty() || head.starts_with("[END]")) break;
        const bool isLine = head.starts_with("LINE");
        if (!isLine && !head.starts_with("ARC")) continue;
        if (!ReadLine(in, numbers)) break;
        double v[5];
        if (isLine) {
            ReadNumbers(numbers, v, 4);
            atoms.AddTail(static_cast<CKivAtom*>(
                new CKivLine(CKivPoint(v[0], v[1]), CKivPoint(v[2], v[3]))));
        } else {
            ReadNumbers(numbers, v, 5);
            atoms.AddTail(static_cast<CKivAtom*>(new CKivArc(
                CKivCircle(CKivPoint(v[0], v[1]), v[2]), CKivAngle(v[3], 1), CKivAngle(v[4], 1))));
        }
        ++items;
    }
    return true;
}

bool ReadNumber(int number, CKivVoidList& atoms) {
    const std::string folder = Folder();
    // Built by appending: "R" + std::to_string(...) trips a false -Wrestrict in g++ 12.
    std::string name(1, 'R');
    name += std::to_string(number);
    name += ".xdf";
    if (Read(folder + "/" + name, atoms)) return true;
    // The same name in other letter cases, as the files may have been copied.
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string found = it->path().filename().string();
        if (EqualNoCase(found, name)) return Read(it->path().string(), atoms);
    }
    return false;
}

}  // namespace remark_shape

void CRemarkShapeList::Build() { Build(remark_shape::Folder()); }

void CRemarkShapeList::Build(const std::string& folder) {
    numbers_ = remark_shape::List(folder);
    position_ = 0;
}

void CRemarkShapeList::Release() {
    numbers_.clear();
    position_ = 0;
}

int CRemarkShapeList::Current() const {
    return numbers_.empty() ? 0 : numbers_[static_cast<std::size_t>(position_)];
}

void CRemarkShapeList::Next() {
    if (position_ < GetCount() - 1) ++position_;
}

void CRemarkShapeList::Back() {
    if (position_ > 0) --position_;
}

void CRemarkShapeList::Select(int number) {
    const auto it = std::find(numbers_.begin(), numbers_.end(), number);
    position_ = it == numbers_.end() ? 0 : static_cast<int>(it - numbers_.begin());
}
