#include "operations/device_set_up.h"

#include <optional>

#include "catalogue/device_facts.h"
#include "catalogue/device_loader.h"
#include "operations/download_operations.h"
#include "operations/operation_frame.h"

namespace burnmark {

SetupDevice MakeSetupDevice(const DeviceRecord& record, bool firstSetupSelected) {
    SetupDevice device{record.DeviceParamBlock.Sent()};
    device.fpgaFileMissing = record.FpgaFileMissing != 0;
    device.firstSetupSelected = firstSetupSelected;
    device.deviceValid = record.DeviceValid;
    return device;
}

void ShowProgrammerChecksum(OperationFrame& frame, DownloadOperations& downloads,
                            ChecksumDisplay& checksum, uint16_t operation) {
    // The checksum of a buffer the programmer did not receive would be the
    // checksum of something else.
    if (!downloads.SendBufferToProgrammer()) return;
    ProgrammerLink& link = frame.Link();
    if (!link.Execute(operation)) {
        frame.ShowOperationFail();
        frame.Operator().ShowMessage(kErrExecute49);
        return;
    }
    OperationStatus status;
    if (!link.ReadStatus(status)) return;
    if (!status.Pass()) {
        frame.ShowOperationFail();
        return;
    }
    checksum.ShowChecksum(status.Checksum());
}

void SetUpForDevice(OperationFrame& frame, DownloadOperations& downloads, BufferSizing& sizing,
                    ChecksumDisplay& checksum) {
    DeviceRecord& device = frame.Device();
    ProgrammerLink& link = frame.Link();
    // The definition loaded once, at the OK: size from that load. A resize
    // that fails says so itself; the sum below checks its range.
    static_cast<void>(frame.Buffer().SetBufferSize(MergeDeviceBufferSize(device, sizing)));

    // Without its FPGA image nothing goes to the programmer, neither the
    // set-up (it would carry the previous device's image) nor a download;
    // the buffer's sum is the program's own and is shown all the same.
    const bool imageReady = frame.DeviceUsable();
    auto setUp = [&] {
        return link.ReopenAndSetup(MakeSetupDevice(device, IsFirstSetup(device.Manufacturer)));
    };
    if (device.FuseTypeDigit != 1) {
        if (imageReady) setUp();
        // Taken, the definition was read to its end, its image or not.
        if (const std::optional<DeviceByteRange> range =
                FromStartAddress(device, DefinitionByteRange(device)))
            checksum.ShowBufferSum(frame.Buffer(), range->start, range->end, 0);
        return;
    }
    if (!imageReady) return;
    const bool setUpDone = setUp();
    // A programmer that answered but failed its set-up has said so; the
    // checksum of an unconfigured programmer would mean nothing.
    if (!setUpDone && link.IsOpen()) return;
    if (!link.Reopen()) {
        frame.ShowOperationFail();
        frame.Operator().ShowMessage(link.HardwareMissingMessage);
        return;
    }
    ShowProgrammerChecksum(frame, downloads, checksum, OpExtractOptions);
}

}  // namespace burnmark
