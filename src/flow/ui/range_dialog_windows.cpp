/*
 * Builds the Qt windows of the Block, Fill and Sum dialogs over their core logic objects. Each
 * dialog puts a RangePanel at its top: byte and word address pairs that mirror each other, plus
 * IC, Max and File buttons that fill the pair from the logic. A constructor wires its signals,
 * then loads the logic's opening fields. On OK the widgets are gathered into a fields struct and
 * passed to the logic's Accept. KeepAnswer applies any reset the logic returns and closes the
 * dialog only on an answer. Every other way out goes through reject, which calls the logic's
 * Cancel first.
 */
#include "flow/ui/range_dialog_windows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "buffer/address_entry.h"
#include "flow/ui/dialog_frame.h"
#include "flow/ui/hex_field.h"

namespace burnmark {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The OK and Cancel buttons at the dialog's foot, with their object names.
QHBoxLayout* OkCancel(QDialog& dialog, const QString& okName, const QString& cancelName,
                      QPushButton** ok) {
    *ok = MakeButton(&dialog, okName, QStringLiteral("OK"), {});
    // Only OK is handed back, through the out-pointer, so the caller can connect its own slot. The
    // Cancel button is not returned.
    return FootButtons(dialog, *ok, MakeButton(&dialog, cancelName, QStringLiteral("Cancel"), {}));
}

// The source range of the Block and Sum dialogs, which name their fields alike.
RangePanelNames SourceRangeNames() {
    // The Block and Sum dialogs share these names and keep the colon after "8 Bit" and "16 Bit".
    // The Fill dialog passes its own set with columnColons false.
    return RangePanelNames{QStringLiteral("StardAddEdit"),   QStringLiteral("EndAddEdit"),
                           QStringLiteral("StartAddEdit16"), QStringLiteral("EndStartAdd16"),
                           QStringLiteral("FillMaxRange"),   QStringLiteral("FillFileRange"),
                           QStringLiteral("File "),          true};
}

// OK pressed: the range fields reset when the logic says so, its answer kept.
// True when the dialog closes.
template <typename Answer>
bool KeepAnswer(const DialogOutcome<Answer>& outcome, RangePanel& range,
                std::optional<Answer>& answer) {
    // The reset is applied even when the logic refuses, so the operator sees the corrected range
    // while the dialog stays open.
    if (outcome.reset) range.SetFields(*outcome.reset);
    if (!outcome.answer) return false;
    answer = outcome.answer;
    return true;
}

QRadioButton* AddChoice(QButtonGroup* group, QGridLayout* grid, const QString& text, int id,
                        int row, int column) {
    // All callers build the grid with a widget parent, so each button belongs to that group box.
    // The id is what checkedId later reports and what button(id) finds when a dialog restores its
    // choice.
    auto* button = new QRadioButton(text, grid->parentWidget());
    group->addButton(button, id);
    grid->addWidget(button, row, column);
    return button;
}

}  // namespace

void LinkByteAndWord(HexField* byteField, HexField* wordField) {
    // Each direction converts the whole text. Passing the partner as the connection's context
    // drops the link when the partner is destroyed.
    QObject::connect(byteField, &QLineEdit::textEdited, wordField, [byteField, wordField] {
        wordField->SetText(ByteToWordAddress(byteField->Text()));
    });
    QObject::connect(wordField, &QLineEdit::textEdited, byteField, [byteField, wordField] {
        byteField->SetText(WordToByteAddress(wordField->Text()));
    });
}

// ---- The range panel -------------------------------------------------------------------------

