/*
 * An in-memory UsbTransport for tests. Each call is first logged by Record, which counts calls,
 * and then TakeFault picks any injected fault, which fails the call or moves half its bytes.
 * HandleOut either acts on a vendor OUT request at once or sets pending_ to announce the single
 * bulk transfer that must follow. UsbDataWrite or UsbDataRead then applies that transfer to ram_,
 * an FPGA page or a chunk half. CmdExecute hands its operation to Execute, which reads the
 * transfer words from the parameter block, acts on chip_, fills status_ and logs a SimExecution.
 * Written halves also build download_, the buffer image.
 */
#include "support/simulated_programmer.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "link/programmer_requests.h"

namespace burnmark::testing {

namespace {

constexpr uint16_t kParamAddr = kParamBlockAddr;
constexpr uint16_t kOptionAddr = kOptionWordsAddr;
constexpr uint16_t kPatchAddr = kPatchListAddr;
constexpr uint16_t kFpgaAddr = kFpgaImageAddr;
constexpr uint32_t kHalf = kDataWindowLength;
constexpr uint32_t kChunk = kChunkLength;
// The largest buffer image a download may build (64 MB).
constexpr uint64_t kDownloadCap = 64ull << 20;

// Four upper-case hex digits with zero padding, for trace lines and error texts: 0x0B00 gives
// "0B00".
std::string Hex4(uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", v);
    return text;
}

// Two upper-case hex digits, as Hex4 gives four.
std::string Hex2(uint8_t v) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", v);
    return text;
}

}  // namespace

// Every memory starts at 0xFF, as erased, and only slot 0 holds a device.
SimulatedProgrammer::SimulatedProgrammer() {
    slots_[0] = ProgrammerProductId;
    patchList.fill(0xFF);
    ram_.fill(0xFF);
    for (auto& page : fpga_) page.fill(0xFF);
    status_.fill(0xFF);
    chunk_.fill(0xFF);
    readChunk_.fill(0xFF);
    // The serial is 22 bytes long, so after these 19 characters its last three bytes stay zero
    // from the {} initialiser.
    const char* id = "SIM-PROGRAMMER-0001";
    std::copy(id, id + 19, serial.begin());
    const char* name = "SIMPROG";
    // Only the 7 name bytes and byte 10 (set to 1) are written; the other version bytes stay zero.
    std::copy(name, name + 7, version.begin());
    version[10] = 1;
}

// A slot outside 0 to kSlots - 1 is ignored without notice.
void SimulatedProgrammer::SetSlot(int slot, std::optional<uint16_t> productId) {
    if (slot >= 0 && slot < kSlots) slots_[slot] = productId;
}

// This empties slot 0 too, so no open succeeds until a slot is set again.
void SimulatedProgrammer::ClearSlots() { slots_.fill(std::nullopt); }

// Replaces the whole chip, so protection and beyondArea return to their defaults. Sizes are
// addresses times Width: a wide chip of 0x20000 addresses holds 0x40000 bytes. download_ is reset
// to the main size, which drops any earlier download.
void SimulatedProgrammer::InsertChip(bool wide, uint32_t mainAddresses, uint32_t extAddresses) {
    chip_ = SimChip{};
    chip_.wide = wide;
    chip_.main.assign(static_cast<size_t>(mainAddresses) * chip_.Width(), 0xFF);
    chip_.ext.assign(static_cast<size_t>(extAddresses) * chip_.Width(), 0xFF);
    chip_.optionWords.fill(0xFF);
    chip_.chipOptionBlock.fill(0xFF);
    download_.assign(chip_.main.size(), 0xFF);
}

// An nth below 1 adds no rule. TakeFault counts remaining down on each matching call: with nth 2,
// the first matching call takes it to 1 and the second fires it.
void SimulatedProgrammer::InjectFault(SimCallKind kind, int nth, SimFault fault, int request) {
    if (nth >= 1) faults_.push_back({kind, request, nth, fault});
}

