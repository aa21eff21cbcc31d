/*
 * Reads, probes and writes Motorola S-records. MotorolaHexReader::Scan walks 'S' records window by
 * window, storing or checking data records, and hands S7 to S9 to TakeEndRecord, which ends the
 * scan. MotorolaHexProbe judges each record and says no at the first bad one. Given a shadow, it
 * also works out what the reader's extent pass would find (ShadowData, ShadowEnd), and Adopt then
 * puts that result into a reader without a second walk. ReadEndRecord is shared, so reader and
 * shadow judge end records alike. WriteMotorolaHex emits S0, 16-byte data records and one end
 * record.
 */
#include "buffer/formats/motorola_hex.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "buffer/formats/text_block.h"

namespace burnmark {

namespace {

// Address bytes of a record type digit, 0 for the pairs that are no record.
int AddressBytes(uint8_t digit) {
    // Data types and their end types pair by address width: S1 and S9 take 2 bytes, S2 and S8 take
    // 3, S3 and S7 take 4.
    switch (digit) {
        case '1':
        case '9':
            return 2;
        case '2':
        case '8':
            return 3;
        case '3':
        case '7':
            return 4;
        default:
            return 0;
    }
}

bool IsDataType(uint8_t digit) { return digit >= '1' && digit <= '3'; }
bool IsEndType(uint8_t digit) { return digit >= '7' && digit <= '9'; }

enum class EndRecord { Cut, Bad, Good };

// The end record (S7, S8, S9) whose "S" is at i, as the reader takes it: Cut
// when the window ends within it and more text follows, Bad when the reader
// refuses it (a count too small for its address, a character that is no
// digit), else Good, with where it ends and whether its checksum matches.
EndRecord ReadEndRecord(const TextWindow& window, std::size_t i, int addressBytes, std::size_t& end,
                        bool& matches) {
    const uint8_t* p = window.bytes.data();
    const std::size_t n = window.bytes.size();
    // "S", the type digit and the count pair take 4 characters.
    if (n - i < 4) return window.last ? EndRecord::Bad : EndRecord::Cut;
    const int count = hex::Pair(p + i + 2);
    // For example, S9 needs a count of at least 3: 2 address bytes and the checksum.
    if (count < addressBytes + 1) return EndRecord::Bad;
    // For example, "S9030000FC" has count 3, so it ends at i + 4 + 6 = i + 10.
    end = i + 4 + 2 * static_cast<std::size_t>(count);
    if (end > n) return window.last ? EndRecord::Bad : EndRecord::Cut;
    // Address and data count in the checksum alike.
    unsigned sum = static_cast<unsigned>(count);
    // count - 1 bytes are summed, address and data, leaving out the checksum, which is the last
    // pair before end.
    const bool good = hex::SumBytes(p + i + 4, count - 1, sum);
    const int checksum = hex::Pair(p + i + 2 + 2 * static_cast<std::size_t>(count));
    if (!good || checksum < 0) return EndRecord::Bad;
    // The checksum is the ones' complement of the low byte of the sum. For "S9030000FC", sum 3
    // gives ~3 & 0xFF = 0xFC, so it matches.
    matches = checksum == static_cast<int>(~sum & 0xFF);
    return EndRecord::Good;
}

// The type digits the probe takes: 0, 1, 2, 3, 5, 6, 7, 8, 9.
bool IsProbedType(uint8_t digit) { return digit >= '0' && digit <= '9' && digit != '4'; }

}  // namespace

// Unused bytes default to 0xFF here, where the Intel reader uses 0.
MotorolaHexReader::MotorolaHexReader(const ReaderPorts& ports, ReadPass pass, ParsedImage& image,
                                     uint64_t imageSize, uint64_t textLength,
                                     const FillSettings& fill)
    // This reader shows no running progress: the bar stands at 99 and the
    // end records fill it.
    : RecordReader(ports, pass, image, imageSize, textLength,
                   {"", static_cast<uint8_t>(fill.fillUnused ? fill.userFill : 0xFF), "Waiting...",
                    99, false}) {}

std::size_t MotorolaHexReader::Scan(const TextWindow& window) {
    const uint8_t* p = window.bytes.data();
    const std::size_t n = window.bytes.size();
    std::size_t i = 0;
    ScanTally tally = tally_;
    // The tally goes back into tally_ on every exit; limit and store are fixed for the whole scan.
    const AtScopeEnd keep([&] { tally_ = tally; });
    const uint64_t limit = limit_;
    const bool store = store_;

    while (!Done() && hex::SeekTo(p, n, i, 'S')) {
        Pace(window.offset + i);
        // An 'S' that is the window's last character waits for the next window to see its digit;
        // in the last window the digit reads as 0, which is no record.
        if (i + 1 >= n && !window.last) return i;
        const uint8_t digit = i + 1 < n ? p[i + 1] : 0;
        const int addressBytes = AddressBytes(digit);
        // S0, S4 to S6 and a bare 'S' are passed one character at a time; the reader never checks
        // their contents.
        if (!addressBytes) {
            ++i;
            continue;
        }
        tally.found = true;
        if (IsEndType(digit)) {
            // A false return means the end record was cut by the window, so i comes back for the
            // next window; otherwise Stop has already been called.
            if (!TakeEndRecord(window, i, addressBytes, tally)) return i;
            break;
        }
        if (n - i < 4) {
            if (!window.last) return i;
            Stop(ScanOutcome::FormatError);
            break;
        }
        const int count = hex::Pair(p + i + 2);
        // The count covers address, data and checksum.
        if (count < addressBytes + 1) {
            Stop(ScanOutcome::FormatError);
            break;
        }
        // For example, S1 with count 0x13 ends 4 + 38 = 42 characters after the 'S'.
        const std::size_t recordEnd = i + 4 + 2 * static_cast<std::size_t>(count);
        if (recordEnd > n) {
            if (!window.last) return i;
            Stop(ScanOutcome::FormatError);
            break;
        }
        const uint8_t* field = p + i + 4;
        unsigned sum = static_cast<unsigned>(count);
        uint64_t address = 0;
        bool good = true;
        // Address bytes are read high byte first and summed; a bad digit fails only at the tests
        // below.
        for (int k = 0; k < addressBytes; ++k) {
            const int b = hex::Pair(field + 2 * k);
            good &= b >= 0;
            address = address << 8 | static_cast<uint8_t>(b);
            sum += static_cast<unsigned>(b);
        }
        const int dataCount = count - addressBytes - 1;
        const uint8_t* data = field + 2 * addressBytes;
        // Bad address digits always fail: with data, right here; with none, through good at the
        // checksum test.
        if (dataCount > 0) {
            if (!good) {
                Stop(ScanOutcome::FormatError);
                break;
            }
            // Unlike the Intel reader, nothing is grown: data past the limit stop the scan.
            if (address + dataCount > limit) {
                Stop(ScanOutcome::OutOfBuffer);
                break;
            }
            good = store ? hex::StoreBytes(data, dataCount, image_.Put(address, dataCount), sum)
                         : hex::AllDigits(data, 2 * static_cast<std::size_t>(dataCount));
            // Cover takes this address span into the tally.
            tally.Cover(address, static_cast<uint64_t>(dataCount));
        } else {
            good &= hex::SumBytes(data, dataCount, sum);
        }
        const int checksum = hex::Pair(data + 2 * dataCount);
        if (!good || checksum < 0) {
            Stop(ScanOutcome::FormatError);
            break;
        }
        // Only the store pass compares checksums; a mismatch is counted, and the scan goes on.
        if (store && checksum != static_cast<int>(~sum & 0xFF)) ++tally.mismatches;
        i = recordEnd;
    }
    // When no 'S' is left, the whole window has been used.
    return Done() ? i : n;
}

// Returns false only for a cut record, with i unchanged. A bad record stops with FormatError. A
// good one moves i past the record, steps the bar twice and stops with Ok. Its checksum counts as
// a mismatch only when storing.
bool MotorolaHexReader::TakeEndRecord(const TextWindow& window, std::size_t& i, int addressBytes,
                                      ScanTally& tally) {
    std::size_t end = 0;
    bool matches = true;
    const EndRecord record = ReadEndRecord(window, i, addressBytes, end, matches);
    if (record == EndRecord::Cut) return false;
    if (record == EndRecord::Bad) {
        Stop(ScanOutcome::FormatError);
        return true;
    }
    if (store_ && !matches) ++tally.mismatches;
    i = end;
    // The end record fills the bar.
    ports_.progress.ProgressStep();
    ports_.progress.ProgressStep();
    Stop(ScanOutcome::Ok);
    return true;
}

// Takes the tally the probe's shadow built, in place of a scan. The bar is stepped only when the
// shadow met a good end record, as TakeEndRecord would do. Stop is called only when the shadow
// stopped, so a shadow that never stopped leaves the reader running.
void MotorolaHexReader::Adopt(const MotorolaExtentShadow& shadow) {
    tally_ = shadow.tally;
    // The end record fills the bar.
    if (shadow.endRecord) {
        ports_.progress.ProgressStep();
        ports_.progress.ProgressStep();
    }
    if (shadow.stopped) Stop(shadow.outcome);
}

bool LoadMotorolaHex(const ReaderPorts& ports, ReadPass pass, ParsedImage& out, uint64_t imageSize,
                     std::span<const uint8_t> file, const FillSettings& fill) {
    // The file's size is the text length that the pacing divides.
    MotorolaHexReader reader(ports, pass, out, imageSize, file.size(), fill);
    return ReadWholeText(reader, file);
}

// Any character other than 'S' or '%' is passed over. no_ is the only thing that ends the probe
// early; valid_ counts data records with good checksums.
std::size_t MotorolaHexProbe::Scan(const TextWindow& window) {
    const uint8_t* p = window.bytes.data();
    const std::size_t n = window.bytes.size();
    const bool last = window.last;
    std::size_t i = 0;
    while (i < n && !no_) {
        if (p[i] != 'S' && p[i] != '%') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        // A "%" is a prefix: the pair is read one character later.
        if (p[i] == '%') ++i;
        if (i + 1 >= n) {
            // start is handed back, so the next window reads from the 'S' or '%' again.
            if (!last) return start;
            no_ = true;  // the pair runs past the end of the text
            break;
        }
        const uint8_t digit = p[i + 1];
        // S5 and S6 count the records (S6 in 24 bits, for files of more than
        // 65535 records); S4 is no record.
        if (p[i] != 'S' || !IsProbedType(digit)) {
            no_ = true;
            break;
        }
        // The shadow judges the end record while i is still at the 'S', and a cut end hands start
        // back. Once the shadow has stopped, later end records are not judged for it.
        if (shadow_ && !shadow_->stopped && IsEndType(digit) &&
            !ShadowEnd(window, i, AddressBytes(digit)))
            return start;
        i += 2;  // the scan goes on at the count field
        // For S0 and S5 to S9 only the type is passed; their fields are then scanned character by
        // character for the next 'S' or '%'. The probe goes on after an end record.
        if (!IsDataType(digit)) continue;
        if (n - i < 2) {
            if (!last) return start;
            no_ = true;
            break;
        }
        const int count = hex::Pair(p + i);
        const int addressBytes = AddressBytes(digit);
        // A count of 0, or one that is not hex, is not judged by the probe. The shadow takes it as
        // a FormatError, because it is below addressBytes + 1, and the scan goes on.
        if (count < 1) {
            if (shadow_) ShadowData(count, addressBytes, p + i + 2);
            continue;
        }
        // A count too small to hold the address and the checksum makes the file a no.
        if (count < addressBytes + 1) {
            no_ = true;
            break;
        }
        if (n - i < 2 + 2 * static_cast<std::size_t>(count)) {
            if (!last) return start;
            no_ = true;
            break;
        }
        unsigned sum = static_cast<unsigned>(count);
        // i stands at the count, so the checksum is 2 + 2 * (count - 1) = 2 * count characters on.
        const bool good = hex::SumBytes(p + i + 2, count - 1, sum);
        const int checksum = hex::Pair(p + i + 2 * count);
        // A single bad checksum makes the whole file a no, where the reader only counts
        // mismatches.
        if (!good || checksum != static_cast<int>(~sum & 0xFF)) {
            no_ = true;
            break;
        }
        ++valid_;
        if (shadow_) ShadowData(count, addressBytes, p + i + 2);
        i += 2 + 2 * static_cast<std::size_t>(count);
    }
    // At a no, i is where the probe stopped; otherwise it is n.
    return i;
}

// Works the reader's extent pass for one data record: a count too small stops with FormatError, a
// record without data changes nothing, and data past kMaxImageSize stop with OutOfBuffer. Address
// digits are read unchecked: a record gets here either with a good checksum over them, or with a
// count below 1, which stops first.
void MotorolaHexProbe::ShadowData(int count, int addressBytes, const uint8_t* fields) {
    MotorolaExtentShadow& s = *shadow_;
    if (s.stopped) return;
    s.tally.found = true;
    if (count < addressBytes + 1) {
        s.stopped = true;
        s.outcome = ScanOutcome::FormatError;
        return;
    }
    const int dataCount = count - addressBytes - 1;
    if (dataCount == 0) return;
    uint64_t address = 0;
    for (int k = 0; k < addressBytes; ++k)
        address = address << 8 | static_cast<uint8_t>(hex::Pair(fields + 2 * k));
    if (address + dataCount > kMaxImageSize) {
        s.stopped = true;
        s.outcome = ScanOutcome::OutOfBuffer;
        return;
    }
    s.tally.Cover(address, static_cast<uint64_t>(dataCount));
}

// A cut record returns false and leaves the shadow as it was. Any other end record stops the
// shadow: Ok and endRecord for a good one, FormatError for a bad one. The end checksum is never
// counted, as in the extent pass.
bool MotorolaHexProbe::ShadowEnd(const TextWindow& window, std::size_t i, int addressBytes) {
    MotorolaExtentShadow& s = *shadow_;
    std::size_t end = 0;
    bool matches = true;
    const EndRecord record = ReadEndRecord(window, i, addressBytes, end, matches);
    if (record == EndRecord::Cut) return false;
    s.tally.found = true;
    s.stopped = true;
    s.outcome = record == EndRecord::Good ? ScanOutcome::Ok : ScanOutcome::FormatError;
    s.endRecord = record == EndRecord::Good;
    return true;
}

bool IsMotorolaHexFile(Messages& messages, ProbeMode mode, std::span<const uint8_t> block,
                       BlockExtent extent) {
    // A head: a record cut by its end is not held against the file.
    MotorolaHexProbe probe;
    WholeTextFeed(block, extent == BlockExtent::WholeFile)(probe);
    return ProbeVerdict(messages, mode, "Motorola", probe.Answer());
}

bool WriteMotorolaHex(std::span<const uint8_t> buffer, uint64_t start, MotorolaRecord type,
                      uint64_t length, Progress* progress, const TextSink& sink,
                      std::size_t pieceBytes) {
    // Rounding is to 32 although records hold 16: length 0x28 becomes 0x40, four records.
    const uint64_t rounded = RoundUpTo32(length);
    const int addressBytes = type == MotorolaRecord::S1 ? 2 : type == MotorolaRecord::S2 ? 3 : 4;
    // "Snnn" takes 4 characters, then the address digits, 32 data digits, 2 checksum digits and CR
    // LF. For example, S1 lines are 44 characters and S3 lines are 48.
    const std::size_t lineLength = 4 + 2 * addressBytes + 32 + 2 + 2;
    // The counts 0x13, 0x14 and 0x15 are 16 data bytes plus the address and the checksum: for S1,
    // 2 + 16 + 1 = 0x13.
    const char* header = type == MotorolaRecord::S1   ? "S113"
                         : type == MotorolaRecord::S2 ? "S214"
                                                      : "S315";
    // S3 files end with S7, which has a 4-byte address; S1 and S2 files both end with S9.
    const char* ending = type == MotorolaRecord::S3 ? "S70500000000FA\r\n" : "S9030000FC\r\n";
    const std::size_t endingLength = std::strlen(ending);

    TextPieces pieces(sink, std::max(pieceBytes, lineLength));
    char* out = pieces.Room(pieces.Begin(), 12);
    std::memcpy(out, "S0030000FC\r\n", 12);
    out += 12;
    ProgressSteps steps(progress, length);
    SourceBytes source(buffer, start);
    // base is the record's count byte, the same as in header (0x13 for S1), which starts each
    // checksum.
    const unsigned base = 0x10 + static_cast<unsigned>(addressBytes) + 1;

    uint8_t bytes[16];
    for (uint64_t a = 0; a < rounded && pieces.Ok(); a += 16) {
        out = pieces.Room(out, lineLength);
        std::memcpy(out, header, 4);
        out += 4;
        unsigned sum = base;
        // The address is the offset a from start, high byte first, cut to addressBytes.
        for (int k = addressBytes - 1; k >= 0; --k) {
            const uint8_t b = static_cast<uint8_t>(a >> (8 * k));
            out = hex::PutByte(out, b);
            sum += b;
        }
        source.Copy(a, bytes, 16);
        for (uint8_t b : bytes) {
            out = hex::PutByte(out, b);
            sum += b;
        }
        out = hex::PutByte(out, static_cast<uint8_t>(~sum));
        *out++ = '\r';
        *out++ = '\n';
        steps.At(a + 16);
    }
    out = pieces.Room(out, endingLength);
    std::memcpy(out, ending, endingLength);
    return pieces.Finish(out + endingLength);
}

std::string FormatMotorolaHex(std::span<const uint8_t> buffer, uint64_t start, MotorolaRecord type,
                              uint64_t length, Progress* progress) {
    // WholeText gathers every piece into one string.
    return WholeText([&](const TextSink& sink) {
        return WriteMotorolaHex(buffer, start, type, length, progress, sink);
    });
}

}  // namespace burnmark