RangePanel::RangePanel(QWidget* parent, const RangePanelNames& n, const QString& title)
    : QGroupBox(title, parent) {
    setToolTip(QStringLiteral("Source Range."));
    auto* grid = new QGridLayout;
    // With columnColons false the headings read just "8 Bit" and "16 Bit".
    const QString colon = n.columnColons ? QStringLiteral(" :") : QString();
    grid->addWidget(MakeLabel(this, QStringLiteral("8 Bit") + colon), 0, 1, Qt::AlignHCenter);
    grid->addWidget(MakeLabel(this, QStringLiteral("16 Bit") + colon), 0, 2, Qt::AlignHCenter);
    grid->addWidget(MakeLabel(this, QStringLiteral("Start Address :")), 1, 0);
    grid->addWidget(MakeLabel(this, QStringLiteral("End Address :")), 2, 0);
    byteStart = new HexField(this, 7, n.byteStart);
    wordStart = new HexField(this, 7, n.wordStart);
    byteEnd = new HexField(this, 7, n.byteEnd);
    wordEnd = new HexField(this, 7, n.wordEnd);
    grid->addWidget(byteStart, 1, 1);
    grid->addWidget(wordStart, 1, 2);
    grid->addWidget(byteEnd, 2, 1);
    grid->addWidget(wordEnd, 2, 2);
    // Start and end pairs are linked separately, so byte start mirrors only into word start and
    // byte end only into word end.
    LinkByteAndWord(byteStart, wordStart);
    LinkByteAndWord(byteEnd, wordEnd);

    auto* buttons = new QVBoxLayout;
    // The IC button has the same object name in every dialog and is not wired here. Each dialog
    // connects it to its own logic call.
    ic = MakeButton(this, QStringLiteral("FillICSizeBB"), QStringLiteral("IC"),
                    QStringLiteral("Fill IC Range"));
    max = MakeButton(this, n.max, QStringLiteral("Max"), QStringLiteral("Fill Max Range"));
    file = MakeButton(this, n.file, n.fileText, QStringLiteral("Fill File Range"));
    for (QPushButton* b : {ic, max, file}) {
        b->setMinimumWidth(56);
        buttons->addWidget(b);
    }
    // Giving the row the panel as parent makes it the group box's layout, and the grid stretches
    // while the button column keeps its width.
    auto* row = new QHBoxLayout(this);
    row->addLayout(grid, 1);
    row->addSpacing(8);
    row->addLayout(buttons);
}

void RangePanel::UseMaxAndFile(RangeDialogCore& logic, bool growToDevice, const char* noFileText) {
    // Both lambdas capture the logic by reference, so the logic object must outlive the panel. A
    // nullopt from MaxFields or FileFields leaves the fields as they were.
    connect(max, &QPushButton::clicked, this, [this, &logic, growToDevice] {
        if (auto f = logic.MaxFields(growToDevice)) SetFields(*f);
    });
    connect(file, &QPushButton::clicked, this, [this, &logic, noFileText] {
        if (auto f = logic.FileFields(noFileText)) SetFields(*f);
    });
    // Only Max and File follow option type 1 here. The IC button stays enabled, and the Sum dialog
    // disables the address fields itself.
    const bool free = !logic.OptionType1();
    max->setEnabled(free);
    file->setEnabled(free);
}

RangeFields RangePanel::Fields() const {
    return RangeFields{byteStart->Text(), byteEnd->Text(), wordStart->Text(), wordEnd->Text()};
}

void RangePanel::SetFields(const RangeFields& f) {
    // End byte, end word, start byte, start word.
    byteEnd->SetText(f.byteEnd);
    wordEnd->SetText(f.wordEnd);
    byteStart->SetText(f.byteStart);
    wordStart->SetText(f.wordStart);
}

// ---- Block ---------------------------------------------------------------------------------