// Statuses queue per operation; Execute takes the front one after each run of that operation.
void SimulatedProgrammer::OverrideStatus(uint16_t operation, std::array<uint8_t, 16> status) {
    overrides_[operation].push_back(status);
}

// Turns nth into an absolute call number. With calls_ at 40 and nth 1, the fault hits call 41, the
// next one recorded. Only one such fault is held, so a later injection replaces an earlier one.
void SimulatedProgrammer::InjectFaultAtCall(int nth, SimFault fault) {
    if (nth >= 1) faultAtCall_ = CallFault{calls_ + static_cast<uint64_t>(nth), fault};
}

// Must run right after Record, because the call-number fault is matched against calls_ as just
// incremented. A call-number fault wins over counted rules. Even so, every matching rule is still
// counted down, and each one that reaches zero is erased, even when another fault already hit.
std::optional<SimFault> SimulatedProgrammer::TakeFault(SimCallKind kind, int request) {
    std::optional<SimFault> hit;
    if (faultAtCall_ && faultAtCall_->call == calls_) {
        hit = faultAtCall_->fault;
        faultAtCall_.reset();
    }
    for (auto it = faults_.begin(); it != faults_.end();) {
        if (it->kind == kind && (it->request < 0 || it->request == request) &&
            --it->remaining == 0) {
            if (!hit) hit = it->fault;
            it = faults_.erase(it);
        } else {
            ++it;
        }
    }
    // Unplug keeps the programmer away for every later call until Replug.
    if (hit == SimFault::Unplug) unplugged_ = true;
    // Every caller has just recorded the call.
    if (hit && !trace_.empty()) trace_.back().fault = hit;
    return hit;
}

// Counts the call before logging it, so calls_ is this call's number. The reference returned
// points into trace_ and holds only until the next push_back.
SimCall& SimulatedProgrammer::Record(SimCallKind kind, uint8_t request, uint16_t value,
                                     uint16_t index, uint32_t length) {
    ++calls_;
    SimCall call;
    call.kind = kind;
    call.request = request;
    call.value = value;
    call.index = index;
    call.length = length;
    trace_.push_back(std::move(call));
    return trace_.back();
}

// Little-endian word from the parameter block in ram_: bytes 0x34 then 0x12 give 0x1234.
uint16_t SimulatedProgrammer::ParamWord(unsigned byteOffset) const {
    const unsigned a = kParamAddr + byteOffset;
    return static_cast<uint16_t>(ram_[a] | (ram_[a + 1] << 8));
}

// Byte position of the chunk in a chip area. On a wide chip, bank 2 with offset 0x8000 gives
// (0x20000 + 0x8000) x 2 = 0x50000.
uint64_t SimulatedProgrammer::ChunkStart() const {
    // A bank is 64K addresses; the offset word moves within it (0 or 0x8000).
    return (static_cast<uint64_t>(ParamWord(kWordBank)) * 0x10000 + ParamWord(kWordOffset)) *
           chip_.Width();
}

// ---- open and close -------------------------------------------------------------------------

bool SimulatedProgrammer::UsbOpen(uint16_t productId) {
    SimCall& call = Record(SimCallKind::Open, 0, productId, 0, 0);
    // With a device already open, the open succeeds without scanning the slots or looking at
    // unplugged_ or the counted rules.
    if (openSlot_ >= 0) {
        // Only a fault aimed at this very call touches an open that has nothing to do.
        if (faultAtCall_ && faultAtCall_->call == calls_) {
            if (faultAtCall_->fault == SimFault::Unplug) unplugged_ = true;
            faultAtCall_.reset();
            return false;
        }
        call.ok = true;
        return true;
    }
    // TakeFault runs before the unplugged test, so a matching rule is used up even on an unplugged
    // programmer. Any fault kind, Short included, fails the open.
    if (TakeFault(SimCallKind::Open, -1) || unplugged_) return false;
    // Slots are tried in order, and each filled slot is noted as probed until one matches. With
    // devices in slots 2 and 4 and a match at 4, probed_ gets 2 and 4, and the open call's index
    // records 4.
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!slots_[slot]) continue;
        probed_.push_back(slot);
        if (*slots_[slot] == productId) {
            openSlot_ = slot;
            trace_.back().index = static_cast<uint16_t>(slot);
            trace_.back().ok = true;
            return true;
        }
    }
    return false;
}

