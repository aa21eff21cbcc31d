#include "catalogue/selection_catalogue.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <system_error>
#include <thread>

#include "catalogue/device_loader.h"
#include "platform/number.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace burnmark {

namespace {

// The keys of one list run from "0001" up; more than four hexadecimal digits
// of entries is no catalogue but a damaged count, which would otherwise make
// the list take all memory.
constexpr int32_t kMaxListCount = 0xFFFF;

// Counts are hexadecimal texts without a prefix.
int32_t HexCount(const std::string& text) {
    const int32_t count = StrToIntDef("$" + text, 0);
    return std::clamp(count, 0, kMaxListCount);
}

// A name that is one file name of a folder, not a way out of it.
bool PlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

std::string SelectIniPath(const std::string& appDir) {
    return ResolvePath(appDir + kSelectIniName);
}

// The index a list key gives: "%04lX" of 1..0xFFFF is four hexadecimal
// digits (keys match without regard to case); 0 for any other key.
int32_t ListIndex(std::string_view key) {
    if (key.size() != 4) return 0;
    int32_t index = 0;
    for (char c : key) {
        const int digit = HexDigit(c);
        if (digit < 0) return 0;
        index = index * 16 + digit;
    }
    return index;
}

// A list in the lists' order: the entries sorted, and the entry the section
// leaves out (the default) added `missing` times as one run, so that sorting
// costs what the catalogue holds rather than what its count claims.
std::vector<std::string> SortedList(std::vector<std::string> list, std::size_t missing,
                                    const std::string& fallback) {
    SortNames(list);
    if (missing == 0) return list;
    const auto at =
        std::lower_bound(list.begin(), list.end(), fallback,
                         [](const std::string& a, const std::string& b) { return NameLess(a, b); });
    list.insert(at, missing, fallback);
    return list;
}

bool IsWebAddress(std::string_view text) {
    for (const char* scheme : {"http://", "https://", "ftp://", "mailto:"}) {
        const std::string_view s(scheme);
        if (text.size() > s.size() && EqualNoCase(text.substr(0, s.size()), s)) return true;
    }
    return false;
}

}  // namespace

const char* FilterCategory(int filter) {
    switch (filter) {
        case 1:
            return "PLD";
        case 2:
            return "MPU";
        case 3:
            return "EEPROM";
        case 4:
            return "EPROM";
        default:
            return nullptr;
    }
}

std::string CatalogueKey(uint32_t index) {
    char key[16];
    std::snprintf(key, sizeof key, "%04lX", static_cast<unsigned long>(index));
    return key;
}

bool NameLess(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

void SortNames(std::vector<std::string>& names) {
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return NameLess(a, b); });
}

int MatchEntry(const std::vector<std::string>& entries, std::string_view text) {
    if (text.empty()) return -1;
    auto first = [&](auto&& equal) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (equal(std::string_view(entries[i]))) return static_cast<int>(i);
        return -1;
    };
    const auto prefix = [&](std::string_view e) { return e.substr(0, text.size()); };
    for (int found : {first([&](std::string_view e) { return e == text; }),
                      first([&](std::string_view e) { return EqualNoCase(e, text); }),
                      first([&](std::string_view e) { return prefix(e) == text; }),
                      first([&](std::string_view e) { return EqualNoCase(prefix(e), text); })})
        if (found >= 0) return found;
    return -1;
}

// ---- The catalogue --------------------------------------------------------------------------

namespace {

int64_t Nanoseconds(int64_t seconds, int64_t nanoseconds) {
    return seconds * 1'000'000'000 + nanoseconds;
}

int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// How long after a change a file's times may still come out the same for a
// rewrite: a tick of the kernel's clock where the file system keeps
// nanoseconds, two seconds (the coarsest file systems' step) where it keeps
// whole seconds.
constexpr int64_t kFineTickNs = 100'000'000;
constexpr int64_t kCoarseTickNs = 2'000'000'000;

// Threads that run work() beside this one, joined when it goes: each file a
// filter looks at waits on the kernel, and thousands of them one after
// another would keep the operator waiting. Fewer helpers, or none, when the
// system has no more to give: this thread does what they leave.
class Helpers {
public:
    template <typename Work>
    Helpers(unsigned count, Work& work) {
        try {
            for (unsigned w = 0; w < count; ++w) threads_.emplace_back([&work] { work(); });
        } catch (const std::system_error&) {
        }
    }
    ~Helpers() {
        for (std::thread& t : threads_) t.join();
    }
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;

private:
    std::vector<std::thread> threads_;
};

// The folder part of a device file name ("MAKER\" of "MAKER\X.INI"), empty
// for a file in the INI folder itself.
std::string_view FolderPart(std::string_view name) {
    const auto slash = name.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
}

}  // namespace

