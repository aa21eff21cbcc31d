/*
 * Derives the selected device's size and byte ranges from the DeviceRecord that the loader fills.
 * DeviceChecksumRange accepts only a record with DeviceValid set and passes it to
 * DefinitionByteRange, and FromStartAddress moves the start of either result to StartAddress.
 */
#include "catalogue/device_facts.h"

namespace burnmark {

bool IsFirstSetup(std::string_view maker) { return maker == kFirstSetupMaker; }

DeviceSize DeviceSizeOf(const DeviceRecord& record) {
    DeviceSize size;
    // With DeviceValid false the default DeviceSize is returned, so a half-read definition never
    // sizes the buffer.
    if (record.DeviceValid) {
        size.DeviceBytes = record.DeviceBytes;
        size.HasExtArea = record.HasExtArea;
    }
    return size;
}

std::optional<DeviceByteRange> DeviceChecksumRange(const DeviceRecord& record) {
    if (!record.DeviceValid) return std::nullopt;
    return DefinitionByteRange(record);
}

std::optional<DeviceByteRange> DefinitionByteRange(const DeviceRecord& record) {
    if (record.DeviceBytes == 0) return std::nullopt;
    // Without an extended area the range is the main area alone: DeviceBytes 4096 gives 0 to 4095.
    if (!record.HasExtArea) return DeviceByteRange{0, record.DeviceBytes - 1};
    const DataWidth width = ComputeDeviceSizes(record.DeviceParamBlock, record.Data_Width).width;
    const ExtAreaLayout area = ExtAreaLayoutOf(record.DeviceParamBlock, width);
    // The loader refuses devices beyond kMaxBufferBytes, so the end fits.
    return DeviceByteRange{0, static_cast<uint32_t>(area.offset + area.bytes - 1)};
}

std::optional<DeviceByteRange> FromStartAddress(const DeviceRecord& record,
                                                std::optional<DeviceByteRange> range) {
    // A nullopt input stays nullopt; a StartAddress equal to the end still leaves a one-byte
    // range.
    if (!range || record.StartAddress > range->end) return std::nullopt;
    range->start = record.StartAddress;
    return range;
}

uint8_t VerifyListWantedFor(const DeviceRecord& record) {
    return (record.Type == "PLD" || record.FuseTypeDigit == 1) ? 0 : 1;
}

}  // namespace burnmark
