#include "operations/chip_transfer.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace burnmark {

uint64_t FillChunk(TransferChunk& chunk, std::span<const uint8_t> source, uint64_t start,
                   uint64_t limit) {
    const uint64_t end = std::min<uint64_t>(limit, source.size());
    uint64_t copied = 0;
    if (start < end) {
        copied = std::min<uint64_t>(end - start, kChunkLength);
        std::memcpy(chunk.bytes.data(), source.data() + start, static_cast<std::size_t>(copied));
    }
    // The tail is blank, never left over from somewhere else.
    std::fill(chunk.bytes.begin() + static_cast<std::ptrdiff_t>(copied), chunk.bytes.end(),
              uint8_t{0xFF});
    return copied;
}

uint64_t PlaceChunk(std::span<uint8_t> destination, uint64_t at, const TransferChunk& chunk,
                    uint64_t count) {
    if (at >= destination.size()) return 0;
    const uint64_t placed =
        std::min<uint64_t>({count, uint64_t{kChunkLength}, uint64_t{destination.size()} - at});
    std::memcpy(destination.data() + at, chunk.bytes.data(), static_cast<std::size_t>(placed));
    return placed;
}

namespace {

// The banks the programmer is asked for over an extended area: the 16-bit
// read and both compares count them from the main area's max_address_Hi, so
// a device with a large main area asks for banks past the extended area's
// bytes (they are requested, and nothing is placed or compared from them).
uint64_t ExtBanksCounted(const OperationFrame& frame, const ChipArea& area, bool compare) {
    const uint64_t H = frame.Word(param::max_address_Hi), L = frame.Word(param::max_address_Low);
    const uint64_t EH = frame.Word(param::ext_address_Hi), EL = frame.Word(param::ext_address_Low);
    // The 8-bit read counts over ext_address_Hi alone.
    if (!area.wide && !compare) return std::max<uint64_t>(1, EH);
    uint64_t banks = std::max<uint64_t>(1, H);
    const bool extPartial = EH > 0 && EL != 0;
    if (!compare) {
        if (area.bytes >= 0x10000 && extPartial && banks * 0x10000 < area.bytes) ++banks;
        return banks;
    }
    // The compares' counter: the 16-bit one starts one byte short of the area.
    const uint64_t counter = area.wide ? area.bytes - 1 : area.bytes;
    if (counter < 0x10000 || area.wide) {
        if (extPartial) ++banks;
    } else if (H > 0 && L != 0) {
        ++banks;
    }
    return banks;
}

}  // namespace

ChipArea AreaOf(const OperationFrame& frame, bool wide, bool ext, bool compare) {
    const DeviceRecord& device = frame.Device();
    ChipArea area;
    area.wide = wide;
    area.ext = ext;
    area.operation = ext ? OpReadExt : OpRead;
    area.bankBytes = BankBytes(wide);
    const DataWidth width = wide ? DataWidth::Word16 : DataWidth::Byte8;
    if (ext) {
        // The extended area lies directly behind the main area, for every
        // operation alike.
        const ExtAreaLayout layout = ExtAreaLayoutOf(device.DeviceParamBlock, width);
        area.offset = layout.offset;
        area.bytes = layout.bytes;
    } else {
        area.bytes = MainAreaBytes(frame.Word(param::max_address_Hi),
                                   frame.Word(param::max_address_Low), wide);
        // Option type 1 reads its whole device through the main area.
        if (wide && !compare && device.FuseTypeDigit == 1) area.bytes = device.DeviceBytes;
        area.firstBank = frame.FirstBank();
    }

    auto below64K = [](uint64_t bytes) {
        return bytes < 0x10000 ? static_cast<uint16_t>(bytes) : uint16_t{0};
    };
    area.sizeWord = below64K(area.bytes);
    if (compare && wide) {
        // The 16-bit compares announce their own sizes to the programmer.
        if (!ext) {
            area.sizeWord = area.bytes < 0x10000 ? below64K(device.DeviceBytes) : 0;
        } else {
            const uint64_t counted = area.bytes - 1;
            area.sizeWord = counted < 0x10000 ? below64K(2 * counted) : 0;
        }
    }

    area.dataBytes = area.bytes;
    if (!ext && device.HasFuseMap) {
        // The chip delivers its area; the map holds the fuses, one per byte.
        area.fuseMap = true;
        area.dataBytes =
            frame.Fuses().HasBlock() ? static_cast<uint64_t>(frame.Fuses().FuseCount()) : 0;
        area.bytes = std::max(area.bytes, area.dataBytes);
    }
    area.banks = BanksOver(area.bytes, area.bankBytes);
    if (ext) area.banks = std::max(area.banks, ExtBanksCounted(frame, area, compare));
    return area;
}

bool BufferHolds(DataBuffer& buffer, uint64_t need) {
    // A resize that fails says so itself; the size it left is what counts.
    if (buffer.GetBufferSize() < need && need <= kMaxBufferBytes)
        static_cast<void>(buffer.SetBufferSize(static_cast<uint32_t>(need)));
    return buffer.GetBufferSize() >= need;
}