SelectCatalogue::Look SelectCatalogue::Judge(const std::optional<FileStamp>& stamp,
                                             int64_t before) {
    Look look;
    if (!stamp) {
        // Nothing there to change unseen: a file made later has a stamp.
        look.trusted = true;
        return look;
    }
    look.exists = true;
    look.stamp = *stamp;
    const FileStamp& s = look.stamp;
    const bool coarse = s.modifiedNanoseconds == 0 && s.changedNanoseconds == 0;
    const int64_t changed = std::max(Nanoseconds(s.modifiedSeconds, s.modifiedNanoseconds),
                                     Nanoseconds(s.changedSeconds, s.changedNanoseconds));
    look.trusted = changed + (coarse ? kCoarseTickNs : kFineTickNs) <= before;
    return look;
}

SelectCatalogue::Look SelectCatalogue::LookAtFile(const std::string& path, int64_t before) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Judge(std::nullopt, before);
    return Judge(StampOf(st), before);
}

SelectCatalogue::SelectCatalogue(std::string appDir)
    : appDir_(std::move(appDir)),
      selectPath_(SelectIniPath(appDir_)),
      selectLook_(LookAtFile(selectPath_, NowNanoseconds())),
      select_(selectPath_) {}

std::string SelectCatalogue::Problem() const {
    switch (select_.State()) {
        case ProfileFileState::Missing:
            return {};
        case ProfileFileState::Read:
            // Every catalogue has its list of makers; a file without one is
            // something else under the catalogue's name.
            if (select_.SectionExists("ITEM")) return {};
            return ProfileProblemText(selectPath_, ProfileFileState::Unreadable);
        case ProfileFileState::Unreadable:
        case ProfileFileState::TooLarge:
            break;
    }
    return ProfileProblemText(selectPath_, select_.State());
}

bool SelectCatalogue::Current() const {
    if (!selectLook_.exists || !selectLook_.trusted || !select_.FileRead() || !Problem().empty())
        return false;
    const std::string path = SelectIniPath(appDir_);
    if (path != selectPath_) return false;
    const Look now = LookAtFile(path, NowNanoseconds());
    return now.exists && now.stamp == selectLook_.stamp;
}

void SelectCatalogue::NewShowing() {
    ++showing_;
    paths_ = PathResolver();
    named_.clear();
    // The counts of a filter follow the device files; the others only the
    // catalogue.
    std::erase_if(counts_, [](const auto& count) { return count.first.second != 0; });
}

SelectCatalogue::List SelectCatalogue::ReadList(const std::string& section) const {
    List list;
    list.count = HexCount(select_.ReadString(section, "Value", "0"));
    if (list.count == 0) return list;
    // Only the keys the section holds: the entries it leaves out read as the
    // default without a lookup each.
    for (const std::string& key : select_.ReadSection(section)) {
        const int32_t index = ListIndex(key);
        if (index < 1 || index > list.count || list.named.count(index)) continue;
        list.named.emplace(index, select_.ReadString(section, key, ""));
    }
    return list;
}

SelectCatalogue::List& SelectCatalogue::MakerList(const std::string& maker) {
    const std::string key = AsciiLower(maker);
    auto found = lists_.find(key);
    if (found == lists_.end()) found = lists_.emplace(key, ReadList(maker)).first;
    return found->second;
}

std::size_t SelectCatalogue::List::Missing() const {
    return static_cast<std::size_t>(count) - named.size();
}

std::vector<std::string> SelectCatalogue::List::Entries() const {
    std::vector<std::string> entries;
    entries.reserve(named.size());
    for (const auto& [index, entry] : named) entries.push_back(entry);
    return entries;
}

std::vector<std::string> SelectCatalogue::Makers() const {
    const List list = ReadList("ITEM");
    return SortedList(list.Entries(), list.Missing(), "0");
}

