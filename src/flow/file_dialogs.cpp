/*
 * Turns the load and save dialogs' text fields into checked LoadSettings and SaveSettings, and
 * fills their opening fields from the History_1.ini sections and from the file, device or buffer.
 * Each Accept runs its refusals in a fixed order, each with its own message, and returns nullopt
 * at the first one. Only when every check passes is the answer written back through
 * HandBackWriter. The load side then sizes the buffer through the shared BufferSizing and offers
 * the Copy page's Edit and Save steps, while Cancel writes "OK" = "0" instead. Range texts are
 * built with AddressText and HexEntryText and read back with HexFieldValue or CheckBelowLimit.
 */
#include "flow/file_dialogs.h"

#include <algorithm>
#include <filesystem>

#include "buffer/address_entry.h"
#include "buffer/buffer_sizing.h"
#include "catalogue/device_facts.h"
#include "catalogue/device_loader.h"
#include "flow/dialog_hand_back.h"
#include "flow/load_flow.h"
#include "flow/range_dialogs.h"
#include "flow/save_flow.h"
#include "operations/copy_page_model.h"
#include "operations/operation_frame.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace burnmark {

namespace {

// The start of every file, IC and Max range built here: each begins at offset zero.
constexpr const char* kSixZeros = "000000";

// The full 64-bit size of the file LoadableFilePath finds, unlike GetFileSizeByName's low 32 bits,
// so the too-big check sees files past 4 GiB; 0 for a missing file or a failed size query.
uint64_t FileSize64(const std::string& name) {
    const std::string path = LoadableFilePath(name);
    if (path.empty()) return 0;
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<uint64_t>(size);
}

}  // namespace

FileRangeTexts FillFileRange(const std::string& name) {
    // The size's low 32 bits less one; nothing at all wraps to FFFFFFFF,
    // which the seven-digit field keeps as FFFFFFF.
    const uint32_t size = GetFileSizeByName(name);
    // For example, a file of 0x1000 bytes gives the range 0 to FFF.
    return FileRangeTexts{kSixZeros, HexEntryText(AddressText(size - 1u))};
}

// ---- Load ------------------------------------------------------------------------------------

LoadDialogFields LoadDialogLogic::Opening() const {
    LoadDialogFields f;
    const Profile history(ctx_.HistoryIniPath());
    const std::string name = history.ReadString(kLoadSection, "Name", "None");
    // The struct's defaults are returned untouched when the remembered name (default "None") does
    // not resolve to a regular file.
    if (LoadableFilePath(name).empty()) return f;

    // A private read of the file's head: the buffer is neither sized nor touched.
    f.format = static_cast<int32_t>(DetectFileFormatOf(name, ctx_.messages));
    f.name = name;
    // The whole file becomes the source range; the range remembered in the section is not read
    // back.
    const FileRangeTexts range = FillFileRange(name);
    f.sourceStart = range.start;
    f.sourceEnd = range.end;
    f.dest = kSixZeros;
    ApplyFormatRule(f);
    f.rangeEditable = RangeEditable(f.format);
    // UserFill defaults to 0xFF when the section lacks it, and is formatted as two hex digits.
    f.fill = HexEntryText(
        HexText(static_cast<uint32_t>(history.ReadInteger(kLoadSection, "UserFill", 0xFF)), 2), 2);
    // Any non-zero stored value ticks the box, and a missing key counts as ticked.
    f.fillUnused = history.ReadInteger(kLoadSection, "UnuserFillCheck", 1) != 0;
    return f;
}

void LoadDialogLogic::ApplyFormatRule(LoadDialogFields& f) {
    // Only raises the tick: a format at or below Binary keeps whatever fillUnused already holds.
    if (f.format > static_cast<int32_t>(LoadFormat::Binary)) f.fillUnused = true;
}