bool WalkArea(OperationFrame& frame, const ChipArea& area, const ChunkTexts& texts, WalkEnd& end,
              const ChunkTaker& take) {
    CopyPageModel& page = frame.Page();
    ProgrammerLink& link = frame.Link();
    DeviceRecord& device = frame.Device();
    auto say = [&](const char* text) {
        if (text) frame.Operator().ShowMessage(text);
        return false;
    };
    page.SetBar2Maximum(static_cast<int32_t>(area.banks));
    page.SetBar2Position(10);
    // A start bank at or past the last bank would read nothing: no pass.
    if (area.firstBank >= area.banks) return false;

    const int chunksPerBank = area.wide ? 2 : 1;
    for (uint64_t bank = area.firstBank; bank < area.banks; ++bank) {
        page.SetBar2Position(static_cast<int32_t>(bank));
        for (int c = 0; c < chunksPerBank; ++c) {
            const uint64_t start = bank * area.bankBytes + uint64_t(c) * kChunkLength;
            // A bank's first chunk is always asked for; its second only while
            // the area's bytes reach into it.
            if (c > 0 && start >= area.bytes) break;
            std::unique_ptr<TransferChunk> chunk = frame.AllocateChunk();
            if (!chunk) return say(texts.chunkAlloc);
            chunk->bytes.fill(0xFF);

            frame.SetTransferWords(c ? 0x8000 : 0, static_cast<uint16_t>(bank), area.sizeWord);
            // A block that did not arrive would run the routine on the previous
            // chunk's words; the link has shown the failure display.
            if (!link.SendParamBlock(device.DeviceParamBlock.Sent())) return false;
            if (!link.Execute(area.operation)) return say(texts.execute);
            OperationStatus status;
            // A status that did not arrive says nothing about the chip.
            if (!link.ReadStatus(status)) return false;
            if (!status.Pass()) {
                const ChunkTexts::Status& text = texts.status[c];
                say(status.ReadProtected() ? text.protectedChip : text.other);
                say(text.then);
                end.statusFailed = true;
                end.chunkInBank = c;
                return false;
            }
            end.lastStatus = status;

            const std::span<uint8_t> bytes(chunk->bytes);
            uint64_t halves = 0;
            for (; halves < 2; ++halves) {
                const uint64_t at = start + halves * kDataWindowLength;
                if (at >= area.bytes) break;
                if (!link.DataReadRequest()) return say(texts.dataRequest);
                if (!link.DataRead(bytes.subspan(halves * kDataWindowLength, kDataWindowLength)))
                    return say(texts.dataRead);
            }
            // A bank past the area's bytes brought none: nothing to take.
            if (halves > 0 && !take(start, *chunk)) return false;
        }
    }
    return true;
}

// ---- The writes ------------------------------------------------------------------------------

namespace {

// One chunk into the programmer: its parameter block, the page, the two data
// halves, and the routine with its status.
bool SendChunk(OperationFrame& frame, const WriteArea& area, const TransferChunk& chunk) {
    ProgrammerLink& link = frame.Link();
    CopyPageModel& page = frame.Page();
    auto say = [&](const char* text) {
        frame.Operator().ShowMessage(text);
        return false;
    };
    // A chunk must never go out with the previous chunk's bank words; the link
    // has shown the failure display.
    if (!link.SendParamBlock(frame.Device().DeviceParamBlock.Sent())) return false;
    if (area.switchStatus) {
        page.Hide(StatusImage::Pass);
        page.Show(StatusImage::Wait);
    }
    if (!link.ChangePage(0, 0)) return say(kErrChangePage);
    const std::span<const uint8_t> bytes(chunk.bytes);
    for (int half = 0; half < 2; ++half) {
        if (!link.DataWriteRequest()) return say(kErrDataWrite);
        if (!link.DataWrite(bytes.subspan(half * kDataWindowLength, kDataWindowLength)))
            return say(half == 0 ? kErrReadData : area.secondHalfText);
    }
    if (area.workingAfterData) page.Show(CopyStep::Program, StepImage::Working);
    if (area.operation == 0) return true;

    if (!link.Execute(area.operation)) return say(kErrExecuteProgram);
    OperationStatus status;
    return link.ReadStatus(status) && status.Pass();
}

}  // namespace

bool WalkWrites(OperationFrame& frame, const WriteArea& area, std::span<const uint8_t> source,
                WriteEnd& end) {
    CopyPageModel& page = frame.Page();
    const uint64_t bankBytes = BankBytes(area.wide);
    const int chunksPerBank = area.wide ? 2 : 1;
    for (uint64_t bank = area.firstBank; bank < area.banks; ++bank) {
        if (area.barOffset) page.SetBar2Position(static_cast<int32_t>(bank + *area.barOffset));
        for (int c = 0; c < chunksPerBank; ++c) {
            const uint64_t start = bank * bankBytes + uint64_t(c) * kChunkLength;
            if (c > 0 && start >= area.secondChunksBelow) break;
            std::unique_ptr<TransferChunk> chunk = frame.AllocateChunk();
            if (!chunk) {
                frame.Operator().ShowMessage(kErrChunkAlloc);
                end.chunkMissing = true;
                return false;
            }
            FillChunk(*chunk, source, area.offset + start, area.limit);
            frame.SetTransferWords(c ? 0x8000 : 0, static_cast<uint16_t>(bank), area.sizeWord);
            if (!SendChunk(frame, area, *chunk)) return false;
            if (area.operation == 0) continue;
            page.Hide(CopyStep::Program, StepImage::Working);
            page.Show(CopyStep::Program, StepImage::Pass);
            page.Show(StatusImage::Pass);
        }
    }
    return true;
}

}  // namespace burnmark
