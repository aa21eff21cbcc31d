/*
 * Builds and drives a frameless, fixed-size modal dialog for choosing a device maker and type. The
 * dialog shows the state of a DeviceSelection model and passes the operator's input back to it.
 * The constructor lays out the widgets, registers the dialog as the model's view and renders once.
 * After that, each Changed call from the model re-renders, unless a render is already running.
 * Render copies every list, text, flag and path from the model into the widgets while rendering_
 * is set, and the list, history and filter handlers ignore the signals that this raises. OK,
 * double click and Cancel close the dialog only when the model's answer allows it.
 */
#include "catalogue/ui/select_ic_dialog.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QUrl>

namespace burnmark {

namespace {

// Liberation Serif stands in for the form's "Times New Roman".
QFont FormFont(int pixels, bool bold = false) {
    // Sizes are set in pixels, not points, so that the text fits the fixed pixel geometry used by
    // BuildLayout at any screen resolution.
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The first captions start at y = 34, below this 26 pixel band, which paintEvent fills with the
// gradient and the title.
constexpr int kHeaderHeight = 26;
const QColor kHeaderTop(38, 70, 128);
const QColor kHeaderBottom(22, 44, 88);
// This is the colour of the one-pixel edge that paintEvent draws around the frameless window.
const QColor kFrameColour(16, 32, 64);

QString ToQ(const std::string& s) { return QString::fromStdString(s); }

// Strings are converted in order, so an empty vector gives an empty list; Render compares these
// lists with what the widgets already show.
QStringList ToQ(const std::vector<std::string>& list) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const std::string& s : list) out << ToQ(s);
    return out;
}

QLabel* MakeCaption(const char* text, QWidget* parent, QRect geometry) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setFont(FormFont(14, true));
    label->setGeometry(geometry);
    return label;
}

QLabel* MakeInfoLabel(const char* name, QWidget* parent, QRect geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(FormFont(13));
    label->setGeometry(geometry);
    return label;
}

QPushButton* MakeButton(const char* name, const char* caption, QWidget* parent, QRect geometry) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(FormFont(14, true));
    button->setGeometry(geometry);
    return button;
}

// A hidden, disabled radio group of the form.
QButtonGroup* MakeHiddenGroup(const char* name, std::initializer_list<const char*> items,
                              QWidget* parent, QRect geometry) {
    // The frame owns the radios and the group, so hiding and disabling the frame hides and
    // disables every radio with it.
    auto* box = new QFrame(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    auto* group = new QButtonGroup(box);
    int id = 0;
    for (const char* item : items) {
        auto* radio = new QRadioButton(QString::fromLatin1(item), box);
        // Ids start at 0 in the order of items, and the radios are stacked 18 px apart; for
        // example, "EEPROM" gets id 3 at y = 4 + 54 = 58. Render uses model_.Filter() as such an
        // id.
        radio->setGeometry(4, 4 + 18 * id, geometry.width() - 8, 16);
        group->addButton(radio, id++);
    }
    box->hide();
    box->setEnabled(false);
    return group;
}

// Refills a list when its entries changed and selects the row, without
// telling the model about changes it made itself.
void ShowList(QListWidget* list, QStringList& shown, const QStringList& entries, int row) {
    // Refilling a list resets its current row, so the refill is skipped when the entries are
    // equal, keeping the list's position. shown then holds exactly what the list contains, ready
    // for the next comparison.
    if (shown != entries) {
        list->clear();
        list->addItems(entries);
        shown = entries;
    }
    // A row of -1 means nothing is chosen: the current row is moved off, and clearSelection
    // removes any highlight that remains.
    if (list->currentRow() != row) {
        list->setCurrentRow(row);
        if (row < 0) list->clearSelection();
    }
    // The chosen row is scrolled into view on every render, so a selection the model made is
    // always visible.
    if (row >= 0) list->scrollToItem(list->item(row));
}

void ShowText(QLineEdit* edit, const std::string& text) {
    const QString q = ToQ(text);
    // Setting the text only when it differs avoids a needless textChanged signal and cursor reset
    // on each render.
    if (edit->text() != q) edit->setText(q);
}

}  // namespace

