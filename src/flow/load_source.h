// The chosen byte range of the file a load reads, open for the whole load.
// The hex passes read it from its start in windows (text_windows.h), so that
// a load of any size holds no copy of the file; binary loads read it whole.
// Every read must deliver every byte the range held when the file was
// opened: a file that another program cuts short, or a disk that fails, ends
// the load with what went wrong. Each pass over the file ends with a look at
// the file: one that another program rewrote or replaced since it was opened
// ends the pass as a failed read (kFileChanged), so that no load takes parts
// of two versions of a file for one.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "buffer/formats/record_scan.h"
#include "buffer/formats/text_windows.h"
#include "platform/file_range.h"
#include "platform/ports.h"

namespace burnmark {

inline constexpr const char* kLoadReadFailTitle = "Error";

// Test seam: sees each piece of the range as it is read (offset within the
// range), before any scan does, and may change it.
using ReadWatch = std::function<void(uint64_t offset, std::span<uint8_t> bytes)>;

class LoadSource {
public:
    LoadSource() = default;
    LoadSource(LoadSource&& other) noexcept;
    LoadSource& operator=(LoadSource&& other) noexcept;
    LoadSource(const LoadSource&) = delete;
    LoadSource& operator=(const LoadSource&) = delete;
    ~LoadSource();

    // Takes the open file fd (closed with the source), the stamp it had when
    // it was opened and its range; the windows bring windowBytes new bytes
    // each. False, the file closed, when there is no memory for the window.
    bool Open(int fd, std::string path, const FileStamp& stamp, uint64_t start, uint64_t length,
              std::size_t windowBytes = kTextWindowBytes);
    void SetReadWatch(ReadWatch watch) { watch_ = std::move(watch); }
    // Pumps the window's events after a read once ScanPacer::kPumpIntervalMs
    // have passed since the last pump, so that a scan without a pacer of its
    // own (the format check, which may walk the whole file) keeps the window
    // alive. Before the first read: the time counts from here.
    void PumpBetweenReads(Pump& pump);

    const std::string& Path() const { return path_; }
    uint64_t Length() const { return length_; }

    // Runs scan over the range, window after window: 0, ReadFileAt's code,
    // or kFileChanged when the file is no longer the one opened.
    int Feed(TextScan& scan);
    TextFeed AsFeed() {
        return [this](TextScan& scan) { return Feed(scan); };
    }

    // Reads the whole range into the Length() bytes at into, in pieces below
    // 64 KB, with the progress window shown and stepped once per hundredth of
    // the pieces (at least every piece): 0, ReadFileAt's code, or
    // kFileChanged.
    int ReadAll(std::span<uint8_t> into, Progress& progress);

private:
    int Read(uint64_t offset, std::span<uint8_t> into);
    // After the last read of a pass: 0 when the file is still the one opened.
    int Unchanged() const { return CheckFileUnchanged(fd_, path_, stamp_); }

    int fd_ = -1;
    std::string path_;
    FileStamp stamp_;
    ReadWatch watch_;
    uint64_t start_ = 0;
    uint64_t length_ = 0;
    TextWindows windows_;
    Pump* pump_ = nullptr;
    int64_t lastPump_ = 0;
};

// "Can't read" the file and why (ReadFileAt's code or kFileChanged), titled
// "Error".
void ShowReadFailure(Messages& messages, const std::string& path, int error);

}  // namespace burnmark