bool SimulatedProgrammer::UsbClose() {
    SimCall& call = Record(SimCallKind::Close, 0, 0, 0, 0);
    // The fault is used up and ignored here, except that Unplug has already set unplugged_ inside
    // TakeFault.
    TakeFault(SimCallKind::Close, -1);  // closing a handle cannot really fail
    if (openSlot_ < 0) return false;
    // Closing drops any announced transfer and FPGA mode, so a later open starts with nothing
    // pending.
    openSlot_ = -1;
    pending_ = Pending::None;
    fpgaMode_ = false;
    call.ok = true;
    return true;
}

// ---- vendor requests ------------------------------------------------------------------------

bool SimulatedProgrammer::UsbVendorCmdRead(uint8_t request, uint16_t value, uint16_t index,
                                           std::span<uint8_t> data) {
    Record(SimCallKind::VendorIn, request, value, index, static_cast<uint32_t>(data.size()));
    const std::optional<SimFault> fault = TakeFault(SimCallKind::VendorIn, request);
    if (!Reachable() || fault == SimFault::Fail || fault == SimFault::Unplug) return false;

    std::vector<uint8_t> reply;
    if (!ReplyIn(request, value, reply)) return false;
    size_t moved = std::min(reply.size(), data.size());
    // A Short fault caps the copy at half the buffer: a 16-byte status read moves 8 bytes and
    // fails.
    if (fault == SimFault::Short) moved = std::min(moved, data.size() / 2);
    std::copy_n(reply.begin(), moved, data.begin());
    SimCall& call = trace_.back();
    call.data.assign(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(moved));
    // A reply of another length than asked is short (or overflows): a failure.
    call.ok = !fault && reply.size() == data.size();
    return call.ok;
}

// Builds the reply for an IN request; index is not used. CmdMemoryRead gives up to 512 bytes from
// address value, clipped at the end of ram_. From 0xFF00 that is 256 bytes, so a 512-byte read
// fails on length in UsbVendorCmdRead.
bool SimulatedProgrammer::ReplyIn(uint8_t request, uint16_t value, std::vector<uint8_t>& reply) {
    switch (request) {
        case CmdReadSerial:
            reply.assign(serial.begin(), serial.end());
            return true;
        case CmdStatus:
            reply.assign(status_.begin(), status_.end());
            return true;
        case CmdMemoryRead: {
            const size_t end = std::min<size_t>(size_t{value} + 512, ram_.size());
            reply.assign(ram_.begin() + value, ram_.begin() + static_cast<std::ptrdiff_t>(end));
            return true;
        }
        case CmdReadVersion:
            reply.assign(version.begin(), version.end());
            return true;
        // An unknown request is noted as a protocol error, and the call fails with no data.
        default:
            Error("unknown IN request " + Hex2(request));
            return false;
    }
}

bool SimulatedProgrammer::UsbVendorCmdWrite(uint8_t request, uint16_t value, uint16_t index,
                                            std::span<const uint8_t> data) {
    SimCall& call =
        Record(SimCallKind::VendorOut, request, value, index, static_cast<uint32_t>(data.size()));
    // The sent bytes are logged before the fault check, so the trace shows them even when the call
    // fails.
    call.data.assign(data.begin(), data.end());
    const std::optional<SimFault> fault = TakeFault(SimCallKind::VendorOut, request);
    // Any fault, Short included, stops the request before HandleOut, so no state changes.
    if (!Reachable() || fault) return false;
    // An unsent block or data transfer is only reported. HandleOut then drops it and acts on the
    // new request. A pending FPGA page is not reported.
    if (pending_ != Pending::None && pending_ != Pending::Fpga)
        Error("request " + Hex2(request) + " while an announced bulk transfer is due");
    HandleOut(request, value, index);
    trace_.back().ok = true;
    return true;
}

