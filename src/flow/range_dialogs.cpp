/*
 * Decides what the Block, Fill and Sum dialogs show and hand back. IcRangeEnd gives the device's
 * exclusive end E, from which RangeDialogCore builds the IC fields; the core also builds the Max
 * and File fields and runs the OK checks against the buffer length. Each Accept runs its checks in
 * a fixed order and, only when all pass, builds the typed request and writes it with an OK of 1 to
 * the dialog's history section, which the next Opening reads back. A refused OK returns an empty
 * outcome, or reset fields, and the dialog stays open.
 */
#include "flow/range_dialogs.h"

#include <algorithm>

#include "buffer/address_entry.h"
#include "catalogue/device_facts.h"
#include "flow/dialog_hand_back.h"
#include "platform/profile.h"

namespace burnmark {

namespace {

// The largest value a seven-digit field shows.
constexpr uint64_t kFieldMax = 0x0FFFFFFF;

// Values above kFieldMax are clamped before the 32-bit cast, so 0x100000000 shows as 0x0FFFFFFF
// instead of wrapping to 0.
std::string Field(uint64_t value) {
    return AddressText(static_cast<uint32_t>(std::min(value, kFieldMax)));
}

// The range 0 .. last (byte) and 0 .. wordLast (word); nothing to show below 0.
RangeFields FromZero(uint64_t endExclusive, uint64_t wordEndExclusive) {
    // Each end is one below its bound, with a bound of 0 kept at 0; a 0x8000-byte buffer gives 0
    // .. 0x7FFF and 0 .. 0x3FFF.
    return RangeFields{AddressText(0), Field(endExclusive == 0 ? 0 : endExclusive - 1),
                       AddressText(0), Field(wordEndExclusive == 0 ? 0 : wordEndExclusive - 1)};
}

// Both ranges are inclusive and equally long; they meet when each starts no later than the other
// ends. Source 0x10..0x1F to 0x18 gives 0x18..0x27 and overlaps; to 0x20 it does not, as 0x20 >
// 0x1F. End >= start holds here, so end - start does not wrap.
bool Overlap(uint64_t start, uint64_t end, uint64_t dest) {
    const uint64_t destEnd = dest + (end - start);
    return dest <= end && start <= destEnd;
}

}  // namespace

// For option type 1 the two words form the last word address: Hi 0x0001 and Low 0xFFFF give
// 0x1FFFF, so E = 2 x 0x20000 = 0x40000 bytes, computed in 64 bits.
uint64_t IcRangeEnd(const DeviceRecord& device) {
    const DeviceParamBlock& block = device.DeviceParamBlock;
    if (device.FuseTypeDigit == 1) {
        const uint64_t words = (uint64_t{block.Word(param::max_address_Hi)} << 16) |
                               block.Word(param::max_address_Low);
        return 2 * (words + 1);
    }
    // The device's bytes, its extended area included.
    const std::optional<DeviceByteRange> range = DeviceChecksumRange(device);
    return range ? uint64_t{range->end} + 1 : 0;
}

// ---- Shared --------------------------------------------------------------------------------

RangeFields RangeDialogCore::IcFields(WordEndRule rule) const {
    // Word fields halve the byte values. The rules differ only for odd E: E = 5 gives word end 5 /
    // 2 - 1 = 1 under HalfMinusOne and (5 - 1) / 2 = 2 under MinusOneHalf.
    const uint64_t e = IcRangeEnd(device_);
    const uint32_t start = device_.StartAddress;
    RangeFields f;
    f.byteStart = Field(start);
    f.wordStart = Field(start / 2);
    // Without a device size there is no range to give: both ends stay at 0.
    f.byteEnd = Field(e == 0 ? 0 : e - 1);
    if (rule == WordEndRule::HalfMinusOne)
        f.wordEnd = Field(e / 2 == 0 ? 0 : e / 2 - 1);
    else
        f.wordEnd = Field(e == 0 ? 0 : (e - 1) / 2);
    return f;
}

std::optional<RangeFields> RangeDialogCore::MaxFields(bool growToDevice) {
    uint64_t length = buffer_.GetBufferSize();
    const uint64_t deviceSize = buffer_.GetICSize();
    // The resize is asked for only while the length is below the device size plus kLengthSlack,
    // and the length is read back after it.
    if (growToDevice && deviceSize + DataBuffer::kLengthSlack > length) {
        // A resize that fails says so itself; the range is the size there is.
        static_cast<void>(buffer_.SetBufferSize(static_cast<uint32_t>(deviceSize)));
        length = buffer_.GetBufferSize();
    }
    if (length == 0) return std::nullopt;
    return FromZero(length, length / 2);
}

std::optional<RangeFields> RangeDialogCore::FileFields(const char* noFileText) {
    const uint64_t loadedEnd = buffer_.GetLoadedEnd();
    if (loadedEnd == 0) {
        messages_.ShowMessage(noFileText);
        return std::nullopt;
    }
    return FromZero(loadedEnd, loadedEnd / 2);
}

// The byte pair is checked first and && stops there, so at most one message is shown.
bool RangeDialogCore::CheckOrder(const RangeFields& f) {
    return CheckRangeOrder(f.byteEnd, f.byteStart, messages_) &&
           CheckRangeOrder(f.wordEnd, f.wordStart, messages_);
}

// Checked in the order byte start, byte end, word start, word end, stopping at the first refusal;
// the word fields are held to the byte length too.
bool RangeDialogCore::CheckBelowLength(const RangeFields& f) {
    const int64_t length = buffer_.GetBufferSize();
    for (const std::string* text : {&f.byteStart, &f.byteEnd, &f.wordStart, &f.wordEnd})
        if (!CheckBelowLimit(*text, length, messages_)) return false;
    return true;
}

std::optional<RangeFields> RangeDialogCore::RangeErrorReset(const RangeFields& f) {
    const uint32_t length = buffer_.GetBufferSize();
    const uint32_t start = HexFieldValue(f.byteStart);
    const uint32_t end = HexFieldValue(f.byteEnd);
    if (end != 0 && end >= start && end <= length) return std::nullopt;
    messages_.ShowMessage(kRangeErrorBang);
    // The reset comes from the device's byte count, not the buffer: 0x10000 bytes give byte end
    // 0xFFFF and, set just below, word end 0x7FFF, both starts 0.
    const uint64_t bytes = device_.DeviceBytes;
    RangeFields reset = FromZero(bytes, 0);
    reset.wordEnd = Field(bytes == 0 ? 0 : (bytes - 1) / 2);
    return reset;
}

// ---- Block ---------------------------------------------------------------------------------

BlockFields BlockDialogLogic::Opening() const {
    // Only DistSAdd and Action are read back; the range always opens at the IC fields. A stored
    // action outside 0..2 is pulled to the nearest.
    const Profile history(HistoryIniPath());
    BlockFields f;
    f.range = IcFields();
    const uint32_t dest = static_cast<uint32_t>(history.ReadInteger(kBlockSection, "DistSAdd", 0));
    f.dest8 = Field(dest);
    f.dest16 = Field(dest / 2);
    f.action = std::clamp(history.ReadInteger(kBlockSection, "Action", 0), 0, 2);
    return f;
}

std::optional<std::string> BlockDialogLogic::DestEnd8(const BlockFields& f) {
    return ComputeEndAddress(f.dest8, f.range.byteStart, f.range.byteEnd);
}

std::optional<std::string> BlockDialogLogic::DestEnd16(const BlockFields& f) {
    return ComputeEndAddress(f.dest16, f.range.wordStart, f.range.wordEnd);
}

DialogOutcome<BlockRequest> BlockDialogLogic::Accept(const BlockFields& f) {
    // A failed range check hands back the reset fields, so the dialog stays open showing them;
    // later checks see only a range that passed.
    if (std::optional<RangeFields> reset = RangeErrorReset(f.range)) return {std::nullopt, reset};
    if (!CheckOrder(f.range)) return {};
    if (ScrollByteViewToTop) ScrollByteViewToTop();
    if (!CheckBelowLength(f.range)) return {};
    const int64_t length = Buffer().GetBufferSize();
    // The order check passed, so the end label holds destination + (end - start).
    const std::string destEnd = DestEnd8(f).value_or(f.dest8);
    // Both the destination's last and first byte must lie below the length: 0x10 bytes to 0x7FF8
    // in a 0x8000-byte buffer end at 0x8007.
    if (!CheckBelowLimit(destEnd, length, Operator()) ||
        !CheckBelowLimit(f.dest8, length, Operator()))
        return {};

    BlockRequest r;
    r.StartAdd = HexFieldValue(f.range.byteStart);
    r.EndAdd = HexFieldValue(f.range.byteEnd);
    r.DistSAdd = HexFieldValue(f.dest8);
    r.Action = f.action;
    // Exchanging a range with one that overlaps it would rotate the bytes
    // instead of swapping them.
    if (r.Action == static_cast<int32_t>(BlockAction::Swap) &&
        Overlap(r.StartAdd, r.EndAdd, r.DistSAdd)) {
        Operator().ShowMessage(kRangeErrorBang);
        return {};
    }

    // Written only after every check; only the byte destination is stored, and Opening derives the
    // word one from it.
    HandBackWriter writer(HistoryIniPath(), kBlockSection);
    writer.Integer("StartAdd", static_cast<int32_t>(r.StartAdd));
    writer.Integer("EndAdd", static_cast<int32_t>(r.EndAdd));
    writer.Integer("Action", r.Action);
    writer.Integer("DistSAdd", static_cast<int32_t>(r.DistSAdd));
    writer.String("OK", "1");
    writer.Finish(Operator());
    return {r, std::nullopt};
}

void BlockDialogLogic::Cancel() {
    WriteDialogCancelled(HistoryIniPath(), kBlockSection, Operator());
}

// ---- Fill ----------------------------------------------------------------------------------

FillControls FillControlsFor(bool userCheck, int32_t byteWordSel) {
    // Unticked, only the Fill Data group is enabled; ticked, the default-set group and the edit of
    // the chosen width, so byteWordSel 1 enables just the word edit.
    if (!userCheck) return FillControls{true, false, false, false};
    const bool word = byteWordSel != 0;
    return FillControls{false, true, !word, word};
}

FillFields FillDialogLogic::Opening() const {
    const Profile history(HistoryIniPath());
    FillFields f;
    f.range = IcFields();
    f.select = std::clamp(history.ReadInteger(kFillSection, "Select", 0), 0, 4);
    f.userByte = HexEntryText(
        HexText(static_cast<uint32_t>(history.ReadInteger(kFillSection, "UserData", 0xFF)), 2), 2);
    f.userWord = HexEntryText(
        HexText(static_cast<uint32_t>(history.ReadInteger(kFillSection, "UserWordData", 0xFFFF)),
                4),
        4);
    f.userCheck = history.ReadInteger(kFillSection, "UserCheck", 0) == 1;
    f.byteWordSel = history.ReadInteger(kFillSection, "UserByteWordSel", 0) == 0 ? 0 : 1;
    return f;
}

DialogOutcome<FillRequest> FillDialogLogic::Accept(const FillFields& f) {
    if (std::optional<RangeFields> reset = RangeErrorReset(f.range)) return {std::nullopt, reset};
    if (!CheckOrder(f.range)) return {};
    if (ScrollByteViewToTop) ScrollByteViewToTop();
    if (!CheckBelowLength(f.range)) return {};
    // Both user values are parsed and checked whatever the tick and width, the byte below 0x100
    // and the word below 0x10000.
    const std::optional<uint32_t> userByte = CheckBelowLimit(f.userByte, 0x100, Operator());
    if (!userByte) return {};
    const std::optional<uint32_t> userWord = CheckBelowLimit(f.userWord, 0x10000, Operator());
    if (!userWord) return {};

    FillRequest r;
    r.StartAdd = HexFieldValue(f.range.byteStart);
    r.EndAdd = HexFieldValue(f.range.byteEnd);
    r.UserCheck = f.userCheck;
    r.Select = f.select;
    r.UserData = static_cast<int32_t>(*userByte);
    r.UserWordData = static_cast<int32_t>(*userWord);
    r.UserByteWordSel = f.byteWordSel;

    HandBackWriter writer(HistoryIniPath(), kFillSection);
    writer.Integer("StartAdd", static_cast<int32_t>(r.StartAdd));
    writer.Integer("EndAdd", static_cast<int32_t>(r.EndAdd));
    writer.Integer("UserCheck", r.UserCheck ? 1 : 0);
    writer.Integer("Select", r.Select);
    writer.Integer("UserData", r.UserData);
    writer.Integer("UserWordData", r.UserWordData);
    writer.String("OK", "1");
    writer.Integer("UserByteWordSel", r.UserByteWordSel);
    writer.Finish(Operator());
    return {r, std::nullopt};
}

void FillDialogLogic::Cancel() { WriteDialogCancelled(HistoryIniPath(), kFillSection, Operator()); }

// ---- Sum -----------------------------------------------------------------------------------

std::optional<RangeFields> SumDialogLogic::IcButton() {
    // A press while the programmer's checksum runs returns nothing, so no second one starts.
    if (checksumRunning_) return std::nullopt;
    if (OptionType1()) {
        checksumRunning_ = true;
        const bool shown = ProgrammerChecksum && ProgrammerChecksum();
        checksumRunning_ = false;
        if (!shown) return std::nullopt;
    }
    // Other devices go straight to the IC fields; here HalfMinusOne applies while the Sum opening
    // uses MinusOneHalf, so for odd E the word end differs by one.
    return IcFields();
}

DialogOutcome<SumRequest> SumDialogLogic::Accept(const RangeFields& f) {
    // No range reset and no scroll here; only the byte addresses go into the answer, the word
    // fields being checked but not kept.
    if (!CheckOrder(f) || !CheckBelowLength(f)) return {};
    SumRequest r{HexFieldValue(f.byteStart), HexFieldValue(f.byteEnd)};
    HandBackWriter writer(HistoryIniPath(), kSumSection);
    writer.Integer("StartAdd", static_cast<int32_t>(r.StartAdd));
    writer.Integer("EndAdd", static_cast<int32_t>(r.EndAdd));
    writer.String("OK", "1");
    writer.Finish(Operator());
    return {r, std::nullopt};
}

void SumDialogLogic::Cancel() { WriteDialogCancelled(HistoryIniPath(), kSumSection, Operator()); }

}  // namespace burnmark
