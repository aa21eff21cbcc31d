// The device selection dialog over a catalogue of 20,000 types under 4,000
// makers, half of them under one maker, generated before the clock starts:
// the start-up to the main window shown (with the category filter set and the
// last device under the largest maker), the first showing of the dialog (the
// catalogue read, and the largest maker's types filtered), a later showing
// (the catalogue kept), the hidden type total, the category filter over the
// maker of 10,000 types whose device files differ in case from the
// catalogue's names, first with nothing kept (Select.ini edited just before)
// and then at a later showing, a maker click, a choice from the history box
// (its maker and type set into the two read-only edits, whose change handlers
// select them) and the OK. The dialog's work runs through the real window on
// Qt's offscreen platform; each figure is the best of a few rounds. The same
// figures for a catalogue a quarter of the size show how each grows with the
// catalogue, and the plain reads of the largest maker's device files, one
// after another, are what the first filter would cost without its helpers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "buffer/ui/progress_window.h"
#include "catalogue/ui/select_ic_dialog.h"
#include "platform/quiet_ports.h"
#include "platform/usb_transport.h"
#include "shell/start_up.h"
#include "shell/ui/composition_root.h"
#include "shell/ui/main_form.h"

namespace {

namespace fs = std::filesystem;
using burnmark::DeviceSelection;
using burnmark::TSelectICDialog;

// A catalogue's size: its makers, its types, and the types of the largest
// maker, "BIGCO".
struct Scale {
    int makers, types, bigTypes;
};
constexpr Scale kFull{4000, 20000, 10000};
constexpr Scale kQuarter{1000, 5000, 2500};
constexpr int kRounds = 5;
// Above this a figure is taken once: the rounds would only repeat a freeze.
constexpr double kOneRoundMs = 3000;

// The categories the device files of the largest maker cycle through; the
// filter asks for "MPU" (filter 2).
const char* const kCategories[] = {"MPU", "EPROM", "EEPROM", "PLD", "Memory"};
constexpr int kMpuFilter = 2;

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string DeviceFile(const std::string& name, const char* category) {
    std::string text = "[DE_48ExternValue]\r\nUserWav=MEM8.BIN\r\nBRAND=Bench\r\nName=" + name +
                       "\r\nType=" + category + "\r\n";
    // The keys of a whole 32 KB EPROM definition, so that the file is of a
    // real definition's size and the restored device loads.
    static const char* const kRest[] = {"UserEdit=MainEdit",
                                        "start_address_Hi=0x0000",
                                        "start_address_Low=0x0000",
                                        "Data_DoNotCare=0xFF",
                                        "Data_Width=0x00FF",
                                        "max_address_Hi=0x0000",
                                        "max_address_Low=0x7FFF",
                                        "ext_address_Hi=0x0000",
                                        "ext_address_Low=0x0000",
                                        "fuse_row=0",
                                        "fuse_col=0",
                                        "Intact=0",
                                        "id_address=0x0000",
                                        "id1_address=0x0001",
                                        "id2_address=0x0000",
                                        "id3_address=0x0000",
                                        "Option_Fuse_Type=0x00",
                                        "id_vcc=50",
                                        "id_vpp=50",
                                        "id_vhh=120",
                                        "read_vcc=50",
                                        "read_vpp=50",
                                        "read_vhh=0",
                                        "erase_vcc=50",
                                        "erase_vpp=50",
                                        "erase_vhh=0",
                                        "program_vcc=62",
                                        "program_vpp=127",
                                        "program_vhh=0",
                                        "protect_vcc=50",
                                        "protect_vpp=50",
                                        "protect_vhh=0",
                                        "vc2=0",
                                        "vp2=0",
                                        "vh2=0",
                                        "Gnd_pin2=0",
                                        "Gnd_pin1=14",
                                        "PIN=28",
                                        "Vcc_pin2=0",
                                        "Vcc_pin1=28",
                                        "read_mode=0x0101",
                                        "erase_mode=0x0000",
                                        "blank_mode=0x0101",
                                        "prog_mode=0x0102",
                                        "verify_mode=0x0101",
                                        "prot_mode=0x0000",
                                        "test_mode=0x0000",
                                        "id_mode=0x0001",
                                        "program_pulse=100",
                                        "erase_pulse=0",
                                        "protect_pulse=0",
                                        "unprotect_pulse=0",
                                        "Menu=0",
                                        "program_pulse_unit=uS",
                                        "erase_pulse_unit=mS",
                                        "protect_pulse_unit=uS",
                                        "unprotect_pulse_unit=mS",
                                        "program_times=25",
                                        "erase_times=0",
                                        "protect_times=0",
                                        "unprotect_times=0",
                                        "program_retry=3",
                                        "erase_retry=0",
                                        "protect_retry=0",
                                        "unprotect_retry=0",
                                        "prot_address=0x0000",
                                        "Current_Limit=80",
                                        "para1=0x0000",
                                        "para2=0x0000",
                                        "unprotect_mode=0x0000",
                                        "page_size=0",
                                        "IC_Information1=32 KB UV EPROM, 8-bit data.",
                                        "IC_Information2=None",
                                        "IC_Information3=None",
                                        "IC_Information4=None",
                                        "IC_Information5=None",
                                        "AllPinDef=S28:000FFFFFFF000",
                                        "ICSIZE=32K x 8",
                                        "Note=Generated for the benchmark."};
    for (const char* line : kRest) text += std::string(line) + "\r\n";
    return text;
}

std::string Hex4(int i) {
    char key[16];
    std::snprintf(key, sizeof key, "%04X", static_cast<unsigned>(i));
    return key;
}

// The catalogue: "BIGCO" with its types' device files in "bigco/b0001.ini"
// while the catalogue names "BIGCO\B0001.INI", and the other makers "M0002"...
// sharing the other types, each with a device file of its own. The last
// device chosen is BIGCO's first type, the history also holds one of its last
// types, and the settings ask for the MPU filter.
void GenerateCatalogue(const fs::path& dir, const Scale& scale) {
    std::string select = "[ITEM]\r\nValue=" + Hex4(scale.makers) + "\r\n";
    for (int m = 1; m <= scale.makers; ++m)
        select += Hex4(m) + "=" + (m == 1 ? std::string("BIGCO") : "M" + Hex4(m)) + "\r\n";

    std::string big = "[BIGCO]\r\nValue=" + Hex4(scale.bigTypes) + "\r\n";
    for (int t = 1; t <= scale.bigTypes; ++t) {
        const std::string type = "B" + Hex4(t);
        big += Hex4(t) + "=" + type + "\r\n" + type + "=BIGCO\\" + type + ".INI\r\n";
        std::string lower = type;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        WriteFile(dir / "INI" / "bigco" / (lower + ".ini"),
                  DeviceFile(type, kCategories[(t - 1) % 5]));
    }
    select += big;

    const int rest = scale.types - scale.bigTypes;
    const int others = scale.makers - 1;
    int written = 0;
    for (int m = 2; m <= scale.makers; ++m) {
        const std::string maker = "M" + Hex4(m);
        // The remaining types spread evenly over the other makers.
        const int count = rest * (m - 1) / others - written;
        written += count;
        select += "[" + maker + "]\r\nValue=" + Hex4(count) + "\r\n";
        for (int t = 1; t <= count; ++t) {
            const std::string type = maker + "T" + std::to_string(t);
            select += Hex4(t) + "=" + type + "\r\n" + type + "=" + maker + "\\" + type + ".INI\r\n";
            WriteFile(dir / "INI" / maker / (type + ".INI"),
                      DeviceFile(type, kCategories[(m + t) % 5]));
        }
    }
    WriteFile(dir / "Select.ini", select);
    WriteFile(dir / "FPGA" / "MEM8.BIN", std::string(0x6000, '\xFF'));
    WriteFile(dir / "SelIcHst.ini", "[HISTORY]\r\n1=BIGCO_IC_B0001\r\n2=BIGCO_IC_B" +
                                        Hex4(scale.bigTypes) +
                                        "\r\nCurrent=2\r\n"
                                        "Last=BIGCO_IC_B0001\r\n");
    WriteFile(dir / "History_1.ini", "[SelectDlg]\r\nType=" + std::to_string(kMpuFilter) +
                                         "\r\nManufacturer=BIGCO\r\nTypeNum=B0001\r\nIcFileName=" +
                                         dir.string() + "/INI\\BIGCO\\B0001.INI\r\n");
}

double Ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The best of kRounds runs of work, each after its own untimed prepare.
double Best(const std::function<void()>& prepare, const std::function<void()>& work) {
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        if (prepare) prepare();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        best = std::min(best, Ms(t0));
        if (best > kOneRoundMs) break;
    }
    return best;
}