void SimulatedProgrammer::HandleOut(uint8_t request, uint16_t value, uint16_t index) {
    // Any request other than a page change ends FPGA mode. Clearing pending_ first means each
    // request leaves at most one transfer announced.
    if (request != CmdChangePage) fpgaMode_ = false;
    pending_ = Pending::None;
    switch (request) {
        case CmdChangePage:
            // In FPGA mode the page number is clamped to the last page: 9 records an error and
            // selects page 7 of the eight.
            if (fpgaMode_) {
                if (value >= fpga_.size()) Error("FPGA page " + Hex4(value) + " out of range");
                fpgaPage_ = std::min<int>(value, static_cast<int>(fpga_.size()) - 1);
                pending_ = Pending::Fpga;
            } else {
                // Outside FPGA mode only page 0 is expected. The change starts a new chunk, so the
                // next data write fills the first half.
                if (value != 0 || index != 0) Error("data page " + Hex4(value) + " selected");
                writeHalf_ = 0;
                chunkUndo_.clear();
            }
            break;
        case CmdMemoryWriteByte:
            // value is the RAM address, which always lies inside the 0x10000 bytes, and index's
            // low byte is the byte stored.
            ram_[value] = static_cast<uint8_t>(index);
            break;
        case CmdBlockRead:
            pending_ = Pending::BlockRead;
            pendingAddress_ = value;
            // index is the length the following bulk read may take.
            pendingLength_ = index;
            break;
        case CmdBlockWrite:
            // A block write at the FPGA address starts FPGA mode instead of announcing a transfer.
            // Each page is then announced by CmdChangePage.
            if (value == kFpgaAddr) {
                fpgaMode_ = true;
                fpgaPagesWritten_ = 0;
            } else {
                pending_ = Pending::BlockWrite;
                pendingAddress_ = value;
            }
            break;
        case CmdExecute:
            // A wrong entry address is only reported; index is run as the operation code either
            // way.
            if (value != kRoutineEntry) Error("execute at " + Hex4(value));
            Execute(index);
            break;
        case CmdDataRead:
            // Odd words are reported, but the data half is still announced.
            if (value != kDataWindowAddr || index != kDataWindowLength)
                Error("data read with odd words");
            pending_ = Pending::DataRead;
            break;
        case CmdDataWrite:
            if (value != kDataWindowAddr || index != kDataWindowLength)
                Error("data write with odd words");
            pending_ = Pending::DataWrite;
            break;
        case CmdSramCopy:
        case CmdFpgaLoad:
            break;
        default:
            Error("unknown OUT request " + Hex2(request));
            break;
    }
}

// ---- bulk -----------------------------------------------------------------------------------

