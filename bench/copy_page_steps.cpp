// The Copy page's Load and Save steps as the operator runs them: the whole
// core (ProgramCore) in an application folder laid from the sample catalogue,
// the last device restored as at a start (the sample's default, ATMEL
// AT89C51), and the steps clicked with the load and save dialogs' own logic. The dialogs open with
// the settings a fresh user has (no [LoadDlg] or [SaveDlg] yet): the operator types the file's name
// into the load dialog, which takes the file's whole range from it, and presses Load with the rest
// as the dialog opened it ("Auto Detect", "Fill unused with" FF ticked); in
// the save dialog the operator types the name, picks the format, types the
// end of the range and presses Save.
//
//   bench_copy_page_steps load FILE [EXPECTED]  the Load step on FILE; with EXPECTED (a
//                                               binary file) the loaded bytes are checked
//   bench_copy_page_steps save FORMAT DATA OUT  the Load step on the binary file DATA, then
//                                               the Save step of all of it as FORMAT to OUT
//   bench_copy_page_steps lay DIR               lays the application folder DIR (a new
//                                               folder) and starts the program in it once
//
// The load and save cases run in the folder BENCH_APP_DIR names when it is
// set, as a program started in its folder before (lay it first, and again
// for each run: the dialogs write their answers there). Without it a case
// lays a temporary folder itself, and its time includes the laying.
//
// FORMAT: intel, s19, s28, s37, tek, bin. For each step it prints
//
//   step NAME seconds S finishes N pause_ms P
//
// S the seconds of the step, N the times it finished the progress window and
// P the milliseconds the window would have paused: the window pauses 100 ms
// at each finish (TProgressWindow::ProgressFinish); this progress port counts
// the finishes and does not pause. Then "peak_kib K", the peak resident
// memory of the process (getrusage), so that each process runs one case.
//
// BURNMARK_SAMPLE_DIR: the sample catalogue (default: the build's
// build/sample); TMPDIR: where a temporary application folder is laid.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "buffer/address_entry.h"
#include "flow/file_dialogs.h"
#include "flow/load_flow.h"
#include "flow/save_flow.h"
#include "platform/quiet_ports.h"
#include "shell/program_core.h"
#include "shell/session.h"
#include "shell/start_up.h"

using namespace burnmark;

namespace {

// The window's pause at each finish of the progress window.
constexpr int kFinishPauseMs = 100;

// The progress window without its pause: it counts the finishes.
class CountingProgress : public QuietProgress {
public:
    void ProgressFinish() override { ++finishes; }
    int finishes = 0;
};

// The sounds' pauses block the window thread too: counted, not slept.
class CountingSounds : public QuietSounds {
public:
    void Pause(int milliseconds) override { pausedMs += milliseconds; }
    long pausedMs = 0;
};

class NoProcesses : public ProcessStarter {
public:
    bool StartDetached(const std::string&) override { return false; }
};

// The operator at the load and save dialogs. A refusal (the dialog would
// stay open) ends the bench: the case is not one the dialogs allow.
class OperatorAtDialogs : public LoadDialogPort, public SaveDialogPort {
public:
    std::optional<LoadSettings> RunLoadDialog(LoadDialogLogic& logic) override {
        LoadDialogFields fields = logic.Opening();
        // Typing the name fills the range from the file (NameEditChange).
        fields.name = loadName;
        const FileRangeTexts range = FillFileRange(fields.name);
        fields.sourceStart = range.start;
        fields.sourceEnd = range.end;
        std::optional<LoadSettings> answer = logic.Accept(fields);
        if (!answer) logic.Cancel();
        refused = !answer;
        return answer;
    }
    void SetLoadPathEdit(const std::string&) override {}

    std::optional<SaveSettings> RunSaveDialog(SaveDialogLogic& logic) override {
        SaveDialogFields fields = logic.Opening();
        fields.name = saveName;
        fields.format = static_cast<int32_t>(saveFormat);
        fields.end = HexEntryText(AddressText(saveEnd));
        std::optional<SaveSettings> answer = logic.Accept(fields);
        if (!answer) logic.Cancel();
        refused = !answer;
        return answer;
    }

