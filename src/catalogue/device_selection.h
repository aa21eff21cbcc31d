// The device selection dialog as data: the maker and type lists, the two
// edits, the history box, the information panel, the maker picture and the
// web button, with the dialog's handlers. The catalogue (SelectCatalogue) is
// read at most once a showing, and kept for the next while Select.ini is as
// it was read; the dialog's creation leaves its catalogue work to the first
// showing, so that the program's start does not wait for a catalogue of any
// size. Its OK loads the chosen device's definition, and only once that
// loaded takes it as the selected device: [SelectDlg] and the history are
// written and the device is handed on (DeviceTaken), for the program to size
// the buffer and set the programmer up for it. The window (catalogue/ui) only
// shows this state and hands the operator's clicks to it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/device_options.h"
#include "catalogue/device_record.h"
#include "catalogue/selection_catalogue.h"
#include "platform/busy.h"
#include "platform/ports.h"

namespace burnmark {

class FpgaImage;

inline constexpr const char* kSelectSection = "SelectDlg";
inline constexpr const char* kNoTypeText = "You have not choice any Number of IC";
inline constexpr const char* kNoTypeTitle = "ERROR";
inline constexpr const char* kNoWebNameText = "Not found any WEB name in URL Listing File.";
inline constexpr const char* kNoWebNameTitle = "Connect to WEB";
inline constexpr const char* kNoProcessText = "Could not create process";

// Told after every change of the dialog's state; the window redraws from it.
class SelectionView {
public:
    virtual ~SelectionView() = default;
    virtual void Changed() = 0;
};

// The desktop's way of opening a web address with its default handler.
class WebOpener {
public:
    virtual ~WebOpener() = default;
    // False when nothing could be started for it.
    virtual bool OpenUrl(const std::string& address) = 0;
};

// The dialog as the Copy page's Type step sees it: shown modally over the
// Copy page until its OK or Cancel closes it. The record's Cancelled says how.
class SelectDialogPort {
public:
    virtual ~SelectDialogPort() = default;
    virtual void RunSelectDialog() = 0;
};

// How an OK ended. Only Accepted closes the dialog.
enum class OkEnd {
    Ignored,     // the OK before is still at work (its set-up talks to the programmer)
    NoType,      // no type selected: nothing happens
    NoTypeText,  // the type edit is empty: "You have not choice any Number of IC"
    LoadFailed,  // the definition did not load (it said why): the device in force stays
    Accepted,    // the device is taken and was handed on
};

// What the dialog works on; only references are held.
struct SelectionParts {
    DeviceRecord& device;
    Messages& messages;
    // The chosen device's definition loads its FPGA image.
    FpgaImage& fpga;
    DeviceOptions& options;
    // Held while the program sets up a taken device; the dialog answers
    // nothing meanwhile.
    BusyState& busy;
};

class DeviceSelection {
public:
    explicit DeviceSelection(SelectionParts parts) : p_(parts) {}
    DeviceSelection(const DeviceSelection&) = delete;
    DeviceSelection& operator=(const DeviceSelection&) = delete;

    void SetView(SelectionView* view) { view_ = view; }

    // The program's part, set by whoever puts the program together.
    // A device was taken (its definition loaded and in the record): its path
    // for the main window, the Copy page's steps made usable again, the
    // buffer sized and the programmer set up for it, before the OK returns
    // (previousTypeChanged: what TypeChanged held before this OK).
    std::function<void(bool previousTypeChanged)> DeviceTaken;
    // Cancel: a load waiting for the device choice waits no longer.
    std::function<void()> SelectionCancelled;