std::optional<LoadSettings> LoadDialogLogic::Accept(const LoadDialogFields& f) {
    Messages& messages = ctx_.messages;
    // Checked again because the file may be gone or the name edited since the opening.
    if (LoadableFilePath(f.name).empty()) {
        messages.MessageBox(kNotFoundFileText, kLimitErrorTitle, MsgButtons::Ok, MsgIcon::Error);
        return std::nullopt;
    }
    const uint64_t size = FileSize64(f.name);
    // Its last offset would not fit the range field, and the rest of the
    // file would be left out without a word.
    if (size > kMaxLoadFileBytes) {
        messages.MessageBox(kLoadTooBigText, kLoadFileTitle, MsgButtons::Ok, MsgIcon::Error);
        return std::nullopt;
    }
    // A range of one byte is a load too: the end may equal the start.
    if (HexFieldValue(f.sourceEnd) < HexFieldValue(f.sourceStart)) {
        messages.MessageBox(kInputValueErrorText, kOrderErrorTitle, MsgButtons::Ok, MsgIcon::Error);
        return std::nullopt;
    }
    // Both source ends must lie below the file size. For example, a 0x1000-byte file takes offsets
    // 0 to 0xFFF, and an end of 0x1000 is refused.
    const int64_t limit = static_cast<int64_t>(size);
    const std::optional<uint32_t> start = CheckBelowLimit(f.sourceStart, limit, messages);
    if (!start) return std::nullopt;
    const std::optional<uint32_t> end = CheckBelowLimit(f.sourceEnd, limit, messages);
    if (!end) return std::nullopt;
    const std::optional<uint32_t> dest = CheckBelowLimit(f.dest, kLoadDestinationLimit, messages);
    if (!dest) return std::nullopt;
    // The fill byte must fit in 0x00 to 0xFF.
    const std::optional<uint32_t> fill = CheckBelowLimit(f.fill, 0x100, messages);
    if (!fill) return std::nullopt;

    LoadSettings s;
    s.OK = 1;
    s.Name = f.name;
    s.SourceSAdd = static_cast<int32_t>(*start);
    s.SourceEAdd = static_cast<int32_t>(*end);
    // Clamped to the LoadFormat settings 0 to 6 before it is stored and remembered.
    s.Format = std::clamp(f.format, 0, 6);
    s.DistSadd = static_cast<int32_t>(*dest);
    s.UserFill = static_cast<int32_t>(*fill);
    s.UnuserFillCheck = f.fillUnused ? 1 : 0;

    // This runs only after every check has passed, so a refused answer never reaches [LoadDlg].
    HandBackWriter writer(ctx_.HistoryIniPath(), kLoadSection);
    writer.Integer("SourceSAdd", s.SourceSAdd);
    writer.Integer("SourceEAdd", s.SourceEAdd);
    writer.Integer("DistSAdd", s.DistSadd);
    writer.Integer("UserFill", s.UserFill);
    writer.Integer("Format", s.Format);
    writer.Integer("UnuserFillCheck", s.UnuserFillCheck);
    writer.String("Name", s.Name);
    writer.String("OK", "1");
    writer.Finish(messages);

    // The buffer is sized before the command reads the file, from the checked end minus start.
    SizeBufferForLoad(*end - *start);

    ctx_.frame.UpdateCopyButtons(1);
    // With no Copy page in the context, the step images and panels are left alone.
    if (CopyPageModel* page = ctx_.page) {
        for (CopyStep step : {CopyStep::Edit, CopyStep::Save})
            for (StepImage image : {StepImage::Ready, StepImage::Highlight, StepImage::Working})
                page->Show(step, image);
        page->SetEnabled(CopyControl::Panel9, true);
        page->SetEnabled(CopyControl::Panel8, true);
    }
    return s;
}

void LoadDialogLogic::SizeBufferForLoad(uint32_t length) {
    BufferSizing* sizing = ctx_.sizing;
    // With no BufferSizing in the context, nothing is resized.
    if (!sizing) return;
    DeviceRecord& device = ctx_.device;
    // For example, with DeviceBytes 0x8000, length 0x20000, and BufferSize and LoadedBufferSize
    // both 0x10000, BufferBytes and LoadedBufferSize become 0x20000. That exceeds BufferSize, so
    // BufferSize is raised to 0x20000 and the buffer is set to it.
    if (length >= device.DeviceBytes) {
        device.BufferBytes = length;
        sizing->LoadedBufferSize = std::max(sizing->LoadedBufferSize, device.BufferBytes);
        // The smaller of the two is raised to the other, so both end equal to the larger.
        if (sizing->LoadedBufferSize > sizing->BufferSize)
            sizing->BufferSize = sizing->LoadedBufferSize;
        else
            sizing->LoadedBufferSize = sizing->BufferSize;
        // A resize that fails says so itself; the load places only what fits.
        static_cast<void>(ctx_.buffer.SetBufferSize(sizing->BufferSize));
    } else {
        // A file shorter than the device still leaves BufferBytes at the device's size.
        device.BufferBytes = device.DeviceBytes;
        sizing->LoadedBufferSize = std::max(sizing->LoadedBufferSize, device.DeviceBytes);
        // The device was loaded when it was chosen: its sizing is taken from
        // that load instead of loading the definition (and its messages) again.
        static_cast<void>(ctx_.buffer.SetBufferSize(MergeDeviceBufferSize(device, *sizing)));
    }
}

void LoadDialogLogic::Cancel() {
    // Written before the page is looked at, so the section is updated even without a Copy page.
    WriteDialogCancelled(ctx_.HistoryIniPath(), kLoadSection, ctx_.messages);
    CopyPageModel* page = ctx_.page;
    if (!page) return;
    page->SetEnabled(CopyControl::Panel7, true);
    page->SetEnabled(CopyControl::CopyReadBtn, true);
    page->Show(CopyStep::Read, StepImage::Ready);
    page->Show(CopyStep::Read, StepImage::Working);
    page->Show(CopyStep::Load, StepImage::Ready);
    page->Show(CopyStep::Load, StepImage::Highlight);
    page->Show(CopyStep::Load, StepImage::Working);
}

// ---- Save ------------------------------------------------------------------------------------

