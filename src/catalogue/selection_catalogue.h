// The catalogue as the device selection dialog reads it: the makers and types
// of Select.ini with the category filter, the information panel of a type from
// its device file, the maker pictures under Bmpdata\, the makers' web pages
// through url\URLList.ini, and the selection history ring in SelIcHst.ini.
// SelectCatalogue reads Select.ini once and is kept from one showing of the
// dialog to the next while the file stays as it was read; the other reads
// take their files afresh at each call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/file_range.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace burnmark {

inline constexpr const char* kSelectIniName = "Select.ini";
inline constexpr const char* kHistoryRingName = "SelIcHst.ini";
inline constexpr const char* kUrlListName = "url\\URLList.ini";
// A type or device file name that the catalogue does not give.
inline constexpr const char* kNoneEntry = "<none>";
// The maker selected while the history holds no last entry.
inline constexpr const char* kGeneralTypeMaker = "General Type";

// The hidden category filter: 0 lists every type; 1 to 4 only the types
// whose device file's "TYPE" (up to its first blank) is "PLD", "MPU",
// "EEPROM" or "EPROM".
inline constexpr int kFilterCount = 5;
// The category a filter asks for; nullptr for 0 and for indices out of range.
const char* FilterCategory(int filter);

// "%04lX" of a catalogue index: 1 gives "0001", 26 gives "001A".
std::string CatalogueKey(uint32_t index);

// The order of the lists: without regard to case, as the operator reads
// them; names equal but for case keep a fixed order (upper case first).
bool NameLess(std::string_view a, std::string_view b);
void SortNames(std::vector<std::string>& names);

// The entry a typed or given text selects, or -1: the entry equal to it,
// else one equal to it without regard to case, else the first that starts
// with it, else the first that starts with it without regard to case. An
// empty text selects nothing.
int MatchEntry(const std::vector<std::string>& entries, std::string_view text);

// The stored path of a device file name: appDir + "INI\" + name.
std::string DeviceFilePath(const std::string& appDir, const std::string& name);

// The information panel of one type.
struct DeviceInfoTexts {
    std::string PinLabel;
    std::string SizeLabel;
    std::string VCCLabel;
    std::string VCPLabel;
    std::string VPPLabel;
    std::string NoteLabel;
    bool operator==(const DeviceInfoTexts&) const = default;
};

// Select.ini as the dialog reads it: the file once, each maker's entries from
// its own section, each device file's category at most once, and the device
// files' paths resolved in one run. What a showing costs follows what it
// shows: a maker's list costs its types, a total its makers' entries; a maker
// listed twice, and entries the catalogue leaves out, cost nothing more.
// The catalogue outlives a showing: while Select.ini is the file it read, as
// it read it (Current), the next showing takes it as it is (NewShowing). Only
// the device files may have changed under it, and a filter looks at each file
// it needs once a showing: a file that is the one read before (the same file
// under its name, with the same size, modification and change time) keeps its
// category, any other is read again. A maker's device file names resolve as
// before while the folders they lie in keep their names (the same folders,
// with the same times), and afresh once one changed. A folder's times tell
// nothing of edits to the files in it, nor of folders below it: hence a look
// at each file. A file or folder changed within a tick of the file system's
// clock before it was looked at is looked at afresh the next time, since a
// rewrite in that tick could leave its times as they were.
class SelectCatalogue {
public:
    explicit SelectCatalogue(std::string appDir);
    SelectCatalogue(const SelectCatalogue&) = delete;
    SelectCatalogue& operator=(const SelectCatalogue&) = delete;

    // What the operator is told of a Select.ini that is there but cannot be
    // read as a catalogue: "Ini File can't be read !!" (a folder, a pipe, a
    // file without [ITEM] such as one of random bytes) or the size message,
    // each with the path. Empty when it was read, and when there is none
    // (which reads as a catalogue without makers). The catalogue reads as
    // empty in every case.
    std::string Problem() const;
    // Select.ini was read as a catalogue and its name still names that file,
    // unchanged: the catalogue may serve another showing. Never for one that
    // was missing or had a Problem(), so that those are looked at again.
    bool Current() const;
    // Another showing over the same catalogue: the device files are looked
    // at again as its filters need them.
    void NewShowing();
    // The makers of [ITEM], sorted. The count is a hexadecimal text; a key
    // that is missing gives the maker "0".
    std::vector<std::string> Makers() const;
    // The types of the maker that pass the filter, sorted. A key that is
    // missing gives the type "<none>"; with a filter, a type whose device
    // file is missing is left out.
    std::vector<std::string> Types(const std::string& maker, int filter);
    // How many types Types() lists.
    long TypeCount(const std::string& maker, int filter);
    // The type's device file, relative to the INI folder; "<none>" when the
    // catalogue gives none.
    std::string DeviceFileName(const std::string& maker, const std::string& type) const;
    // The panel's texts from the type's device file ("<none>" for each key
    // the file lacks, "Note : None." without a note); nullopt when the
    // catalogue names no device file for the type.
    std::optional<DeviceInfoTexts> DeviceInfo(const std::string& maker, const std::string& type);

private:
    // What a look at a file saw: its stamp (empty when it is missing), and
    // whether that stamp tells any later rewrite of it.
    struct Look {
        FileStamp stamp;
        bool exists = false;
        bool trusted = false;
    };
    // The look a stamp gives, for a stamp taken after the time `before`.
    static Look Judge(const std::optional<FileStamp>& stamp, int64_t before);
    static Look LookAtFile(const std::string& path, int64_t before);

