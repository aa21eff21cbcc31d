// The programmer's side of the selected device: the set-up's view of the
// device record, the programmer's checksum of the downloaded buffer, and what
// follows once the selection dialog's OK took a device: the buffer sized for
// it, the programmer set up for it, and the checksum field (the programmer's
// checksum for option type 1, the buffer's sum for the others).
#pragma once

#include <cstdint>

#include "buffer/buffer_sizing.h"
#include "buffer/checksum_view.h"
#include "catalogue/device_record.h"
#include "link/programmer_link.h"

namespace burnmark {

class DownloadOperations;
class OperationFrame;

// The programmer set-up's view of the device. The parameter block is a view of
// the record's own block, so it always carries the words the operation set
// last. A device whose load did not complete counts as not valid and the
// set-up refuses it silently.
SetupDevice MakeSetupDevice(const DeviceRecord& record, bool firstSetupSelected);

// On a programmer that is set up: the buffer downloaded, the routine
// (OpExtractOptions or OpApplyOptions) run and the checksum it leaves in its
// status shown in the field. A failed download (it reported) or a status that
// did not arrive ends it silently; a failed request or a status that is not a
// pass shows the failure display. The field keeps its value then.
void ShowProgrammerChecksum(OperationFrame& frame, DownloadOperations& downloads,
                            ChecksumDisplay& checksum, uint16_t operation);

// After the selection dialog's OK took the device (its definition loaded
// once, at the OK): the buffer sized from that load, the programmer reopened
// and set up for it, and the checksum field. Nothing goes to the programmer
// for a device without its FPGA image; the buffer's sum is shown all the same.
void SetUpForDevice(OperationFrame& frame, DownloadOperations& downloads, BufferSizing& sizing,
                    ChecksumDisplay& checksum);

}  // namespace burnmark
