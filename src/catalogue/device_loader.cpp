/*
 * Reads a device definition file into the DeviceRecord and its DeviceParamBlock, checking each
 * value as it goes, then sizes the data buffer for the device. LoadDeviceIni reads the file once
 * into a DeviceFile snapshot and fills the block in a fixed order: start address, sizes and fuse
 * map, IDs, voltages, supply and ground pins, modes, pulses and retries, info text and pin flags,
 * and last the FPGA image. It stops at the first bad value with a DeviceLoadResult that names the
 * cause, and sets DeviceValid only once the definition is whole. ApplyDeviceBufferSize runs that
 * load with the read voltages, then grows the buffer through BufferSizing, whose LoadedBufferSize
 * only grows.
 */
#include "catalogue/device_loader.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "buffer/data_buffer.h"
#include "link/fpga_image.h"
#include "platform/number.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace burnmark {

namespace {

// Paired by index with kPulseUnitErrors, so both arrays must keep the same order.
const char* const kPulseUnitKeys[4] = {"program_pulse_unit", "erase_pulse_unit",
                                       "protect_pulse_unit", "unprotect_pulse_unit"};
const char* const kPulseUnitErrors[4] = {kProgramPulseUnitErrorText, kErasePulseUnitErrorText,
                                         kProtectPulseUnitErrorText, kUnprotectPulseUnitErrorText};

// Each key is read into rec.Voltages at its own index, so this order fixes where each voltage
// lands.
const char* const kVoltageKeys[kVoltageCount] = {
    "id_vcc",      "id_vpp",      "id_vhh",      "read_vcc",    "read_vpp",
    "read_vhh",    "erase_vcc",   "erase_vpp",   "erase_vhh",   "program_vcc",
    "program_vpp", "program_vhh", "protect_vcc", "protect_vpp", "protect_vhh"};

// The keys whose values go into the current voltage words, per voltage set.
struct VoltageKeys {
    const char* vcc;
    const char* vpp;
    const char* vhh;
};
// Any set other than the five named, kReadVoltages among them, falls to the read keys.
VoltageKeys KeysOfVoltageSet(uint16_t set) {
    switch (set) {
        case kProgramVoltages:
            return {"program_vcc", "program_vpp", "program_vhh"};
        case kEraseVoltages:
            return {"erase_vcc", "erase_vpp", "erase_vhh"};
        case kProtectVoltages:
            return {"protect_vcc", "protect_vpp", "protect_vhh"};
        case kIdVoltages:
            return {"id_vcc", "id_vpp", "id_vhh"};
        case kTestVoltages:
            return {"test_vcc", "test_vpp", "test_vhh"};
        default:
            return {"read_vcc", "read_vpp", "read_vhh"};
    }
}

// The match is case-sensitive: "us" or "ms" is refused.
bool IsPulseUnit(const std::string& unit) { return unit == "uS" || unit == "mS" || unit == "S"; }

// Example: key "Gnd_pin1", pin 30 and pinCount 28 give "INI:Gnd_pin1 Error ! Pin 30 is not a pin
// of a 28-pin device."
std::string PinErrorText(const char* key, int32_t pin, int32_t pinCount) {
    return std::string("INI:") + key + " Error ! Pin " + std::to_string(pin) +
           " is not a pin of a " + std::to_string(pinCount) + "-pin device.";
}

std::string PinCountErrorText(int32_t pinCount) {
    return "INI:PIN Error ! A " + std::to_string(pinCount) +
           "-pin device does not fit the 48-pin socket.";
}

// One device file, read once when the load begins; every key is looked up in
// memory. Reads stop the load on the first bad number.
class DeviceFile {
public:
    // The file is read once here; State tells whether the snapshot holds its contents.
    DeviceFile(const std::string& path, Messages& messages) : profile_(path), messages_(messages) {}

    ProfileFileState State() const { return profile_.State(); }

    std::string Text(const char* key, const char* fallback) const {
        return profile_.ReadString(kDeviceSection, key, fallback);
    }

