/*
 * Reads, probes and writes Intel HEX text. IntelHexReader::Scan walks ':' records in a text
 * window, keeping its tally and segment and linear bases in locals and writing them back on every
 * exit. A record cut by the window's end is therefore scanned again from its colon in the next
 * window. TakeBase sets the bases from 02 and 04 records and, in the store pass, widens the data
 * limit. IntelHexProbe looks for one data record with a matching checksum. WriteIntelHex emits
 * 32-byte data records, with base records before each new 64 KB, through TextPieces.
 */
#include "buffer/formats/intel_hex.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "buffer/formats/text_block.h"

namespace burnmark {

namespace {

// Characters of a record around its data: ':', count, address, type, checksum.
constexpr std::size_t kRecordFrame = 11;
// Lines the writer makes, CR LF included.
constexpr std::size_t kBaseRecordChars = 17;
// The base record is 9 for ":0200000t", plus 4 value digits, 2 checksum digits and CR LF: 17. The
// data record is 3 for ":20", plus 4 address digits, 2 type digits, 64 data digits, 2 checksum
// digits and 2 for CR LF: 77.
constexpr std::size_t kDataRecordChars = 77;

}  // namespace

// Unused bytes take userFill only when fillUnused is set, else 0; the reader's title is "ITL".
IntelHexReader::IntelHexReader(const ReaderPorts& ports, ReadPass pass, ParsedImage& image,
                               uint64_t imageSize, uint64_t textLength, const FillSettings& fill)
    : RecordReader(
          ports, pass, image, imageSize, textLength,
          {"ITL", static_cast<uint8_t>(fill.fillUnused ? fill.userFill : 0), nullptr, 0, true}) {}

std::size_t IntelHexReader::Scan(const TextWindow& window) {
    const uint8_t* p = window.bytes.data();
    const std::size_t n = window.bytes.size();
    std::size_t i = 0;
    ScanTally tally = tally_;
    Bases bases{segmentBase_, linearBase_, limit_};
    const bool store = store_;
    // On every return and break the locals go back into the members, so the next Scan continues
    // with the bases and tally reached so far.
    const AtScopeEnd keep([&] {
        tally_ = tally;
        std::tie(segmentBase_, linearBase_, limit_) =
            std::tie(bases.segment, bases.linear, bases.limit);
    });

    // LowAddress stays 0 for Intel: the tally's end alone is kept.
    while (!Done() && hex::SeekTo(p, n, i, ':')) {
        tally.found = true;
        Pace(window.offset + i);

        // With fewer than 11 characters left, a window with more text to come returns i, so the
        // next window begins at this colon; in the last window it is a format error.
        if (n - i < kRecordFrame) {
            if (!window.last) return i;
            Stop(ScanOutcome::FormatError);
            break;
        }
        const int count = hex::Pair(p + i + 1);
        const int addrHi = hex::Pair(p + i + 3);
        const int addrLo = hex::Pair(p + i + 5);
        const int type = hex::Pair(p + i + 7);
        // A negative pair marks a character that is not hex; OR-ing the four keeps any sign bit,
        // so one test covers them all.
        if ((count | addrHi | addrLo | type) < 0) {
            Stop(ScanOutcome::FormatError);
            break;
        }
        if (type != 0 && type != 1 && type != 2 && type != 4) {
            // Start addresses (03, 05) and unknown types carry nothing for us.
            ++i;
            continue;
        }
        // A base record needs two data bytes for its value.
        if ((type == 2 || type == 4) && count < 2) {
            Stop(ScanOutcome::FormatError);
            break;
        }
        // For example, count 0x10 ends the record 11 + 32 = 43 characters after its colon.
        const std::size_t recordEnd = i + kRecordFrame + 2 * static_cast<std::size_t>(count);
        if (recordEnd > n) {
            if (!window.last) return i;
            Stop(ScanOutcome::FormatError);
            break;
        }
        const uint8_t* data = p + i + 9;
        unsigned sum = static_cast<unsigned>(count + addrHi + addrLo + type);
        bool good;

        if (type == 0 && count > 0) {
            // For example, segment 0x1000 gives base 0x10000, and field 0x0020 then gives 0x10020;
            // both bases are added.
            const uint64_t address =
                bases.segment + bases.linear + (static_cast<unsigned>(addrHi) << 8 | addrLo);
            if (address + count > bases.limit) {
                Stop(ScanOutcome::OutOfBuffer);
                break;
            }
            if (store) {
                // The image is grown to the whole limit the first time data pass its size; a
                // failed Grow ends with MemoryError.
                if (address + count > image_.Size() && !image_.Grow(bases.limit)) {
                    Stop(ScanOutcome::MemoryError);
                    break;
                }
                good = hex::StoreBytes(data, count, image_.Put(address, count), sum);
            } else {
                // The extent pass only checks that the data are hex digits; sum is not needed
                // there, since checksums are compared only when storing.
                good = hex::AllDigits(data, 2 * static_cast<std::size_t>(count));
            }
            // tally.end is the highest data end reached, whatever order the records come in.
            tally.end = std::max(tally.end, address + count);
        } else {
            good = hex::SumBytes(data, count, sum);
        }
        // The checksum digits must be hex in both passes, even though only the store pass compares
        // their value.
        const int checksum = hex::Pair(data + 2 * count);
        if (!good || checksum < 0) {
            Stop(ScanOutcome::FormatError);
            break;
        }
        // Bytes plus checksum must be 0 mod 256: sum 0x5A wants checksum 0xA6. A mismatch is
        // counted, and the scan goes on.
        if (store && checksum != static_cast<int>((0x100 - (sum & 0xFF)) & 0xFF)) {
            ++tally.mismatches;
        }
        // i moves past the record before the type 01 stop, so the returned position lies after the
        // end record.
        i = recordEnd;

        if (type == 1) {
            Stop(ScanOutcome::Ok);
            break;
        }
        // The base value is the first two data bytes, high byte first; their digits were already
        // checked above.
        if (type == 2 || type == 4)
            TakeBase(type, static_cast<uint64_t>(hex::Pair(data) << 8 | hex::Pair(data + 2)),
                     bases);
    }
    // When no ':' is left, the whole window has been used, so n is returned and no text is scanned
    // again.
    return Done() ? i : n;
}

void IntelHexReader::TakeBase(int type, uint64_t value, Bases& bases) {
    if (type == 2) {
        // For example, type 02 with value 0x1000 gives segment base 0x10000.
        bases.segment = value << 4;
        return;
    }
    // For example, type 04 with value 0x0002 gives linear base 0x20000.
    bases.linear = value << 16;
    // The extent pass keeps its limit. For example, in the store pass a limit of 0x20000 and a
    // linear base of 0x20000 give a new limit of 0x30000, capped at image_.Cap().
    if (store_ && bases.linear >= bases.limit) {
        // The image takes in the 64 KB this base opens (also when the image
        // ends right at the base); it is allocated when data arrive there,
        // not for a bare base.
        bases.limit = std::min(bases.linear + 0x10000, image_.Cap());
    }
}

bool LoadIntelHex(const ReaderPorts& ports, ReadPass pass, ParsedImage& out, uint64_t imageSize,
                  std::span<const uint8_t> file, const FillSettings& fill) {
    IntelHexReader reader(ports, pass, out, imageSize, file.size(), fill);
    // The file's size is the text length that the pacing divides.
    return ReadWholeText(reader, file);
}

std::size_t IntelHexProbe::Scan(const TextWindow& window) {
    const uint8_t* p = window.bytes.data();
    const std::size_t n = window.bytes.size();
    // others_ carries over across windows: the 128th character that is not ':' ends the probe with
    // no, and colons are not counted.
    for (std::size_t i = 0; i < n && !done_; ++i) {
        if (p[i] != ':') {
            done_ = ++others_ >= 128;
            continue;
        }
        // A short record at the end of the text is passed over rather than refused.
        if (n - i < kRecordFrame) {
            if (!window.last) return i;
            continue;
        }
        const int count = hex::Pair(p + i + 1);
        const int addrHi = hex::Pair(p + i + 3);
        const int addrLo = hex::Pair(p + i + 5);
        const int type = hex::Pair(p + i + 7);
        // Only type 00 records with a count of at least 1 and a hex address are judged; others are
        // passed over without adding to others_.
        if (count <= 0 || addrHi < 0 || addrLo < 0 || type != 0) continue;
        if (n - i < kRecordFrame + 2 * static_cast<std::size_t>(count)) {
            if (!window.last) return i;
            continue;
        }
        unsigned sum = static_cast<unsigned>(count + addrHi + addrLo);
        const bool good = hex::SumBytes(p + i + 9, count, sum);
        const int checksum = hex::Pair(p + i + 9 + 2 * count);
        // Type 00 adds nothing to the sum. A bad checksum or bad digit does not end the probe: the
        // scan goes on to the next colon.
        yes_ = good && checksum == static_cast<int>((0x100 - (sum & 0xFF)) & 0xFF);
        done_ = yes_;
    }
    // Every character of the window was seen, or the probe is done, so nothing is handed back.
    return n;
}

bool IsIntelHexFile(Messages& messages, ProbeMode mode, std::span<const uint8_t> block) {
    IntelHexProbe probe;
    WholeTextFeed(block)(probe);
    return ProbeVerdict(messages, mode, "Intel", probe.Answer());
}

bool WriteIntelHex(std::span<const uint8_t> buffer, uint64_t start, uint64_t length,
                   Progress* progress, const TextSink& sink, std::size_t pieceBytes) {
    // Records are 32 bytes: for example, length 0x41 becomes 0x60, three data records.
    const uint64_t rounded = RoundUpTo32(length);
    // A piece must hold the most that one turn of the loop writes: 2 * 17 + 77 = 111 characters.
    TextPieces pieces(sink, std::max(pieceBytes, 2 * kBaseRecordChars + kDataRecordChars));
    char* out = pieces.Begin();
    ProgressSteps steps(progress, length);
    SourceBytes source(buffer, start);
    uint64_t segment = 0;

    // The type digit overwrites index 8, making ":02000002" or ":02000004". The checksum sums the
    // count 2, the type and the two value bytes; the address is 0000.
    auto putBaseRecord = [&out](uint8_t type, uint16_t value) {
        std::memcpy(out, ":02000002", 9);
        out[8] = static_cast<char>('0' + type);
        out += 9;
        out = hex::PutByte(out, static_cast<uint8_t>(value >> 8));
        out = hex::PutByte(out, static_cast<uint8_t>(value));
        const unsigned sum = 2 + type + (value >> 8) + (value & 0xFF);
        out = hex::PutByte(out, static_cast<uint8_t>(0x100 - (sum & 0xFF)));
        *out++ = '\r';
        *out++ = '\n';
    };

    uint8_t bytes[32];
    for (uint64_t a = 0; a < rounded && pieces.Ok(); a += 32) {
        // At most two base records and the data record.
        out = pieces.Room(out, 2 * kBaseRecordChars + kDataRecordChars);
        // a moves in 32s, which divide 64 KB, so this fires once at each 64 KB boundary.
        if (a / 0x10000 > segment) {
            ++segment;
            // Segments 1 to 15 go in an 02 record as segment << 12: segment 1 gives 0x1000, a base
            // of 0x10000. At 16 that value no longer fits 16 bits, so the segment base is set to 0
            // once, and 04 records carry the segment itself. For example, 0x0010 gives a linear
            // base of 0x100000, the same address.
            if (segment < 16) {
                putBaseRecord(2, static_cast<uint16_t>(segment << 12));
            } else {
                if (segment == 16) putBaseRecord(2, 0);
                putBaseRecord(4, static_cast<uint16_t>(segment));
            }
        }
        // Bytes past the end of buffer are copied as 0.
        source.Copy(a, bytes, 32);
        // The record address is the low 16 bits of the offset from start, not the buffer address.
        const unsigned address = static_cast<unsigned>(a & 0xFFFF);
        // The sum starts with the count 0x20 and the two address bytes; type 00 adds nothing.
        unsigned sum = 0x20 + (address >> 8) + (address & 0xFF);
        std::memcpy(out, ":20", 3);
        out += 3;
        out = hex::PutByte(out, static_cast<uint8_t>(address >> 8));
        out = hex::PutByte(out, static_cast<uint8_t>(address));
        *out++ = '0';
        *out++ = '0';
        for (uint8_t b : bytes) {
            out = hex::PutByte(out, b);
            sum += b;
        }
        out = hex::PutByte(out, static_cast<uint8_t>(0x100 - (sum & 0xFF)));
        *out++ = '\r';
        *out++ = '\n';
        steps.At(a + 32);
    }
    // ":00000001FF\r\n" is 13 characters.
    out = pieces.Room(out, 13);
    std::memcpy(out, ":00000001FF\r\n", 13);
    // False when the sink refused a piece or there was no memory for one.
    return pieces.Finish(out + 13);
}

std::string FormatIntelHex(std::span<const uint8_t> buffer, uint64_t start, uint64_t length,
                           Progress* progress) {
    // WholeText gathers every piece into one string.
    return WholeText(
        [&](const TextSink& sink) { return WriteIntelHex(buffer, start, length, progress, sink); });
}

}  // namespace burnmark
