#include "app/engine/view/KivDisplayIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/engine/view/KivPaintBound.h"
#include "base/CKivList.h"
#include "model/elements/CKivObject.h"
#include "model/settings/CKivConfig.h"
#include "model/settings/CKivLayer.h"

static_assert(alignof(CKivObject) >= KivDisplayIndex::Marked::kMarks,
              "a mark lives in the low bits of an element's address");

namespace {

// Below this many elements a list is read whole: a grid would not pay for itself.
constexpr std::size_t kMinGrid = 256;
// An element meeting more cells than this goes to the list every query reads.
constexpr long kMaxSpan = 16;
constexpr int kMaxCellsPerAxis = 4096;
constexpr double kMaxCells = 1 << 20;
// The grid covers where all but this fraction of the element centres lie on each side, so that
// a few far-off elements do not stretch it over empty space; they land in the border cells.
constexpr double kOutlierFraction = 0.01;

bool Meets(double x1, double y1, double x2, double y2, const CKivRect& box) {
    return x1 <= box.p2.x && box.p1.x <= x2 && y1 <= box.p2.y && box.p1.y <= y2;
}

bool Finite(const CKivRect& r) {
    return std::isfinite(r.p1.x) && std::isfinite(r.p1.y) && std::isfinite(r.p2.x) &&
           std::isfinite(r.p2.y);
}

constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;
// A remembered order follows at most this many elements taken off display at once; each is
// looked for in it. Taken off at the head of the list, where the search is longest, 32 of
// 100,000 elements cost a repaint of the whole 9.1 ms against 10.2 ms walking the list (of
// 1,000,000: 95 against 100 ms); past about 40 the walk costs less (BM_RepaintAfterRemovals).
constexpr std::size_t kOrderRemovals = 32;
constexpr double kNoBound = std::numeric_limits<double>::quiet_NaN();

std::size_t Hash(const CKivObject* object) {
    std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object) >> 3);
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

// The value below which `fraction` of the values lie.
double Quantile(std::vector<double>& values, double fraction) {
    const auto k = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

}  // namespace

KivDisplayIndex::KivDisplayIndex() = default;
KivDisplayIndex::~KivDisplayIndex() = default;

void KivDisplayIndex::Invalidate() { layers_.clear(); }

void KivDisplayIndex::Invalidate(int number) {
    if (number >= 0 && number < static_cast<int>(layers_.size()))
        layers_[static_cast<std::size_t>(number)] = Layer();
}

void KivDisplayIndex::Update(const CKivConfig& drawing, const CKivObject& object) {
    const int number = object.GetLayer();
    if (number < 0 || number >= static_cast<int>(layers_.size())) return;
    Layer& index = layers_[static_cast<std::size_t>(number)];
    const CKivLayer* layer = drawing.Layer.GetAt(number);
    if (index.layer == nullptr) return;  // not built: the next query reads the list
    if (layer == nullptr || !Current(index, layer) || !CatchUp(index, layer)) {
        index.layer = nullptr;
        return;
    }
    const std::uint32_t entry = Find(index, &object);
    if (entry == kNoEntry) return;
    const Entry before = index.entries[entry];
    SetBound(index, entry);
    const Entry& after = index.entries[entry];
    if (before.x1 == after.x1 && before.y1 == after.y1 && before.x2 == after.x2 &&
        before.y2 == after.y2)
        return;
    // Its places in the cells it left stay behind; the bound a query tests passes them over.
    Place(index, entry);
    Tidy(index);
}

bool KivDisplayIndex::Current(const Layer& index, const CKivLayer* layer) {
    return index.layer == layer && index.journal == layer->GetJournalGeneration();
}

std::size_t KivDisplayIndex::Slot(const Layer& index, const CKivObject* object) {
    const std::size_t mask = index.places.size() - 1;
    for (std::size_t s = Hash(object) & mask;; s = (s + 1) & mask) {
        const std::uint32_t e = index.places[s];
        if (e == 0 || index.entries[e - 1].object == object) return s;
    }
}

std::uint32_t KivDisplayIndex::Find(const Layer& index, const CKivObject* object) {
    if (index.places.empty()) return kNoEntry;
    const std::uint32_t e = index.places[Slot(index, object)];
    return e == 0 ? kNoEntry : e - 1;
}

