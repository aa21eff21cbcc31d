/*
 * Runs erase, blank check and protect on the programmer and shows their progress on the Copy page.
 * Erase and blank check are fixed SimpleOperation descriptions fed through RunSimple, which opens
 * the step, works out the small size, honours the step's guard, sets the programmer up, writes
 * size and voltages into the parameter block, sends it and hands over to RunRoutine. Protect sets
 * its voltages before the set-up and sends the option words between set-up and routine. RunRoutine
 * and Finish close every pass the same way. The picture handlers start a step in Ready mode, or
 * reset it, run it in Rerun mode and clear its guard afterwards.
 */
#include "operations/simple_operations.h"

#include <array>

#include "operations/option_exchange.h"

namespace burnmark {

// One fixed step description: guard points into OperationGuards and, when set, passes the step
// without running anything on the programmer; the three bar values are where ProgressBar21 stands
// after the start words, after the wait and before the parameter block is sent.
struct SimpleOperations::SimpleOperation {
    CopyStep step;
    bool OperationGuards::*guard;
    bool extAreaInSize;  // erase counts the extended area into the small size
    VoltageIndex voltages;
    int32_t barAfterStartWords;
    int32_t barAfterPump;
    int32_t barBeforeSend;
    uint16_t operation;
};

bool SimpleOperations::Finish() {
    page_.FillBar21();
    page_.SetBar21Visible(false);
    page_.SetBar2Visible(true);
    return true;
}

void SimpleOperations::OpenStep(CopyStep step) {
    page_.SetBar21Visible(true);
    page_.SetBar2Visible(false);
    page_.SetBar21Position(10);
    page_.Hide(step, StepImage::Ready);
    page_.Hide(step, StepImage::Highlight);
}

uint16_t SimpleOperations::SetStartWords(const SimpleOperation& op) {
    const uint64_t H = frame_.Word(param::max_address_Hi), L = frame_.Word(param::max_address_Low);
    const uint64_t EH = frame_.Word(param::ext_address_Hi),
                   EL = frame_.Word(param::ext_address_Low);
    // The transfer words start at the block's start address only when the device has one,
    // otherwise at 0; both take the block's TransferSize as it stands, before RunSimple replaces
    // it with the small size.
    if (device_.StartAddress != 0)
        frame_.SetTransferWords(frame_.Word(param::start_address_Low),
                                frame_.Word(param::start_address_Hi),
                                frame_.Word(param::TransferSize));
    else
        frame_.SetTransferWords(0, 0, frame_.Word(param::TransferSize));
    uint64_t extent = (H << 16) | L;
    if (op.extAreaInSize) extent += (EH << 16) | EL;
    // Gives the extent only while it lies below 0xFFFF. Example: H 0, L 0x7FFF, EH 0, EL 0xFF give
    // 0x80FE for erase and 0x7FFF for blank check; H 1, L 0 give 0x10000 and so 0, and 0xFFFF also
    // gives 0, since extent + 1 is then not below 0x10000.
    return extent + 1 < 0x10000 ? static_cast<uint16_t>(extent) : 0;
}

// A failed Execute fails the step with executeText; a status that cannot be read, or is not a
// pass, fails it with no text of its own. Only a pass shows the pass pictures, sounds if due and
// ends through Finish.
bool SimpleOperations::RunRoutine(CopyStep step, uint16_t operation, const char* executeText,
                                  int32_t bar) {
    page_.Hide(StatusImage::Pass);
    page_.Show(StatusImage::Wait);
    page_.SetBar21Position(bar);
    if (!link_.Execute(operation)) {
        frame_.ShowOperationFail();
        messages_.ShowMessage(executeText);
        frame_.FailStep(step);
        return false;
    }
    OperationStatus status;
    if (!link_.ReadStatus(status) || !status.Pass()) {
        frame_.FailStep(step);
        return false;
    }
    page_.Hide(step, StepImage::Working);
    page_.Show(step, StepImage::Pass);
    page_.Show(StatusImage::Pass);
    frame_.PassSoundIfDue();
    return Finish();
}

bool SimpleOperations::RunSimple(const SimpleOperation& op, OperationMode mode) {
    OperationFrame::OperationScope scope(frame_);
    OpenStep(op.step);
    const uint16_t small = SetStartWords(op);
    page_.SetBar21Position(op.barAfterStartWords);

    // A set guard passes the step at once and returns true: the start words are already set, but
    // nothing is set up or sent.
    if (frame_.Guards.*op.guard) return Finish();
    if (!frame_.SetUpForMode(op.step, mode)) {
        frame_.SetupFailStep(op.step);
        return false;
    }

    frame_.WaitAndPump();
    page_.Hide(op.step, StepImage::Working);
    page_.SetBar21Position(op.barAfterPump);
    // The small size and the step's voltages enter the block only after the set-up, so it is the
    // send below that carries them to the programmer.
    device_.DeviceParamBlock.SetWord(param::TransferSize, small);
    frame_.SetVoltages(op.voltages);
    page_.SetBar21Position(op.barBeforeSend);
    // A block that did not arrive leaves the previous operation's voltages in
    // the programmer: nothing may be executed on them.
    if (!link_.SendParamBlock(device_.DeviceParamBlock.Sent())) {
        frame_.FailStep(op.step);
        return false;
    }
    // The bar already stands where the routine runs.
    return RunRoutine(op.step, op.operation, kErrExecute, op.barBeforeSend);
}

bool SimpleOperations::erase_1Click(OperationMode mode) {
    static constexpr SimpleOperation kErase{
        CopyStep::Erase, &OperationGuards::EraseGuard, true, kEraseVcc, 20, 30, 85, OpErase};
    return RunSimple(kErase, mode);
}

bool SimpleOperations::check_1Click(OperationMode mode) {
    static constexpr SimpleOperation kBlank{
        CopyStep::Check, &OperationGuards::BlankGuard, false, kReadVcc, 30, 60, 60, OpBlankCheck};
    return RunSimple(kBlank, mode);
}

// ---- Protect ---------------------------------------------------------------------------------

bool SimpleOperations::WriteOptionWords() {
    // Option words written to a page nobody selected would protect the chip
    // with whatever the programmer held: the step ends here.
    if (!link_.ChangePage(0, 0)) {
        messages_.ShowMessage(kErrChangePage);
        return false;
    }
    // SendOptionData packs the stored values into OptionWords, so the loop below sends the freshly
    // packed words; without an exchange, OptionWords goes as it stands.
    if (optionExchange_ && !optionExchange_->SendOptionData()) return false;

    // The first 64 option words, low byte first.
    std::array<uint8_t, kOptionWordsLength> words{};
    for (std::size_t i = 0; i < words.size() / 2; ++i) {
        words[2 * i] = static_cast<uint8_t>(options_.OptionWords[i]);
        words[2 * i + 1] = static_cast<uint8_t>(options_.OptionWords[i] >> 8);
    }
    // A chip whose option words did not arrive must not look protected.
    if (!link_.BlockWrite(kOptionWordsAddr, kOptionWordsLength)) return false;
    if (!link_.DataWrite(words)) {
        frame_.ShowOperationFail();
        // Only option type 1 adds a text here; for the others the failure shows through
        // ShowOperationFail and the step's failed picture alone.
        if (device_.FuseTypeDigit == 1) messages_.ShowMessage(kErrBlockReadData);
        return false;
    }
    return true;
}

bool SimpleOperations::ProtectDevice(OperationMode mode) {
    (void)mode;  // protect sets the programmer up in every mode
    OperationFrame::OperationScope scope(frame_);
    constexpr CopyStep step = CopyStep::Secur;

    // The voltages travel with the set-up's parameter block.
    frame_.SetVoltages(kProtectVcc);
    OpenStep(step);
    if (frame_.Guards.SecurityGuard) return Finish();

    // A device that cannot be used fails as a failed set-up does, before anything is sent.
    if (!frame_.DeviceUsable() || !frame_.RunFirstSetup()) {
        frame_.SetupFailStep(step);
        return false;
    }
    frame_.WaitAndPump();
    page_.Hide(step, StepImage::Working);
    page_.SetBar21Position(40);
    if (!WriteOptionWords()) {
        frame_.FailStep(step);
        return false;
    }
    return RunRoutine(step, OpProtect, kErrExecuteProtect, 85);
}

// ---- Picture handlers -------------------------------------------------------------------------

void SimpleOperations::erace_nClick() {
    OperationFrame::OperationScope scope(frame_);
    frame_.UpdateCopyButtons(2);
    erase_1Click(OperationMode::Ready);
}

void SimpleOperations::EraseRerun() {
    OperationFrame::OperationScope scope(frame_);
    // The guard is cleared only after the re-run returns, so whatever ResetForRerun left in it
    // holds for this re-run alone.
    frame_.ResetForRerun(CopyStep::Erase, frame_.Guards.EraseGuard);
    erase_1Click(OperationMode::Rerun);
    frame_.Guards.EraseGuard = false;
}

void SimpleOperations::check_nClick() {
    OperationFrame::OperationScope scope(frame_);
    frame_.UpdateCopyButtons(2);
    check_1Click(OperationMode::Ready);
}

void SimpleOperations::CheckRerun() {
    OperationFrame::OperationScope scope(frame_);
    frame_.ResetForRerun(CopyStep::Check, frame_.Guards.BlankGuard);
    check_1Click(OperationMode::Rerun);
    frame_.Guards.BlankGuard = false;
}

void SimpleOperations::secur_nClick() {
    OperationFrame::OperationScope scope(frame_);
    frame_.UpdateCopyButtons(2);
    ProtectDevice(OperationMode::Ready);
}

void SimpleOperations::SecurRerun() {
    OperationFrame::OperationScope scope(frame_);
    frame_.ResetForRerun(CopyStep::Secur, frame_.Guards.SecurityGuard);
    ProtectDevice(OperationMode::Rerun);
    // The re-run sounds its pass once more, run or no run.
    frame_.PassSoundIfDue(true);
    frame_.Guards.SecurityGuard = false;
}

}  // namespace burnmark
