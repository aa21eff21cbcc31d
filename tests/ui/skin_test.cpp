// The picture buttons of the main window through real mouse events on the
// window: hover, press and release, a press dragged off, a disabled top
// picture, the commands they run, the Copy page's hover through its model,
// the window manager's close and the window drag. Then the pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "operations/copy_page_model.h"
#include "platform/profile.h"
#include "shell/start_up.h"
#include "shell/ui/composition_root.h"
#include "shell/ui/main_form.h"
#include "shell/ui/skin_pictures.h"
#include "support/fake_ports.h"
#include "support/sample_suite.h"
#include "support/simulated_programmer.h"
#include "support/temp_dir.h"
#include "widgets/ui/image_control.h"
#include "widgets/ui/image_stack.h"

namespace burnmark {
namespace {

using testing::FakeMessages;
using testing::FakePump;
using testing::FakeSounds;
using testing::SimulatedProgrammer;
using testing::TempDir;

class SkinWindowTest : public testing::SampleSuite {
protected:
    void TearDown() override {
        program_.reset();
        window_.reset();
    }

    // The window alone, running the work given.
    TMainForm& Start(MainFormWork work = {}) {
        // Both owners are emptied first, so each call destroys any form built earlier in the test
        // and only one form exists at a time; the looping tests depend on this to get a fresh
        // window per case.
        program_.reset();
        window_.reset();
        // This is the same step StartWithCore takes on the directory, without laying the sample
        // first.
        ApplyEntryRules(dir_.Path());
        window_ = std::make_unique<TMainForm>(dir_.Path(), messages_);
        // FormCreate takes over the callbacks the test wired up, and the picture buttons run them
        // when clicked.
        window_->FormCreate(std::move(work));
        return Show(*window_);
    }
    // The program put together on the sample.
    TMainForm& StartWithCore() {
        // Like Start, this drops any earlier form before building the next one.
        program_.reset();
        window_.reset();
        LaySample(dir_.Path());
        ApplyEntryRules(dir_.Path());
        // The composition root owns the main form here, so window_ stays empty and form_ points
        // into program_.
        program_ = std::make_unique<CompositionRoot>(dir_.Path(),
                                                     OuterPorts{messages_, sounds_, pump_, sim_});
        // The form is shown at a fixed screen place, so window and screen coordinates stay in a
        // known relation.
        return Show(program_->MainForm());
    }
    // form_ must be set before any helper runs, because Child, At and Window all read it.
    TMainForm& Show(TMainForm& form) {
        form_ = &form;
        form.move(200, 150);
        form.show();
        // Pending show and layout events are handled here, so the native window exists and the
        // pictures have their geometry before the first mouse event.
        QApplication::processEvents();
        return form;
    }