void SelectCatalogue::Refresh(DeviceFile& file, int64_t before) {
    if (file.read && file.look.trusted) {
        const Look look = LookAtFile(*file.path, before);
        if (look.exists == file.look.exists && look.stamp == file.look.stamp) return;
    }
    // The stamp of the version read comes with the read: one look at a file
    // the catalogue does not know yet.
    StampedString type = ReadStampedString(*file.path, kDeviceSection, "TYPE", kNoneEntry, 19);
    const auto blank = type.value.find(' ');
    if (blank != std::string::npos) type.value.resize(blank);
    file.category = std::move(type.value);
    file.look = Judge(type.stamp, before);
    file.read = true;
}

void SelectCatalogue::LookAt(std::size_t count,
                             const std::function<DeviceFile*(std::size_t)>& hand) {
    // Taken before the looks, so that a file changed during them counts as
    // changed too shortly before.
    const int64_t before = NowNanoseconds();
    // The files as they are handed over; null for one handed over before.
    std::vector<DeviceFile*> files(count, nullptr);
    std::atomic<std::size_t> ready{0};
    std::atomic<std::size_t> next{0};
    auto look = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            for (std::size_t have = ready.load(); have <= i; have = ready.load()) ready.wait(have);
            if (files[i]) Refresh(*files[i], before);
        }
    };
    constexpr std::size_t kAlone = 64;
    const unsigned cores = std::min(std::thread::hardware_concurrency(), 8u);
    // Whatever happens on this thread, the helpers are let go before they are joined.
    struct Release {
        std::atomic<std::size_t>& ready;
        std::size_t count;
        ~Release() {
            ready.store(count);
            ready.notify_all();
        }
    };
    Helpers helpers(count < kAlone || cores < 2 ? 0 : cores - 1, look);
    {
        Release release{ready, count};
        // The helpers look at the files while this thread hands them over
        // (resolving their names), a batch at a time.
        constexpr std::size_t kBatch = 32;
        for (std::size_t i = 0; i < count; ++i) {
            DeviceFile* file = hand(i);
            // A file named twice is looked at once.
            if (file->lookedAt != showing_) {
                file->lookedAt = showing_;
                files[i] = file;
            }
            if ((i + 1) % kBatch == 0) {
                ready.store(i + 1);
                ready.notify_all();
            }
        }
    }
    look();
}

SelectCatalogue::DeviceFile& SelectCatalogue::FileNamed(const std::string& name) {
    auto known = named_.find(name);
    if (known == named_.end()) {
        // Names that differ only in case name one file: it is read once.
        DeviceFile& file = FileAt(paths_.Resolve(DeviceFilePath(appDir_, name)));
        known = named_.emplace(name, &file).first;
    }
    return *known->second;
}

SelectCatalogue::DeviceFile& SelectCatalogue::FileAt(std::string path) {
    const auto [file, made] = files_.try_emplace(std::move(path));
    if (made) file->second.path = &file->first;
    return file->second;
}

bool SelectCatalogue::FoldersUnchanged(const List& list) {
    if (list.folders.empty()) return false;
    const int64_t before = NowNanoseconds();
    for (const auto& [part, folder] : list.folders) {
        if (!folder.look.trusted) return false;
        const std::string path = paths_.Resolve(DeviceFilePath(appDir_, part));
        if (path != folder.path) return false;
        const Look look = LookAtFile(path, before);
        if (look.exists != folder.look.exists || look.stamp != folder.look.stamp) return false;
    }
    return true;
}

void SelectCatalogue::ResolveAndLook(const std::string& maker, List& list) {
    std::vector<std::string> names;
    names.reserve(list.named.size());
    for (const auto& [index, type] : list.named) names.push_back(DeviceFileName(maker, type));
    // The folders first, looked at before the names in them are resolved: a
    // name made in one meanwhile shows as a change at the next showing.
    list.folders.clear();
    const int64_t before = NowNanoseconds();
    for (const std::string& name : names) {
        std::string part(FolderPart(name));
        if (list.folders.count(part)) continue;
        Folder folder;
        folder.path = paths_.Resolve(DeviceFilePath(appDir_, part));
        folder.look = LookAtFile(folder.path, before);
        list.folders.emplace(std::move(part), std::move(folder));
    }
    list.files.assign(names.size(), nullptr);
    files_.reserve(files_.size() + names.size());
    LookAt(names.size(), [&](std::size_t i) {
        return list.files[i] = &FileAt(paths_.Resolve(DeviceFilePath(appDir_, names[i])));
    });
}

