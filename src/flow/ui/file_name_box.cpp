/*
 * Builds the file-name combo box and keeps its entry history in an INI file. MakeFileNameBox loads
 * the history once when the box is created. RememberFileName writes it back, and a failed write is
 * reported through the messages.
 */
#include "flow/ui/file_name_box.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/settings_report.h"
#include "widgets/ui/history_combo_box.h"

namespace burnmark {

QComboBox* MakeFileNameBox(QWidget* parent, const QString& historySection,
                           const std::string& historyIniPath) {
    auto* box = new THistoryComboBox(parent);
    box->setObjectName(QStringLiteral("NameEdit"));
    box->setMaxCount(kFileHistoryEntries);
    box->setMinimumContentsLength(36);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The program's own INI file, beside the other settings.
    const QString dir = QFileInfo(QString::fromStdString(historyIniPath)).absolutePath();
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    box->SetIniFileName((dir + QLatin1Char('/') + program + QStringLiteral(".INI")).toStdString());
    box->SetIniSection(historySection.toStdString());
    box->SetMaxHistoryLength(kFileHistoryEntries);
    box->ReadIniFile();
    return box;
}

void RememberFileName(QComboBox* box, Messages& messages) {
    // A box made some other way casts to null, so nothing is written or reported.
    auto* history = qobject_cast<THistoryComboBox*>(box);
    if (history && !history->WriteIniFile())
        ReportSettingsWriteFailure(messages, {history->IniPath()});
}

}  // namespace burnmark