    // One device file as the filter knows it: its category ("TYPE", at most
    // 19 characters, up to its first blank) and the look before that read; a
    // missing file has the category "<none>".
    struct DeviceFile {
        const std::string* path = nullptr;  // its key in files_
        std::string category;
        Look look;
        bool read = false;
        // The showing that last looked at the file.
        uint32_t lookedAt = 0;
    };
    // A folder of device files: its real path and the look at it before the
    // names in it were resolved. While both stay, the names resolve as they did.
    struct Folder {
        std::string path;
        Look look;
    };
    // A list section: its count, and the entries its keys give, by index
    // (the others read as the default).
    struct List {
        int32_t count = 0;
        std::map<int32_t, std::string> named;
        // Once a filter needed them: the device file of each named entry, in
        // the order of named, as the showing `filesShowing` resolved them.
        std::vector<DeviceFile*> files;
        uint32_t filesShowing = 0;
        // The folders those files lie in, by the folder part of their names.
        std::map<std::string, Folder> folders;

        std::vector<std::string> Entries() const;
        // How many entries the section leaves out.
        std::size_t Missing() const;
    };
    List ReadList(const std::string& section) const;
    List& MakerList(const std::string& maker);
    // The list with the device files of its entries, each looked at in this
    // showing: a filter over thousands of types waits on the disk once.
    const List& WithFiles(const std::string& maker);
    // The device file a name resolves to in this showing.
    DeviceFile& FileNamed(const std::string& name);
    DeviceFile& FileAt(std::string path);
    // The list's folders hold the names they held when its files were
    // resolved, and still resolve to the same folders.
    bool FoldersUnchanged(const List& list);
    // The device files of the list's entries, resolved afresh, and looked at.
    void ResolveAndLook(const std::string& maker, List& list);
    // Looks at the files hand(0), hand(1) ... hand(count - 1) gives, each
    // not looked at in this showing yet: those that changed since their last
    // read (or were never read) are read. hand runs on this thread, which
    // hands the files to helpers that look at them side by side when many.
    void LookAt(std::size_t count, const std::function<DeviceFile*(std::size_t)>& hand);
    // Reads the file again unless its look shows it as it was read.
    void Refresh(DeviceFile& file, int64_t before);
    // The category of the device file a name gives.
    const std::string& Category(const std::string& name);

    std::string appDir_;
    std::string selectPath_;
    // Taken before the file was read: a rewrite during the read shows as a change.
    Look selectLook_;
    ProfileSnapshot select_;
    uint32_t showing_ = 1;
    // By lower-case maker name, as sections are named.
    std::unordered_map<std::string, List> lists_;
    // The device files by real path, kept from showing to showing.
    std::unordered_map<std::string, DeviceFile> files_;
    // The names resolved anew for each showing, so that a file renamed, made
    // or removed between two showings is seen.
    PathResolver paths_;
    std::unordered_map<std::string, DeviceFile*> named_;
    std::map<std::pair<std::string, int>, long> counts_;
};

// "VCC = %d.%d V" and its kin: a text of tenths of a volt, its leading
// decimal digits (at most four characters) read as the value.
std::string VoltageText(const char* label, std::string_view tenths);

// The maker's picture: Bmpdata\<maker>.bmp, else Bmpdata\NULL.bmp; the real
// path of the one that exists, or empty when neither does. A maker name that
// would name a file outside the folder gets the fallback.
std::string MakerPicturePath(const std::string& appDir, const std::string& maker);

// The maker's web file in the URL folder, from url\URLList.ini [Index];
// nullopt when the maker has no entry ("None").
std::optional<std::string> FindMakerUrl(const std::string& appDir, const std::string& maker);
// The address a web file names: the "URL=" line of an Internet shortcut, or
// the file's first line when that is an address itself. Only web and mail
// addresses (http, https, ftp, mailto) are given out; nullopt for anything
// else, a missing file, or a file name that would leave the URL folder.
std::optional<std::string> MakerWebAddress(const std::string& appDir, const std::string& file);

// ---- The history ring ---------------------------------------------------------------------

inline constexpr int kHistorySlots = 10;
inline constexpr const char* kHistorySection = "HISTORY";
inline constexpr const char* kHistorySeparator = "_IC_";

// "%s_IC_%s" of maker and type.
std::string HistoryEntry(const std::string& maker, const std::string& type);

struct MakerAndType {
    std::string maker;
    std::string type;
    bool operator==(const MakerAndType&) const = default;
};
// The maker and type of a history entry. An entry without "_IC_", or with an
// empty maker or type, gives nullopt. When names themselves hold "_IC_", the
// first split whose maker is one of knownMakers is taken, else the first.
std::optional<MakerAndType> SplitHistoryEntry(std::string_view entry,
                                              const std::vector<std::string>& knownMakers = {});

// SelIcHst.ini: ten slots "0".."9", "Current" (the slot written last) and
// "Last" (the entry of the last OK).
class SelectionHistory {
public:
    explicit SelectionHistory(std::string path) : path_(std::move(path)) {}

    // The entries of the slots in slot order, empty slots ("Null") left out.
    std::vector<std::string> Entries() const;
    // "Last", or nullopt while the ring has none.
    std::optional<std::string> Last() const;

    // The ring after an entry was added, as the history box shows it.
    struct Update {
        std::vector<std::string> entries;  // as Entries() reads them now
        std::string last;
        // False when the file could not be written; it is then as it was.
        bool written = true;
    };
    // The entry goes to the slot after "Current" (slot 0 after slot 9, and
    // after any "Current" outside the ring) unless a slot holds it already;
    // "Last" takes it in any case. Slot, "Current" and "Last" are written in
    // one pass, so that the ring is never left half changed.
    [[nodiscard]] Update AddHistoryEntry(const std::string& maker, const std::string& type);
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace burnmark
