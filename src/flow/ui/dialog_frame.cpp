/*
 * Gives the buffer dialogs their shared window setup and small builders for buttons, labels, the
 * OK and Cancel row and the final fixed size.
 */
#include "flow/ui/dialog_frame.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace burnmark {

void SetUpBufferDialog(QDialog& dialog, const QString& caption, bool stayOnTop) {
    dialog.setWindowTitle(caption);
    QFont font(QStringLiteral("Times New Roman"));
    font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")});
    font.setPixelSize(12);
    dialog.setFont(font);
    // CustomizeWindowHint with only WindowTitleHint keeps the title bar without its buttons.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (stayOnTop) flags |= Qt::WindowStaysOnTopHint;
    dialog.setWindowFlags(flags);
    dialog.setModal(true);
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& hint) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    // Focus alone makes no button default, so Enter goes to the OK that FootButtons marks default.
    button->setAutoDefault(false);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

QHBoxLayout* FootButtons(QDialog& dialog, QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    ok->setDefault(true);
    for (QPushButton* b : {ok, cancel}) {
        b->setMinimumWidth(80);
        row->addWidget(b);
    }
    // Only Cancel is connected here; what OK does is left to each dialog.
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return row;
}

void FixDialogSize(QDialog& dialog, int width, int height) {
    // Activating the layout first makes sizeHint current; each axis then takes the larger of hint
    // and given size.
    if (QLayout* layout = dialog.layout()) layout->activate();
    const QSize hint = dialog.sizeHint();
    dialog.setFixedSize(std::max(width, hint.width()), std::max(height, hint.height()));
}

}  // namespace burnmark
