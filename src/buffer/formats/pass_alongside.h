// A reader's pass run in the same read of a file as a probe. The Motorola probe
// judges every record of the file, and the extent pass of the Motorola reader
// walks every record too: a load runs the two over one read instead of two.
// The pass runs quietly beside the probe; what it would have shown the
// operator (its progress window, its messages, its pumping) is kept, and shown
// in its order once the probe has said yes, where the pass would have run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "buffer/formats/record_scan.h"

namespace burnmark {

// Ports that keep every call for ShowOn. Message boxes answer OK: a reader's
// messages have no other button.
class DeferredPorts final : public Messages, public Progress, public Pump {
public:
    void ShowMessage(const std::string& text) override;
    MsgAnswer MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                         MsgIcon icon) override;
    void SetCaption(const std::string& caption) override;
    void Show() override;
    void Close() override;
    bool Shown() const override { return shown_; }
    void ProgressSetPosition(int position) override;
    void ProgressStep() override;
    void ProgressFinish() override;
    void ProcessEvents() override;
    void YieldSlice() override;

    // The calls kept, made on ports in their order.
    void ShowOn(const ReaderPorts& ports) const;

private:
    std::vector<std::function<void(const ReaderPorts&)>> calls_;
    bool shown_ = false;
};

// A probe and a pass over the windows of one text: each keeps its own place
// in it (a record one of them left cut is given again to it alone). A pass
// that is done drops out; the probe's "no" ends both, since the pass is of use
// only when the answer is yes.
class ScanAlongside final : public TextScan {
public:
    ScanAlongside(TextScan& probe, TextScan& pass) : probe_(probe), pass_(pass) {}
    std::size_t Scan(const TextWindow& window) override;
    bool Done() const override { return probe_.Done(); }

private:
    // Runs scan from position on; the position it is through with.
    static uint64_t Run(TextScan& scan, const TextWindow& window, uint64_t position);

    TextScan& probe_;
    TextScan& pass_;
    uint64_t probeAt_ = 0;
    uint64_t passAt_ = 0;
};

// The extent pass of the Motorola reader as the Motorola probe runs it beside
// itself (detect_file.h): what the pass needs, and what it found and showed.
struct MotorolaExtentAlongside {
    uint64_t imageSize = 0;   // ImageSize of the pass
    uint64_t textLength = 0;  // the length of the text, which the pacing divides
    MillisClock clock;        // the pacing's clock; SteadyMillis when empty

    bool ran = false;  // the pass ran to its end beside a probe that said yes
    bool ok = false;   // what the pass returned
    ParsedImage extent;
    DeferredPorts shown;

    // Shows what the pass showed, on ports; what it returned.
    bool ShowOn(const ReaderPorts& ports) const {
        shown.ShowOn(ports);
        return ok;
    }
};

}  // namespace burnmark