bool SimulatedProgrammer::UsbDataWrite(std::span<const uint8_t> data) {
    SimCall& call = Record(SimCallKind::BulkOut, 0, 0, 0, static_cast<uint32_t>(data.size()));
    call.data.assign(data.begin(), data.end());
    const std::optional<SimFault> fault = TakeFault(SimCallKind::BulkOut, -1);
    if (!Reachable() || fault == SimFault::Fail || fault == SimFault::Unplug) return false;
    const std::span<const uint8_t> moved =
        fault == SimFault::Short ? data.first(data.size() / 2) : data;

    bool ok = true;
    switch (pending_) {
        case Pending::BlockWrite:
            // A write from 0xFF80 of 256 bytes would pass the end of the 0x10000-byte RAM, so it
            // is refused.
            if (pendingAddress_ + moved.size() > ram_.size()) {
                Error("block write beyond the programmer's memory");
                ok = false;
                break;
            }
            std::copy(moved.begin(), moved.end(), ram_.begin() + pendingAddress_);
            // A write reaching the parameter block, from its start through the small-size word,
            // starts a new chunk. The half count goes back to 0 and the undo list is dropped.
            if (pendingAddress_ <= kParamAddr + kWordSmallSize &&
                pendingAddress_ + moved.size() > kParamAddr) {
                writeHalf_ = 0;
                chunkUndo_.clear();
            }
            pending_ = Pending::None;
            break;
        case Pending::Fpga:
            if (moved.size() > kFpgaPageLength) {
                Error("FPGA page longer than 16 KB");
                ok = false;
                break;
            }
            std::copy(moved.begin(), moved.end(), fpga_[fpgaPage_].begin());
            // One bit per page: writing page 3 sets 0x08.
            fpgaPagesWritten_ |= static_cast<uint8_t>(1u << fpgaPage_);
            pending_ = Pending::None;
            break;
        case Pending::DataWrite: {
            // A chunk takes at most two halves, each at most kHalf bytes.
            if (moved.size() > kHalf || writeHalf_ > 1) {
                Error(writeHalf_ > 1 ? "third data half in one chunk"
                                     : "data half longer than 32 KB");
                ok = false;
                break;
            }
            // The second half lands kHalf bytes into chunk_ and into the chunk's place in
            // download_.
            const uint32_t at = static_cast<uint32_t>(writeHalf_) * kHalf;
            std::copy(moved.begin(), moved.end(), chunk_.begin() + at);
            const uint64_t where = ChunkStart() + at;
            // Past the cap, chunk_ still takes the bytes and the half is still counted, but
            // download_ stays as it was.
            if (where + moved.size() > kDownloadCap) {
                Error("download beyond 64 MB");
            } else {
                const uint64_t end = where + moved.size();
                // download_ grows with 0xFF when a chunk lies past its end.
                if (download_.size() < end) download_.resize(end, 0xFF);
                const auto first = download_.begin() + static_cast<std::ptrdiff_t>(where);
                const auto last = download_.begin() + static_cast<std::ptrdiff_t>(end);
                // The bytes about to be overwritten are saved first, so UndoChunkDownload can
                // restore them.
                chunkUndo_.push_back({where, std::vector<uint8_t>(first, last)});
                std::copy(moved.begin(), moved.end(), first);
            }
            ++writeHalf_;
            pending_ = Pending::None;
            break;
        }
        default:
            Error("bulk write of " + std::to_string(data.size()) + " bytes that nothing announced");
            ok = false;
            break;
    }
    trace_.back().ok = ok && !fault;
    return trace_.back().ok;
}

bool SimulatedProgrammer::UsbDataRead(std::span<uint8_t> data) {
    Record(SimCallKind::BulkIn, 0, 0, 0, static_cast<uint32_t>(data.size()));
    const std::optional<SimFault> fault = TakeFault(SimCallKind::BulkIn, -1);
    if (!Reachable() || fault == SimFault::Fail || fault == SimFault::Unplug) return false;
    // A Short fault delivers only half of the buffer and then fails the call.
    size_t moved = fault == SimFault::Short ? data.size() / 2 : data.size();

    bool ok = true;
    switch (pending_) {
        case Pending::BlockRead:
            // The programmer sends what the request announced and no more; a
            // shorter read takes part of it.
            if (moved > pendingLength_) {
                Error("bulk read of " + std::to_string(data.size()) + " bytes, " +
                      std::to_string(pendingLength_) + " announced");
                // The read is clamped to the announced length, and the call reports failure.
                moved = pendingLength_;
                ok = false;
            }
            if (pendingAddress_ + moved > ram_.size()) {
                Error("block read beyond the programmer's memory");
                ok = false;
                break;
            }
            std::copy_n(ram_.begin() + pendingAddress_, moved, data.begin());
            pending_ = Pending::None;
            break;
        case Pending::DataRead:
            // Halves are served from readChunk_, which the last OpRead or OpReadExt filled. The
            // second half is taken from kHalf onward.
            if (data.size() > kHalf || readHalf_ > 1) {
                Error(readHalf_ > 1 ? "third data half in one chunk"
                                    : "data half longer than 32 KB");
                ok = false;
                break;
            }
            std::copy_n(readChunk_.begin() + readHalf_ * kHalf, moved, data.begin());
            ++readHalf_;
            pending_ = Pending::None;
            break;
        default:
            Error("bulk read of " + std::to_string(data.size()) + " bytes that nothing announced");
            ok = false;
            break;
    }
    // Delivered bytes are logged only when no protocol error was found; a Short read logs its half
    // but still returns false.
    if (ok)
        trace_.back().data.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(moved));
    trace_.back().ok = ok && !fault;
    return trace_.back().ok;
}