int64_t SaveIcRangeEnd(const DeviceRecord& device, const DataBuffer& buffer) {
    const std::optional<DeviceByteRange> range = DeviceChecksumRange(device);
    // With no checksum range the end is the buffer's last index; an empty buffer gives -1, which
    // IcRange raises to 0.
    return range ? int64_t{range->end} : int64_t{buffer.GetBufferSize()} - 1;
}

std::optional<uint32_t> SaveRangeLimit(SaveFormat format) {
    // For example, MotorolaS1 from 0 to 0x10000 gives 0x10000 > 0xFFFF and is refused, while an
    // end of 0xFFFF passes. Formats not listed have no limit.
    switch (format) {
        case SaveFormat::IntelHex:
            return 0xFFFFF;
        case SaveFormat::MotorolaS1:
            return 0xFFFF;
        case SaveFormat::MotorolaS2:
            return 0xFFFFFF;
        case SaveFormat::Tektronix:
            return 0xFFFF;
        default:
            return std::nullopt;
    }
}

SaveDialogFields SaveDialogLogic::Opening() const {
    SaveDialogFields f;
    f.format =
        std::clamp(Profile(ctx_.HistoryIniPath()).ReadInteger(kSaveSection, "Format", 0), 0, 5);
    const FileRangeTexts ic = IcRange();
    f.start = ic.start;
    f.end = ic.end;
    return f;
}

FileRangeTexts SaveDialogLogic::IcRange() const {
    const int64_t end = std::max<int64_t>(SaveIcRangeEnd(ctx_.device, ctx_.buffer), 0);
    return FileRangeTexts{kSixZeros, HexEntryText(AddressText(static_cast<uint32_t>(end)))};
}

std::optional<FileRangeTexts> SaveDialogLogic::MaxRange() {
    // Buffer sizing and its refusal messages are left to RangeDialogCore; only its byte end is
    // taken, and the start is always zero.
    RangeDialogCore core(ctx_.buffer, ctx_.device, ctx_.messages);
    const std::optional<RangeFields> range = core.MaxFields(true);
    if (!range) return std::nullopt;
    return FileRangeTexts{kSixZeros, range->byteEnd};
}

std::optional<FileRangeTexts> SaveDialogLogic::FileRange(const std::string& name) {
    // GetFileSizeByName keeps only the low 32 bits, so a missing file, an empty one or one of
    // exactly 4 GiB all give 0 and are refused here.
    const uint32_t size = GetFileSizeByName(name);
    if (size == 0) {
        ctx_.messages.ShowMessage(kNoFileSeletedText);
        return std::nullopt;
    }
    return FileRangeTexts{kSixZeros, HexEntryText(AddressText(size - 1))};
}

std::optional<SaveSettings> SaveDialogLogic::Accept(const SaveDialogFields& f) {
    Messages& messages = ctx_.messages;
    // Both range ends must stay below this buffer size.
    const int64_t length = ctx_.buffer.GetBufferSize();
    if (f.name.empty()) {
        messages.ShowMessage(kNoFileNameText);
        return std::nullopt;
    }
    std::error_code ec;
    // When the existence query itself fails, ec is set and exists gives false, so the save goes on
    // without the overwrite question.
    if (std::filesystem::exists(f.name, ec) &&
        messages.MessageBox(kFileExistText, kSaveFileTitle, MsgButtons::OkCancel,
                            MsgIcon::Question) != MsgAnswer::Ok)
        return std::nullopt;
    if (!CheckRangeOrder(f.end, f.start, messages)) return std::nullopt;
    const std::optional<uint32_t> start = CheckBelowLimit(f.start, length, messages);
    if (!start) return std::nullopt;
    const std::optional<uint32_t> end = CheckBelowLimit(f.end, length, messages);
    if (!end) return std::nullopt;
    // The limit is looked up for the converted SaveFormat, not for the raw field value.
    const SaveFormat format = SaveFormatFromSetting(f.format);
    if (const std::optional<uint32_t> limit = SaveRangeLimit(format);
        limit && *end - *start > *limit) {
        messages.MessageBox(SaveLimitText(format), kSaveLimitTitle, MsgButtons::Ok, MsgIcon::Error);
        return std::nullopt;
    }

    SaveSettings s;
    s.Name = f.name;
    s.SourceSAdd = *start;
    s.SourceEAdd = *end;
    s.Format = format;
    // Remembered only after every check has passed, with the converted format stored.
    HandBackWriter writer(ctx_.HistoryIniPath(), kSaveSection);
    writer.Integer("SourceSAdd", static_cast<int32_t>(*start));
    writer.Integer("SourceEAdd", static_cast<int32_t>(*end));
    writer.Integer("Format", static_cast<int32_t>(format));
    writer.String("Name", s.Name);
    writer.String("OK", "1");
    writer.Finish(messages);
    return s;
}

void SaveDialogLogic::Cancel() {
    // The save dialog has no Copy page steps to offer back; only "OK" = "0" is written.
    WriteDialogCancelled(ctx_.HistoryIniPath(), kSaveSection, ctx_.messages);
}

}  // namespace burnmark
