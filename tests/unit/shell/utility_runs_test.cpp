// The Utility page's lamp runs: the lamps' walk around the pumped wait, the
// repeated runs ended by Stop or by the application's quit, the busy program
// meanwhile, and the second Run picture's device choice and lamps.
#include "shell/utility_runs.h"

#include <string>
#include <vector>

#include "shell/session.h"
#include "unit/shell/core_fixture.h"

namespace burnmark::testing {
namespace {

// The page as a spy: every lamp change as "ALed1 yellow", with Pass's state
// at that moment.
class LampSpy : public UtilityPageView {
public:
    // The spy keeps a reference to the page, so the page must outlive it; the fixture passes
    // core->Page(), which lives as long as core.
    explicit LampSpy(const CopyPageModel& page) : page_(page) {}
    void SetLampColor(UtilityLamp lamp, uint32_t color) override {
        // Any colour other than the three lamp constants logs as "?", so an unexpected colour
        // shows up as a log mismatch rather than passing unnoticed.
        const char* name = color == kLampIdle      ? "silver"
                           : color == kLampWorking ? "yellow"
                           : color == kLampDone    ? "lime"
                                                   : "?";
        // ReadALed and ConfirmALed are logged by name; every other lamp is "ALed" plus its enum
        // value plus one, so value 0 logs "ALed1" and value 4 logs "ALed5".
        const std::string lampName = lamp == UtilityLamp::ReadALed ? "ReadALed"
                                     : lamp == UtilityLamp::ConfirmALed
                                         ? "ConfirmALed"
                                         : "ALed" + std::to_string(static_cast<int>(lamp) + 1);
        // The " pass" suffix records whether Pass was visible when the lamp changed, so "ALed1
        // yellow" with no suffix shows the wait hid Pass while the lamp worked.
        log.push_back(lampName + " " + name + (page_.Visible(StatusImage::Pass) ? " pass" : ""));
    }
    // Erase reads checkBox6 and Verify reads checkBox7; any other run, such as Security, always
    // answers false.
    bool SecondLampTicked(UtilityRun run) const override {
        return run == UtilityRun::Erase ? checkBox6 : run == UtilityRun::Verify && checkBox7;
    }
    std::vector<std::string> log;
    bool checkBox6 = false;
    bool checkBox7 = false;

private:
    const CopyPageModel& page_;
};

class LampRuns : public CoreTest {
protected:
    // spy is declared before runs, so it is built first and the reference handed to runs is
    // already valid.
    LampRuns()
        : spy(core->Page()), runs(UtilityRunParts{state, core->Frame(), core->Page(), pump, spy}) {
        // Stops that the runs raise come through here, so stops counts them together with the
        // test's own presses.
        runs.StopHandling = [this] { Stop(); };
    }
    void Stop() {
        ++stops;
        core->StopClick();
    }