    std::string loadName;
    std::string saveName;
    SaveFormat saveFormat = SaveFormat::Binary;
    uint32_t saveEnd = 0;
    bool refused = false;
};

// The window's part of the start-up restore: the device's names and the ticks.
class NoSessionView : public SessionView {
public:
    void ShowSelectedType(const std::string&, const std::string&) override {}
    TickFlags Ticks() const override { return ticks_; }
    void SetTicks(const TickFlags& ticks) override { ticks_ = ticks; }
    TickFlags Offered() const override { return kFormDefaultTicks; }

private:
    TickFlags ticks_ = kFormDefaultTicks;
};

std::string SampleDir() {
    if (const char* dir = std::getenv("BURNMARK_SAMPLE_DIR"); dir && *dir) return dir;
    return BURNMARK_SAMPLE_DIR;
}

// Copies the sample catalogue into the folder dir (which exists) and starts
// the program there once: the entry rules write the default device. False
// (and said why) when the sample is not there.
bool LayInto(const std::string& dir) {
    std::error_code ec;
    std::filesystem::copy(SampleDir(), dir, std::filesystem::copy_options::recursive, ec);
    if (ec || !std::filesystem::exists(dir + "/Select.ini")) {
        std::fprintf(stderr, "no sample catalogue in %s\n", SampleDir().c_str());
        return false;
    }
    ApplyEntryRules(dir + "/");
    return true;
}

// The folder BENCH_APP_DIR names, or a temporary one laid from the sample;
// owned: the temporary folder, which the case removes at its end.
std::string AppDir(bool& owned) {
    if (const char* dir = std::getenv("BENCH_APP_DIR"); dir && *dir) {
        owned = false;
        std::string path = dir;
        if (path.back() != '/') path += '/';
        if (std::filesystem::exists(path + "Select.ini")) return path;
        std::fprintf(stderr, "no application folder at %s (lay it first)\n", dir);
        std::exit(1);
    }
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bench_copy_page_steps.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    if (!LayInto(pattern)) {
        std::error_code ec;
        std::filesystem::remove_all(pattern, ec);
        std::exit(1);
    }
    owned = true;
    return pattern + "/";
}

// The program's entry in its folder: its rules write the default device
// where none is written yet.
AppState StartedState(bool& ownsAppDir) {
    AppState state;
    state.AppDir = AppDir(ownsAppDir);
    ApplyEntryRules(state.AppDir);
    return state;
}

// The core as the window builds it over its ports, after the entry, and the
// restore of the last device as the main window runs it when first shown.
class OperatorPath {
public:
    OperatorPath()
        : state_(StartedState(ownsAppDir_)),
          core_(state_, CorePorts{usb_, messages_, sounds_, pump_, progress_, processes_},
                ReadMainSettings(Profile(state_.HistoryIniPath()))) {
        NoSessionView view;
        RestoreLastSession(state_, view, core_.RestoreWork(), messages_);
        // The sample's default device restores without a word.
        restored_ = messages_.texts.empty() && messages_.boxes.empty();
        if (!restored_) {
            std::fprintf(stderr, "the restore of the last device did not go through:\n");
            PrintMessages();
        }
        core_.Steps().SetLoadDialog(&dialogs_);
        core_.Steps().SetSaveDialog(&dialogs_);
    }
    ~OperatorPath() {
        std::error_code ec;
        if (ownsAppDir_) std::filesystem::remove_all(state_.AppDir, ec);
    }

    // The Load step on the file; false (and said why) when it did not land.
    bool LoadStep(const std::string& path) {
        if (!restored_) return false;
        dialogs_.loadName = path;
        return Step("load", [&] { core_.Steps().LoadStepClick(); }) &&
               Landed(core_.Buffer().GetLoadedEnd() != 0, "nothing was loaded");
    }
    // The Save step of bytes 0 .. length - 1 as the format.
    bool SaveStep(SaveFormat format, uint32_t length, const std::string& out) {
        dialogs_.saveName = out;
        dialogs_.saveFormat = format;
        dialogs_.saveEnd = length - 1;
        std::error_code ec;
        return Step("save", [&] { core_.Steps().SaveStepClick(); }) &&
               Landed(std::filesystem::exists(out, ec), "no file was written");
    }
    DataBuffer& Buffer() { return core_.Buffer(); }

private:
    static bool Landed(bool landed, const char* otherwise) {
        if (!landed) std::fprintf(stderr, "%s\n", otherwise);
        return landed;
    }
    template <typename Click>
    bool Step(const char* name, Click click) {
        messages_.Clear();
        const int finishesBefore = progress_.finishes;
        const long soundsBefore = sounds_.pausedMs;
        const auto t = std::chrono::steady_clock::now();
        click();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
        const int finishes = progress_.finishes - finishesBefore;
        const long pauseMs = finishes * kFinishPauseMs + (sounds_.pausedMs - soundsBefore);
        if (dialogs_.refused || StepFailed()) {
            std::fprintf(stderr, "the %s step did not go through:\n", name);
            PrintMessages();
            return false;
        }
        std::printf("step %s seconds %.6f finishes %d pause_ms %ld\n", name, seconds, finishes,
                    pauseMs);
        return true;
    }
    void PrintMessages() const {
        for (const auto& text : messages_.texts) std::fprintf(stderr, "  %s\n", text.c_str());
        for (const auto& text : messages_.boxes) std::fprintf(stderr, "  %s\n", text.c_str());
    }
    // A step that did not go through shows a message other than the ones a
    // good load shows: the format its detection found ("This is Intel Hex
    // format !", "Binary Code File") and the device's "SUM : ...".
    bool StepFailed() const {
        if (!messages_.texts.empty()) return true;
        for (const std::string& box : messages_.boxes) {
            const bool told = box == kLoadBinaryText || box.rfind("This is ", 0) == 0 ||
                              box.rfind("SUM : ", 0) == 0;
            if (!told) return true;
        }
        return false;
    }