bool DesktopWebOpener::OpenUrl(const std::string& address) {
    // Under StrictMode an address with invalid characters fails isValid, and the && then skips the
    // desktop call and returns false.
    const QUrl url(ToQ(address), QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

// ---- The picture ------------------------------------------------------------------------------

void PaintMakerPicture(QPainter& painter, const QPixmap& source, const QRect& area,
                       QPixmap* cache) {
    // With no picture or no area nothing is drawn, and the cache is left untouched.
    if (source.isNull() || area.isEmpty()) return;
    // A painter without a device, or a non-positive ratio, falls back to 1, so the division by
    // ratio further down never divides by zero.
    const qreal device = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const qreal ratio = device > 0 ? device : 1;
    // The largest size of the picture's shape that fits, in device pixels.
    const QSize fit =
        source.size().scaled((QSizeF(area.size()) * ratio).toSize(), Qt::KeepAspectRatio);
    // Without a cache, scaled refers to this local pixmap, and the source is rescaled on every
    // paint.
    QPixmap local;
    QPixmap& scaled = cache ? *cache : local;
    // The cached picture is rescaled only when it is empty or its size no longer matches. This
    // happens after a resize or a change of device pixel ratio; SetPicturePath also empties the
    // cache when the source changes.
    if (scaled.isNull() || scaled.size() != fit) {
        scaled = source.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // With the ratio set, the fit-sized pixmap draws at fit / ratio logical pixels, which is
        // the size of the area rather than ratio times larger.
        scaled.setDevicePixelRatio(ratio);
    }
    // Whole device pixels, so that no pixel of the picture is shared by two.
    const QPoint offset((area.width() * ratio - fit.width()) / 2,
                        (area.height() * ratio - fit.height()) / 2);
    // Worked example: a 400x100 source in a 160x60 area at ratio 2 gives a 320x120 target and a
    // fit of 320x80. The offset is then (0, 20) device pixels, so the picture is drawn 10 logical
    // pixels below the area's top.
    painter.drawPixmap(QPointF(area.topLeft()) + QPointF(offset) / ratio, scaled);
}

MakerPictureBox::MakerPictureBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image1"));
}

void MakerPictureBox::SetPicturePath(const QString& path) {
    // Render calls this on every pass, so returning early on the same path keeps the file from
    // being reloaded each time.
    if (path.isEmpty() || path == path_) return;
    const QPixmap picture(path);
    if (picture.isNull()) return;
    // path_ is recorded only after a successful load, so a path that failed is tried again on the
    // next call. Emptying scaled_ makes the next paint rescale the new source.
    path_ = path;
    source_ = picture;
    scaled_ = QPixmap();
    update();
}

void MakerPictureBox::paintEvent(QPaintEvent*) {
    if (source_.isNull()) return;
    QPainter p(this);
    PaintMakerPicture(p, source_, rect(), &scaled_);
}

void MakerPictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    const Qt::KeyboardModifiers both = Qt::AltModifier | Qt::ControlModifier;
    // Only Alt and Ctrl are tested through the mask, so other modifiers held at the same time,
    // such as Shift, still count. The base handler runs either way.
    if ((event->modifiers() & both) == both) emit TotalAsked();
    QWidget::mouseDoubleClickEvent(event);
}

// ---- The dialog -------------------------------------------------------------------------------

TSelectICDialog::TSelectICDialog(DeviceSelection& model, QWidget* parent, WebOpener* opener)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      model_(model),
      opener_(opener ? opener : &desktopOpener_) {
    setObjectName(QStringLiteral("SelectICDialog"));
    setModal(true);
    BuildLayout();
    // Registering the view lets the model call Changed. It comes before Render so that the first
    // render already reads the model this dialog listens to.
    model_.SetView(this);
    Render();
}

// The model outlives the dialog, so the view is unregistered here to keep the model from calling a
// destroyed dialog.
TSelectICDialog::~TSelectICDialog() { model_.SetView(nullptr); }

