/*
 * Implements LoadSource, which owns a file descriptor over a byte range and reads it either window
 * by window for the hex scans (Feed) or whole into a caller's span (ReadAll). Every read goes
 * through Read, which adds the range start, shows pieces read without error to the watch and pumps
 * window events at most once per interval. Each pass ends with Unchanged, so a pass succeeds only
 * while the file is still the one opened.
 */
#include "flow/load_source.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace burnmark {

namespace {

// The file pieces of a whole read: below 64 KB each, as the progress counts them.
constexpr uint64_t kReadPiece = 0xFFFF;

}  // namespace

// The moved-from source is left with fd -1, so its destructor cannot close the descriptor this one
// now owns.
LoadSource::LoadSource(LoadSource&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      stamp_(other.stamp_),
      watch_(std::move(other.watch_)),
      start_(other.start_),
      length_(other.length_),
      windows_(std::move(other.windows_)),
      pump_(other.pump_),
      lastPump_(other.lastPump_) {}

LoadSource& LoadSource::operator=(LoadSource&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed first; overwriting it would leak it.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        stamp_ = other.stamp_;
        watch_ = std::move(other.watch_);
        start_ = other.start_;
        length_ = other.length_;
        windows_ = std::move(other.windows_);
        pump_ = other.pump_;
        lastPump_ = other.lastPump_;
    }
    return *this;
}

LoadSource::~LoadSource() {
    if (fd_ >= 0) ::close(fd_);
}

bool LoadSource::Open(int fd, std::string path, const FileStamp& stamp, uint64_t start,
                      uint64_t length, std::size_t windowBytes) {
    *this = LoadSource();
    fd_ = fd;
    path_ = std::move(path);
    stamp_ = stamp;
    start_ = start;
    length_ = length;
    windows_ = TextWindows(windowBytes);
    // False only when the window memory cannot be reserved; the descriptor stays owned by this
    // source either way.
    return windows_.Reserve();
}

void LoadSource::PumpBetweenReads(Pump& pump) {
    pump_ = &pump;
    lastPump_ = SteadyMillis();
}

int LoadSource::Read(uint64_t offset, std::span<uint8_t> into) {
    const int error = ReadFileAt(fd_, start_ + offset, into);
    // The watch sees only pieces read without error.
    if (error == 0 && watch_) watch_(offset, into);
    // The pump runs after a failed read too, timed from the last pump.
    if (pump_ && SteadyMillis() - lastPump_ >= ScanPacer::kPumpIntervalMs) {
        pump_->ProcessEvents();
        lastPump_ = SteadyMillis();
    }
    return error;
}

int LoadSource::Feed(TextScan& scan) {
    const int error = windows_.Feed(
        scan, length_,
        [this](uint64_t offset, std::span<uint8_t> into) { return Read(offset, into); });
    // A read error wins; the file is checked only after a feed that ended without one.
    return error != 0 ? error : Unchanged();
}

int LoadSource::ReadAll(std::span<uint8_t> into, Progress& progress) {
    progress.ProgressSetPosition(0);
    progress.Show();
    // Clamped to the span, so a shorter span reads only its own size.
    const uint64_t length = std::min<uint64_t>(length_, into.size());
    // For 200000 bytes: pieces = 4 (three of 65535 and one of 3395) and width = max(0, 1) = 1, so
    // the progress steps on every piece.
    const uint64_t pieces = (length + kReadPiece - 1) / kReadPiece;
    const uint64_t width = std::max<uint64_t>(pieces / 100, 1);
    int error = 0;
    for (uint64_t piece = 0, got = 0; got < length && error == 0; ++piece) {
        const std::size_t want = static_cast<std::size_t>(std::min(kReadPiece, length - got));
        error = Read(got, into.subspan(static_cast<std::size_t>(got), want));
        got += want;
        if (piece % width == 0) progress.ProgressStep();
    }
    // The file is checked only when every piece was read.
    if (error == 0) error = Unchanged();
    // The progress closes on success and on failure alike.
    progress.ProgressFinish();
    progress.Close();
    return error;
}

void ShowReadFailure(Messages& messages, const std::string& path, int error) {
    // Another program rewrote the file, or the disk failed: a part of the
    // file is no file to program.
    const std::string reason =
        error == kFileEndedEarly
            ? "The file changed while it was read: it is shorter than when the load began."
        : error == kFileChanged ? "The file changed while it was read."
                                : std::strerror(error);
    messages.MessageBox("Can't read \"" + path + "\". " + reason, kLoadReadFailTitle,
                        MsgButtons::Ok, MsgIcon::Error);
}

}  // namespace burnmark