// ---- routines -------------------------------------------------------------------------------

void SimulatedProgrammer::SetStatus(uint8_t s0, uint8_t s1, uint32_t address, uint16_t data) {
    status_.fill(0);
    status_[0] = s0;
    status_[1] = s1;
    status_[2] = static_cast<uint8_t>(address >> 16);
    status_[3] = static_cast<uint8_t>(address >> 24);
    status_[4] = static_cast<uint8_t>(address);
    status_[5] = static_cast<uint8_t>(address >> 8);
    status_[6] = static_cast<uint8_t>(data);
    status_[7] = static_cast<uint8_t>(data >> 8);
}

// Overwrites the address high-word bytes 2 and 3 with the sum, low byte first.
void SimulatedProgrammer::SetChecksum(uint16_t sum) {
    status_[2] = static_cast<uint8_t>(sum);
    status_[3] = static_cast<uint8_t>(sum >> 8);
}

// Sums the main-area length of download_, counting positions past its end as 0xFF, and keeps 16
// bits. A 4-byte area with download 01 02 gives 1 + 2 + 0xFF + 0xFF = 0x201.
uint16_t SimulatedProgrammer::DownloadSum() const {
    uint32_t sum = 0;
    for (size_t i = 0; i < chip_.main.size(); ++i)
        sum += i < download_.size() ? download_[i] : 0xFF;
    return static_cast<uint16_t>(sum);
}

void SimulatedProgrammer::UndoChunkDownload() {
    // Restoring in reverse order puts back the oldest saved bytes last, so a place written twice
    // returns to its value before the chunk.
    for (auto it = chunkUndo_.rbegin(); it != chunkUndo_.rend(); ++it)
        std::copy(it->bytes.begin(), it->bytes.end(),
                  download_.begin() + static_cast<std::ptrdiff_t>(it->at));
    chunkUndo_.clear();
}

void SimulatedProgrammer::ApplyPatches() {
    // Six-byte entries: address low word, address high word, value word. 42 entries fit in 252
    // bytes, so the last 4 list bytes are never read, and the first all-0xFF entry ends the list.
    // An entry of 10 00 02 00 34 12 writes 34 12 at 0x20010, and an entry whose two bytes do not
    // both fit in download_ is skipped.
    for (size_t e = 0; e + 6 <= 252; e += 6) {
        auto word = [&](size_t at) {
            return static_cast<uint16_t>(patchList[e + at] | (patchList[e + at + 1] << 8));
        };
        if (word(0) == 0xFFFF && word(2) == 0xFFFF && word(4) == 0xFFFF) break;
        const uint64_t address = (static_cast<uint64_t>(word(2)) << 16) | word(0);
        if (address + 1 < download_.size()) {
            download_[address] = static_cast<uint8_t>(word(4));
            download_[address + 1] = static_cast<uint8_t>(word(4) >> 8);
        }
    }
}