TBlockDialog::TBlockDialog(QWidget* parent, BlockDialogLogic& logic)
    : QDialog(parent), logic_(logic) {
    SetUpBufferDialog(*this, QStringLiteral("Block Process"), true);
    setObjectName(QStringLiteral("BlockDialog"));
    auto* top = new QVBoxLayout(this);

    range_ = new RangePanel(this, SourceRangeNames(), QStringLiteral("Source Range :"));
    top->addWidget(range_);

    auto* middle = new QHBoxLayout;
    // Only the destination start is editable. The two end addresses below it are read-only labels.
    auto* dest = new QGroupBox(QStringLiteral("Distination Range:"), this);
    dest->setToolTip(QStringLiteral("Disnataion."));
    auto* grid = new QGridLayout(dest);
    grid->addWidget(MakeLabel(dest, QStringLiteral("8 Bit :")), 0, 1, Qt::AlignHCenter);
    grid->addWidget(MakeLabel(dest, QStringLiteral("16 Bit :")), 0, 2, Qt::AlignHCenter);
    grid->addWidget(MakeLabel(dest, QStringLiteral("Start Address :")), 1, 0);
    grid->addWidget(MakeLabel(dest, QStringLiteral("End Address :")), 2, 0);
    dest8_ = new HexField(dest, 7, QStringLiteral("DistSAdd8"));
    dest16_ = new HexField(dest, 7, QStringLiteral("DistSAdd16"));
    // The end labels are filled by BlockDialogLogic::DestEnd8 and DestEnd16 from all the dialog's
    // fields.
    destEnd8_ = MakeLabel(dest, QString());
    destEnd8_->setObjectName(QStringLiteral("DistSAddLabel"));
    destEnd16_ = MakeLabel(dest, QString());
    destEnd16_->setObjectName(QStringLiteral("DistSAdd16Label"));
    for (QLabel* l : {destEnd8_, destEnd16_}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        // The labels take the start field's minimum width so both grid columns line up.
        l->setMinimumWidth(dest8_->minimumWidth());
    }
    grid->addWidget(dest8_, 1, 1);
    grid->addWidget(dest16_, 1, 2);
    grid->addWidget(destEnd8_, 2, 1);
    grid->addWidget(destEnd16_, 2, 2);
    LinkByteAndWord(dest8_, dest16_);
    middle->addWidget(dest, 1);

    auto* actionBox = new QGroupBox(QStringLiteral("Action"), this);
    actionBox->setObjectName(QStringLiteral("ActionGroup"));
    actionBox->setToolTip(QStringLiteral("Action."));
    auto* actions = new QGridLayout(actionBox);
    // Copy, Move and Swap take ids 0, 1 and 2, which Fields reports as the action.
    action_ = new QButtonGroup(this);
    AddChoice(action_, actions, QStringLiteral("Copy"), 0, 0, 0);
    AddChoice(action_, actions, QStringLiteral("Move"), 1, 1, 0);
    AddChoice(action_, actions, QStringLiteral("Swap"), 2, 2, 0);
    middle->addWidget(actionBox);
    top->addLayout(middle);

    QPushButton* ok = nullptr;
    // OK carries the same object name as in the Sum dialog.
    top->addLayout(OkCancel(*this, QStringLiteral("GetSumBtn"), QStringLiteral("ExitBtn"), &ok));

    // Every change of a source or destination field recomputes the end labels.
    for (HexField* f :
         {range_->byteStart, range_->byteEnd, dest8_, range_->wordStart, range_->wordEnd, dest16_})
        connect(f, &QLineEdit::textChanged, this, &TBlockDialog::UpdateDestEnd);
    // IcFields always gives fields, so the IC button overwrites the range unconditionally.
    connect(range_->ic, &QPushButton::clicked, this,
            [this] { range_->SetFields(logic_.IcFields()); });
    // Only the Block dialog asks Max to grow to the device. Fill and Sum pass false.
    range_->UseMaxAndFile(logic_, true, kNoFileSeletedText);
    connect(ok, &QPushButton::clicked, this, &TBlockDialog::GetSumBtnClick);

    FormCreate();
    // Fixed at 393 by 249.
    FixDialogSize(*this, 393, 249);
}

void TBlockDialog::FormCreate() {
    const BlockFields f = logic_.Opening();
    range_->SetFields(f.range);
    dest8_->SetText(f.dest8);
    dest16_->SetText(f.dest16);
    // When the logic gives no end, the label shows the destination start instead. UpdateDestEnd,
    // by contrast, leaves a label unchanged on nullopt.
    destEnd8_->setText(Q(BlockDialogLogic::DestEnd8(f).value_or(f.dest8)));
    destEnd16_->setText(Q(BlockDialogLogic::DestEnd16(f).value_or(f.dest16)));
    // An action id with no button leaves every choice unchecked. Fields then reads -1 and reports
    // 0, Copy.
    if (QAbstractButton* b = action_->button(f.action)) b->setChecked(true);
}

BlockFields TBlockDialog::Fields() const {
    BlockFields f;
    f.range = range_->Fields();
    f.dest8 = dest8_->Text();
    f.dest16 = dest16_->Text();
    // checkedId is -1 with nothing checked, so max(-1, 0) gives 0.
    f.action = std::max(action_->checkedId(), 0);
    return f;
}

void TBlockDialog::UpdateDestEnd() {
    const BlockFields f = Fields();
    // On nullopt the label keeps the last end it showed rather than clearing.
    if (auto end = BlockDialogLogic::DestEnd8(f)) destEnd8_->setText(Q(*end));
    if (auto end = BlockDialogLogic::DestEnd16(f)) destEnd16_->setText(Q(*end));
}