const SelectCatalogue::List& SelectCatalogue::WithFiles(const std::string& maker) {
    List& list = MakerList(maker);
    if (list.filesShowing == showing_) return list;
    // While the folders of its device files keep their names, the names
    // resolve as before: only the files themselves are looked at again.
    if (FoldersUnchanged(list))
        LookAt(list.files.size(), [&](std::size_t i) { return list.files[i]; });
    else
        ResolveAndLook(maker, list);
    list.filesShowing = showing_;
    return list;
}

const std::string& SelectCatalogue::Category(const std::string& name) {
    DeviceFile& file = FileNamed(name);
    LookAt(1, [&](std::size_t) { return &file; });
    return file.category;
}

std::vector<std::string> SelectCatalogue::Types(const std::string& maker, int filter) {
    const char* category = FilterCategory(filter);
    if (!category) {
        const List& list = MakerList(maker);
        return SortedList(list.Entries(), list.Missing(), kNoneEntry);
    }
    const List& list = WithFiles(maker);
    std::vector<std::string> passing;
    std::size_t i = 0;
    for (const auto& [index, type] : list.named)
        if (list.files[i++]->category == category) passing.push_back(type);
    // The entries the section leaves out are all "<none>": one answer for them.
    const bool nonePasses = Category(DeviceFileName(maker, kNoneEntry)) == category;
    return SortedList(std::move(passing), nonePasses ? list.Missing() : 0, kNoneEntry);
}

long SelectCatalogue::TypeCount(const std::string& maker, int filter) {
    const std::pair<std::string, int> key(AsciiLower(maker), filter);
    const auto known = counts_.find(key);
    if (known != counts_.end()) return known->second;
    const char* category = FilterCategory(filter);
    long count = MakerList(maker).count;
    if (category) {
        const List& list = WithFiles(maker);
        count = Category(DeviceFileName(maker, kNoneEntry)) == category
                    ? static_cast<long>(list.Missing())
                    : 0;
        for (const DeviceFile* file : list.files) count += file->category == category;
    }
    counts_.emplace(key, count);
    return count;
}

std::string SelectCatalogue::DeviceFileName(const std::string& maker,
                                            const std::string& type) const {
    // An empty key would read nothing sensible: no type, no file.
    if (type.empty()) return kNoneEntry;
    return select_.ReadString(maker, type, kNoneEntry);
}

std::optional<DeviceInfoTexts> SelectCatalogue::DeviceInfo(const std::string& maker,
                                                           const std::string& type) {
    const std::string name = DeviceFileName(maker, type);
    if (name == kNoneEntry) return std::nullopt;
    const ProfileSnapshot file(*FileNamed(name).path);
    auto read = [&](const char* key, std::size_t cap) {
        return file.ReadString(kDeviceSection, key, kNoneEntry, cap);
    };
    DeviceInfoTexts info;
    info.PinLabel = "PIN : " + read("PIN", 7);
    const std::string size = read("ICSIZE", 15);
    info.SizeLabel = read("TYPE", 9) == "PLD" ? "FUSE : " + size + "  " : "SIZE : " + size + " ";
    info.VCCLabel = VoltageText("VCC", read("read_vcc", 4));
    info.VCPLabel = VoltageText("VCCP", read("program_vcc", 4));
    info.VPPLabel = VoltageText("VPP", read("program_vpp", 4));
    info.NoteLabel = file.KeyExists(kDeviceSection, "Note") ? "Note : " + read("Note", 255)
                                                            : std::string("Note : None.");
    return info;
}

std::string DeviceFilePath(const std::string& appDir, const std::string& name) {
    return appDir + "INI\\" + name;
}

std::string VoltageText(const char* label, std::string_view tenths) {
    unsigned value = 0;
    for (char c : tenths.substr(0, 4)) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s = %u.%u V", label, value / 10, value % 10);
    return text;
}