void KivDisplayIndex::Forget(Layer& index, std::uint32_t entry) {
    // Out of the table by moving back whatever of the run after it would no longer be found.
    const std::size_t mask = index.places.size() - 1;
    std::size_t hole = Slot(index, index.entries[entry].object);
    for (std::size_t s = (hole + 1) & mask; index.places[s] != 0; s = (s + 1) & mask) {
        const std::size_t home = Hash(index.entries[index.places[s] - 1].object) & mask;
        const bool between = hole <= s ? (hole < home && home <= s) : (hole < home || home <= s);
        if (!between) {
            index.places[hole] = index.places[s];
            hole = s;
        }
    }
    index.places[hole] = 0;
    // A bound of no number meets no box: its places in the cells are passed over.
    index.entries[entry] = {kNoBound, kNoBound, kNoBound, kNoBound, nullptr};
    --index.live;
    ++index.waste;
}

void KivDisplayIndex::Rehash(Layer& index) {
    std::size_t size = 16;
    while (size * 7 < (index.live + 1) * 10) size *= 2;
    index.places.assign(size, 0);
    for (std::size_t e = 0; e < index.entries.size(); ++e) {
        if (index.entries[e].object == nullptr) continue;
        index.places[Slot(index, index.entries[e].object)] = static_cast<std::uint32_t>(e + 1);
    }
}

void KivDisplayIndex::Append(Layer& index, const CKivObject* object) {
    if ((index.live + 1) * 10 > index.places.size() * 7) {
        ++index.live;  // Rehash sizes for the one coming
        Rehash(index);
        --index.live;
    }
    index.entries.push_back({kNoBound, kNoBound, kNoBound, kNoBound, object});
    index.stamp.push_back(0);
    index.places[Slot(index, object)] = static_cast<std::uint32_t>(index.entries.size());
    ++index.live;
}

void KivDisplayIndex::SetBound(Layer& index, std::uint32_t entry) {
    Entry& e = index.entries[entry];
    CKivRect b;
    if (!KivPaintBound(*e.object, b)) b = e.object->GetBound();
    e.x1 = std::min(b.p1.x, b.p2.x);
    e.y1 = std::min(b.p1.y, b.p2.y);
    e.x2 = std::max(b.p1.x, b.p2.x);
    e.y2 = std::max(b.p1.y, b.p2.y);
}

