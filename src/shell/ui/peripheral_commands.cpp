/*
 * Connects the main window's About, project-list and Utility-page lamp commands to the core. The
 * constructor builds two adapter views, one over the form and one over the lamp controls, and
 * hands them to ProjectPage and UtilityRuns together with lambdas that reach into ProgramCore.
 * AddWork fills MainFormWork with closures that call into these objects, and it refreshes the
 * project table after each list load. While a repeated lamp run is going, eventFilter holds back
 * an application Quit, and RunRepeated posts the quit again after the run returns.
 */
#include "shell/ui/peripheral_commands.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QTableWidget>

#include "shell/about_box.h"
#include "shell/device_by_name.h"
#include "shell/program_core.h"
#include "shell/ui/about_box_window.h"
#include "shell/ui/main_form.h"
#include "widgets/ui/aled.h"

namespace burnmark {

// Sets the row count first, then fills four columns per row in the order Vendor, ID, Source, Prog.
// Each cell is a new QTableWidgetItem that the table takes ownership of. An empty list leaves the
// table with zero rows.
void ShowProjectRows(QTableWidget& table, const ProjectList& list) {
    const auto& rows = list.Rows();
    table.setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ProjectEntry& row = rows[i];
        // This array's order sets the column order, and the inner loop's bound of 4 must match its
        // length.
        const std::string* cells[] = {&row.Vendor, &row.ID, &row.Source, &row.Prog};
        for (int column = 0; column < 4; ++column)
            table.setItem(static_cast<int>(i), column,
                          new QTableWidgetItem(QString::fromStdString(*cells[column])));
    }
}

// Uses the row of the first item in selectedItems(), so when several cells are selected only that
// one counts. With no selection it returns nullopt, which ListView1DblClick receives as is.
std::optional<std::size_t> SelectedProjectRow(const QTableWidget& table) {
    const QList<QTableWidgetItem*> selected = table.selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    return static_cast<std::size_t>(selected.front()->row());
}

// Turns ProjectPageView calls into calls on the form, its session, the load-path edit and the
// copy-page model. It holds only references, so all of these must outlive it.
class PeripheralCommands::ProjectView : public ProjectPageView {
public:
    ProjectView(TMainForm& form, QLineEdit& loadPath, CopyPageModel& page)
        : form_(form), page_(page), loadPath_(loadPath) {}

    void ShowSelectedType(const std::string& maker, const std::string& type) override {
        form_.Session().ShowSelectedType(maker, type);
    }
    void ShowLoadPath(const std::string& text) override {
        loadPath_.setText(QString::fromStdString(text));
    }
    std::string LoadPathText() const override { return loadPath_.text().toStdString(); }
    TickFlags Ticks() const override { return form_.Session().Ticks(); }
    void SetTicks(const TickFlags& ticks) override { form_.Session().SetTicks(ticks); }
    TickFlags Offered() const override { return form_.Session().Offered(); }
    void CopyBtnClick() override { form_.CopyBtnClick(); }
    void ShowDumpEditPanel() override { form_.ShowDumpEditPanel(); }
    // Sets both the multi flag and its hint on the copy page model.
    void ShowMulti() override {
        page_.SetMulti(true);
        page_.SetMultiHint(true);
    }

private:
    TMainForm& form_;
    CopyPageModel& page_;
    QLineEdit& loadPath_;
};

// Holds its own MainFormControls by value, copied from the constructor argument.
class PeripheralCommands::UtilityView : public UtilityPageView {
public:
    explicit UtilityView(const MainFormControls& controls) : controls_(controls) {}

    void SetLampColor(UtilityLamp lamp, uint32_t color) override {
        // The lamp enum's value is the index into Lamps, so the enum order must match the array
        // order.
        TALed& led = controls_.Lamps[static_cast<std::size_t>(lamp)];
        // The colour the lamp shows now.
        if (led.Value())
            led.SetTrueColor(color);
        else
            led.SetFalseColor(color);
    }
    // Only the Erase and Verify runs have a second-lamp checkbox. Security, and any value outside
    // the enum, gives false.
    bool SecondLampTicked(UtilityRun run) const override {
        switch (run) {
            case UtilityRun::Erase:
                return controls_.CheckBox6.isChecked();
            case UtilityRun::Verify:
                return controls_.CheckBox7.isChecked();
            case UtilityRun::Security:
                return false;
        }
        return false;
    }

private:
    MainFormControls controls_;
};