    // QTest mouse events sent to this QWindow go through Qt's normal dispatch to whatever child
    // lies under the point, as real pointer input does.
    QWindow* Window() const { return form_->windowHandle(); }
    QWidget* Child(const std::string& name) const {
        QWidget* w = form_->findChild<QWidget*>(QString::fromStdString(name));
        // EXPECT rather than ASSERT, so a wrong object name is reported with the name itself.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The middle of a picture, in the window's coordinates.
    QPoint At(const std::string& name) const {
        QWidget* w = Child(name);
        // The centre is mapped into form coordinates. A 40x30 picture has rect().center() (19,14);
        // if its top-left maps to (100,10), the point returned is (119,24).
        return w->mapTo(form_, w->rect().center());
    }
    void MoveTo(QPoint p) const { QTest::mouseMove(Window(), p); }
    void Press(QPoint p) const { QTest::mousePress(Window(), Qt::LeftButton, {}, p); }
    void Release(QPoint p) const { QTest::mouseRelease(Window(), Qt::LeftButton, {}, p); }
    void Click(const std::string& name) const {
        // The move comes first so the picture is hovered before the press, as it would be with a
        // real mouse.
        const QPoint p = At(name);
        MoveTo(p);
        Press(p);
        Release(p);
    }
    // Which picture of a three-picture button shows.
    std::string Look(const std::string& base, const std::string& down = {}) const {
        // The layers are checked in order normal, highlight, pressed, and the first one not hidden
        // gives the answer. "none" means every layer is hidden. The optional second name is for a
        // pressed layer not called base + "_Down".
        if (!Child(base)->isHidden()) return "normal";
        if (!Child(base + "_Hint")->isHidden()) return "highlight";
        if (!Child(down.empty() ? base + "_Down" : down)->isHidden()) return "pressed";
        return "none";
    }
    // A place on the title bar's background.
    static QPoint Background() { return {250, 25}; }

    // Each test gets a fresh directory, so profile files such as History_1.ini start over every
    // time.
    TempDir dir_;
    // The queued answers are handed out to the questions the form asks; everything shown is
    // recorded in shown.
    FakeMessages messages_;
    FakeSounds sounds_;
    FakePump pump_;
    SimulatedProgrammer sim_;
    std::unique_ptr<TMainForm> window_;
    std::unique_ptr<CompositionRoot> program_;
    // Not owning; it points at whichever form was shown last.
    TMainForm* form_ = nullptr;
};

TEST_F(SkinWindowTest, ExitHighlightsShowsItsPressedLookAndRunsOnceOnRelease) {
    TMainForm& form = Start();
    // The answer No makes the exit question keep the window open, so the test can go on hovering.
    messages_.answers = {MsgAnswer::No};
    EXPECT_EQ(Look("Exit"), "normal");

    MoveTo(At("Exit"));
    EXPECT_EQ(Look("Exit"), "highlight");
    EXPECT_EQ(form.HotImageName(), QStringLiteral("Exit"));
    Press(At("Exit"));
    EXPECT_EQ(Look("Exit"), "pressed");
    // Only the release runs the command; the press changes nothing but the look.
    EXPECT_TRUE(messages_.shown.empty()) << "nothing runs on the press";
    Release(At("Exit"));

    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Are you sure ?");
    EXPECT_EQ(Look("Exit"), "normal");
    // After the release the normal picture shows again, but the hot name stays on the highlight
    // layer until the next move.
    EXPECT_EQ(form.HotImageName(), QStringLiteral("Exit_Hint"));
    // ExitGuard is not left set after a No answer.
    EXPECT_FALSE(form.State().ExitGuard);

    // The next move highlights again; the background ends it.
    MoveTo(At("Exit") + QPoint(1, 0));
    // A move of one pixel is enough to bring the highlight back; the pointer stays on the same
    // picture.
    EXPECT_EQ(Look("Exit"), "highlight");
    MoveTo(Background());
    EXPECT_EQ(Look("Exit"), "normal");
    // "Main" is the hot name whenever the pointer is over no button.
    EXPECT_EQ(form.HotImageName(), QStringLiteral("Main"));
}

TEST_F(SkinWindowTest, APressDraggedOffAndReleasedOutsideRunsNothing) {
    // Only Multi's command is counted. Exit would ask its question, which messages_.shown catches.
    // Stop is checked through its look alone.
    int runs = 0;
    MainFormWork work;
    work.MultiClick = [&] { ++runs; };
    Start(work);
    for (const char* button : {"Exit", "Multi", "Stop"}) {
        SCOPED_TRACE(button);
        MoveTo(At(button));
        Press(At(button));
        MoveTo(Background());
        Release(Background());
        // The extra move after the release makes sure no hover or pressed state lingers from the
        // press.
        MoveTo(Background() + QPoint(1, 0));
        EXPECT_EQ(Look(button), "normal");
        auto* hint = static_cast<ImageControl*>(Child(std::string(button) + "_Hint"));
        // The highlight layer must also drop its pressed drawing, not only hide the pressed layer.
        EXPECT_FALSE(hint->PressedLook());
    }
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(SkinWindowTest, APressOnADisabledTopPictureReachesThePictureBelow) {
    int sums = 0;
    MainFormWork work;
    work.CheckSumClick = [&] { ++sums; };
    TMainForm& form = Start(work);
    // Showing the dump edit panel leaves the CheckSum picture disabled, which the assert below
    // confirms.
    form.ShowDumpEditPanel();
    QApplication::processEvents();
    ASSERT_FALSE(Child("CheckSum")->isEnabled());
    // The window's drag offset is noted here; if a press fell through to the background it would
    // start a window drag and change this offset.
    const QPoint dragBefore = form.DragOffset();

    // With a hover first, as a mouse gives it.
    MoveTo(At("CheckSum"));
    EXPECT_EQ(Look("CheckSum"), "highlight");
    Press(At("CheckSum"));
    EXPECT_EQ(Look("CheckSum"), "pressed");
    Release(At("CheckSum"));
    EXPECT_EQ(sums, 1);
    EXPECT_EQ(Look("CheckSum"), "normal");

    // A press that comes without a hover (a touch or a pen) runs it as well.
    MoveTo(Background());
    // From here the events skip the window and the hover: they are sent straight to the disabled
    // top picture, with its local centre as the position.
    QWidget* top = Child("CheckSum");
    const QPoint middle = top->rect().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The press carries LeftButton as the buttons held. The release carries NoButton, as the
        // button state after letting go.
        QMouseEvent e(type, QPointF(middle), QPointF(top->mapToGlobal(middle)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(top, &e);
    }
    EXPECT_EQ(sums, 2);
    // An unchanged drag offset shows the press did not start a window drag.
    EXPECT_EQ(form.DragOffset(), dragBefore) << "the press did not go to the background";
}

TEST_F(SkinWindowTest, EachButtonRunsItsCommand) {
    // A pointer to member names the callback a case expects, so one table covers pictures and
    // their captions. For example, "parameter" runs the same command as "Multi".
    struct Case {
        const char* press;  // the picture (or caption) pressed
        std::function<void()> MainFormWork::*command;
        // Edit-area buttons only exist on the dump edit panel, so that panel is shown first for
        // these cases.
        bool editArea;
    };
    const std::vector<Case> cases = {
        {"Run", &MainFormWork::RunClick, false},
        {"Stop", &MainFormWork::StopClick, false},
        {"Multi", &MainFormWork::MultiClick, false},
        {"parameter", &MainFormWork::MultiClick, false},
        {"Help", &MainFormWork::HelpClick, false},
        {"Label23", &MainFormWork::HelpClick, false},
        {"v", &MainFormWork::EditOkClick, true},
        {"Label27", &MainFormWork::EditOkClick, true},
        {"Fill", &MainFormWork::FillClick, true},
        {"Label22", &MainFormWork::BlockClick, true},
    };
    // CheckSumClick is in the list but is expected by no case, so every click also checks that it
    // never runs.
    const std::vector<std::function<void()> MainFormWork::*> all = {
        &MainFormWork::RunClick,   &MainFormWork::StopClick,    &MainFormWork::MultiClick,
        &MainFormWork::HelpClick,  &MainFormWork::EditOkClick,  &MainFormWork::FillClick,
        &MainFormWork::BlockClick, &MainFormWork::CheckSumClick};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        std::vector<int> runs(all.size(), 0);
        MainFormWork work;
        // Each callback gets its own counter: i is captured by value, runs by reference. For
        // "Label22", which expects BlockClick at index 6, runs must end as {0,0,0,0,0,0,1,0}.
        for (std::size_t i = 0; i < all.size(); ++i) work.*all[i] = [&runs, i] { ++runs[i]; };
        // Start destroys the previous case's form, so callbacks tied to an earlier runs vector are
        // gone before this one is used.
        TMainForm& form = Start(work);
        if (c.editArea) form.ShowDumpEditPanel();
        Click(c.press);
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(runs[i], all[i] == c.command ? 1 : 0) << i;
    }
}

TEST_F(SkinWindowTest, WhileBusyOnlyStopAnswers) {
    int runs = 0, stops = 0;
    MainFormWork work;
    work.RunClick = [&] { ++runs; };
    work.StopClick = [&] { ++stops; };
    TMainForm& form = Start(work);
    // While busy, Run takes neither hover nor clicks, but Stop still does.
    form.SetBusy(true);
    Click("Run");
    Click("Stop");
    EXPECT_EQ(Look("Run"), "normal") << "a disabled button keeps still";
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(stops, 1);
    form.SetBusy(false);
    Click("Run");
    EXPECT_EQ(runs, 1);
}

TEST_F(SkinWindowTest, TheExitQuestionHoldsTheHoverOfHelpAndExitNotOfMulti) {
    TMainForm& form = Start();
    // ExitGuard is set directly, as if the exit question were open.
    form.State().ExitGuard = true;
    MoveTo(At("Help"));
    EXPECT_EQ(Look("Help"), "normal");
    MoveTo(At("Exit"));
    EXPECT_EQ(Look("Exit"), "normal");
    MoveTo(At("Multi"));
    // Multi is outside the hold and still highlights.
    EXPECT_EQ(Look("Multi"), "highlight");
}

TEST_F(SkinWindowTest, LeavingTheWindowEndsTheHighlight) {
    Start();
    MoveTo(At("Help"));
    ASSERT_EQ(Look("Help"), "highlight");
    // The Leave event is sent to the form itself, so no move off the window is needed to end the
    // highlight.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form_, &leave);
    EXPECT_EQ(Look("Help"), "normal");
}

TEST_F(SkinWindowTest, TheCopyPagesHoverGoesThroughItsModel) {
    StartWithCore();
    // The Copy page's pictures follow this model: a hover changes the model, and the model decides
    // what is visible.
    CopyPageModel& page = program_->Core().Page();

    MoveTo(At("load_n"));
    // Hovering the load step hides its ready picture through the model, and the widgets follow:
    // load_n hides and load_h shows.
    EXPECT_FALSE(page.Visible(CopyStep::Load, StepImage::Ready));
    EXPECT_TRUE(Child("load_n")->isHidden());
    EXPECT_FALSE(Child("load_h")->isHidden());

    // A step that shows the ready picture again is not undone by the page.
    page.Show(CopyStep::Load, StepImage::Ready);
    EXPECT_FALSE(Child("load_n")->isHidden());
    page.Hide(CopyStep::Load, StepImage::Ready);

    // Away from the step, the ready picture comes back in the model as well.
    MoveTo(Child("Copy_Page")->mapTo(form_, QPoint(300, 60)));
    EXPECT_TRUE(page.Visible(CopyStep::Load, StepImage::Ready));
    EXPECT_FALSE(Child("load_n")->isHidden());

    // Straight from a source step onto an operation step ends its highlight too.
    MoveTo(At("load_n"));
    ASSERT_FALSE(page.Visible(CopyStep::Load, StepImage::Ready));
    MoveTo(At("erace_n"));
    EXPECT_TRUE(page.Visible(CopyStep::Load, StepImage::Ready));
    // Operation steps draw their hover on the picture itself, through HotLook, instead of swapping
    // layers.
    EXPECT_TRUE(static_cast<ImageControl*>(Child("erace_n"))->HotLook());

    MoveTo(At("Multi"));
    // Moving to Multi also ends erace_n's hot look. Multi stays hidden until the model turns it on
    // with SetMulti.
    EXPECT_FALSE(page.MultiVisible());
    EXPECT_FALSE(static_cast<ImageControl*>(Child("erace_n"))->HotLook());
    EXPECT_TRUE(Child("Multi")->isHidden());
    page.SetMulti(true);
    EXPECT_FALSE(Child("Multi")->isHidden());
}

TEST_F(SkinWindowTest, TheHandShowsOnlyOverAPictureThatShows) {
    TMainForm& form = Start();
    // Each button is a stack of layers, and the cursor is read from the stack widget.
    auto shape = [&](const char* stack) { return Child(stack)->cursor().shape(); };
    EXPECT_EQ(shape("Exit_Stack"), Qt::PointingHandCursor);
    // Buttons whose pictures are all hidden: the window's own cursor.
    for (const char* stack : {"v2_Stack", "x2_Stack", "x_Stack", "Find_Stack", "FindNext_Stack"})
        EXPECT_EQ(shape(stack), Qt::SizeAllCursor) << stack;

    // The hover hides the top picture: the one below still shows.
    MoveTo(At("Exit"));
    EXPECT_EQ(shape("Exit_Stack"), Qt::PointingHandCursor);
    auto* exit = static_cast<ImageStack*>(Child("Exit_Stack"));
    // With every layer hidden, the stack falls back to the form's cursor. Showing only Exit_Down
    // brings the hand back, so the cursor follows visibility itself, not only the hover.
    for (ImageControl* layer : exit->Layers()) layer->hide();
    EXPECT_EQ(shape("Exit_Stack"), form.cursor().shape());
    Child("Exit_Down")->show();
    EXPECT_EQ(shape("Exit_Stack"), Qt::PointingHandCursor);
}

TEST_F(SkinWindowTest, TheWindowManagersCloseGoesThroughTheExitQuestion) {
    struct Case {
        const char* what;
        std::vector<MsgAnswer> answers;
        bool busy;
        bool closed;
        std::size_t asked;
        // "-" is the default passed to ReadString, so it stands for a key that is absent.
        const char* processMode;  // "-" when not written
    };
    const std::vector<Case> cases = {
        {"Yes closes and saves the ticks", {MsgAnswer::Yes}, false, true, 1, "+E+C+P+V"},
        {"No keeps the window", {MsgAnswer::No}, false, false, 1, "-"},
        {"refused while busy", {MsgAnswer::Yes}, true, false, 0, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int released = 0;
        MainFormWork work;
        work.ReleaseOnExit = [&] { ++released; };
        TMainForm& form = Start(work);
        // ProcessMode is deleted after start-up, so only the close itself can write it again; the
        // check requires the delete to succeed.
        EXPECT_TRUE(Profile(dir_.Path() + "History_1.ini").DeleteKey("SelectDlg", "ProcessMode"));
        // Anything shown during start-up is dropped, so `asked` counts only the exit question.
        messages_.Clear();
        messages_.answers.assign(c.answers.begin(), c.answers.end());
        if (c.busy) form.SetBusy(true);

        // QWidget::close returns whether the close was accepted.
        EXPECT_EQ(form.close(), c.closed);
        EXPECT_EQ(form.isVisible(), !c.closed);
        EXPECT_EQ(messages_.shown.size(), c.asked);
        // Only an accepted close writes the ticks. While busy the close is refused without asking
        // at all.
        EXPECT_EQ(
            Profile(dir_.Path() + "History_1.ini").ReadString("SelectDlg", "ProcessMode", "-"),
            c.processMode);
        EXPECT_EQ(released, c.closed ? 1 : 0);
        // ExitGuard is left set only when the window really closed.
        EXPECT_EQ(form.State().ExitGuard, c.closed);
        // Busy is cleared before the next case replaces the form.
        if (c.busy) form.SetBusy(false);
    }
}

TEST_F(SkinWindowTest, TheWindowFollowsThePointerExactly) {
    TMainForm& form = Start();
    // The grip is a background point with no picture under it, the same point as Background().
    const QPoint grip(250, 25);
    const QPoint start = form.pos();
    const QPoint pointer = start + grip;  // on the screen
    Press(grip);
    const QPoint steps[] = {{5, 3}, {40, 0}, {-12, 25}, {1, 1}, {0, 0}};
    QPoint total;
    for (QPoint step : steps) {
        total += step;
        // The pointer's place in the window as the window is now.
        MoveTo(pointer + total - form.pos());
        // After each move the window has been displaced by exactly the pointer's total travel; the
        // (0,0) step checks that a move with no travel leaves it still.
        EXPECT_EQ(form.pos(), start + total);
    }
    Release(pointer + total - form.pos());
    EXPECT_EQ(form.pos(), start + total);
}

// ---- Pictures ----------------------------------------------------------------------------

double MeanLightness(const QImage& image) {
    // Only the middle half of each side is averaged, and only fully opaque pixels count. For 56x56
    // that is rows and columns 14 to 41, at most 784 pixels. With no opaque pixel there the result
    // is 0.
    double sum = 0;
    int n = 0;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
        for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 255) continue;
            sum += c.lightnessF();
            ++n;
        }
    return n ? sum / n : 0;
}

// The first row that holds a picture's own pixels.
int TopEdge(const QImage& image) {
    // The scan goes row by row and returns the first row with any pixel over half opaque, or -1
    // for an image with none.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 128) return y;
    return -1;
}

TEST(SkinPictures, ThreeLooksOfEachFace) {
    const QSize size(56, 56);
    for (SkinTone tone : {SkinTone::Glass, SkinTone::Stop, SkinTone::Run, SkinTone::Plate}) {
        SCOPED_TRACE(static_cast<int>(tone));
        const ButtonFace face{SkinGlyph::Stop, QStringLiteral("Stop"), tone};
        const QImage normal = DrawButtonPicture(face, SkinLook::Normal, size);
        const QImage hot = DrawButtonPicture(face, SkinLook::Highlight, size);
        const QImage pressed = DrawButtonPicture(face, SkinLook::Pressed, size);
        // The highlight is lighter and the pressed look darker than normal, for each of the four
        // tones.
        EXPECT_GT(MeanLightness(hot), MeanLightness(normal));
        EXPECT_LT(MeanLightness(pressed), MeanLightness(normal));
        // The pressed picture's opaque content starts exactly one row lower.
        EXPECT_EQ(TopEdge(pressed), TopEdge(normal) + 1) << "one pixel lower";
    }
    // Faces differ by their glyph, and a label is drawn.
    const QImage run =
        DrawButtonPicture({SkinGlyph::Run, {}, SkinTone::Glass}, SkinLook::Normal, QSize(40, 30));
    const QImage stop =
        DrawButtonPicture({SkinGlyph::Stop, {}, SkinTone::Glass}, SkinLook::Normal, QSize(40, 30));
    const QImage labelled =
        DrawButtonPicture({SkinGlyph::Stop, QStringLiteral("Stop"), SkinTone::Glass},
                          SkinLook::Normal, QSize(40, 30));
    EXPECT_NE(run, stop);
    // A label changes the picture even when the glyph is the same.
    EXPECT_NE(stop, labelled);
}

TEST(SkinPictures, DrawnForThePixelRatioOfTheScreen) {
    for (qreal dpr : {1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(dpr);
        const QPixmap picture = ButtonPicture({SkinGlyph::Exit, {}, SkinTone::Glass},
                                              SkinLook::Normal, QSize(40, 30), dpr);
        // The pixel size is the logical size scaled and rounded. At 1.5, 40x30 gives 60x45, and
        // the 536x377 page gives 804x566, since 565.5 rounds up.
        EXPECT_EQ(picture.size(), QSize(qRound(40 * dpr), qRound(30 * dpr)));
        // The pixmap carries its ratio, so its logical size stays 40x30.
        EXPECT_EQ(picture.devicePixelRatio(), dpr);
        const QImage page = DrawPageBackground(SkinPage::Copy, QSize(536, 377), dpr);
        EXPECT_EQ(page.size(), QSize(qRound(536 * dpr), qRound(377 * dpr)));
    }
}

TEST(SkinPictures, TheBackgroundIsTheGeneratorsJpegOrDrawn) {
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("jpeg"));
    QImageReader reader(QString::fromLatin1(kMainBackdropResource));
    // The format is detected from the resource's content, so this checks the bytes really are
    // JPEG.
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage kept = reader.read();
    ASSERT_FALSE(kept.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(kept.size(), kMainBackdropPixels);

    // The build draws the kept JPEG with the generator from this same drawing:
    // they agree within what JPEG loses.
    const QImage drawn = DrawMainBackdrop();
    // Every third pixel in both directions is compared, summing the absolute red, green and blue
    // differences.
    double difference = 0;
    for (int y = 0; y < drawn.height(); y += 3)
        for (int x = 0; x < drawn.width(); x += 3) {
            const QRgb a = kept.pixel(x, y), b = drawn.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                          std::abs(qBlue(a) - qBlue(b));
        }
    // The sum becomes a mean difference per channel per sample on the 0 to 255 scale, which must
    // stay under 2.
    difference /= 3.0 * (drawn.height() / 3) * (drawn.width() / 3);
    EXPECT_LT(difference, 2.0);

    // For this path the reader yields exactly the drawn backdrop.
    EXPECT_EQ(ReadMainBackdrop(QStringLiteral(":/burnmark/none.jpg")), drawn);
    EXPECT_EQ(MainBackdrop().size(), kMainBackdropPixels);
}

}  // namespace
}  // namespace burnmark