void KivDisplayIndex::Place(Layer& index, std::uint32_t entry) {
    ++index.waste;
    if (index.nx == 0) return;  // the entries are read whole
    const Entry& e = index.entries[entry];
    if (!std::isfinite(e.x1) || !std::isfinite(e.y1) || !std::isfinite(e.x2) ||
        !std::isfinite(e.y2)) {
        index.large.push_back(entry);
        return;
    }
    const int cx0 = CellX(index, e.x1), cx1 = CellX(index, e.x2);
    const int cy0 = CellY(index, e.y1), cy1 = CellY(index, e.y2);
    if (static_cast<long>(cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxSpan) {
        index.large.push_back(entry);
        return;
    }
    if (index.cellLinks.empty())
        index.cellLinks.assign(static_cast<std::size_t>(index.nx) * index.ny, -1);
    for (int cy = cy0; cy <= cy1; ++cy) {
        for (int cx = cx0; cx <= cx1; ++cx) {
            std::int32_t& first = index.cellLinks[static_cast<std::size_t>(cy) * index.nx + cx];
            index.links.push_back({entry, first});
            first = static_cast<std::int32_t>(index.links.size() - 1);
        }
    }
}

bool KivDisplayIndex::CatchUp(Layer& index, const CKivLayer* layer) {
    const std::vector<CKivLayer::DisplayChange>& journal = layer->GetJournal();
    if (index.journal != layer->GetJournalGeneration() || index.journalRead > journal.size())
        return false;
    if (index.journalRead == journal.size()) return true;
    // The changes name elements by address, and one taken off may be gone since: an element is
    // read only once the whole run is taken in, when it is known to be on display.
    const std::size_t first = index.entries.size();
    for (std::size_t i = index.journalRead; i < journal.size(); ++i) {
        const CKivLayer::DisplayChange& change = journal[i];
        const std::uint32_t entry = Find(index, change.object);
        if (entry != kNoEntry) Forget(index, entry);
        if (change.added) Append(index, change.object);
    }
    index.journalRead = journal.size();
    for (std::size_t e = first; e < index.entries.size(); ++e) {
        if (index.entries[e].object == nullptr) continue;
        SetBound(index, static_cast<std::uint32_t>(e));
        Place(index, static_cast<std::uint32_t>(e));
    }
    Tidy(index);
    return true;
}

void KivDisplayIndex::Tidy(Layer& index) {
    // A list grown to twice what it was when the cells were last laid out (or found not worth
    // laying out) gets them afresh.
    const bool gridWanted = index.nx == 0 && index.live >= 2 * std::max(index.gridLive, kMinGrid);
    if (!gridWanted && index.waste <= std::max(index.gridLive, kMinGrid)) return;
    // Each of these rebuilds follows at least as many changes as there are elements.
    std::size_t kept = 0;
    for (const Entry& e : index.entries)
        if (e.object != nullptr) index.entries[kept++] = e;
    index.entries.resize(kept);
    Rehash(index);
    BuildGrid(index);
}

bool KivDisplayIndex::TakesInAll(const CKivConfig& drawing, const CKivRect& rect) {
    const CKivRect box(CKivPoint(std::min(rect.p1.x, rect.p2.x), std::min(rect.p1.y, rect.p2.y)),
                       CKivPoint(std::max(rect.p1.x, rect.p2.x), std::max(rect.p1.y, rect.p2.y)));
    if (!Finite(box)) return false;
    const CKivRect all = drawing.DisplayObjectRect();
    // The union leaves out bounds of no size at the origin: the origin must be in the box too.
    return Finite(all) && box.p1.x <= all.p1.x && box.p1.y <= all.p1.y && all.p2.x <= box.p2.x &&
           all.p2.y <= box.p2.y && box.IsInside(CKivPoint(0.0, 0.0));
}

std::vector<KivDisplayIndex::Marked>* KivDisplayIndex::Remembered(
    const CKivConfig& drawing, int number) {
    const CKivLayer* layer = drawing.Layer.GetAt(number);
    if (layer == nullptr || number >= static_cast<int>(layers_.size())) return nullptr;
    Layer::Order& order = layers_[static_cast<std::size_t>(number)].order;
    if (order.layer != layer) return nullptr;
    if (!CatchUpOrder(order, layer)) {
        order = {};
        return nullptr;
    }
    return &order.marked;
}

bool KivDisplayIndex::CatchUpOrder(Layer::Order& order, const CKivLayer* layer) {
    const std::vector<CKivLayer::DisplayChange>& journal = layer->GetJournal();
    if (order.journal != layer->GetJournalGeneration() || order.journalRead > journal.size())
        return false;
    // Each element taken off is looked for from the end, where the latest additions are: a few
    // cost less than walking the list, many more. Past that the caller drops the order.
    std::size_t removals = 0;
    std::vector<Marked>& marked = order.marked;
    for (std::size_t i = order.journalRead; i < journal.size(); ++i) {
        const CKivLayer::DisplayChange& change = journal[i];
        if (change.added) {
            marked.emplace_back(change.object, Marked::kUnmarked);
            continue;
        }
        if (++removals > kOrderRemovals) return false;
        std::size_t at = marked.size();
        while (at > 0 && marked[at - 1].Object() != change.object) --at;
        if (at == 0) return false;  // not in the order: it does not follow the list
        marked[at - 1] = Marked(nullptr, 0);
    }
    if (removals > 0) {
        marked.erase(std::remove_if(marked.begin(), marked.end(),
                                    [](const Marked& m) { return m.Object() == nullptr; }),
                     marked.end());
    }
    order.journalRead = journal.size();
    return true;
}

void KivDisplayIndex::Remember(const CKivConfig& drawing, int number,
                               std::vector<Marked>& order) {
    const CKivLayer* layer = drawing.Layer.GetAt(number);
    if (layer == nullptr) return;
    if (static_cast<int>(layers_.size()) <= number)
        layers_.resize(static_cast<std::size_t>(number) + 1);
    Layer::Order& kept = layers_[static_cast<std::size_t>(number)].order;
    kept.marked.swap(order);
    kept.layer = layer;
    kept.journal = layer->GetJournalGeneration();
    kept.journalRead = layer->GetJournal().size();
}

int KivDisplayIndex::CellX(const Layer& index, double x) {
    const double c = std::floor((x - index.x0) / index.cellW);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(index.nx - 1)));
}

int KivDisplayIndex::CellY(const Layer& index, double y) {
    const double c = std::floor((y - index.y0) / index.cellH);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(index.ny - 1)));
}