// The program's start-up as main() runs it, up to the main window shown.
struct Program {
    burnmark::QuietMessages messages;
    burnmark::QuietSounds sounds;
    burnmark::QuietPump pump;
    burnmark::NoProgrammer usb;
    std::unique_ptr<burnmark::CompositionRoot> root;
    TSelectICDialog* dialog = nullptr;
    int pauses = 0;

    explicit Program(const std::string& appDir) {
        burnmark::ApplyEntryRules(appDir);
        root = std::make_unique<burnmark::CompositionRoot>(
            appDir, burnmark::OuterPorts{messages, sounds, pump, usb});
        dialog = &root->SelectICDialog();
        // The progress window's pause after a filled bar (the OK's sum has
        // one) is the window's rule, not the dialog's work: it is counted
        // apart.
        root->ProgressWindow().SetPauseFunction([this](int) { ++pauses; });
        root->MainForm().show();
        QApplication::processEvents();
    }
    DeviceSelection& Selection() { return root->Core().Selection(); }

    // A new showing of the dialog (not modal, so that the bench drives it).
    void ShowDialog() {
        dialog->hide();
        dialog->show();
        QApplication::processEvents();
    }
    QListWidget* MakerList() const {
        return dialog->findChild<QListWidget*>(QStringLiteral("MaunListBox"));
    }
    void ClickMaker(const std::string& maker) {
        const auto& makers = Selection().Makers();
        const auto it = std::find(makers.begin(), makers.end(), maker);
        if (it == makers.end()) std::abort();
        MakerList()->setCurrentRow(static_cast<int>(it - makers.begin()));
        QApplication::processEvents();
    }
    // The history box's entry chosen with the mouse.
    void ChooseHistory(const std::string& entry) {
        auto* box = dialog->findChild<QComboBox*>(QStringLiteral("HistCBox"));
        const int index = box->findText(QString::fromStdString(entry), Qt::MatchExactly);
        if (index < 0) std::abort();
        emit box->activated(index);
        QApplication::processEvents();
    }
};

