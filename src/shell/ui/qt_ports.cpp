/*
 * Qt-backed message boxes, sounds and event pumping. QtMessages maps the program's icon, button
 * and answer enums onto QMessageBox, and gives each box to the modal window in front, or else to
 * its owner, as parent. QtSounds feeds pass sounds, fail sounds and gaps into a Player queue that
 * plays one entry at a time. Each entry moves on when its effect ends, when a timeout fires, or
 * after a fallback beep. NameApplication sets the application name, and QtPump either handles
 * pending events or yields the thread.
 */
#include "shell/ui/qt_ports.h"

#include <QApplication>
#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMessageBox>
#include <QSoundEffect>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <thread>

#include "platform/desktop_session.h"
#include "shell/start_up.h"

namespace burnmark {

namespace {

// None, and any value outside the enum, falls back to NoIcon.
QMessageBox::Icon ToQt(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Error:
            return QMessageBox::Critical;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// A value outside the enum gives a plain Ok box.
QMessageBox::StandardButtons ToQt(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return QMessageBox::Ok;
        case MsgButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MsgButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The title a box shows. On X11 Qt gives a window without a title the
// program's name; a blank title shows none.
QString BoxTitle(const std::string& title) {
    return title.empty() ? QStringLiteral(" ") : QString::fromStdString(title);
}

// A result that matches a standard button maps directly. Any other result falls to the per-button
// default below, so a YesNo box closed without a button gives No.
MsgAnswer FromQt(int result, MsgButtons buttons) {
    switch (result) {
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        default:
            break;
    }
    // Closed without a button (Escape): the answer that changes nothing.
    switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        case MsgButtons::OkCancel:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Cancel;
    }
    return MsgAnswer::Cancel;
}

}  // namespace

void NameApplication() {
    QCoreApplication::setApplicationName(QString::fromLatin1(kProductCaption));
}

QWidget* QtMessages::BoxOwner() const {
    // A modal window in front (the option pages stay on top) owns the box, so
    // that the box comes up over it and not behind it.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return owner_;
}

void QtMessages::ShowMessage(const std::string& text) {
    // The plain message dialog has no title of its own.
    QMessageBox box(QMessageBox::NoIcon, BoxTitle({}), QString::fromStdString(text),
                    QMessageBox::Ok, BoxOwner());
    box.exec();
}

MsgAnswer QtMessages::MessageBox(const std::string& text, const std::string& title,
                                 MsgButtons buttons, MsgIcon icon) {
    QMessageBox box(ToQt(icon), BoxTitle(title), QString::fromStdString(text), ToQt(buttons),
                    BoxOwner());
    // Binds Escape to No on Yes/No boxes, which have no Cancel; this agrees with FromQt's default
    // for that case.
    if (buttons == MsgButtons::YesNo) box.setEscapeButton(QMessageBox::No);
    return FromQt(box.exec(), buttons);
}

// ---- Sounds --------------------------------------------------------------------------------

struct QtSounds::Player : QObject {
    // Pass and Fail each pick a sound effect, while Gap only waits for its length.
    enum class Kind { Pass, Fail, Gap };
    struct Entry {
        Kind kind;
        int milliseconds;  // the gap's length
    };

    // A beep, where no audio output exists, is heard for about this long.
    static constexpr int kBeepMs = 160;

    // audio is true only when a sound server may answer and at least one output exists. Otherwise
    // the effects stay null, and Next turns every sound into a system beep.
    Player() {
        // Asking for the devices without a sound server only prints a warning.
        audio = SoundServerMayAnswer(SoundServerPlacesOfThisProcess()) &&
                !QMediaDevices::audioOutputs().isEmpty();
        if (!audio) return;
        for (auto [effect, file] :
             {std::pair{&pass, "qrc:/sounds/pass.wav"}, std::pair{&fail, "qrc:/sounds/fail.wav"}}) {
            *effect = new QSoundEffect(this);
            (*effect)->setSource(QUrl(QString::fromLatin1(file)));
            (*effect)->setVolume(0.8f);
            // playingChanged fires both on start and on stop. Only a stop of the effect that is
            // current advances the queue, so a late signal after the timeout has already moved on
            // is ignored.
            connect(*effect, &QSoundEffect::playingChanged, this, [this, e = *effect] {
                if (!e->isPlaying() && current == e) Finished();
            });
        }
    }

    // Starts playback only when idle; otherwise the entry waits its turn.
    void Add(Entry entry) {
        queue.push_back(entry);
        if (!busy) Next();
    }

    // busy stays true from the moment an entry is taken until Next runs again. An empty queue
    // leaves busy false.
    void Next() {
        busy = false;
        current = nullptr;
        if (queue.empty()) return;
        const Entry entry = queue.front();
        queue.pop_front();
        busy = true;
        if (entry.kind == Kind::Gap) {
            // For example, Pause(300) holds the queue for 300 ms before the next entry.
            QTimer::singleShot(entry.milliseconds, this, [this] { Next(); });
            return;
        }
        QSoundEffect* effect = entry.kind == Kind::Pass ? pass : fail;
        // With no audio, a missing effect or an effect in Error, the entry becomes a system beep
        // and the queue moves on after kBeepMs.
        if (!audio || !effect || effect->status() == QSoundEffect::Error) {
            QApplication::beep();
            QTimer::singleShot(kBeepMs, this, [this] { Next(); });
            return;
        }
        current = effect;
        effect->play();
        // A sound that never reports its end must not stop the queue.
        QTimer::singleShot(2000, this, [this, effect] {
            if (current == effect) Finished();
        });
    }

    void Finished() {
        current = nullptr;
        Next();
    }

    bool audio = false;
    bool busy = false;
    QSoundEffect* pass = nullptr;
    QSoundEffect* fail = nullptr;
    QSoundEffect* current = nullptr;
    std::deque<Entry> queue;
};

QtSounds::QtSounds() : player_(std::make_unique<Player>()) {}

QtSounds::~QtSounds() = default;

// Returns true whether or not audio exists, because the sound is only queued here. DefaultBeep
// does the same.
bool QtSounds::ErrorSound() {
    player_->Add({Player::Kind::Fail, 0});
    return true;
}

bool QtSounds::DefaultBeep() {
    player_->Add({Player::Kind::Pass, 0});
    return true;
}

void QtSounds::Pause(int milliseconds) {
    // A zero or negative pause adds nothing to the queue.
    if (milliseconds > 0) player_->Add({Player::Kind::Gap, milliseconds});
}

bool QtSounds::HasAudioOutput() const { return player_->audio; }

// Counts the waiting entries plus the one playing. For example, a sound playing with two gaps
// waiting gives 3.
int QtSounds::Pending() const {
    return static_cast<int>(player_->queue.size()) + (player_->busy ? 1 : 0);
}

void QtPump::ProcessEvents() { QCoreApplication::processEvents(); }

// Gives up the thread's time slice without handling any events.
void QtPump::YieldSlice() { std::this_thread::yield(); }

}  // namespace burnmark
