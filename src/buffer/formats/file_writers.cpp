/*
 * Saves a buffer range either as raw bytes in one atomic write or as hex text made piece by piece
 * into an AtomicFileWriter. SaveBufferToFile turns the inclusive settings range into start and
 * length and dispatches on the format. Each Save function checks the range first. The text saves
 * share SaveText, which frames the progress window and commits the file only once the text was
 * fully made and written. Every failure becomes a SaveResult whose status names the cause.
 */
#include "buffer/formats/file_writers.h"

#include <cerrno>
#include <cstring>
#include <functional>

#include "buffer/formats/intel_hex.h"
#include "buffer/formats/tektronix_hex.h"
#include "platform/atomic_file.h"

namespace burnmark {

namespace {

// The message reads: what, the quoted path, then the system's text for error.
SaveResult FileError(const std::string& path, const char* what, int error) {
    return {SaveStatus::FileError,
            std::string(what) + " \"" + path + "\". " + std::strerror(error)};
}

// Checks the range against the buffer and the format's reach.
SaveResult CheckRange(std::span<const uint8_t> block, uint64_t start, uint64_t length,
                      SaveFormat format) {
    // The length is tested against the format's reach before the position. Testing length > size -
    // start only after start <= size keeps the subtraction from wrapping. For example, with size
    // 0x100, start 0xF0 and length 0x20, 0x20 > 0x10 gives OutsideBuffer.
    if (length > MaxSaveLength(format)) return {SaveStatus::RangeTooLarge, {}};
    if (start > block.size() || length > block.size() - start) {
        return {SaveStatus::OutsideBuffer, {}};
    }
    return {};
}

SaveResult WriteFailure(const std::string& path, const FileWriteResult& written) {
    return FileError(path,
                     written.status == FileWriteStatus::CannotCreate ? "Cannot create file"
                                                                     : "Stream write error",
                     written.error);
}

// The common frame of the text saves: the progress window shown at 0 while
// the text is made and written piece by piece through the atomic writer, then
// finished and closed; the file replaces the old one only when all of it was
// written and synced.
SaveResult SaveText(const std::string& path, Progress& progress,
                    const std::function<bool(Progress*, const TextSink&)>& write) {
    AtomicFileWriter file;
    // A file that cannot be opened fails before the progress window is shown.
    if (const FileWriteResult opened = file.Open(path); !opened) return WriteFailure(path, opened);
    FileWriteResult written;
    // The sink keeps the result of the last write so that a refused piece can be reported after
    // write returns; returning false tells the text maker to stop.
    const TextSink sink = [&](std::span<const char> piece) {
        written = file.Write(piece);
        return static_cast<bool>(written);
    };
    progress.Show();
    progress.ProgressSetPosition(0);
    // The progress window is finished and closed whatever write returns.
    const bool made = write(&progress, sink);
    progress.ProgressFinish();
    progress.Close();
    // Write errors are tested before made, because a refused piece also makes write return false;
    // only when every write succeeded does a false made mean no memory.
    if (!written) return WriteFailure(path, written);
    // No memory for a piece of the text.
    if (!made) return FileError(path, "Cannot create file", ENOMEM);
    // On every earlier return Commit is never reached, so the old file is left as it was.
    if (const FileWriteResult committed = file.Commit(); !committed)
        return WriteFailure(path, committed);
    return {};
}

}  // namespace

SaveFormat SaveFormatFromSetting(int32_t value) {
    // Only 0 to 5 map to a format; any other value, negative ones included, becomes Binary.
    return value >= 0 && value <= 5 ? static_cast<SaveFormat>(value) : SaveFormat::Binary;
}

// 0x10000 is 64 KB and 0x1000000 is 16 MB; Binary, IntelHex and S3 reach 0x100000000, 4 GB.
uint64_t MaxSaveLength(SaveFormat format) {
    switch (format) {
        case SaveFormat::MotorolaS1:
        case SaveFormat::Tektronix:
            return 0x10000;
        case SaveFormat::MotorolaS2:
            return 0x1000000;
        default:
            return 0x100000000ull;
    }
}

SaveResult WriteWholeFile(const std::string& path, std::span<const char> bytes) {
    const FileWriteResult written = WriteFileAtomically(path, bytes);
    if (written) return {};
    return WriteFailure(path, written);
}

SaveResult SaveBlockToFile(std::span<const uint8_t> block, uint64_t length, const std::string& path,
                           uint64_t offset) {
    if (SaveResult r = CheckRange(block, offset, length, SaveFormat::Binary); !r) return r;
    // After CheckRange, offset plus length lies within block, so the length fits in size_t.
    const auto* data = reinterpret_cast<const char*>(block.data() + offset);
    return WriteWholeFile(path, {data, static_cast<std::size_t>(length)});
}

SaveResult SaveIntelHex(const std::string& path, std::span<const uint8_t> block, uint64_t start,
                        uint64_t length, Progress& progress) {
    if (SaveResult r = CheckRange(block, start, length, SaveFormat::IntelHex); !r) return r;
    return SaveText(path, progress, [&](Progress* p, const TextSink& sink) {
        return WriteIntelHex(block, start, length, p, sink);
    });
}

SaveResult SaveMotorolaHex(const std::string& path, std::span<const uint8_t> block, uint64_t start,
                           MotorolaRecord type, uint64_t length, Progress& progress) {
    // Any type other than S1 or S2 is saved as S3 and checked against the S3 reach.
    const SaveFormat format = type == MotorolaRecord::S1   ? SaveFormat::MotorolaS1
                              : type == MotorolaRecord::S2 ? SaveFormat::MotorolaS2
                                                           : SaveFormat::MotorolaS3;
    if (SaveResult r = CheckRange(block, start, length, format); !r) return r;
    return SaveText(path, progress, [&](Progress* p, const TextSink& sink) {
        return WriteMotorolaHex(block, start, type, length, p, sink);
    });
}

SaveResult SaveTektronixHex(const std::string& path, std::span<const uint8_t> block, uint64_t start,
                            uint64_t length, Progress& progress) {
    if (SaveResult r = CheckRange(block, start, length, SaveFormat::Tektronix); !r) return r;
    return SaveText(path, progress, [&](Progress* p, const TextSink& sink) {
        return WriteTektronixHex(block, start, length, p, sink);
    });
}

SaveResult SaveBufferToFile(const SaveSettings& s, std::span<const uint8_t> buffer,
                            Progress& progress) {
    // An end one below the start gives length 0 and still saves. For example, S=0x100 and E=0xFF
    // give length 0, while S=0x10 and E=0x1F give 0x10. An end lower than that, or a negative
    // start, is EmptyRange.
    if (s.SourceEAdd < s.SourceSAdd - 1 || s.SourceSAdd < 0) return {SaveStatus::EmptyRange, {}};
    const uint64_t start = static_cast<uint64_t>(s.SourceSAdd);
    const uint64_t length = static_cast<uint64_t>(s.SourceEAdd + 1 - s.SourceSAdd);
    switch (s.Format) {
        case SaveFormat::IntelHex:
            return SaveIntelHex(s.Name, buffer, start, length, progress);
        case SaveFormat::MotorolaS1:
            return SaveMotorolaHex(s.Name, buffer, start, MotorolaRecord::S1, length, progress);
        case SaveFormat::MotorolaS2:
            return SaveMotorolaHex(s.Name, buffer, start, MotorolaRecord::S2, length, progress);
        case SaveFormat::MotorolaS3:
            return SaveMotorolaHex(s.Name, buffer, start, MotorolaRecord::S3, length, progress);
        case SaveFormat::Tektronix:
            return SaveTektronixHex(s.Name, buffer, start, length, progress);
        default:
            // Binary and any value outside the enum save the raw bytes.
            return SaveBlockToFile(buffer, length, s.Name, start);
    }
}

}  // namespace burnmark