    // A number key: missing reads as "0"; anything StrToInt refuses shows the
    // conversion message and gives nullopt.
    std::optional<int32_t> Number(const char* key) const {
        const std::string text = profile_.ReadString(kDeviceSection, key, "0");
        std::optional<int32_t> value = StrToInt(text);
        // The message names the refused text, so the user sees the key's bad value.
        if (!value) messages_.ShowMessage(NotValidIntegerMessage(text));
        return value;
    }

    // A number key kept to the 16 bits of a block word.
    bool Word(const char* key, uint16_t& out) const {
        std::optional<int32_t> value = Number(key);
        if (!value) return false;
        // Only the low 16 bits are kept: -1 becomes 0xFFFF and 70000 becomes 4464.
        out = static_cast<uint16_t>(static_cast<uint32_t>(*value) & 0xFFFF);
        return true;
    }

    // The block is written only when the key parses; on failure that word keeps its value.
    bool BlockWord(const char* key, DeviceParamBlock& block, std::size_t offset) const {
        uint16_t value = 0;
        if (!Word(key, value)) return false;
        block.SetWord(offset, value);
        return true;
    }

    // Unlike Number, this shows no message and cannot stop the load.
    int32_t Integer(const char* key) const { return profile_.ReadInteger(kDeviceSection, key, 0); }

private:
    ProfileSnapshot profile_;
    Messages& messages_;
};

struct BlockKey {
    const char* key;
    std::size_t offset;
};

// Stops at the first key that fails, leaving the later keys of the list unread; callers then
// return NotANumber.
bool ReadBlockWords(const DeviceFile& file, DeviceParamBlock& block,
                    std::initializer_list<BlockKey> keys) {
    for (const BlockKey& k : keys) {
        if (!file.BlockWord(k.key, block, k.offset)) return false;
    }
    return true;
}

// The fuse map is fuse count + 4096 bytes and is shown as FuseRows rows of
// FuseCols fuses; any geometry outside that would loop or read outside the map.
bool FuseGeometryUsable(int32_t fuseCols, int32_t fuseRows, uint32_t fuseCount) {
    // Negative sides or no fuses give no map. Example: 100 columns by 50 rows is 5000 cells,
    // usable only with at least 904 fuses, since 904 + 4096 = 5000.
    if (fuseCols < 0 || fuseRows < 0 || fuseCount < 1) return false;
    if (fuseCount > kMaxBufferBytes) return false;
    // Taken in 64 bits so that two large sides cannot overflow the product.
    const uint64_t cells = uint64_t(uint32_t(fuseCols)) * uint64_t(uint32_t(fuseRows));
    return cells <= uint64_t{fuseCount} + 4096;
}

}  // namespace

// Centres the chip in the socket: pin 1 of a 28-pin chip lands on socket pin 11 (1 + 24 - 14), pin
// 28 on 38; 0 stays 0 for no pin.
uint8_t SocketPin(uint8_t chipPin, uint8_t pinCount) {
    if (chipPin == 0) return 0;
    return static_cast<uint8_t>(chipPin + 24 - pinCount / 2);
}

std::array<uint8_t, kSocketPins> DecodeAllPinDef(std::string_view allPinDef) {
    std::array<uint8_t, kSocketPins> flags{};
    // Shorter text, such as the fallback "None", gives all flags 0.
    if (allPinDef.size() < 17) return flags;
    uint64_t n = 0;
    // Characters 4 to 16 are 13 hex digits, 52 bits; flag k then takes bit 49 - k of that number.
    for (std::size_t i = 4; i <= 16; ++i) n = (n << 4) | HexDigitValue(allPinDef[i]);
    for (std::size_t k = 0; k < kSocketPins; ++k)
        flags[k] = static_cast<uint8_t>((n >> (49 - k)) & 1);
    return flags;
}

