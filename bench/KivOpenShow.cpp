// Opens a drawing file and shows it as a window of 1920x1080 pixels fitted to the whole drawing,
// in one process, and prints what it took: the read, the first picture, later full repaints and
// the peak memory. One run is one measurement, so that it can be set beside another program's
// run on the same geometry (bench/compare_open_show.sh):
//
//     tavKiv_openshow FILE.xdf [PICTURE.png]
//
// The picture is written when a second argument names it, to look at what was drawn; its name
// ends in the suffix of an image format (.png, .bmp, ...). The repaint figure is the mean of
// KIV_REPAINTS full repaints (1 to 1000; 5 unless set), so that a profile can be made of repaints
// alone.

#include <sys/resource.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>

#include "app/engine/document/CKivDoc.h"
#include "app/engine/view/CKivRenderer.h"
#include "app/engine/view/CKivViewState.h"
#include "app/shell/QtImageCanvas.h"
#include "bench/KivBenchDrawings.h"
#include "model/settings/CKivInst.h"
#include "model/settings/CKivLayer.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds of processor time the process spent in its own code and in the system's for it (the
// system's is mostly giving it fresh memory, which it clears first).
std::pair<double, double> ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6;
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

constexpr int kMaxRepaints = 1000;

// The number of repaints KIV_REPAINTS asks for: digits alone, from 1 to kMaxRepaints; 5 when it
// is not set. Any other value refuses the run rather than quietly counting something else.
std::optional<int> Repaints() {
    const char* text = std::getenv("KIV_REPAINTS");
    if (text == nullptr) return 5;
    const char* end = text + std::strlen(text);
    int n = 0;
    const auto [stop, error] = std::from_chars(text, end, n);
    if (error != std::errc() || stop != end || n < 1 || n > kMaxRepaints) return std::nullopt;
    return n;
}

// Whether the drawing to open is a file this process can read, asked before anything is
// measured: a name it cannot open (an option of another benchmark program, a slip) ends the run
// with a word rather than an exception.
bool Readable(const char* path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && std::ifstream(path).good();
}

// Whether the picture's name ends in the suffix of a format the toolkit writes.
bool WritablePicture(const char* path) {
    const QByteArray suffix = QFileInfo(QString::fromLocal8Bit(path)).suffix().toLower().toLatin1();
    return !suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::optional<int> repaintCount = Repaints();
    if (argc < 2 || argc > 3 || !Readable(argv[1]) || (argc == 3 && !WritablePicture(argv[2])) ||
        !repaintCount) {
        std::fprintf(stderr,
                     "usage: %s FILE.xdf [PICTURE.png]    (FILE readable; KIV_REPAINTS 1 to %d)\n",
                     argv[0], kMaxRepaints);
        return 2;
    }
    const double baseMegabytes = PeakMegabytes();
    const int repaints = *repaintCount;

    const std::unique_ptr<CKivInst> made = KivBenchInst("kivOpenShow");
    CKivInst& inst = *made;

    const auto [userBefore, systemBefore] = ProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    auto document = std::make_unique<CKivDoc>(inst);
    if (!document->LoadXdf4(&inst, argv[1])) {
        std::fprintf(stderr, "%s: not read completely\n", argv[1]);
        return 1;
    }
    const double read = SecondsSince(start);
    const auto [userAfter, systemAfter] = ProcessorSeconds();
    const double megabytes = static_cast<double>(std::filesystem::file_size(argv[1])) / 1e6;

    const auto showStart = std::chrono::steady_clock::now();
    CKivViewState view(inst);
    view.SetDocument(document.get());
    view.OnDocumentUpdate();
    view.SetClientSize(kWidth, kHeight);
    view.FitAll();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    double repaint = 0;
    {
        QtImageCanvas canvas(image);
        CKivRenderer renderer(view, inst);
        renderer.AttachCanvas(&canvas);
        const auto firstStart = std::chrono::steady_clock::now();
        renderer.Repaint();
        const double first = SecondsSince(firstStart);
        const double show = SecondsSince(showStart);
        const double total = SecondsSince(start);
        const auto repaintStart = std::chrono::steady_clock::now();
        for (int i = 0; i < repaints; ++i) renderer.Repaint();
        repaint = SecondsSince(repaintStart) / repaints;
        // One element of the first layer taken off display and put back (to the end of its list),
        // as an edit does, and the whole picture drawn again: the order of the first picture
        // follows the edit.
        double afterEdit = 0;
        if (const CKivLayer* layer = document->Layer.GetAt(0);
            layer != nullptr && layer->GetObjectList()->GetCount() > 0) {
            CKivObject* edited = layer->GetObjectList()->GetHead();
            CKivList<CKivObject*> changed;
            document->DisplayRemove(edited, changed);
            document->DisplayAppend(edited, changed);
            const auto editStart = std::chrono::steady_clock::now();
            renderer.Repaint();
            afterEdit = SecondsSince(editStart);
        }
        const int elements = document->DisplayCount();
        const double peak = PeakMegabytes();
        std::printf("elements %d\nread %.3f s (%.0f MB/s; processor: own %.3f s, %.0f MB/s, system "
                    "%.3f s)\nshow %.3f s (the first picture %.1f ms)\nopen+show %.3f s\n"
                    "repaint %.1f ms (after an edit %.1f ms)\n"
                    "peak %.0f MB (%.0f bytes per element above the empty program)\n",
                    elements, read, megabytes / read, userAfter - userBefore,
                    megabytes / (userAfter - userBefore), systemAfter - systemBefore, show,
                    first * 1e3, total, repaint * 1e3, afterEdit * 1e3, peak,
                    elements > 0 ? (peak - baseMegabytes) * 1048576.0 / elements : 0.0);
    }
    if (argc > 2 && !image.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 1;
    }
    // The figures are taken: the drawing is left to the system, as a closing program would.
    static_cast<void>(document.release());
    return 0;
}