void SimulatedProgrammer::Execute(uint16_t operation) {
    // Resetting both half counters makes the next chunk's transfers start at the first half.
    readHalf_ = 0;
    writeHalf_ = 0;
    SimExecution run;
    run.operation = operation;
    run.offsetWord = ParamWord(kWordOffset);
    run.bankWord = ParamWord(kWordBank);
    run.sizeWord = ParamWord(kWordSmallSize);
    // The words at parameter offsets 0x20, 0x22 and 0x24 are logged as vcc, vpp and vhh.
    run.vcc = ParamWord(0x20);
    run.vpp = ParamWord(0x22);
    run.vhh = ParamWord(0x24);
    // The chunk just written was extended-area data, not part of the buffer image.
    if (operation == OpProgramExt) UndoChunkDownload();
    // Every operation drops the undo list, so only the chunk since the last execute or parameter
    // write can be taken out.
    chunkUndo_.clear();

    const unsigned width = chip_.Width();
    auto addressOf = [&](uint64_t byte) { return static_cast<uint32_t>(byte / width); };
    // Reads the whole word holding the byte, low byte first: on a wide chip, byte 7 reads area[6]
    // | area[7] << 8.
    auto dataAt = [&](const std::vector<uint8_t>& area, uint64_t byte) {
        const uint64_t first = byte - byte % width;
        uint16_t v = area[first];
        if (width == 2 && first + 1 < area.size()) v |= static_cast<uint16_t>(area[first + 1] << 8);
        return v;
    };

    switch (operation) {
        case OpRead:
        case OpReadExt: {
            std::vector<uint8_t>& area = operation == OpRead ? chip_.main : chip_.ext;
            readChunk_.fill(0xFF);
            // An empty area fails as 1, 0 and a protected chip reports 0, 4; in both cases
            // readChunk_ stays all 0xFF.
            if (area.empty()) {
                SetStatus(1, 0);
            } else if (chip_.protectedFlag) {
                SetStatus(0, 4);
            } else {
                const uint64_t start = ChunkStart();
                // Bytes of the chunk past the area's end read as beyondArea.
                for (uint64_t i = 0; i < kChunk; ++i)
                    readChunk_[i] = start + i < area.size() ? area[start + i] : chip_.beyondArea;
                SetStatus(0, 0);
                SetChecksum(
                    static_cast<uint16_t>(std::accumulate(area.begin(), area.end(), uint32_t{0})));
                if (operation == OpRead)
                    std::copy(chip_.chipOptionBlock.begin(), chip_.chipOptionBlock.end(),
                              ram_.begin() + kChipOptionAddr);
            }
            break;
        }
        case OpErase:
            std::fill(chip_.main.begin(), chip_.main.end(), 0xFF);
            std::fill(chip_.ext.begin(), chip_.ext.end(), 0xFF);
            chip_.optionWords.fill(0xFF);
            chip_.chipOptionBlock.fill(0xFF);
            // Erasing also lifts protection.
            chip_.protectedFlag = false;
            SetStatus(0, 0);
            break;
        case OpBlankCheck: {  // main area, then the extended area behind it
            SetStatus(0, 0);
            const std::vector<uint8_t>* areas[] = {&chip_.main, &chip_.ext};
            uint64_t base = 0;
            bool found = false;
            for (const std::vector<uint8_t>* area : areas) {
                for (uint64_t i = 0; i < area->size() && !found; ++i) {
                    if ((*area)[i] != 0xFF) {
                        // The address counts main then extended bytes. On an 8-bit chip with 0x100
                        // main bytes, a non-blank extended byte 5 reports address 0x105, while its
                        // data comes from its index within its own area.
                        SetStatus(1, 0, addressOf(base + i), dataAt(*area, i));
                        found = true;
                    }
                }
                base += area->size();
            }
            break;
        }
        case OpProgram:
        case OpProgramExt: {
            std::vector<uint8_t>& area = operation == OpProgram ? chip_.main : chip_.ext;
            const uint64_t start = ChunkStart();
            // An empty area or a protected chip fails as 1, 0 at the chunk's first address, and
            // nothing is programmed.
            if (area.empty() || chip_.protectedFlag) {
                SetStatus(1, 0, addressOf(start));
                break;
            }
            SetStatus(0, 0);
            // The bytes of chunk_ from where the area ends up to kChunk are kept in pastArea. If
            // start is already past the area, the whole chunk is kept.
            if (start + kChunk > area.size()) {
                const uint64_t inside = area.size() > start ? area.size() - start : 0;
                run.pastArea.assign(chunk_.begin() + static_cast<std::ptrdiff_t>(inside),
                                    chunk_.begin() + static_cast<std::ptrdiff_t>(kChunk));
            }
            bool failed = false;
            for (uint64_t i = 0; i < kChunk && start + i < area.size(); ++i) {
                uint8_t& cell = area[start + i];
                // A cell fails when the chunk wants a 1 where the chip already has a 0: 0xF0 with
                // 0x0F leaves 0x00. Only the first failure is reported, and later cells are still
                // programmed.
                cell &= chunk_[i];  // programming can only clear bits
                if (cell != chunk_[i] && !failed) {
                    SetStatus(1, 0, addressOf(start + i), dataAt(area, start + i));
                    failed = true;
                }
            }
            break;
        }
        case OpVerify: {  // compare the downloaded buffer with the chip
            if (chip_.protectedFlag) {
                SetStatus(0, 4);
                break;
            }
            SetStatus(0, 0);
            // Positions past download_ are expected to be 0xFF, and only the first difference is
            // reported, with the chip's data.
            for (size_t i = 0; i < chip_.main.size(); ++i) {
                const uint8_t want = i < download_.size() ? download_[i] : 0xFF;
                if (chip_.main[i] != want) {
                    SetStatus(1, 0, addressOf(i), dataAt(chip_.main, i));
                    break;
                }
            }
            break;
        }
        case OpProtect:  // storing the option words with it
            // Takes optionWords.size() bytes, 128, from RAM.
            std::copy_n(ram_.begin() + kOptionAddr, chip_.optionWords.size(),
                        chip_.optionWords.begin());
            chip_.protectedFlag = true;
            SetStatus(0, 0);
            break;
        case OpExtractOptions:  // option data of the chip, checksum of the download
            std::copy(chip_.optionWords.begin(), chip_.optionWords.end(),
                      ram_.begin() + kOptionAddr);
            std::copy(chip_.chipOptionBlock.begin(), chip_.chipOptionBlock.end(),
                      ram_.begin() + kChipOptionAddr);
            SetStatus(0, 0);
            SetChecksum(DownloadSum());
            break;
        case OpApplyOptions:  // apply the option data to the download; patch list at 0x0F00
            // The patch list is copied into RAM before it is applied, and the checksum covers the
            // patched download.
            std::copy(patchList.begin(), patchList.end(), ram_.begin() + kPatchAddr);
            ApplyPatches();
            SetStatus(0, 0);
            SetChecksum(DownloadSum());
            break;
        default:
            Error("unknown operation " + Hex4(operation));
            // An unknown operation is reported and fails as 1, 0.
            SetStatus(1, 0);
            break;
    }

    auto over = overrides_.find(operation);
    // An override replaces only the status, after the routine has already changed the chip; each
    // execution takes one queued entry.
    if (over != overrides_.end() && !over->second.empty()) {
        status_ = over->second.front();
        over->second.pop_front();
    }
    // The logged status is the final one, including any override.
    run.status = status_;
    executions_.push_back(run);
}