    bool ownsAppDir_ = false;
    AppState state_;
    NoProgrammer usb_;
    QuietMessages messages_{/*echo=*/false};
    CountingSounds sounds_;
    QuietPump pump_;
    CountingProgress progress_;
    NoProcesses processes_;
    OperatorAtDialogs dialogs_;
    ProgramCore core_;
    bool restored_ = false;
};

bool ParseFormat(const std::string& s, SaveFormat& f) {
    static const struct {
        const char* name;
        SaveFormat format;
    } kFormats[] = {{"intel", SaveFormat::IntelHex}, {"s19", SaveFormat::MotorolaS1},
                    {"s28", SaveFormat::MotorolaS2}, {"s37", SaveFormat::MotorolaS3},
                    {"tek", SaveFormat::Tektronix},  {"bin", SaveFormat::Binary}};
    for (const auto& k : kFormats) {
        if (s == k.name) {
            f = k.format;
            return true;
        }
    }
    return false;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    std::error_code ec;
    bytes.resize(static_cast<std::size_t>(std::filesystem::file_size(path, ec)));
    if (ec || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    std::fclose(f);
    return bytes;
}

// The buffer holds the expected bytes from address 0 (checked after the timing).
bool Holds(DataBuffer& buffer, const std::string& expectedPath) {
    const std::vector<uint8_t> expected = ReadFile(expectedPath);
    BufferLock lock = buffer.GetBufferHandle();
    const bool same = !expected.empty() && lock && lock.size() >= expected.size() &&
                      std::memcmp(lock.data(), expected.data(), expected.size()) == 0;
    if (!same)
        std::fprintf(stderr, "the buffer does not hold the bytes of %s\n", expectedPath.c_str());
    return same;
}

void PrintPeak() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_kib %ld\n", usage.ru_maxrss);
}

int LoadCase(const std::string& path, const char* expectedPath) {
    OperatorPath operatorPath;
    if (!operatorPath.LoadStep(path)) return 1;
    PrintPeak();
    if (expectedPath && !Holds(operatorPath.Buffer(), expectedPath)) return 1;
    return 0;
}

int SaveCase(SaveFormat format, const std::string& dataPath, const std::string& out) {
    const uint64_t length = GetFileSizeByName(dataPath);
    if (length == 0) {
        std::fprintf(stderr, "no data in %s\n", dataPath.c_str());
        return 1;
    }
    // The dialog would ask before it replaced the file: a new one is written.
    std::error_code ec;
    if (std::filesystem::exists(out, ec)) {
        std::fprintf(stderr, "%s exists already\n", out.c_str());
        return 1;
    }
    OperatorPath path;
    if (!path.LoadStep(dataPath)) return 1;
    if (!path.SaveStep(format, static_cast<uint32_t>(length), out)) return 1;
    PrintPeak();
    return 0;
}

int LayCase(const std::string& dir) {
    std::error_code ec;
    if (!std::filesystem::create_directory(dir, ec)) {
        std::fprintf(stderr, "%s: %s\n", dir.c_str(), ec ? ec.message().c_str() : "exists already");
        return 1;
    }
    return LayInto(dir) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "load" && (argc == 3 || argc == 4))
        return LoadCase(argv[2], argc == 4 ? argv[3] : nullptr);
    SaveFormat format;
    if (mode == "save" && argc == 5 && ParseFormat(argv[2], format))
        return SaveCase(format, argv[3], argv[4]);
    if (mode == "lay" && argc == 3) return LayCase(argv[2]);
    std::fprintf(stderr,
                 "usage: %s load FILE [EXPECTED] | save FORMAT DATA OUT | lay DIR\n"
                 "FORMAT: intel s19 s28 s37 tek bin\n",
                 argv[0]);
    return 2;
}