void TSelectICDialog::BuildLayout() {
    // All geometry below uses absolute pixel positions inside this fixed 534x378 size.
    setFixedSize(kWidth, kHeight);
    setFont(FormFont(13));

    // The lists and their edits: makers on the left, the maker's types beside them.
    MakeCaption("Manufacturer", this, QRect(12, 34, 160, 18));
    // The two edits show the selection and take no typing; what the program
    // sets in them selects through the model's change handlers.
    manuEdit_ = new QLineEdit(this);
    manuEdit_->setObjectName(QStringLiteral("ManuEdit"));
    manuEdit_->setGeometry(12, 54, 160, 22);
    manuEdit_->setReadOnly(true);
    makers_ = new QListWidget(this);
    makers_->setObjectName(QStringLiteral("MaunListBox"));
    makers_->setGeometry(12, 80, 160, 238);

    MakeCaption("Type", this, QRect(184, 34, 160, 18));
    icTypeEdit_ = new QLineEdit(this);
    icTypeEdit_->setObjectName(QStringLiteral("IcTypeEdit"));
    icTypeEdit_->setGeometry(184, 54, 160, 22);
    icTypeEdit_->setReadOnly(true);
    types_ = new QListWidget(this);
    types_->setObjectName(QStringLiteral("NumListBox"));
    types_->setGeometry(184, 80, 160, 238);
    for (QListWidget* list : {makers_, types_}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setFont(FormFont(14));
        list->setUniformItemSizes(true);
    }

    // The maker's picture, the information panel and the web button. The
    // form gives the picture and its panel hidden and disabled: the picture
    // is loaded for the maker but never shown.
    panel5_ = new QFrame(this);
    panel5_->setObjectName(QStringLiteral("Panel5"));
    panel5_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel5_->setGeometry(356, 34, 166, 66);
    // A filled background with a white Window colour paints white behind the picture and around
    // its edges.
    panel5_->setAutoFillBackground(true);
    QPalette white = panel5_->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel5_->setPalette(white);
    image1_ = new MakerPictureBox(panel5_);
    image1_->setGeometry(3, 3, 160, 60);
    connect(image1_, &MakerPictureBox::TotalAsked, this, [this] { model_.ShowTypeTotal(); });
    for (QWidget* hidden : {static_cast<QWidget*>(panel5_), static_cast<QWidget*>(image1_)}) {
        hidden->hide();
        hidden->setEnabled(false);
    }

    auto* info = new QFrame(this);
    info->setObjectName(QStringLiteral("InfoPanel"));
    info->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    info->setGeometry(356, 106, 166, 176);
    MakeCaption("IC Information", info, QRect(8, 4, 150, 18));
    pinLabel_ = MakeInfoLabel("PinLabel", info, QRect(8, 26, 152, 18));
    sizeLabel_ = MakeInfoLabel("SizeLabel", info, QRect(8, 44, 152, 18));
    vccLabel_ = MakeInfoLabel("VCCLabel", info, QRect(8, 62, 152, 18));
    vcpLabel_ = MakeInfoLabel("VCPLabel", info, QRect(8, 80, 152, 18));
    vppLabel_ = MakeInfoLabel("VPPLabel", info, QRect(8, 98, 152, 18));
    noteLabel_ = MakeInfoLabel("NoteLabel", info, QRect(8, 118, 152, 54));
    noteLabel_->setWordWrap(true);
    noteLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    webBtn_ = MakeButton("ConnetWEBBitBtn", "Connect To Web", this, QRect(356, 288, 166, 30));
    // Without auto-default, focusing the web button does not take Enter away from OK, the default
    // button.
    webBtn_->setAutoDefault(false);
    connect(webBtn_, &QPushButton::clicked, this, [this] { ConnetWEBBitBtnClick(); });

    // The history and the two buttons along the bottom.
    MakeCaption("History", this, QRect(12, 334, 52, 22));
    history_ = new QComboBox(this);
    history_->setObjectName(QStringLiteral("HistCBox"));
    history_->setGeometry(66, 332, 278, 26);
    history_->setFont(FormFont(14));
    // Key presses on the history box are intercepted in eventFilter.
    history_->installEventFilter(this);
    // The item's text, not its index, is handed to the model. The rendering_ check guards this
    // handler like the others.
    connect(history_, &QComboBox::activated, this, [this](int index) {
        if (!rendering_ && index >= 0)
            model_.HistCBoxChange(history_->itemText(index).toStdString());
    });

    okBtn_ = MakeButton("OKBtn", "OK", this, QRect(356, 330, 80, 30));
    // As the default button, OK is pressed by Enter anywhere in the dialog.
    okBtn_->setDefault(true);
    cancelBtn_ = MakeButton("CancelBtn", "Cancel", this, QRect(442, 330, 80, 30));
    cancelBtn_->setAutoDefault(false);
    connect(okBtn_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancelBtn_, &QPushButton::clicked, this, [this] { CancelBtnClick(); });

    // The filters of the form: hidden and disabled, set from the settings.
    typeGroup_ = MakeHiddenGroup("TypeGroup", {"ALL", "PAL", "MPU", "EEPROM", "EPROM"}, this,
                                 QRect(356, 106, 166, 100));
    radioGroup1_ = MakeHiddenGroup("RadioGroup1", {"ALL", "Memory", "MPU ", "PLD", "Other"}, this,
                                   QRect(356, 106, 166, 100));
    // A typeGroup_ id is passed straight to the model as the filter.
    connect(typeGroup_, &QButtonGroup::idClicked, this, [this](int id) {
        if (!rendering_) model_.TypeGroupClick(id);
    });
    // A click in radioGroup1_ ignores its own id and sends the model's current filter again.
    connect(radioGroup1_, &QButtonGroup::idClicked, this, [this](int) {
        if (!rendering_) model_.TypeGroupClick(model_.Filter());
    });

    // The operator's selections.
    connect(makers_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 arrives when a list is cleared or set to no row; it is not passed on, since the
        // model's handlers take a row.
        if (!rendering_ && row >= 0) model_.MaunListBoxClick(row);
    });
    connect(types_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!rendering_ && row >= 0) model_.NumListBoxClick(row);
    });
    // Only the type list reacts to a double click, which ends like OK.
    connect(types_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        if (!rendering_) NumListBoxDblClick();
    });

    // Tab moves from each edit to its list, then through the history box and the buttons in their
    // left-to-right, top-to-bottom order.
    setTabOrder(manuEdit_, makers_);
    setTabOrder(makers_, icTypeEdit_);
    setTabOrder(icTypeEdit_, types_);
    setTabOrder(types_, history_);
    setTabOrder(history_, webBtn_);
    setTabOrder(webBtn_, okBtn_);
    setTabOrder(okBtn_, cancelBtn_);
}