// ---- trace ----------------------------------------------------------------------------------

std::vector<std::string> SimulatedProgrammer::TraceLines() const {
    // Formats one line per call. An out line shows "+length" only when data was sent, and a close
    // is never marked FAIL.
    std::vector<std::string> lines;
    for (const SimCall& c : trace_) {
        std::string line;
        switch (c.kind) {
            case SimCallKind::Open:
                line = "open";
                break;
            case SimCallKind::Close:
                line = "close";
                break;
            case SimCallKind::VendorOut:
                line = "out " + Hex2(c.request) + " " + Hex4(c.value) + " " + Hex4(c.index);
                if (c.length) line += " +" + std::to_string(c.length);
                break;
            case SimCallKind::VendorIn:
                line = "in " + Hex2(c.request) + " " + Hex4(c.value) + " " + Hex4(c.index) + " " +
                       std::to_string(c.length);
                break;
            case SimCallKind::BulkOut:
                line = "bulk-out " + std::to_string(c.length);
                break;
            case SimCallKind::BulkIn:
                line = "bulk-in " + std::to_string(c.length);
                break;
        }
        if (!c.ok && c.kind != SimCallKind::Close) line += " FAIL";
        lines.push_back(line);
    }
    return lines;
}

}  // namespace burnmark::testing