void KivDisplayIndex::Build(Layer& index, const CKivLayer* layer) {
    ++builds_;
    const CKivList<CKivObject*>* list = layer->GetObjectList();
    Layer::Order order = std::move(index.order);
    index = Layer();
    index.order = std::move(order);
    index.layer = layer;
    index.journal = layer->GetJournalGeneration();
    index.journalRead = layer->GetJournal().size();
    // Room for the elements an editing session adds: a long list copied whole at the first
    // addition would cost that edit as much as reading the list.
    const auto count = static_cast<std::size_t>(list->GetCount());
    index.entries.reserve(count + count / 8 + 64);
    for (CKivNode* position = list->GetHeadPosition(); position;) {
        index.entries.push_back({0.0, 0.0, 0.0, 0.0, list->GetNext(position)});
        SetBound(index, static_cast<std::uint32_t>(index.entries.size() - 1));
    }
    index.live = index.entries.size();
    Rehash(index);
    BuildGrid(index);
}

void KivDisplayIndex::BuildGrid(Layer& index) {
    index.nx = index.ny = 0;
    index.cellStart.clear();
    index.cellItems.clear();
    index.cellLinks.clear();
    index.links.clear();
    index.large.clear();
    index.waste = 0;
    index.gridLive = index.live;
    index.stamp.reserve(index.entries.capacity());
    index.stamp.assign(index.entries.size(), 0);
    index.query = 0;
    if (index.live < kMinGrid) return;
    std::vector<double> xs, ys;
    xs.reserve(index.entries.size());
    ys.reserve(index.entries.size());
    for (const Entry& e : index.entries) {
        const double cx = (e.x1 + e.x2) / 2.0, cy = (e.y1 + e.y2) / 2.0;
        if (std::isfinite(cx) && std::isfinite(cy)) {
            xs.push_back(cx);
            ys.push_back(cy);
        }
    }
    if (xs.size() < kMinGrid) return;
    const double x0 = Quantile(xs, kOutlierFraction), x1 = Quantile(xs, 1.0 - kOutlierFraction);
    const double y0 = Quantile(ys, kOutlierFraction), y1 = Quantile(ys, 1.0 - kOutlierFraction);
    // A cluster of no width on an axis (all elements on one line) gets one cell across it.
    const double w = x1 - x0, h = y1 - y0;
    const double cells = std::min(kMaxCells, static_cast<double>(index.live) / 2.0);
    int nx = 1, ny = 1;
    if (w > 0.0 && h > 0.0) {
        nx = static_cast<int>(std::lround(std::sqrt(cells * w / h)));
        nx = std::clamp(nx, 1, kMaxCellsPerAxis);
        ny = std::clamp(static_cast<int>(std::lround(cells / nx)), 1, kMaxCellsPerAxis);
    } else if (w > 0.0) {
        nx = std::clamp(static_cast<int>(cells), 1, kMaxCellsPerAxis);
    } else if (h > 0.0) {
        ny = std::clamp(static_cast<int>(cells), 1, kMaxCellsPerAxis);
    } else {
        return;
    }
    // Cells narrower than most elements would list each in many of them, or put it in the list
    // every query reads: a cell is at least as wide and high as half the elements are across.
    xs.clear();
    for (const Entry& e : index.entries) {
        const double across = std::max(e.x2 - e.x1, e.y2 - e.y1);
        if (e.object != nullptr && std::isfinite(across)) xs.push_back(across);
    }
    const double typical = xs.empty() ? 0.0 : Quantile(xs, 0.5);
    if (typical > 0.0) {
        if (w / nx < typical) nx = std::max(1, static_cast<int>(w / typical));
        if (h / ny < typical) ny = std::max(1, static_cast<int>(h / typical));
    }
    index.nx = nx;
    index.ny = ny;
    index.x0 = x0;
    index.y0 = y0;
    index.cellW = w > 0.0 ? w / nx : 1.0;
    index.cellH = h > 0.0 ? h / ny : 1.0;

    // Two passes: count the entries of each cell, then place them.
    const std::size_t cellCount = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    std::vector<std::uint32_t> counts(cellCount + 1, 0);
    std::vector<std::uint8_t> inGrid(index.entries.size(), 0);
    for (std::size_t i = 0; i < index.entries.size(); ++i) {
        const Entry& e = index.entries[i];
        if (e.object == nullptr) continue;
        if (!std::isfinite(e.x1) || !std::isfinite(e.y1) || !std::isfinite(e.x2) ||
            !std::isfinite(e.y2)) {
            index.large.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        const int cx0 = CellX(index, e.x1), cx1 = CellX(index, e.x2);
        const int cy0 = CellY(index, e.y1), cy1 = CellY(index, e.y2);
        if (static_cast<long>(cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMaxSpan) {
            index.large.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        inGrid[i] = 1;
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx)
                ++counts[static_cast<std::size_t>(cy) * nx + cx + 1];
    }
    for (std::size_t c = 1; c <= cellCount; ++c) counts[c] += counts[c - 1];
    index.cellStart = counts;
    index.cellItems.resize(counts[cellCount]);
    for (std::size_t i = 0; i < index.entries.size(); ++i) {
        if (!inGrid[i]) continue;
        const Entry& e = index.entries[i];
        const int cx0 = CellX(index, e.x1), cx1 = CellX(index, e.x2);
        const int cy0 = CellY(index, e.y1), cy1 = CellY(index, e.y2);
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx)
                index.cellItems[counts[static_cast<std::size_t>(cy) * nx + cx]++] =
                    static_cast<std::uint32_t>(i);
    }
}

void KivDisplayIndex::Query(const CKivConfig& drawing, int number, const CKivRect& box,
                            std::vector<const CKivObject*>& out) {
    const CKivLayer* layer = drawing.Layer.GetAt(number);
    if (layer == nullptr) return;
    const CKivRect b(CKivPoint(std::min(box.p1.x, box.p2.x), std::min(box.p1.y, box.p2.y)),
                     CKivPoint(std::max(box.p1.x, box.p2.x), std::max(box.p1.y, box.p2.y)));
    if (static_cast<int>(layers_.size()) <= number)
        layers_.resize(static_cast<std::size_t>(number) + 1);
    Layer& index = layers_[static_cast<std::size_t>(number)];
    if (TakesInAll(drawing, b)) {
        if (const std::vector<Marked>* order = Remembered(drawing, number)) {
            out.reserve(out.size() + order->size());
            for (const Marked& each : *order) out.push_back(each.Object());
            return;
        }
        const CKivList<CKivObject*>* list = layer->GetObjectList();
        out.reserve(out.size() + static_cast<std::size_t>(list->GetCount()));
        for (CKivNode* position = list->GetHeadPosition(); position;)
            out.push_back(list->GetNext(position));
        return;
    }
    if (!Current(index, layer) || !CatchUp(index, layer)) Build(index, layer);

    const int cx0 = index.nx > 0 && Finite(b) ? CellX(index, b.p1.x) : 0;
    const int cx1 = index.nx > 0 && Finite(b) ? CellX(index, b.p2.x) : 0;
    const int cy0 = index.nx > 0 && Finite(b) ? CellY(index, b.p1.y) : 0;
    const int cy1 = index.nx > 0 && Finite(b) ? CellY(index, b.p2.y) : 0;
    const long span = static_cast<long>(cx1 - cx0 + 1) * (cy1 - cy0 + 1);
    // Without a grid, or when the box takes in a good part of it, reading the entries in order
    // is cheaper than gathering and sorting.
    if (index.nx == 0 || !Finite(b) || span * 4 >= static_cast<long>(index.nx) * index.ny) {
        for (const Entry& e : index.entries)
            if (Meets(e.x1, e.y1, e.x2, e.y2, b)) out.push_back(e.object);
        return;
    }
    if (++index.query == 0) {  // the stamps wrapped: start them afresh
        std::fill(index.stamp.begin(), index.stamp.end(), 0);
        index.query = 1;
    }
    found_.clear();
    // An entry placed again after it moved is met in more than one place: each is taken once.
    const auto take = [&](std::uint32_t i) {
        if (index.stamp[i] == index.query) return;
        index.stamp[i] = index.query;
        const Entry& e = index.entries[i];
        if (Meets(e.x1, e.y1, e.x2, e.y2, b)) found_.push_back(i);
    };
    const bool linked = !index.cellLinks.empty();
    for (int cy = cy0; cy <= cy1; ++cy) {
        for (int cx = cx0; cx <= cx1; ++cx) {
            const std::size_t cell = static_cast<std::size_t>(cy) * index.nx + cx;
            for (std::uint32_t k = index.cellStart[cell]; k < index.cellStart[cell + 1]; ++k)
                take(index.cellItems[k]);
            if (!linked) continue;
            for (std::int32_t k = index.cellLinks[cell]; k >= 0;) {
                const Link& link = index.links[static_cast<std::size_t>(k)];
                take(link.entry);
                k = link.next;
            }
        }
    }
    for (std::uint32_t i : index.large) take(i);
    std::sort(found_.begin(), found_.end());
    for (std::uint32_t i : found_) out.push_back(index.entries[i].object);
}
