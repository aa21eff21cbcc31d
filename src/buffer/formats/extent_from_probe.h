// A reader's pass done by a probe. The Motorola probe judges every record of
// the file, and the extent pass of the Motorola reader walks the same records
// up to its end record: a load lets the probe work out what the pass would
// find (MotorolaHexProbe::FollowExtent), in the one read and walk of the file.
// What the pass would have shown the operator (its progress window, its
// messages, its pumping as it begins) is kept, and shown in its order once the
// probe has said yes, where the pass would have run.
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

// The extent pass of the Motorola reader as the Motorola probe works it out
// (detect_file.h): what the pass needs, and what it found and showed.
struct MotorolaExtentFromProbe {
    uint64_t imageSize = 0;   // ImageSize of the pass
    uint64_t textLength = 0;  // the length of the text, which the pacing divides
    MillisClock clock;        // the pacing's clock; SteadyMillis when empty

    bool ran = false;  // the probe said yes: the pass is done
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
