// The operations without a data transfer: erase, blank check and protect,
// with the Copy-page picture handlers that start them. Each sets the
// parameter block's size and voltages, runs one routine on the programmer and
// shows its status on its step; protect first sends the option words.
#pragma once

#include <cstdint>

#include "operations/operation_frame.h"

namespace burnmark {

class OptionExchange;

class SimpleOperations {
public:
    explicit SimpleOperations(OperationFrame& frame)
        : frame_(frame),
          device_(frame.Device()),
          options_(frame.Options()),
          link_(frame.Link()),
          page_(frame.Page()),
          messages_(frame.Operator()) {}
    SimpleOperations(const SimpleOperations&) = delete;
    SimpleOperations& operator=(const SimpleOperations&) = delete;

    // What protect sends the option values through (SendOptionData). A send
    // that fails (a request, or stored values that are not the ones chosen)
    // has reported, and the chip is not protected. None: protect sends only
    // OptionWords as they stand.
    void SetOptionExchange(OptionExchange* exchange) { optionExchange_ = exchange; }

    // True on a pass (or when the step's guard is set), false on a failure.
    bool erase_1Click(OperationMode mode);
    bool check_1Click(OperationMode mode);
    bool ProtectDevice(OperationMode mode);

    // --- Copy-page picture handlers ---------------------------------------------------
    void erace_nClick();
    void erace_pClick() { EraseRerun(); }
    void erace_fClick() { EraseRerun(); }
    void check_nClick();
    void check_pClick() { CheckRerun(); }
    void check_fClick() { CheckRerun(); }
    void secur_nClick();
    void secur_pClick() { SecurRerun(); }
    void secur_fClick() { SecurRerun(); }

private:
    struct SimpleOperation;

    bool RunSimple(const SimpleOperation& op, OperationMode mode);
    // ProgressBar21 shown at 10 in place of ProgressBar2, the step working.
    void OpenStep(CopyStep step);
    // The start words of erase and blank check; returns their small size.
    uint16_t SetStartWords(const SimpleOperation& op);
    // Protect's option words to the programmer (the option-page window's
    // send, then the first 64 words at 0x0B80). False when one failed (its
    // text shown).
    bool WriteOptionWords();
    // The routine with ProgressBar21 at bar, its status, and the step's pass.
    bool RunRoutine(CopyStep step, uint16_t operation, const char* executeText, int32_t bar);
    // ProgressBar21 full and hidden, ProgressBar2 shown: the end of every pass.
    bool Finish();
    void EraseRerun();
    void CheckRerun();
    void SecurRerun();

    OperationFrame& frame_;
    DeviceRecord& device_;
    DeviceOptions& options_;
    ProgrammerLink& link_;
    CopyPageModel& page_;
    Messages& messages_;
    OptionExchange* optionExchange_ = nullptr;
};

}  // namespace burnmark