DeviceLoadResult LoadDeviceIni(const DeviceLoadContext& ctx, uint16_t voltageSet, uint16_t bank,
                               uint16_t offset) {
    DeviceRecord& rec = ctx.record;
    Messages& msg = ctx.messages;
    DeviceParamBlock& block = rec.DeviceParamBlock;

    // 1-2. The path to read.
    const std::string& path = rec.SkipIniPathCopy ? rec.IniPathInUse : rec.IcFileName;
    // An empty path returns before anything in the record changes.
    if (path.empty()) return DeviceLoadResult::NoPath;
    // From here on an early return leaves DeviceValid false, so the previous device no longer
    // counts as loaded.
    rec.DeviceValid = false;
    // With SkipIniPathCopy set, IniPathInUse is read as it stands instead of being copied from
    // IcFileName.
    if (!rec.SkipIniPathCopy) rec.IniPathInUse = rec.IcFileName;

    // 3-5.
    block.Clear();
    if (!StoredFileExists(rec.IniPathInUse)) {
        msg.ShowMessage(kIniMissingText);
        return DeviceLoadResult::IniMissing;
    }
    const std::string resolved = ResolvePath(rec.IniPathInUse);
    const DeviceFile file(resolved, msg);
    // The Missing case covers a file that vanishes between the existence check and the read.
    switch (file.State()) {
        case ProfileFileState::Read:
            break;
        case ProfileFileState::Missing:  // gone since it was looked for
            msg.ShowMessage(kIniMissingText);
            return DeviceLoadResult::IniMissing;
        case ProfileFileState::TooLarge:
            msg.ShowMessage(ProfileProblemText(rec.IniPathInUse, file.State()));
            return DeviceLoadResult::IniTooLarge;
        case ProfileFileState::Unreadable:
            msg.ShowMessage(ProfileProblemText(rec.IniPathInUse, file.State()));
            return DeviceLoadResult::IniUnreadable;
    }

    // 6. Keys 1 to 43.
    const std::string userWav = file.Text("UserWav", "None");
    rec.BRAND = file.Text("BRAND", "None");
    rec.Name = file.Text("Name", "None");
    rec.Type = file.Text("Type", "None");
    rec.UserEdit = file.Text("UserEdit", "MainEdit");

    // The raw text is kept beside the parsed word.
    rec.StartAddressHiText = file.Text("start_address_Hi", "0");
    if (!ReadBlockWords(file, block,
                        {{"start_address_Hi", param::start_address_Hi},
                         {"start_address_Low", param::start_address_Low}}))
        return DeviceLoadResult::NotANumber;
    rec.StartAddress = ComputeStartAddress(block.Word(param::start_address_Hi),
                                           block.Word(param::start_address_Low));

    // Cut to at most kMaxDataDoNotCareChars characters.
    rec.DataDoNotCare = file.Text("Data_DoNotCare", "None").substr(0, kMaxDataDoNotCareChars);
    rec.Data_Width = file.Text("Data_Width", "0");
    // Offset and bank come from the caller, not the file; ApplyDeviceBufferSize passes 0 for both.
    block.SetWord(param::TransferOffset, offset);
    block.SetWord(param::TransferBank, bank);

    if (!ReadBlockWords(file, block,
                        {{"max_address_Hi", param::max_address_Hi},
                         {"max_address_Low", param::max_address_Low},
                         {"ext_address_Hi", param::ext_address_Hi},
                         {"ext_address_Low", param::ext_address_Low}}))
        return DeviceLoadResult::NotANumber;

    // The file's fuse_row fills FuseCols and fuse_col fills FuseRows; the error message below
    // names them by the file's keys.
    std::optional<int32_t> fuseRow = file.Number("fuse_row");
    if (!fuseRow) return DeviceLoadResult::NotANumber;
    rec.FuseCols = *fuseRow;
    std::optional<int32_t> fuseCol = file.Number("fuse_col");
    if (!fuseCol) return DeviceLoadResult::NotANumber;
    rec.FuseRows = *fuseCol;
    // Needs the max address words read above.
    rec.FuseCount =
        ComputeFuseCount(block.Word(param::max_address_Hi), block.Word(param::max_address_Low));

    rec.Intact = file.Integer("Intact");
    // A zero side means no fuse map and skips the geometry check.
    const bool hasFuseMap = rec.FuseCols != 0 && rec.FuseRows != 0;
    if (hasFuseMap && !FuseGeometryUsable(rec.FuseCols, rec.FuseRows, rec.FuseCount)) {
        rec.HasFuseMap = 0;
        msg.ShowMessage("INI:Fuse map Error ! fuse_row " + std::to_string(rec.FuseCols) +
                        ", fuse_col " + std::to_string(rec.FuseRows) + " and " +
                        std::to_string(rec.FuseCount) + " fuses give no usable fuse map.");
        return DeviceLoadResult::BadFuseMap;
    }
    rec.HasFuseMap = hasFuseMap ? 1 : 0;

    const DeviceSizes sizes = ComputeDeviceSizes(block, rec.Data_Width);
    // The check reads deviceBytes whenever bufferBytes is set, so ComputeDeviceSizes must give
    // both or neither.
    if (sizes.bufferBytes &&
        (*sizes.bufferBytes > kMaxBufferBytes || *sizes.deviceBytes > kMaxBufferBytes)) {
        msg.ShowMessage("INI:Device size Error ! The device needs more than 256 MB of buffer.");
        return DeviceLoadResult::DeviceTooLarge;
    }
    rec.HasExtArea = sizes.hasExtArea;
    block.SetWord(param::TransferSize, sizes.transferSize);
    // Without computed sizes, DeviceBytes and BufferBytes keep their earlier values.
    if (sizes.deviceBytes) {
        rec.DeviceBytes = static_cast<uint32_t>(*sizes.deviceBytes);
        rec.BufferBytes = static_cast<uint32_t>(*sizes.bufferBytes);
    }

    if (!ReadBlockWords(file, block,
                        {{"id_address", param::id_address},
                         {"id1_address", param::id1_address},
                         {"id2_address", param::id2_address},
                         {"id3_address", param::id3_address},
                         {"Option_Fuse_Type", param::Option_Fuse_Type}}))
        return DeviceLoadResult::NotANumber;
    // Taken from the key's text; VerifyListWantedFor tests it for 1.
    rec.FuseTypeDigit = FuseTypeDigit(file.Text("Option_Fuse_Type", "0"));

    // Every voltage is stored; only the chosen set's three go into the block's current words
    // below.
    for (std::size_t i = 0; i < kVoltageCount; ++i) {
        if (!file.Word(kVoltageKeys[i], rec.Voltages[i])) return DeviceLoadResult::NotANumber;
    }
    const VoltageKeys current = KeysOfVoltageSet(voltageSet);
    // The second supply words vc2, vp2 and vh2 are read whatever the set.
    if (!ReadBlockWords(file, block,
                        {{current.vcc, param::CurrentVcc},
                         {current.vpp, param::CurrentVpp},
                         {current.vhh, param::CurrentVhh},
                         {"vc2", param::vc2},
                         {"vp2", param::vp2},
                         {"vh2", param::vh2}}))
        return DeviceLoadResult::NotANumber;

    // 7. Supply and ground pins. A pin outside the chip or the socket would put
    // supply or ground on a wrong socket pin, so such a device is refused. 0
    // names no pin and stays 0: devices programmed through an adapter or in
    // circuit name none, and a PIN of 0 then has no pin to name.
    std::optional<int32_t> gnd2 = file.Number("Gnd_pin2");
    if (!gnd2) return DeviceLoadResult::NotANumber;
    std::optional<int32_t> gnd1 = file.Number("Gnd_pin1");
    if (!gnd1) return DeviceLoadResult::NotANumber;
    std::optional<int32_t> pins = file.Number("PIN");
    if (!pins) return DeviceLoadResult::NotANumber;
    // A count from 0 up to the socket size passes; with 0, only pin 0 passes each supply and
    // ground key.
    if (*pins < 0 || *pins > int32_t(kSocketPins)) {
        msg.ShowMessage(PinCountErrorText(*pins));
        return DeviceLoadResult::BadPin;
    }
    const auto pinCount = static_cast<uint8_t>(*pins);
    // Any pin from 0 to the chip's own pin count passes.
    auto pinOk = [&](int32_t pin) { return pin >= 0 && pin <= *pins; };
    for (const auto& [key, pin] : {std::pair{"Gnd_pin2", *gnd2}, std::pair{"Gnd_pin1", *gnd1}}) {
        if (!pinOk(pin)) {
            msg.ShowMessage(PinErrorText(key, pin, *pins));
            return DeviceLoadResult::BadPin;
        }
    }
    rec.PinCount = pinCount;
    // Pin 2 goes in the high byte and pin 1 in the low byte: Gnd_pin2 14 and Gnd_pin1 0 on a
    // 28-pin chip give 0x1800.
    block.SetWord(param::GndPins, static_cast<uint16_t>(SocketPin(uint8_t(*gnd2), pinCount) << 8 |
                                                        SocketPin(uint8_t(*gnd1), pinCount)));

    std::optional<int32_t> vcc2 = file.Number("Vcc_pin2");
    if (!vcc2) return DeviceLoadResult::NotANumber;
    std::optional<int32_t> vcc1 = file.Number("Vcc_pin1");
    if (!vcc1) return DeviceLoadResult::NotANumber;
    for (const auto& [key, pin] : {std::pair{"Vcc_pin2", *vcc2}, std::pair{"Vcc_pin1", *vcc1}}) {
        if (!pinOk(pin)) {
            msg.ShowMessage(PinErrorText(key, pin, *pins));
            return DeviceLoadResult::BadPin;
        }
    }
    // Packed the same way as the ground pins.
    block.SetWord(param::VccPins, static_cast<uint16_t>(SocketPin(uint8_t(*vcc2), pinCount) << 8 |
                                                        SocketPin(uint8_t(*vcc1), pinCount)));

    // 8. Keys 49 to 61.
    if (!ReadBlockWords(file, block,
                        {{"read_mode", param::read_mode},
                         {"erase_mode", param::erase_mode},
                         {"blank_mode", param::blank_mode},
                         {"prog_mode", param::prog_mode},
                         {"verify_mode", param::verify_mode},
                         {"prot_mode", param::prot_mode},
                         {"test_mode", param::test_mode},
                         {"id_mode", param::id_mode}}))
        return DeviceLoadResult::NotANumber;
    rec.HasIdMode = block.Word(param::id_mode) != 0;

    // The program and erase pulse widths are also kept in PulseCopies[0] and [1].
    if (!file.Word("program_pulse", rec.PulseCopies[0])) return DeviceLoadResult::NotANumber;
    block.SetWord(param::program_pulse, rec.PulseCopies[0]);
    if (!file.Word("erase_pulse", rec.PulseCopies[1])) return DeviceLoadResult::NotANumber;
    block.SetWord(param::erase_pulse, rec.PulseCopies[1]);
    if (!ReadBlockWords(
            file, block,
            {{"protect_pulse", param::protect_pulse}, {"unprotect_pulse", param::unprotect_pulse}}))
        return DeviceLoadResult::NotANumber;

    // The option pages are read from the program's folder, never from another
    // file that a name with parent steps would reach.
    const std::string menu = file.Text("Menu", "0");
    // Checked before Menu is stored, so a refused name never reaches the record.
    if (!StaysInFolder(menu)) {
        msg.ShowMessage(kMenuNameErrorText);
        return DeviceLoadResult::MenuNameOutside;
    }
    rec.Menu = menu;

    // 9. Pulse units label their widths; only these three are known.
    for (std::size_t i = 0; i < 4; ++i) {
        // A missing key reads "0", which is no unit, so it stops the load.
        rec.PulseUnits[i] = file.Text(kPulseUnitKeys[i], "0");
        if (!IsPulseUnit(rec.PulseUnits[i])) {
            msg.ShowMessage(kPulseUnitErrors[i]);
            return DeviceLoadResult::BadPulseUnit;
        }
    }

    // 10. Keys 66 to 84.
    if (!file.Word("program_times", rec.PulseCopies[2])) return DeviceLoadResult::NotANumber;
    block.SetWord(param::program_times, rec.PulseCopies[2]);
    if (!ReadBlockWords(file, block,
                        {{"erase_times", param::erase_times},
                         {"protect_times", param::protect_times},
                         {"unprotect_times", param::unprotect_times}}))
        return DeviceLoadResult::NotANumber;
    if (!file.Word("program_retry", rec.PulseCopies[3])) return DeviceLoadResult::NotANumber;
    block.SetWord(param::program_retry, rec.PulseCopies[3]);
    if (!ReadBlockWords(file, block,
                        {{"erase_retry", param::erase_retry},
                         {"protect_retry", param::protect_retry},
                         {"unprotect_retry", param::unprotect_retry},
                         {"prot_address", param::prot_address},
                         {"Current_Limit", param::Current_Limit},
                         {"para1", param::para1},
                         {"para2", param::para2},
                         {"unprotect_mode", param::unprotect_mode},
                         {"page_size", param::page_size}}))
        return DeviceLoadResult::NotANumber;

    rec.IC_Information1 = file.Text("IC_Information1", "None");
    rec.IC_Information2 = file.Text("IC_Information2", "None");
    rec.IC_Information3 = file.Text("IC_Information3", "None");
    rec.IC_Information4 = file.Text("IC_Information4", "None");
    rec.IC_Information5 = file.Text("IC_Information5", "None");
    rec.InfoHeader = kInfoHeaderText;
    // The header and the five information lines are joined by BuildInfoText into the shown text.
    rec.InfoText = BuildInfoText(rec.InfoHeader,
                                 {rec.IC_Information1, rec.IC_Information2, rec.IC_Information3,
                                  rec.IC_Information4, rec.IC_Information5});

    // 11.
    rec.PinFlags = DecodeAllPinDef(file.Text("AllPinDef", "None"));

    // The definition is whole: the device's sizes and ranges hold from here
    // on, whether or not its FPGA image is found. Only the programmer needs
    // the image, and FpgaFileMissing keeps every set-up from going out
    // without it.
    rec.DeviceValid = true;

    // 12. The FPGA image the device names: a file of the FPGA folder, never
    // another file that a name with parent steps would reach.
    if (!StaysInFolder(userWav)) {
        msg.ShowMessage(kFpgaNameErrorText);
        rec.FpgaFileMissing = 1;
        return DeviceLoadResult::FpgaNameOutside;
    }
    // The path is built from AppDir, the FPGA folder and the file's name.
    rec.FpgaFilePath = rec.AppDir + "FPGA\\" + userWav;
    if (!StoredFileExists(rec.FpgaFilePath)) {
        msg.ShowMessage(kFpgaNotFoundPrefix + userWav);
        rec.FpgaFileMissing = 1;
        return DeviceLoadResult::FpgaMissing;
    }
    // Cleared before the load so that success leaves it 0; a failed load sets it back below.
    rec.FpgaFileMissing = 0;
    if (!ctx.fpga.LoadFpgaFile(ResolvePath(rec.FpgaFilePath))) {
        // The image in place is the previous device's: never send it.
        rec.FpgaFileMissing = 1;
        return DeviceLoadResult::FpgaLoadFailed;
    }
    return DeviceLoadResult::Loaded;
}

