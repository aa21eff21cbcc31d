// The program put together as it starts (the composition root), over the
// recording fakes and the simulated programmer, in a folder laid from the
// sample: the window tests that need the core start it here.
#pragma once

#include <QApplication>
#include <memory>
#include <string>

#include "platform/profile.h"
#include "shell/start_up.h"
#include "shell/ui/composition_root.h"
#include "support/fake_ports.h"
#include "support/sample_suite.h"
#include "support/simulated_programmer.h"
#include "support/temp_dir.h"

namespace burnmark::testing {

// A device as the selection dialog leaves it in [SelectDlg]; no maker: the
// device the folder's settings name (the default one on a first start).
struct StartDevice {
    std::string maker;
    std::string type;
    std::string file;  // relative to the application folder
};

class ProgramTest : public SampleSuite {
protected:
    ProgramTest() { LaySample(dir_.Path()); }
    ~ProgramTest() override { program_.reset(); }

    // The device written, the entry's checks run, the program put together
    // on `usb` (the simulated programmer when none is given) and its main
    // window shown; the progress window makes no pauses.
    TMainForm& Start(const StartDevice& device = {}, CompositionOptions options = {},
                     UsbTransport* usb = nullptr) {
        program_.reset();
        if (!device.maker.empty()) {
            Profile history(dir_.Path() + "History_1.ini");
            EXPECT_TRUE(history.WriteString("SelectDlg", "Manufacturer", device.maker));
            EXPECT_TRUE(history.WriteString("SelectDlg", "TypeNum", device.type));
            EXPECT_TRUE(history.WriteString("SelectDlg", "IcFileName", dir_.Path() + device.file));
        }
        ApplyEntryRules(dir_.Path());
        program_ = std::make_unique<CompositionRoot>(
            dir_.Path(), OuterPorts{messages_, sounds_, pump_, usb ? *usb : sim_},
            std::move(options));
        program_->ProgressWindow().SetPauseFunction([](int) {});
        Form().show();
        QApplication::processEvents();
        return Form();
    }

    CompositionRoot& Program() const { return *program_; }
    TMainForm& Form() const { return program_->MainForm(); }
    ProgramCore& Core() const { return program_->Core(); }

    TempDir dir_;
    FakeMessages messages_;
    FakeSounds sounds_;
    FakePump pump_;
    SimulatedProgrammer sim_;
    std::unique_ptr<CompositionRoot> program_;
};

}  // namespace burnmark::testing