// The members are declared so that both views are built before projects_ and runs_, which keep
// references to them. They are destroyed in reverse, so the views outlive the pages that use them.
PeripheralCommands::PeripheralCommands(TMainForm& form, const MainFormControls& controls,
                                       ProgramCore& core, Messages& messages, Pump& pump)
    : form_(form),
      projectList_(controls.ListView1),
      core_(core),
      messages_(messages),
      projectView_(std::make_unique<ProjectView>(form, controls.LoadPathEdit, core.Page())),
      utilityView_(std::make_unique<UtilityView>(controls)),
      aboutBox_(std::make_unique<QtAboutBox>(&form)) {
    // The first lambda selects a device by maker and type through the core's selection and steps.
    // The second loads a named file through the steps.
    projects_ = std::make_unique<ProjectPage>(ProjectPageParts{
        form.State(), messages, *projectView_,
        [this](const std::string& maker, const std::string& type) {
            return SelectDeviceByName(core_.Selection(), core_.Steps(), maker, type);
        },
        [this](const std::string& path) { return core_.Steps().LoadNamedFile(path); }});
    runs_ = std::make_unique<UtilityRuns>(
        UtilityRunParts{form.State(), core.Frame(), core.Page(), pump, *utilityView_});
    // Stop's handling when the run ends.
    runs_->StopHandling = [this] { core_.StopClick(); };
    // Passes on the result of Image14Click.
    runs_->ChooseDevice = [this] { return core_.Steps().Image14Click(); };
    // Goes to the same project-page handler as work.Image15Click.
    runs_->ShowEditor = [this] { projects_->Image15Click(); };
    // An application-wide filter sees events for every object. eventFilter narrows this to Quit
    // sent to qApp.
    qApp->installEventFilter(this);
}

PeripheralCommands::~PeripheralCommands() {
    // The application object may already be gone at this point, and the check skips removal then.
    if (qApp) qApp->removeEventFilter(this);
}

void PeripheralCommands::AddWork(MainFormWork& work) {
    // The callback lets the form check the device again after the About box.
    work.HelpClick = [this] {
        HelpHintClick(form_.State(), core_.Link(), *aboutBox_, messages_,
                      [this] { form_.CheckDeviceAfterAbout(); });
    };
    work.LoadProjectList = [this] {
        projects_->LoadProjectList();
        // The table is redrawn from the page's list after every load, so it reflects what
        // LoadProjectList read.
        ShowProjectRows(projectList_, projects_->List());
    };
    work.ProjectOkClick = [this] {
        projects_->ListView1DblClick(SelectedProjectRow(projectList_));
    };
    work.Image15Click = [this] { projects_->Image15Click(); };

    work.Run2Click = [this] { runs_->Run2_HintClick(); };
    work.RunEClick = [this] { runs_->RunE_HintClick(); };
    work.RunVClick = [this] { runs_->RunV_HintClick(); };
    work.RunSClick = [this] { runs_->RunS_HintClick(); };
    // Only the automatic runs go through RunRepeated and its quit handling. A quit during a single
    // run is not held.
    work.AutoRunEClick = [this] { RunRepeated(&UtilityRuns::AutoRunE_HintClick); };
    work.AutoRunVClick = [this] { RunRepeated(&UtilityRuns::AutoRunV_HintClick); };
    work.AutoRunSClick = [this] { RunRepeated(&UtilityRuns::AutoRunS_HintClick); };
}

void PeripheralCommands::RunRepeated(void (UtilityRuns::*run)()) {
    // The flag is cleared before the run, so a flag left over from earlier cannot cause a quit.
    quitRequested_ = false;
    ((*runs_).*run)();
    if (quitRequested_) {
        quitRequested_ = false;
        // Queued, so the quit reaches the event loop only after control returns there and not
        // inside this call.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

// Always returns false, so the Quit event still goes on to its target. While a repeated run is
// active it also stops the run and records the request for RunRepeated.
bool PeripheralCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::Quit && runs_->Repeating()) {
        runs_->Quit();
        quitRequested_ = true;
    }
    return false;
}

}  // namespace burnmark