// The plain reads of BIGCO's device files, as a category filter opens them:
// open, size, read, close.
void ReadDeviceFiles(const fs::path& dir, const Scale& scale) {
    char data[4096];
    for (int t = 1; t <= scale.bigTypes; ++t) {
        std::string name = "b" + Hex4(t) + ".ini";
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const int fd = ::open((dir / "INI" / "bigco" / name).c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || ::read(fd, data, sizeof data) <= 0) std::abort();
        ::close(fd);
    }
}

struct Figure {
    const char* name;
    double goal;  // ms; 0: no goal of its own
    double ms = 0;
};

enum FigureIndex {
    kStart,
    kFirstShowing,
    kShowing,
    kTotal,
    kFirstFilter,
    kFloor,
    kFilter,
    kClick,
    kHistory,
    kOk,
};

// How many times an OK paused after a filled progress bar.
int okPauses = 0;

// Select.ini with another modification time, as after an edit that kept its
// size: the next showing reads the catalogue afresh.
void TouchCatalogue(const fs::path& dir) {
    static long long step = 0;
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000 + ++step, 0}};
    if (::utimensat(AT_FDCWD, (dir / "Select.ini").c_str(), times, 0) != 0) std::abort();
}

// A file changed within a tick of the look at it is not kept: the catalogue
// is kept from the next showing once its files are that old.
void LetFilesSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(250)); }