void TSelectICDialog::Changed() {
    // A Changed call that arrives while Render runs is dropped, so Render never nests inside
    // itself.
    if (!rendering_) Render();
}

void TSelectICDialog::Render() {
    // The flag stays set for the whole render and is cleared at its single end, because Render has
    // no early return.
    rendering_ = true;
    ShowList(makers_, shownMakers_, ToQ(model_.Makers()), model_.MakerIndex());
    ShowList(types_, shownTypes_, ToQ(model_.Types()), model_.TypeIndex());
    ShowText(manuEdit_, model_.ManuEditText());
    ShowText(icTypeEdit_, model_.IcTypeEditText());

    const QStringList items = ToQ(model_.HistoryItems());
    if (items != shownHistory_) {
        history_->clear();
        history_->addItems(items);
        shownHistory_ = items;
    }
    // A text that is no item (a hand-edited "Last") shows without an item.
    const QString historyText = ToQ(model_.HistoryText());
    // findText gives -1 when the text is no item. A current index of -1 leaves the box empty, and
    // the placeholder shows the text instead.
    history_->setPlaceholderText(historyText);
    history_->setCurrentIndex(history_->findText(historyText, Qt::MatchExactly));

    const DeviceInfoTexts& info = model_.Info();
    pinLabel_->setText(ToQ(info.PinLabel));
    sizeLabel_->setText(ToQ(info.SizeLabel));
    vccLabel_->setText(ToQ(info.VCCLabel));
    vcpLabel_->setText(ToQ(info.VCPLabel));
    vppLabel_->setText(ToQ(info.VPPLabel));
    noteLabel_->setText(ToQ(info.NoteLabel));
    // The tooltip repeats the note because the label is only 54 px high and may cut a long note
    // off.
    noteLabel_->setToolTip(ToQ(info.NoteLabel));

    webBtn_->setEnabled(model_.WebEnabled());
    webBtn_->setToolTip(ToQ(model_.WebHint()));
    // Because SetPicturePath returns early on an unchanged path, calling it on every render costs
    // no reload.
    image1_->SetPicturePath(ToQ(model_.PicturePath()));
    // Only typeGroup_ is checked from the model. An id with no button gives null, and then no
    // radio changes.
    if (QAbstractButton* filter = typeGroup_->button(model_.Filter())) filter->setChecked(true);
    rendering_ = false;
}