std::string MakerPicturePath(const std::string& appDir, const std::string& maker) {
    std::vector<std::string> names;
    if (PlainFileName(maker)) names.push_back(maker + ".bmp");
    names.push_back("NULL.bmp");
    for (const std::string& name : names) {
        const std::string stored = appDir + "Bmpdata\\" + name;
        if (StoredFileExists(stored)) return ResolvePath(stored);
    }
    return {};
}

std::optional<std::string> FindMakerUrl(const std::string& appDir, const std::string& maker) {
    const std::string file =
        Profile(ResolvePath(appDir + kUrlListName)).ReadString("Index", maker, "None");
    if (file == "None") return std::nullopt;
    return file;
}

std::optional<std::string> MakerWebAddress(const std::string& appDir, const std::string& file) {
    if (!PlainFileName(file)) return std::nullopt;
    const std::string stored = appDir + "URL\\" + file;
    if (!StoredFileExists(stored)) return std::nullopt;
    const std::string path = ResolvePath(stored);

    // An Internet shortcut: [InternetShortcut] URL=...
    const std::string shortcut = Profile(path).ReadString("InternetShortcut", "URL", "");
    if (IsWebAddress(shortcut)) return shortcut;

    // A plain text file whose first line is the address.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    char line[1024] = {};
    const bool got = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    if (!got) return std::nullopt;
    const std::string address(Trim(line));
    if (IsWebAddress(address)) return address;
    return std::nullopt;
}

// ---- The history ring ---------------------------------------------------------------------

std::string HistoryEntry(const std::string& maker, const std::string& type) {
    return maker + kHistorySeparator + type;
}

std::optional<MakerAndType> SplitHistoryEntry(std::string_view entry,
                                              const std::vector<std::string>& knownMakers) {
    const std::string_view sep(kHistorySeparator);
    std::optional<MakerAndType> first;
    for (std::size_t at = entry.find(sep); at != std::string_view::npos;
         at = entry.find(sep, at + 1)) {
        MakerAndType split{std::string(entry.substr(0, at)),
                           std::string(entry.substr(at + sep.size()))};
        if (split.maker.empty() || split.type.empty()) continue;
        if (std::find(knownMakers.begin(), knownMakers.end(), split.maker) != knownMakers.end())
            return split;
        if (!first) first = std::move(split);
    }
    return first;
}

namespace {

// The ten slots, "Null" where one is empty.
std::vector<std::string> RingSlots(const ProfileSnapshot& ring) {
    std::vector<std::string> slots;
    for (int slot = 0; slot < kHistorySlots; ++slot)
        slots.push_back(ring.ReadString(kHistorySection, std::to_string(slot), "Null"));
    return slots;
}

std::vector<std::string> FilledSlots(std::vector<std::string> slots) {
    std::erase(slots, "Null");
    return slots;
}

}  // namespace

std::vector<std::string> SelectionHistory::Entries() const {
    return FilledSlots(RingSlots(ProfileSnapshot(path_)));
}

std::optional<std::string> SelectionHistory::Last() const {
    const ProfileSnapshot ring(path_);
    if (!ring.KeyExists(kHistorySection, "Last")) return std::nullopt;
    return ring.ReadString(kHistorySection, "Last", "");
}

SelectionHistory::Update SelectionHistory::AddHistoryEntry(const std::string& maker,
                                                           const std::string& type) {
    const ProfileSnapshot ring(path_);
    std::vector<std::string> slots = RingSlots(ring);
    Update update;
    update.last = HistoryEntry(maker, type);
    std::vector<std::pair<std::string, std::string>> keys;
    if (std::find(slots.begin(), slots.end(), update.last) == slots.end()) {
        const int32_t current = StrToIntDef(ring.ReadString(kHistorySection, "Current", "0"), 0);
        // Only slots 0 to 9 exist: a "Current" outside 0 to 8 starts the ring again.
        const int32_t slot = (current >= 0 && current < kHistorySlots - 1) ? current + 1 : 0;
        slots[static_cast<std::size_t>(slot)] = update.last;
        keys.emplace_back(std::to_string(slot), update.last);
        keys.emplace_back("Current", std::to_string(slot));
    }
    keys.emplace_back("Last", update.last);
    update.written = Profile(path_).WriteStrings(kHistorySection, keys);
    update.entries = FilledSlots(std::move(slots));
    return update;
}

}  // namespace burnmark