std::vector<Figure> Measure(const Scale& scale) {
    const std::string big = "BIGCO's " + std::to_string(scale.bigTypes) + " types";
    std::vector<std::string> names = {
        "start-up to the main window shown",    "first showing (catalogue read, " + big + " MPU)",
        "a later showing (the catalogue kept)", "type total (all makers, no filter)",
        "first type filter: " + big + ", MPU",  "  the plain reads of BIGCO's device files",
        "type filter at a later showing",       "maker click (MPU filter)",
        "history choice: BIGCO's last type",    "OK: a BIGCO type taken, the dialog closed (*)",
    };
    std::vector<Figure> figures = {
        {nullptr, 100}, {nullptr, 0},  {nullptr, 50}, {nullptr, 50}, {nullptr, 50},
        {nullptr, 0},   {nullptr, 50}, {nullptr, 50}, {nullptr, 50}, {nullptr, 50},
    };
    static std::vector<std::string> keep;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        keep.push_back(names[i]);
        figures[i].name = keep.back().c_str();
    }
    const fs::path dir =
        fs::temp_directory_path() /
        ("burnmark-select-bench-" + std::to_string(::getpid()) + "-" + std::to_string(scale.types));
    fs::create_directories(dir);
    GenerateCatalogue(dir, scale);
    LetFilesSettle();
    const std::string appDir = dir.string() + "/";
    {
        // The files are in the page cache from the generation; one start-up
        // untimed settles the rest (fonts, pictures) as on a second start.
        { Program warm(appDir); }
        figures[kStart].ms = Best(nullptr, [&] { Program program(appDir); });
        // The first showing of a started program: the last device is BIGCO's,
        // so its types are filtered as the dialog opens.
        std::unique_ptr<Program> fresh;
        figures[kFirstShowing].ms =
            Best([&] { fresh = std::make_unique<Program>(appDir); }, [&] { fresh->ShowDialog(); });
        fresh.reset();

        Program program(appDir);
        DeviceSelection& selection = program.Selection();
        program.ShowDialog();
        figures[kShowing].ms = Best([&] { program.dialog->hide(); },
                                    [&] {
                                        program.dialog->show();
                                        QApplication::processEvents();
                                    });
        figures[kTotal].ms = Best(
            [&] {
                selection.TypeGroupClick(0);
                program.ShowDialog();
            },
            [&] { selection.CountAllTypes(); });
        // Each round after an edit of Select.ini: nothing of the catalogue is kept.
        figures[kFirstFilter].ms = Best(
            [&] {
                selection.TypeGroupClick(kMpuFilter);
                program.ClickMaker("M0002");
                TouchCatalogue(dir);
                program.ShowDialog();
            },
            [&] { program.ClickMaker("BIGCO"); });
        figures[kFloor].ms = Best(nullptr, [&] { ReadDeviceFiles(dir, scale); });
        LetFilesSettle();
        program.ShowDialog();
        figures[kFilter].ms = Best(
            [&] {
                program.ClickMaker("M0002");
                program.ShowDialog();
            },
            [&] { program.ClickMaker("BIGCO"); });
        int next = 0;
        figures[kClick].ms = Best([&] { program.ShowDialog(); },
                                  [&] { program.ClickMaker(next++ % 2 ? "M0100" : "M0200"); });
        const std::string last = "BIGCO_IC_B" + Hex4(scale.bigTypes);
        figures[kHistory].ms = Best(
            [&] {
                program.ClickMaker("M0100");
                program.ShowDialog();
            },
            [&] { program.ChooseHistory(last); });
        figures[kOk].ms = Best(
            [&] {
                program.ShowDialog();
                program.ClickMaker("BIGCO");
            },
            [&] {
                program.pauses = 0;
                program.dialog->OKBtnClick();
                QApplication::processEvents();
                // Taken: the dialog closed.
                if (program.dialog->isVisible()) std::abort();
                okPauses = program.pauses;
            });
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const std::vector<Figure> quarter = Measure(kQuarter);
    const std::vector<Figure> full = Measure(kFull);
    std::printf("%-52s %10s %10s %7s   (ms; %d types under %d makers, and a quarter of it)\n", "",
                "full", "quarter", "ratio", kFull.types, kFull.makers);
    bool met = true;
    for (std::size_t i = 0; i < full.size(); ++i) {
        const Figure& f = full[i];
        const bool ok = f.goal == 0 || f.ms < f.goal;
        met &= ok;
        std::printf("%-52s %10.2f %10.2f %7.2f", f.name, f.ms, quarter[i].ms,
                    f.ms / std::max(quarter[i].ms, 1e-3));
        if (f.goal > 0) std::printf("   goal < %3.0f ms%s", f.goal, ok ? "" : "  MISSED");
        std::printf("\n");
    }
    std::printf(
        "(*) without the %d pause(s) of 100 ms after a filled progress bar (its sum's), which\n"
        "    the progress window makes after every loop of the program\n",
        okPauses);
    if (!met) std::printf("\nsome goals missed\n");
    return met ? 0 : 1;
}
