#include "operations/download_operations.h"

#include <algorithm>
#include <optional>
#include <span>

#include "catalogue/device_facts.h"
#include "operations/chip_transfer.h"

namespace burnmark {

namespace {

uint16_t Below64K(uint64_t n) { return n < 0x10000 ? static_cast<uint16_t>(n) : uint16_t{0}; }

// The size program works with: 16-bit, the main area's bytes; 8-bit, its
// last address; other widths, none.
uint64_t ProgramSize(const OperationFrame& frame, DataWidth width) {
    const uint64_t H = frame.Word(param::max_address_Hi), L = frame.Word(param::max_address_Low);
    if (width == DataWidth::Word16) return (((H << 16) | L) * 2) + 2;
    if (width == DataWidth::Byte8) return (H << 16) | L;
    return 0;
}

// Program: the main area from the device's start bank, over every bank the
// area reaches into (the last address of a device whose low address word is
// 0 opens a bank of its own). A 16-bit bank's second chunk goes out once the
// device is larger than one chunk, as the download sends it: past the
// buffer's end it carries blank bytes, which the chip keeps as they are.
WriteArea ProgramArea(const OperationFrame& frame, DataWidth width, uint64_t size) {
    const uint64_t H = frame.Word(param::max_address_Hi), L = frame.Word(param::max_address_Low);
    WriteArea area;
    area.wide = width == DataWidth::Word16;
    area.operation = OpProgram;
    area.firstBank = frame.FirstBank();
    area.banks = H == 0 ? 1 : H;
    if (width != DataWidth::Neither)
        area.banks = BanksOver(MainAreaBytes(H, L, area.wide), BankBytes(area.wide));
    area.sizeWord = Below64K(size);
    if (area.wide && size > kChunkLength) area.secondChunksBelow = area.limit;
    // The 8-bit path switches the status pictures for each chunk and counts
    // its bar from one past the bank.
    area.switchStatus = !area.wide;
    area.workingAfterData = !area.wide;
    area.barOffset = area.wide ? 0 : 1;
    return area;
}

// The extended area, from its place in the buffer directly behind the main
// area (the read puts it there and the compares take it from there), over
// its own extent: no bank and no 16-bit second chunk past the area's bytes.
WriteArea ExtArea(const OperationFrame& frame, DataWidth width) {
    const bool wide = width == DataWidth::Word16;
    const uint64_t EH = frame.Word(param::ext_address_Hi), EL = frame.Word(param::ext_address_Low);
    // The size word counts the area's addresses (bytes, less one, for 16-bit).
    const uint64_t E = ((EH << 16) | EL) + 1;
    uint16_t small = 0;
    if (E < 0x10000) small = wide ? Below64K(2 * E) : static_cast<uint16_t>(E);
    const ExtAreaLayout layout = ExtAreaLayoutOf(frame.Device().DeviceParamBlock, width);

    WriteArea area;
    area.wide = wide;
    area.operation = OpProgramExt;
    area.offset = layout.offset;
    area.limit = layout.offset + layout.bytes;
    area.banks = BanksOver(layout.bytes, BankBytes(wide));
    // 16-bit: the size word is one less (0 gives 0xFFFF), as the programmer takes it.
    area.sizeWord = wide ? static_cast<uint16_t>(small - 1) : small;
    area.secondChunksBelow = layout.bytes;
    area.switchStatus = !wide;
    // Only the 8-bit path names its second bulk write a write; the 16-bit one
    // says what program says.
    area.secondHalfText = wide ? kErrReadData : kErrWriteData;
    area.barOffset = 0;
    return area;
}

// The buffer download: from bank 0, over the banks of the device's bytes
// (DeviceBytes + 1 in the size word), every 16-bit bank's second chunk once
// that is larger than one chunk.
WriteArea DownloadArea(const OperationFrame& frame, DataWidth width) {
    const bool wide = width == DataWidth::Word16;
    const uint64_t H = frame.Word(param::max_address_Hi), L = frame.Word(param::max_address_Low);
    uint64_t banks = H;
    if (H >= 1 && L != 0) ++banks;
    if (banks == 0) banks = 1;
    const uint64_t deviceBytes = frame.Device().DeviceBytes;
    const uint64_t T = deviceBytes + 1;
    if (T >= 0x10000 && H >= 1 && L != 0 && banks * kBank16Bytes < deviceBytes) ++banks;
    // The main area's last address opens a bank of its own when the low address word is 0.
    if (width != DataWidth::Neither)
        banks = std::max(banks, BanksOver(MainAreaBytes(H, L, wide), BankBytes(wide)));

    WriteArea area;
    area.wide = wide;
    area.banks = banks;
    area.sizeWord = Below64K(T);
    if (wide && T > 0x10000) area.secondChunksBelow = area.limit;
    area.switchStatus = !wide;
    area.workingAfterData = !wide;
    return area;
}

}  // namespace

// ---- Program ---------------------------------------------------------------------------------

// The step's working picture and the program voltages. False while the
// step's guard is set (its handler is resetting the pictures): the caller
// then sends nothing and carries on as after a pass.
bool DownloadOperations::OpenProgramStep(CopyStep step) {
    page_.Hide(step, StepImage::Ready);
    page_.Hide(step, StepImage::Highlight);
    page_.Show(step, StepImage::Working);
    frame_.SetVoltages(kProgramVcc);

    if (frame_.Guards.ProgramGuard) return false;

    page_.Hide(step, StepImage::Ready);
    page_.Hide(step, StepImage::Highlight);
    return true;
}

std::optional<std::span<const uint8_t>> DownloadOperations::ProgramSource(bool wide,
                                                                          BufferLock& lock) {
    if (!wide && device_.HasFuseMap) {
        if (!fuseMap_.HasBlock()) {
            messages_.ShowMessage(kErrLockFailed);
            return std::nullopt;
        }
        return fuseMap_.GetFuseBuffer();
    }
    lock = frame_.LockDataBuffer();
    if (!lock) return std::nullopt;
    return lock.Bytes();
}

bool DownloadOperations::program_1Click(OperationMode mode) {
    OperationFrame::OperationScope scope(frame_);
    constexpr CopyStep step = CopyStep::Program;
    const DataWidth width = OperationDataWidth(device_);
    const uint64_t size = ProgramSize(frame_, width);
    const WriteArea area = ProgramArea(frame_, width, size);
    bool sized = true;
    if (size > buffer_.GetBufferSize())
        sized = size <= kMaxBufferBytes && buffer_.SetBufferSize(static_cast<uint32_t>(size));

    page_.SetBar2Maximum(static_cast<int32_t>(area.banks + 1));
    page_.SetBar2Position(static_cast<int32_t>((area.banks + 1) / 2));
    if (!OpenProgramStep(step)) return true;
    // A width the operations do not know programs nothing: that is no pass.
    if (width == DataWidth::Neither || !sized) {
        frame_.FailStep(step);
        return false;
    }
    if (!frame_.SetUpForMode(step, mode)) {
        frame_.SetupFailStep(step);
        return false;
    }
    frame_.WaitAndPump();
    page_.Hide(step, StepImage::Working);

    // A start bank at or past the last bank would program nothing: no pass.
    BufferLock lock;
    const std::optional<std::span<const uint8_t>> source =
        area.firstBank < area.banks ? ProgramSource(area.wide, lock) : std::nullopt;
    WriteEnd end;
    if (!source || !WalkWrites(frame_, area, *source, end)) {
        frame_.FailStep(step);
        // A missing chunk of the 8-bit path also clears the read flag.
        if (end.chunkMissing && !area.wide) frame_.Run.ReadOkFlag = false;
        return false;
    }
    page_.FillBar2();
    lock.Release();
    frame_.PassSoundIfDue();
    return true;
}

// ---- Extended-area program --------------------------------------------------------------------

bool DownloadOperations::ProgramExtArea() {
    OperationFrame::OperationScope scope(frame_);
    constexpr CopyStep step = CopyStep::Program;
    const DataWidth width = OperationDataWidth(device_);
    const WriteArea area = ExtArea(frame_, width);

    if (!OpenProgramStep(step)) return true;
    if (width == DataWidth::Neither) {
        frame_.FailStep(step);
        return false;
    }
    if (!frame_.DeviceUsable()) {
        frame_.SetupFailStep(step);
        return false;
    }
    frame_.WaitAndPump();
    page_.Hide(step, StepImage::Working);

    BufferLock lock = frame_.LockDataBuffer();
    if (!lock) {
        frame_.FailStep(step);
        return false;
    }
    page_.SetBar2Maximum(static_cast<int32_t>(area.banks));
    page_.SetBar2Position(10);
    WriteEnd end;
    if (!WalkWrites(frame_, area, lock.Bytes(), end)) {
        frame_.FailStep(step);
        return false;
    }
    lock.Release();
    page_.FillBar2();
    return true;
}

// ---- Buffer download ------------------------------------------------------------------------

bool DownloadOperations::SendBufferToProgrammer() {
    OperationFrame::OperationScope scope(frame_);
    const DataWidth width = OperationDataWidth(device_);
    const WriteArea area = DownloadArea(frame_, width);

    if (frame_.Guards.ProgramGuard) return true;
    if (width == DataWidth::Neither || !frame_.DeviceUsable()) {
        frame_.ShowOperationFail();
        return false;
    }
    frame_.WaitAndPump();

    BufferLock lock = frame_.LockDataBuffer();
    WriteEnd end;
    if (!lock || !WalkWrites(frame_, area, lock.Bytes(), end)) {
        frame_.ShowOperationFail();
        return false;
    }
    return true;
}

// ---- Picture handlers -------------------------------------------------------------------------

void DownloadOperations::ProgramWithExtArea(OperationMode mode, bool rerun) {
    bool ok = program_1Click(mode);
    if (ok && device_.FuseTypeDigit != 1 && frame_.ExtAreaNotEmpty()) {
        if (!ProgramExtArea()) {
            frame_.ShowOperationFail();
            frame_.Run.RunActive = false;
            frame_.Run.RunFailed = true;
            ok = false;
        }
    }
    if (ok) frame_.PassSoundIfDue(rerun);
}

void DownloadOperations::prog_nClick() {
    OperationFrame::OperationScope scope(frame_);
    frame_.UpdateCopyButtons(2);
    ProgramWithExtArea(OperationMode::Ready, false);
}

void DownloadOperations::ProgRerun() {
    OperationFrame::OperationScope scope(frame_);
    frame_.ResetForRerun(CopyStep::Program, frame_.Guards.ProgramGuard);
    ProgramWithExtArea(OperationMode::Rerun, true);
    frame_.Guards.ProgramGuard = false;
}

}  // namespace burnmark