void TSelectICDialog::ShowModalAt(QPoint topLeft) {
    move(topLeft);
    // exec blocks until accept or QDialog::reject ends the modal loop.
    exec();
}

void TSelectICDialog::OKBtnClick() { CloseWhenAccepted(model_.OKBtnClick()); }

void TSelectICDialog::NumListBoxDblClick() { CloseWhenAccepted(model_.NumListBoxDblClick()); }

void TSelectICDialog::CloseWhenAccepted(OkEnd end) {
    // accept() ends the modality at once: only after the programmer's work.
    if (end == OkEnd::Accepted) accept();
}

void TSelectICDialog::CancelBtnClick() {
    // The model may refuse to cancel. The base reject is called directly because the overridden
    // reject leads back here.
    if (model_.CancelBtnClick()) QDialog::reject();
}

// Escape and the window's close route through reject, so the model decides every close just as it
// does for the Cancel button.
void TSelectICDialog::reject() { CancelBtnClick(); }

// opener_ is never null here, because the constructor falls back to desktopOpener_.
void TSelectICDialog::ConnetWEBBitBtnClick() { model_.ConnetWEBBitBtnClick(*opener_); }

bool TSelectICDialog::eventFilter(QObject* watched, QEvent* event) {
    // The history box takes no keys: it is chosen from with the mouse.
    if (watched == history_ &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        // Both KeyPress and ShortcutOverride events are QKeyEvent objects, so the cast holds.
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Escape still leave the box and the dialog.
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab &&
            key->key() != Qt::Key_Escape)
            return true;
    }
    // Events that are not filtered, and keys that are let through, go to the default handling.
    return QDialog::eventFilter(watched, event);
}

void TSelectICDialog::paintEvent(QPaintEvent*) {
    // The frameless window draws its own edge and title band.
    QPainter p(this);
    // The gradient runs vertically over the band's height only.
    QLinearGradient band(0, 0, 0, kHeaderHeight);
    band.setColorAt(0, kHeaderTop);
    band.setColorAt(1, kHeaderBottom);
    p.fillRect(QRect(0, 0, width(), kHeaderHeight), band);
    p.setPen(Qt::white);
    p.setFont(FormFont(15, true));
    p.drawText(QRect(12, 0, width() - 24, kHeaderHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Select Device"));
    p.setPen(QPen(kFrameColour, 1));
    // The half-pixel offset puts the 1-pixel pen exactly on the outermost pixels, so the edge is
    // drawn sharp.
    p.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

void TSelectICDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A showing after the window was only minimised is the same showing.
    if (!event->spontaneous()) model_.BeginShowing();
    // The render comes after BeginShowing, so anything the model changes when a showing begins is
    // visible at once.
    Render();
    // Focus starts in the type list, where the arrow keys and a double click choose a type.
    types_->setFocus();
}

}  // namespace burnmark
