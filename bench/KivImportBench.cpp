// What reading a DXF file into a drawing costs per element, as the program runs it: the DXF
// command of the program folder started in a drawing window of 1920 x 1080 pixels, a click in
// the window, the file dialog answered with the file, the plug-in writing every entity through
// the plug-in interface, and the window painted afterwards. Each iteration reads the file into a
// new drawing; making and closing the drawing and its window are not timed.
//
//     tavKiv_import_bench [FILE.dxf] [benchmark flags]
//
// Without a file, a random drawing of 100,000 lines, circles and arcs is written first
// (bench/random_drawing.py). Run a Release build for figures.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QSize>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/engine/CKivAppCore.h"
#include "app/engine/document/CKivDoc.h"
#include "app/engine/command/KivEngineHost.h"
#include "app/engine/tests/KivTestHosts.h"
#include "app/shell/CKivChild.h"
#include "app/shell/CKivView.h"
#include "bench/KivBenchDrawings.h"
#include "model/settings/CKivInst.h"
#include "platform/Cp932.h"

namespace {

constexpr std::uint32_t kDxfCommand = 49403;  // E_DxfRead in the program's definition file
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kGenerated = 100000;

std::string g_file;  // UTF-8
std::string g_message;  // CP932: the last message box's text

// The file dialog answers with the benchmark's file; the message box with OK.
class ImportHost final : public KivSilentEngineHost {
public:
    std::optional<std::string> AskFileName(const KivFileDialog&) override { return g_file; }
    int ShowMessage(const CKivStream& text) override {
        g_message = text.Str();
        return 1;
    }
};

// The application over the build's program folder and a profile of the benchmark's own.
struct Program {
    Program() {
        appHost.engineHost = &engineHost;
        core = std::make_unique<CKivAppCore>(appHost,
                                             CKivStream(std::string_view(KIV_PROGRAM_FOLDER)));
        if (!core->InitInstance()) {
            std::fprintf(stderr, "the program folder %s did not start\n", KIV_PROGRAM_FOLDER);
            std::exit(1);
        }
        core->GetInst()->Tool.BackupFlag = 0;
        area.resize(kWidth + 200, kHeight + 200);
        area.show();
    }
    ~Program() { core->ExitInstance(0); }

    ImportHost engineHost;
    QuietAppHost appHost;
    std::unique_ptr<CKivAppCore> core;
    QMdiArea area;
};
// Made by main, after the application object, and gone before it.
std::unique_ptr<Program> g_program;

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void Click(QWidget* viewport, const QPoint& at) {
    const QPointF global = viewport->mapToGlobal(QPointF(at));
    QMouseEvent move(QEvent::MouseMove, QPointF(at), global, Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QApplication::sendEvent(viewport, &press);
    QApplication::sendEvent(viewport, &release);
}

void BM_DxfImport(benchmark::State& state) {
    Program& program = *g_program;
    int elements = 0;
    // Processor time of the command, and of the paint after it: steadier than the clock on a
    // machine that runs other work.
    double readSeconds = 0, showSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<CKivDoc>(*program.core->GetInst());
        document->OnNewDocument();
        CKivChild* child = KivOpenDrawingWindow(*document, &program.area);
        auto* view = child != nullptr ? dynamic_cast<CKivView*>(child->widget()) : nullptr;
        if (view == nullptr) {
            state.SkipWithError("no drawing window");
            break;
        }
        child->resize(child->size() + QSize(kWidth, kHeight) - view->viewport()->size());
        QApplication::processEvents();
        if (!view->OnCommand(kDxfCommand)) {
            state.SkipWithError("the DXF command did not start");
            break;
        }
        state.ResumeTiming();

        const double start = CpuSeconds();
        Click(view->viewport(), QPoint(kWidth / 2, kHeight / 2));
        const double read = CpuSeconds();
        QApplication::processEvents();  // the window shows what was read
        const double shown = CpuSeconds();

        state.PauseTiming();
        readSeconds += read - start;
        showSeconds += shown - read;
        elements = document->DisplayCount();
        KivCloseDrawingWindows(*document);
        document.reset();
        state.ResumeTiming();
    }
    state.counters["elements"] = elements;
    state.counters["read_ms"] = readSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["show_ms"] = showSeconds * 1e3 / static_cast<double>(state.iterations());
    // The size of the report the user is shown, which must stay a screen high.
    state.counters["message_bytes"] = static_cast<double>(g_message.size());
    state.counters["message_lines"] =
        static_cast<double>(std::count(g_message.begin(), g_message.end(), '\n') + 1);
    // Processor time per element, like the CPU column.
    state.counters["per_element"] = benchmark::Counter(
        elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// KIV_IMPORT_ITERATIONS sets how many (3 unless set): one, for the peak memory of a large file.
BENCHMARK(BM_DxfImport)->Unit(benchmark::kMillisecond)->Iterations([] {
    const char* set = std::getenv("KIV_IMPORT_ITERATIONS");
    return set != nullptr && std::atoi(set) > 0 ? std::atoi(set) : 3;
}());

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::filesystem::path& folder = KivBenchFolder("kivImportBench");
    if (argc > 1) {
        g_file = argv[1];
    } else {
        g_file = (folder / "random.dxf").string();
        const std::string command = "python3 '" KIV_SOURCE_FOLDER "/bench/random_drawing.py' " +
                                    std::to_string(kGenerated) + " '" +
                                    (folder / "random").string() + "'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "could not write %s\n", g_file.c_str());
            return 1;
        }
    }
    if (!std::filesystem::is_regular_file(g_file)) {
        std::fprintf(stderr, "%s: no such file\n", g_file.c_str());
        return 1;
    }
    g_program = std::make_unique<Program>();
    benchmark::RunSpecifiedBenchmarks();
    g_program.reset();
    // What the user was told after the last import.
    std::fprintf(stderr, "message: %s\n", kiv::platform::Cp932ToUtf8(g_message).c_str());
    benchmark::Shutdown();
    return 0;
}