    // --- What the window shows -------------------------------------------------
    const std::vector<std::string>& Makers() const { return makers_; }
    // The selected entries, -1 when none is.
    int MakerIndex() const { return makerIndex_; }
    const std::vector<std::string>& Types() const { return types_; }
    int TypeIndex() const { return typeIndex_; }
    // The read-only edits show the maker and type selected.
    const std::string& ManuEditText() const { return manufacturer_; }
    const std::string& IcTypeEditText() const { return typeNum_; }
    const std::vector<std::string>& HistoryItems() const { return historyItems_; }
    const std::string& HistoryText() const { return historyText_; }
    const DeviceInfoTexts& Info() const { return info_; }
    bool WebEnabled() const { return webEnabled_; }
    const std::string& WebHint() const { return webHint_; }
    // Real path of the maker picture shown; empty while none is.
    const std::string& PicturePath() const { return picturePath_; }
    int Filter() const { return filter_; }
    // The maker and type highlighted in the dialog (the device in force is
    // the record's until an OK takes these).
    const std::string& Manufacturer() const { return manufacturer_; }
    const std::string& TypeNum() const { return typeNum_; }

    // --- Handlers ---------------------------------------------------------------
    // The dialog's creation: the filter from [SelectDlg] "Type", the history,
    // the last selection and its picture.
    void FormCreate();
    // A showing of the dialog, or a choice by name that takes its way: the
    // catalogue is read again when Select.ini changed since it was read (or
    // could not be read), and the first showing runs FormCreate.
    void BeginShowing();
    void MaunListBoxClick(int index);
    // The program sets an edit's text (the history, the start): the entry it
    // names, or else the first that begins with it, is selected; a text that
    // selects nothing leaves the selection, and the edit, as they were.
    void ManuEditChange(const std::string& text);
    void NumListBoxClick(int index);
    // The type list's double click: OK.
    OkEnd NumListBoxDblClick() { return OKBtnClick(); }
    void IcTypeEditChange(const std::string& text);
    // Both radio groups: the filter index, then the maker's lists again.
    void TypeGroupClick(int index);
    // An item of the history box was chosen (its text).
    void HistCBoxChange(const std::string& text);
    OkEnd OKBtnClick();
    // False while an OK is still at work: the dialog stays.
    bool CancelBtnClick();
    void ConnetWEBBitBtnClick(WebOpener& opener);
    // The total of the types listed for every maker under the current filter;
    // the selection stays as it is.
    long CountAllTypes();
    // The picture's hidden Alt+Ctrl double click: the total in decimal.
    void ShowTypeTotal();
    // An OK is at work (the program is busy).
    bool Busy() const { return p_.busy.Busy(); }

    // --- Own operations -----------------------------------------------------------
    void FillMakerList();
    void FillTypeList();
    // True when the catalogue names a device file for the highlighted type.
    bool ShowDeviceInfo();
    void ShowMakerPicture();
    void FillHistoryList();
    void RestoreLastSelection();

private:
    const std::string& AppDir() const { return p_.device.AppDir; }
    // The catalogue of this showing, read (or taken from the last) when first
    // needed.
    SelectCatalogue& Catalogue();
    // The catalogue for a showing: the kept one while Select.ini is as it was
    // read, else read afresh, saying so when Select.ini cannot be read.
    void ReadCatalogue();
    std::string HistoryRingPath() const;
    // The maker at index takes the lists: its types, type 0 selected.
    void TakeMaker(int index);
    void TakeType(int index);
    void ShowWebButton();
    // The history box's items and text; without a last entry, "None".
    void ShowHistory(std::vector<std::string> entries, const std::optional<std::string>& last);
    // The chosen device is the one in force already (maker, type and file).
    bool SameDevice(const std::string& icFileName) const;

    SelectionParts p_;
    SelectionView* view_ = nullptr;
    std::unique_ptr<SelectCatalogue> catalogue_;
    bool created_ = false;
    int notifyHold_ = 0;

    std::vector<std::string> makers_;
    std::vector<std::string> types_;
    int makerIndex_ = -1;
    int typeIndex_ = -1;
    std::string manufacturer_;
    std::string typeNum_;
    std::vector<std::string> historyItems_;
    std::string historyText_;
    DeviceInfoTexts info_;
    bool webEnabled_ = false;
    std::string webHint_ = "None";
    std::string picturePath_;
    int filter_ = 0;
};

}  // namespace burnmark