void TBlockDialog::GetSumBtnClick() {
    if (KeepAnswer(logic_.Accept(Fields()), *range_, answer_)) accept();
}

void TBlockDialog::reject() {
    // Esc and closing the window both come here through QDialog, so the logic hears a Cancel
    // however the dialog is left without an answer.
    logic_.Cancel();
    QDialog::reject();
}

// ---- Fill ----------------------------------------------------------------------------------

TFillDataDialog::TFillDataDialog(QWidget* parent, FillDialogLogic& logic)
    : QDialog(parent), logic_(logic) {
    SetUpBufferDialog(*this, QStringLiteral("Fill Data"), true);
    setObjectName(QStringLiteral("FillDataDialog"));
    auto* top = new QVBoxLayout(this);

    // The Fill dialog names its own fields and buttons, shows "File" on the file button, and omits
    // the column colons.
    range_ = new RangePanel(
        this,
        RangePanelNames{QStringLiteral("SAddEdit8"), QStringLiteral("EAddEdit8"),
                        QStringLiteral("SAddEdit16"), QStringLiteral("EAddEdit16"),
                        QStringLiteral("MaxRangeBtn"), QStringLiteral("FileRangeBtn"),
                        QStringLiteral("File"), false},
        QStringLiteral("Range :"));
    top->addWidget(range_);

    auto* user = new QHBoxLayout;
    userCheck_ = new QCheckBox(QStringLiteral("User define[BYTE] :"), this);
    userCheck_->setObjectName(QStringLiteral("UserCheckBox"));
    user->addWidget(userCheck_);
    defSetGroup_ = new QGroupBox(QStringLiteral("User Define"), this);
    defSetGroup_->setObjectName(QStringLiteral("DefSetRadioGroup"));
    auto* defGrid = new QGridLayout(defSetGroup_);
    defSet_ = new QButtonGroup(this);
    AddChoice(defSet_, defGrid, QStringLiteral("Byte"), 0, 0, 0);
    AddChoice(defSet_, defGrid, QStringLiteral("Word"), 1, 1, 0);
    userByte_ = new HexField(defSetGroup_, 2, QStringLiteral("UserDefineEdit"));
    userWord_ = new HexField(defSetGroup_, 4, QStringLiteral("UserDefWordEdit"));
    defGrid->addWidget(userByte_, 0, 1);
    defGrid->addWidget(userWord_, 1, 1);
    user->addWidget(defSetGroup_, 1);
    top->addLayout(user);

    fillDataBox_ = new QGroupBox(QStringLiteral("Fill Data Select"), this);
    fillDataBox_->setObjectName(QStringLiteral("FillDataGroup"));
    auto* fillGrid = new QGridLayout(fillDataBox_);
    fillData_ = new QButtonGroup(this);
    const char* kinds[] = {"All Bit 1", "All Bit 0", "Random Data", "Sequential Byte",
                           "Sequential Word"};
    // With row i % 3 and column i / 3, ids 0 to 2 fill column 0. Id 3 "Sequential Byte" lands at
    // row 0, column 1, and id 4 at row 1, column 1.
    for (int i = 0; i < 5; ++i)
        AddChoice(fillData_, fillGrid, QString::fromLatin1(kinds[i]), i, i % 3, i / 3);
    top->addWidget(fillDataBox_);

    QPushButton* ok = nullptr;
    top->addLayout(OkCancel(*this, QStringLiteral("FillBtn"), QStringLiteral("CancelBtn"), &ok));

    // Both signals rerun ApplyControls. idClicked fires only on a click, not on setChecked, so
    // FormCreate must call ApplyControls itself.
    connect(userCheck_, &QCheckBox::toggled, this, &TFillDataDialog::ApplyControls);
    connect(defSet_, &QButtonGroup::idClicked, this, &TFillDataDialog::ApplyControls);
    connect(range_->ic, &QPushButton::clicked, this,
            [this] { range_->SetFields(logic_.IcFields()); });
    // Unlike Block, Max here does not grow to the device.
    range_->UseMaxAndFile(logic_, false, kNoFileSelectedText);
    connect(ok, &QPushButton::clicked, this, &TFillDataDialog::FillBtnClick);

    FormCreate();
    FixDialogSize(*this, 397, 300);
}