    LampSpy spy;
    UtilityRuns runs;
    int stops = 0;
};

TEST_F(LampRuns, OneRunWalksItsLampsAroundTheWait) {
    struct Case {
        const char* name;
        void (UtilityRuns::*click)();
        bool box6, box7;
        std::vector<std::string> log;
        int pumps;
    };
    // Each lamp that walks costs 100 pumps. A single lamp gives 100 and two lamps give 200. Every
    // lamp turns silver first, then each walking lamp turns yellow without Pass and lime with
    // Pass.
    const std::vector<Case> cases = {
        {"Erase alone: both lamps silver, only the first walks",
         &UtilityRuns::RunE_HintClick,
         false,
         true,
         {"ALed1 silver pass", "ALed2 silver pass", "ALed1 yellow", "ALed1 lime pass"},
         100},
        {"Erase with CheckBox6",
         &UtilityRuns::RunE_HintClick,
         true,
         false,
         {"ALed1 silver pass", "ALed2 silver pass", "ALed1 yellow", "ALed1 lime pass",
          "ALed2 yellow", "ALed2 lime pass"},
         200},
        {"Verify with CheckBox7",
         &UtilityRuns::RunV_HintClick,
         false,
         true,
         {"ALed3 silver pass", "ALed4 silver pass", "ALed3 yellow", "ALed3 lime pass",
          "ALed4 yellow", "ALed4 lime pass"},
         200},
        {"Security: one lamp",
         &UtilityRuns::RunS_HintClick,
         true,
         true,
         {"ALed5 silver pass", "ALed5 yellow", "ALed5 lime pass"},
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spy.log.clear();
        spy.checkBox6 = c.box6;
        spy.checkBox7 = c.box7;
        pump.processed = 0;
        // Pass is shown before each click, so the final " pass" entries and the check below prove
        // the run brought Pass back after hiding it.
        core->Page().Show(StatusImage::Pass);
        (runs.*c.click)();
        EXPECT_EQ(spy.log, c.log);
        EXPECT_EQ(pump.processed, c.pumps);
        EXPECT_TRUE(core->Page().Visible(StatusImage::Pass));
    }
    // Lamp runs send nothing to the programmer, press no Stop and play no sound.
    EXPECT_TRUE(sim.Trace().empty());
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(sounds.calls.empty());
}

TEST_F(LampRuns, ARepeatedRunGoesOnUntilStopAndThenClearsTheFlag) {
    spy.checkBox6 = true;
    int pressedAt = 0;
    // Stop pressed in the middle of the third run's first wait.
    pump.onProcess = [&] {
        EXPECT_TRUE(state.Busy.Busy());
        // Counting 201 pumps per repeated erase run, 2 * 201 + 50 = 452 falls 50 pumps into the
        // third run's first wait.
        if (pump.processed == 2 * 201 + 50) {
            // At the press the log holds two full runs of 6 entries plus the third run's two
            // silvers and its yellow, which makes 15.
            pressedAt = static_cast<int>(spy.log.size());
            Stop();
        }
    };
    runs.AutoRunE_HintClick();

    // The wait in progress returned at once; the run in progress finished,
    // then the loop ended.
    EXPECT_EQ(pump.processed, 2 * 201 + 50 + 1);
    // The third run still logs all 6 entries, so Stop ends the loop only after the run in
    // progress, for 3 × 6 = 18 entries.
    ASSERT_EQ(spy.log.size(), 3u * 6u);
    EXPECT_EQ(pressedAt, 2 * 6 + 3);
    // Stop leaves Pass hidden in the wait it ended.
    EXPECT_EQ(spy.log.back(), "ALed2 lime");
    // The press and the end of the run: two failure sounds, whatever sound_setup holds.
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(sounds.calls, (std::vector<std::string>{"error", "error"}));
    EXPECT_FALSE(core->Frame().Run.StopFlag);
    EXPECT_FALSE(state.Busy.Busy());
    EXPECT_FALSE(runs.Repeating());
    EXPECT_TRUE(sim.Trace().empty());
}

TEST_F(LampRuns, ARepeatedRunStartsByClearingAnEarlierStop) {
    core->Frame().Run.StopFlag = true;  // a Stop pressed with nothing to stop
    pump.onProcess = [&] {
        if (pump.processed == 150) Stop();
    };
    runs.AutoRunS_HintClick();
    // There are two runs of three entries each. The flag set beforehand did not end the first run,
    // and the press at pump 150, inside the second run, ended the loop after that run.
    EXPECT_EQ(spy.log.size(), 2u * 3u);
    EXPECT_FALSE(core->Frame().Run.StopFlag);
}

TEST_F(LampRuns, ExitIsRefusedWhileARepeatedRunGoesAndQuittingEndsIt) {
    ExitAnswer answer = ExitAnswer::Confirmed;
    pump.onProcess = [&] {
        // Asking to exit during the run is answered Ignored without showing any box.
        if (pump.processed == 30) answer = AskExit(state, messages, [] { return TickFlags{}; });
        // Quit at pump 130, inside the second run, ends the loop after that run, so the run stops
        // at 2 * 101 pumps.
        if (pump.processed == 130) runs.Quit();
    };
    runs.AutoRunV_HintClick();
    EXPECT_EQ(answer, ExitAnswer::Ignored);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(state.ExitGuard);
    // Quitting ends the run after the single run in progress, without Stop's sound.
    EXPECT_EQ(pump.processed, 2 * 101);
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(sounds.calls.empty());
    EXPECT_FALSE(core->Frame().Run.StopFlag);
    EXPECT_FALSE(state.Busy.Busy());
}

TEST_F(LampRuns, AClickWhileTheProgramIsBusyDoesNothing) {
    int choices = 0;
    runs.ChooseDevice = [&] { return ++choices, true; };
    // The busy scope holds Busy for the whole test, so every click returns before lighting a lamp,
    // pumping or asking for a device.
    BusyScope busy(state.Busy);
    runs.RunE_HintClick();
    runs.AutoRunS_HintClick();
    runs.Run2_HintClick();
    EXPECT_TRUE(spy.log.empty());
    EXPECT_EQ(pump.processed, 0);
    EXPECT_EQ(choices, 0);
}

TEST_F(LampRuns, TheSecondRunChoosesADeviceThenWalksItsLampsOrShowsTheEditor) {
    const std::vector<std::string> idle = {"ReadALed silver pass", "ConfirmALed silver pass"};
    // OK with the flag set resets both lamps, walks Read and then Confirm, and finally returns
    // both to silver.
    const std::vector<std::string> walk = {"ReadALed silver pass", "ConfirmALed silver pass",
                                           "ReadALed yellow",      "ReadALed lime pass",
                                           "ConfirmALed yellow",   "ConfirmALed lime pass",
                                           "ReadALed silver pass", "ConfirmALed silver pass"};
    struct Case {
        const char* name;
        bool ok;
        uint8_t run2LedFlag;
        std::vector<std::string> log;
        int pumps;
        int editors;
    };
    // Only a flag of 1 walks the lamps, for 2 × 100 pumps; 0 opens the editor instead, and Cancel
    // stops before any lamp changes.
    const std::vector<Case> cases = {
        {"OK with the flag set: the lamps walk", true, 1, walk, 200, 0},
        {"OK with the flag clear: the editor", true, 0, idle, 0, 1},
        {"Cancel: nothing more", false, 1, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spy.log.clear();
        pump.processed = 0;
        int choices = 0;
        int editors = 0;
        bool busyInWait = true;
        // Each pump ANDs in Busy, so busyInWait stays true only if every pump ran while busy; a
        // case with no pumps passes trivially.
        pump.onProcess = [&] { busyInWait &= state.Busy.Busy(); };
        runs.ChooseDevice = [&] { return ++choices, c.ok; };
        runs.ShowEditor = [&] { ++editors; };
        state.Run2LedFlag = c.run2LedFlag;
        core->Page().Show(StatusImage::Pass);
        runs.Run2_HintClick();
        // Every case, Cancel included, asks for a device exactly once.
        EXPECT_EQ(choices, 1);
        EXPECT_EQ(spy.log, c.log);
        EXPECT_EQ(pump.processed, c.pumps);
        EXPECT_EQ(editors, c.editors);
        EXPECT_TRUE(busyInWait);
        EXPECT_FALSE(state.Busy.Busy());
        EXPECT_TRUE(core->Page().Visible(StatusImage::Pass));
    }
    EXPECT_TRUE(sim.Trace().empty());
}

}  // namespace
}  // namespace burnmark::testing
