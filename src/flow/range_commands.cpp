/*
 * Runs the edit window's Block, Fill and Sum commands: each click handler refuses while the
 * program is busy or its dialog port is missing, runs the dialog over a logic object, and hands
 * the answer to a Run method that works under a BusyScope. Exceptions from the dialog or the run
 * are shown in a message box and end as Failed. The Sum dialog's logic can call
 * ProgrammerChecksum, which downloads the buffer and asks the programmer for the chip's checksum.
 */
#include "flow/range_commands.h"

#include <exception>

#include "catalogue/device_loader.h"
#include "link/programmer_link.h"
#include "operations/download_operations.h"
#include "operations/operation_frame.h"

namespace burnmark {

void EditRangeCommands::ShowException(const char* what) {
    p_.messages.MessageBox(what, kExceptionTitle, MsgButtons::Ok, MsgIcon::Error);
}

void EditRangeCommands::PageChanged() {
    // The page-change hook is optional; when unset nothing is redrawn.
    if (MainEditPageChange) MainEditPageChange();
}

// ---- Block ---------------------------------------------------------------------------------

RangeEnd EditRangeCommands::BlockClick() {
    // A missing dialog port is treated like a busy program: nothing runs.
    if (p_.busy.Busy() || !blockDialog_) return RangeEnd::Ignored;
    try {
        BlockDialogLogic logic(p_.buffer, p_.device, p_.messages);
        logic.ScrollByteViewToTop = ScrollByteViewToTop;
        const std::optional<BlockRequest> answer = blockDialog_->RunBlockDialog(logic);
        if (!answer) return RangeEnd::Cancelled;
        return RunBlock(*answer);
    } catch (const std::exception& e) {
        ShowException(e.what());
        // The view is refreshed even when the command ended in an exception.
        PageChanged();
        return RangeEnd::Failed;
    }
}

RangeEnd EditRangeCommands::RunBlock(const BlockRequest& request) {
    // Held for the rest of the call, so every return ends the busy state.
    BusyScope busy(p_.busy);
    const bool done = p_.buffer.BlockOperation(request);
    PageChanged();
    // The operation has already run; an EndAdd of 0, or a source equal to the destination, reports
    // NothingDone whatever it returned.
    if (request.EndAdd == 0 || request.StartAdd == request.DistSAdd) return RangeEnd::NothingDone;
    return done ? RangeEnd::Done : RangeEnd::Failed;
}

// ---- Fill ----------------------------------------------------------------------------------

RangeEnd EditRangeCommands::FillDataClick() {
    if (p_.busy.Busy() || !fillDialog_) return RangeEnd::Ignored;
    try {
        FillDialogLogic logic(p_.buffer, p_.device, p_.messages);
        logic.ScrollByteViewToTop = ScrollByteViewToTop;
        const std::optional<FillRequest> answer = fillDialog_->RunFillDialog(logic);
        if (!answer) return RangeEnd::Cancelled;
        return RunFill(*answer);
    } catch (const std::exception& e) {
        // The progress window is closed here, since RunFill may have shown it before the
        // exception.
        p_.progress.Close();
        ShowException(e.what());
        PageChanged();
        return RangeEnd::Failed;
    }
}

RangeEnd EditRangeCommands::RunFill(const FillRequest& r) {
    // Returns before the busy state and the progress window are taken.
    if (r.EndAdd == 0) return RangeEnd::NothingDone;
    BusyScope busy(p_.busy);
    DataBuffer& buffer = p_.buffer;
    p_.progress.Show();
    bool done = false;
    if (!r.UserCheck) {
        // Presets: 0 fills 0xFF, 1 fills 0x00, 2 to 4 fill patterns 0 to 2; any other Select
        // leaves done false, so the answer ends as Failed.
        switch (r.Select) {
            case 0:
                done = buffer.FillBuffer(r.StartAdd, r.EndAdd, 0xFF);
                break;
            case 1:
                done = buffer.FillBuffer(r.StartAdd, r.EndAdd, 0x00);
                break;
            case 2:
                done = buffer.FillPattern(r.StartAdd, r.EndAdd, 0);
                break;
            case 3:
                done = buffer.FillPattern(r.StartAdd, r.EndAdd, 1);
                break;
            case 4:
                done = buffer.FillPattern(r.StartAdd, r.EndAdd, 2);
                break;
            default:
                break;
        }
    } else if (r.UserByteWordSel == 0) {
        // Only the low byte of UserData is used; a word fill takes the low 16 bits, so 0x12345
        // fills 0x2345.
        done = buffer.FillBuffer(r.StartAdd, r.EndAdd, static_cast<uint8_t>(r.UserData & 0xFF));
    } else {
        done = buffer.FillBufferWord(r.StartAdd, r.EndAdd,
                                     static_cast<uint16_t>(r.UserWordData & 0xFFFF));
    }
    p_.progress.Close();
    PageChanged();
    return done ? RangeEnd::Done : RangeEnd::Failed;
}

// ---- Sum -----------------------------------------------------------------------------------

RangeEnd EditRangeCommands::GetSumClick() {
    if (p_.busy.Busy() || !sumDialog_) return RangeEnd::Ignored;
    try {
        SumDialogLogic logic(p_.buffer, p_.device, p_.messages);
        logic.ProgrammerChecksum = [this] { return ProgrammerChecksum(); };
        const std::optional<SumRequest> answer = sumDialog_->RunSumDialog(logic);
        if (!answer) return RangeEnd::Cancelled;
        // The IC button did the work for option type 1.
        if (p_.device.FuseTypeDigit == 1) return RangeEnd::NothingDone;
        return RunSum(*answer);
    } catch (const std::exception& e) {
        p_.progress.Close();
        ShowException(e.what());
        return RangeEnd::Failed;
    }
}

RangeEnd EditRangeCommands::RunSum(const SumRequest& r) {
    if (r.EndAdd == 0) return RangeEnd::NothingDone;
    BusyScope busy(p_.busy);
    p_.progress.Show();
    // Exactly the range the operator typed: no byte is left out when its
    // length happens to equal the device's size.
    const bool done = p_.checksum.ShowRangeSum(p_.buffer, r.StartAdd, r.EndAdd, 1);
    p_.progress.Close();
    return done ? RangeEnd::Done : RangeEnd::Failed;
}

bool EditRangeCommands::ProgrammerChecksum() {
    BusyScope busy(p_.busy);
    OperationFrame& frame = p_.frame;
    // The operation scope is held for the whole exchange with the programmer.
    OperationFrame::OperationScope scope(frame);

    // The device definition is loaded afresh with its voltages before the first set-up.
    LoadDeviceIni(DeviceLoadContext{p_.device, p_.messages, p_.fpga}, kReadVoltages, 0, 0);
    if (!frame.RunFirstSetup()) {
        // A failed first set-up is marked as a failure of the Verify step.
        frame.FailStep(CopyStep::Verify);
        return false;
    }
    // A checksum of data the programmer did not receive would be shown as
    // the chip's: a failed download (it reported) ends here.
    if (!p_.downloads.SendBufferToProgrammer()) {
        frame.ShowOperationFail();
        return false;
    }
    if (!p_.link.Execute(OpExtractOptions)) {
        frame.ShowOperationFail();
        // An execute that fails also shows kErrExecute49 after the general failure.
        p_.messages.ShowMessage(kErrExecute49);
        return false;
    }
    OperationStatus status;
    // Without a status there is no checksum to show.
    if (!p_.link.ReadStatus(status) || !status.Pass()) {
        frame.ShowOperationFail();
        return false;
    }
    const uint32_t sum = status.Checksum();
    // The sum goes to the checksum display and is also shown in a message.
    p_.checksum.ShowChecksum(sum);
    p_.messages.ShowMessage(ChecksumDisplay::Format(sum));
    return true;
}

}  // namespace burnmark
