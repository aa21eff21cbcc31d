/*
 * Shared pieces that every Copy-page operation works through: a bounded wait that pumps events,
 * and step pictures and run boxes that follow the device's parameter-block mode words. It also
 * covers the set-up each mode asks for, the failed-step pictures, the pass sound, and the transfer
 * and voltage words written into the block before it is sent. Operations call SetUpForMode before
 * sending, FailStep or SetupFailStep on failure, and PassSoundIfDue at the end. WaitAndPump and
 * PassSoundIfDue read the Run flags and the run depth the automatic run keeps.
 */
#include "operations/operation_frame.h"

#include <new>

#include "catalogue/device_facts.h"
#include "operations/device_set_up.h"
#include "platform/number.h"

namespace burnmark {

namespace {

// Bounds WaitAndPump to 100 rounds of a yield followed by event processing.
constexpr int kPumpPasses = 100;

}  // namespace

// The device's size comes from its max and ext address word pairs; classifying with the loader's
// spellings makes the operations agree with how the buffer was sized.
DataWidth OperationDataWidth(const DeviceRecord& device) {
    const DeviceParamBlock& b = device.DeviceParamBlock;
    const uint64_t size =
        DeviceSizeInAddresses(b.Word(param::max_address_Hi), b.Word(param::max_address_Low),
                              b.Word(param::ext_address_Hi), b.Word(param::ext_address_Low));
    return ClassifyDataWidth(device.Data_Width, DataWidthSpellings::Loader, size);
}

// ---- Construction and scope ------------------------------------------------------------------

OperationFrame::OperationFrame(OperationFailure& failure, DeviceRecord& device,
                               DeviceOptions& options, DataBuffer& buffer, FuseMap& fuseMap,
                               ProgrammerLink& link, CopyPageModel& page, Messages& messages,
                               SoundPlayer& sounds, Pump& pump)
    : failure_(failure),
      device_(device),
      options_(options),
      buffer_(buffer),
      fuseMap_(fuseMap),
      link_(link),
      page_(page),
      messages_(messages),
      sounds_(sounds),
      pump_(pump) {}

// bad_alloc becomes nullptr, so callers test the pointer instead of catching; being virtual, a
// subclass can return nullptr to play a failed allocation.
std::unique_ptr<TransferChunk> OperationFrame::AllocateChunk() {
    try {
        return std::make_unique<TransferChunk>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// ---- Frame ---------------------------------------------------------------------------------

void OperationFrame::WaitAndPump() {
    // Hiding Pass before the loop is what lets an early return on Stop leave it hidden.
    page_.Hide(StatusImage::Pass);
    for (int i = 0; i < kPumpPasses; ++i) {
        // Stop leaves Pass hidden: the run reads that as a failed step.
        if (Run.StopFlag) return;
        pump_.YieldSlice();
        pump_.ProcessEvents();
    }
    page_.Show(StatusImage::Pass);
}

void OperationFrame::UpdateCopyButtons(int arg) {
    // The pump runs before anything else, so a first-setup maker still gets the wait and then no
    // change to the step pictures.
    WaitAndPump();

    // The maker chosen, as the selection took it (its stored copy may not
    // have been written).
    if (IsFirstSetup(device_.Manufacturer)) return;

    // All five pictures of a step are toggled together, so a step the device does not offer shows
    // none of them.
    static constexpr StepImage kFive[] = {StepImage::Ready, StepImage::Highlight,
                                          StepImage::Working, StepImage::Pass, StepImage::Fail};
    auto showStep = [&](CopyStep step, bool visible) {
        for (StepImage image : kFive) page_.SetVisible(step, image, visible);
    };

    // Read (with the confirm pictures): the automatic-confirm box is only ever
    // disabled here; the operator's tick stays.
    const bool canRead = Word(param::read_mode) != 0;
    showStep(CopyStep::Read, canRead);
    showStep(CopyStep::Confirm, canRead);
    // The confirm box is never re-enabled here, so a disabled box stays disabled until something
    // else enables it.
    if (!canRead) page_.SetBoxEnabled(CopyCheckBox::check_confirm, false);

    struct Row {
        std::size_t word;
        CopyStep step;
        CopyCheckBox box;
    };
    static constexpr Row kRows[] = {
        {param::erase_mode, CopyStep::Erase, CopyCheckBox::CheckBox1},
        {param::blank_mode, CopyStep::Check, CopyCheckBox::CheckBox2},
        {param::prog_mode, CopyStep::Program, CopyCheckBox::CheckBox3},
        {param::verify_mode, CopyStep::Verify, CopyCheckBox::CheckBox4},
        {param::prot_mode, CopyStep::Secur, CopyCheckBox::CheckBox5},
    };
    for (const Row& row : kRows) {
        const bool offered = Word(row.word) != 0;
        showStep(row.step, offered);
        // For example, with arg 0 and erase_mode 0, CheckBox1 ends unticked and disabled; with arg
        // 1 it keeps its tick but is still disabled.
        if (arg == 0) page_.SetChecked(row.box, offered);
        page_.SetBoxEnabled(row.box, offered);
    }

    // Edit and Save are not tied to any mode word, so their pictures are always shown.
    for (CopyStep step : {CopyStep::Edit, CopyStep::Save}) {
        page_.Show(step, StepImage::Ready);
        page_.Show(step, StepImage::Highlight);
        page_.Show(step, StepImage::Working);
    }
    page_.SetEnabled(CopyControl::StopPanel, true);
    page_.SetEnabled(CopyControl::RunPanel, true);
    page_.Show(StatusImage::Pass);
    page_.Show(StatusImage::Wait);
}

void OperationFrame::EnableCopyButtons() {
    static constexpr CopyControl kOrder[] = {
        CopyControl::CopyEraseBtn,
        CopyControl::CopyCheckBtn,
        CopyControl::CopyProgramBtn,
        CopyControl::CopyVerifyBtn,
        CopyControl::CopySecurityBtn,
        CopyControl::CopyConfirmBtn,
        CopyControl::Panel9,
        CopyControl::Panel8,
        CopyControl::Run_Hint,
        CopyControl::Stop_Hint,
        CopyControl::Stop,
        CopyControl::Run,
    };
    for (CopyControl control : kOrder) page_.SetEnabled(control, true);
}

// ---- Shared pieces ---------------------------------------------------------------------------

bool OperationFrame::DeviceUsable() const {
    // Both parts must hold: a complete definition and a found FPGA image (FpgaFileMissing 0).
    return device_.DeviceValid && device_.FpgaFileMissing == 0;
}

bool OperationFrame::RunFirstSetup() {
    return link_.FirstSetup(MakeSetupDevice(device_, IsFirstSetup(device_.Manufacturer)));
}

bool OperationFrame::SetUpForMode(CopyStep step, OperationMode mode) {
    if (!DeviceUsable()) return false;
    if (mode == OperationMode::Rerun) {
        page_.Hide(step, StepImage::Pass);
        page_.Show(step, StepImage::Working);
    }
    // RunStep returns true without FirstSetup; Ready and Rerun both run it. A Rerun whose set-up
    // fails still shows the working picture until the caller fails the step.
    return mode == OperationMode::RunStep || RunFirstSetup();
}

void OperationFrame::FailStep(CopyStep step) {
    page_.Hide(step, StepImage::Working);
    page_.Hide(step, StepImage::Pass);
    page_.Show(step, StepImage::Fail);
    // The failure display comes last, so within an open scope a second failure only redraws the
    // pictures.
    ShowOperationFail();
}

void OperationFrame::SetupFailStep(CopyStep step) {
    FailStep(step);
    // The step reads "ready" again, with its failed picture beneath.
    page_.Show(step, StepImage::Ready);
}

bool OperationFrame::ExtAreaNotEmpty() const {
    return Word(param::ext_address_Hi) != 0 || Word(param::ext_address_Low) != 0;
}

void OperationFrame::PassSoundIfDue(bool ignoreRun) {
    // After Stop, RunActive is clear while the run is still going: the run alone
    // decides its sound.
    if (page_.Visible(StatusImage::Pass) && (ignoreRun || (!Run.RunActive && runDepth_ == 0)))
        sounds_.PassSound();
}

bool OperationFrame::Offers(CopyStep step) const {
    switch (step) {
        case CopyStep::Read:
        case CopyStep::Confirm:
            return Word(param::read_mode) != 0;
        case CopyStep::Erase:
            return Word(param::erase_mode) != 0;
        case CopyStep::Check:
            return Word(param::blank_mode) != 0;
        case CopyStep::Program:
            return Word(param::prog_mode) != 0;
        case CopyStep::Verify:
            return Word(param::verify_mode) != 0;
        case CopyStep::Secur:
            return Word(param::prot_mode) != 0;
        default:
            // Steps without a mode word, such as Edit and Save, fall here.
            return true;  // the source steps are always there
    }
}

uint16_t OperationFrame::Word(std::size_t offset) const {
    return device_.DeviceParamBlock.Word(offset);
}

void OperationFrame::SetTransferWords(uint16_t offset, uint16_t bank, uint16_t small) {
    DeviceParamBlock& block = device_.DeviceParamBlock;
    block.SetWord(param::TransferOffset, offset);
    block.SetWord(param::TransferBank, bank);
    block.SetWord(param::TransferSize, small);
}

void OperationFrame::SetVoltages(VoltageIndex vcc) {
    DeviceParamBlock& block = device_.DeviceParamBlock;
    // Reads three consecutive entries: Vcc at vcc, Vpp at vcc+1, Vhh at vcc+2, so vcc+2 must lie
    // within Voltages.
    block.SetWord(param::CurrentVcc, device_.Voltages[vcc]);
    block.SetWord(param::CurrentVpp, device_.Voltages[vcc + 1]);
    block.SetWord(param::CurrentVhh, device_.Voltages[vcc + 2]);
}

uint64_t OperationFrame::FirstBank() const {
    // StartAddress 0 means bank 0 whatever the text says. Text "2" gives 2; text that is negative
    // or not a number falls back to the start_address_Hi word.
    if (device_.StartAddress == 0) return 0;
    // The device file's own text names the bank; the block word holds the same
    // number when the text is not one.
    const std::optional<int32_t> bank = StrToInt(device_.StartAddressHiText);
    if (bank && *bank >= 0) return static_cast<uint64_t>(*bank);
    return Word(param::start_address_Hi);
}

BufferLock OperationFrame::LockDataBuffer() {
    // The two failures give different texts; either way an empty BufferLock is returned and the
    // caller must test it.
    if (!buffer_.HasBlock()) {
        messages_.ShowMessage(kErrNoBufferHandle);
        return {};
    }
    BufferLock lock = buffer_.GetBufferHandle();
    if (!lock) messages_.ShowMessage(kErrLockFailed);
    return lock;
}

void OperationFrame::ResetForRerun(CopyStep step, bool& guard) {
    // The guard spans UpdateCopyButtons because it pumps events; arg 1 keeps the operator's ticks.
    guard = true;
    UpdateCopyButtons(1);
    page_.Show(step, StepImage::Ready);
    page_.Show(step, StepImage::Working);
    page_.Show(StatusImage::Pass);
    page_.Show(StatusImage::Wait);
    guard = false;
}

}  // namespace burnmark