void TFillDataDialog::FormCreate() {
    const FillFields f = logic_.Opening();
    range_->SetFields(f.range);
    if (QAbstractButton* b = fillData_->button(f.select)) b->setChecked(true);
    userByte_->SetText(f.userByte);
    userWord_->SetText(f.userWord);
    if (QAbstractButton* b = defSet_->button(f.byteWordSel)) b->setChecked(true);
    // toggled fires only when the state changes, so an unchanged check would not update the
    // controls without the explicit call below.
    userCheck_->setChecked(f.userCheck);
    ApplyControls();
}

void TFillDataDialog::ApplyControls() {
    // With no Byte or Word choice checked the logic is told 0, the Byte row. FillControlsFor
    // decides each group's and entry's enabled state.
    const FillControls c =
        FillControlsFor(userCheck_->isChecked(), std::max(defSet_->checkedId(), 0));
    fillDataBox_->setEnabled(c.fillDataGroup);
    defSetGroup_->setEnabled(c.defSetGroup);
    userByte_->setEnabled(c.userByteEdit);
    userWord_->setEnabled(c.userWordEdit);
}

FillFields TFillDataDialog::Fields() const {
    FillFields f;
    f.range = range_->Fields();
    f.userCheck = userCheck_->isChecked();
    f.byteWordSel = std::max(defSet_->checkedId(), 0);
    f.userByte = userByte_->Text();
    f.userWord = userWord_->Text();
    // An unchecked fill kind is reported as 0, "All Bit 1".
    f.select = std::max(fillData_->checkedId(), 0);
    return f;
}

void TFillDataDialog::FillBtnClick() {
    if (KeepAnswer(logic_.Accept(Fields()), *range_, answer_)) accept();
}

void TFillDataDialog::reject() {
    logic_.Cancel();
    QDialog::reject();
}

// ---- Sum -----------------------------------------------------------------------------------

TGetSumDialog::TGetSumDialog(QWidget* parent, SumDialogLogic& logic)
    : QDialog(parent), logic_(logic) {
    SetUpBufferDialog(*this, QStringLiteral("Get Check Sum"), true);
    setObjectName(QStringLiteral("GetSumDialog"));
    auto* top = new QVBoxLayout(this);
    range_ = new RangePanel(this, SourceRangeNames(), QStringLiteral("Range :"));
    top->addWidget(range_);
    QPushButton* ok = nullptr;
    // The stretch keeps the range panel at the top and the buttons at the foot when the fixed size
    // leaves spare height.
    top->addStretch(1);
    top->addLayout(OkCancel(*this, QStringLiteral("GetSumBtn"), QStringLiteral("ExitBtn"), &ok));

    // Unlike Block and Fill, the IC button runs through the logic's IcButton, which may run the
    // programmer's checksum.
    connect(range_->ic, &QPushButton::clicked, this, &TGetSumDialog::FillICSizeBBClick);
    range_->UseMaxAndFile(logic_, false, kNoFileSeletedText);
    connect(ok, &QPushButton::clicked, this, &TGetSumDialog::GetSumBtnClick);

    // The address fields are disabled for option type 1, together with Max and File disabled in
    // UseMaxAndFile.
    range_->SetFields(logic_.Opening());
    const bool free = !logic_.OptionType1();
    for (HexField* f : {range_->byteStart, range_->byteEnd, range_->wordStart, range_->wordEnd})
        f->setEnabled(free);
    FixDialogSize(*this, 297, 201);
}

void TGetSumDialog::FillICSizeBBClick() {
    // The programmer's checksum pumps the window's events while it waits: no
    // second press, and no other button, meanwhile. Fields disabled for
    // option type 1 stay so when the dialog is enabled again.
    setEnabled(false);
    const std::optional<RangeFields> f = logic_.IcButton();
    setEnabled(true);
    // A nullopt from IcButton leaves the range as it was.
    if (f) range_->SetFields(*f);
}

void TGetSumDialog::GetSumBtnClick() {
    // The Sum logic takes only the range fields.
    if (KeepAnswer(logic_.Accept(range_->Fields()), *range_, answer_)) accept();
}

void TGetSumDialog::reject() {
    // Not while the programmer's checksum runs: the dialog holds its logic.
    if (logic_.ChecksumRunning()) return;
    // Cancel is reached only once no checksum runs, so the logic is never cancelled mid-checksum.
    logic_.Cancel();
    QDialog::reject();
}

}  // namespace burnmark