uint32_t MergeDeviceBufferSize(const DeviceRecord& rec, BufferSizing& st) {
    // The same classification the loader used for DeviceBytes, so that the
    // buffer always covers a device whose size the loader set.
    const DeviceSizes sizes = ComputeDeviceSizes(rec.DeviceParamBlock, rec.Data_Width);
    // Word16 devices get at least 0x20000 bytes and Byte8 devices at least 0x10000; any other
    // width keeps BufferSize as it came in.
    if (sizes.width == DataWidth::Word16)
        st.BufferSize = std::max<uint32_t>(rec.DeviceBytes, 0x20000);
    else if (sizes.width == DataWidth::Byte8)
        st.BufferSize = std::max<uint32_t>(rec.DeviceBytes, 0x10000);
    // Example: a Byte8 device of 0x8000 bytes with LoadedBufferSize 0x40000 gives max(0x10000,
    // 0x40000) = 0x40000.
    st.BufferSize = std::max(st.BufferSize, st.LoadedBufferSize);
    // Remembered so that a later, smaller device never shrinks the buffer below this.
    st.LoadedBufferSize = st.BufferSize;
    return st.BufferSize;
}

DeviceLoadResult ApplyDeviceBufferSize(const DeviceLoadContext& ctx, BufferSizing& sizing,
                                       DataBuffer& buffer) {
    // The buffer is sized even when the load fails, from whatever the record then holds.
    const DeviceLoadResult result = LoadDeviceIni(ctx, kReadVoltages, 0, 0);
    // A resize that fails says so itself; every later use checks the size it needs.
    static_cast<void>(buffer.SetBufferSize(MergeDeviceBufferSize(ctx.record, sizing)));
    return result;
}

}  // namespace burnmark
