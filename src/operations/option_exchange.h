// The option words between the option value store and the programmer:
// SendOptionData packs the stored values into OptionWords and writes them to
// the programmer (for option type 1 it also lets the programmer apply them
// and patches the data buffer with what it reports), ReadOptionData takes the
// words the programmer derived from a chip into the store, StoreOptionWords
// does the same from the chip option block a read or load fetched,
// RefreshOptionChecksum shows the programmer's checksum of the buffer with
// the options applied, and ApplyOptionsToLoad is the exchange after a load of
// an option-type-1 device. None of them needs the option window: protect, the
// read, the load and the option window's OK all run them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "buffer/checksum_view.h"
#include "catalogue/option_layout.h"
#include "operations/operation_frame.h"

namespace burnmark {

class DownloadOperations;

// Texts of the exchange (the others are the link's request texts).
inline constexpr const char* kErrOptionWordsWrite = "Error! Data -> DE-48 0x300 Buffer Fail";
inline constexpr const char* kErrOptionWordsRead = "Error! MPU Option Data -> Buffer Fail";

// What the read-back takes of the 128 bytes at 0x0B80: words 0 to 31.
inline constexpr std::size_t kReadBackWords = 32;

class OptionExchange {
public:
    // downloads: the buffer download the option-type-1 checksum and the
    // load's exchange need. checksum: the field the programmer's checksum
    // shows in. Only the references are held.
    OptionExchange(OperationFrame& frame, DownloadOperations& downloads, ChecksumDisplay& checksum)
        : frame_(frame), downloads_(downloads), checksum_(checksum) {}
    OptionExchange(const OptionExchange&) = delete;
    OptionExchange& operator=(const OptionExchange&) = delete;

    // Packs from the store and sends (SendOptionWords). Refuses, and says
    // why, while the store missed a write of values the pages hold
    // (StoreBehind): it would send options nobody chose.
    bool SendOptionData();

    // Reopens the programmer and sends the FPGA image, the parameter block
    // and the first 64 option words as OptionWords holds them to 0x0B80.
    // Option type 1 goes on: the read voltages into the block, OpApplyOptions,
    // its status, the patch list from 0x0F00 applied to the buffer (only on a
    // pass). Refuses without opening anything for a device whose definition
    // or FPGA image is missing. True when everything went through.
    bool SendOptionWords();

    // After OpExtractOptions on an open programmer: the 128 bytes at 0x0B80,
    // words 0 to 31 into OptionWords (the rest cleared) and into the store.
    // A failed transfer leaves OptionWords and the store as they were; a
    // store that cannot be written is reported (the words arrived all the
    // same, so the result is true).
    bool ReadOptionData();

    // The chip option block in ChipOptionWords (the caller fetched it from
    // 0x0E00) into the store, reported as above. Sends nothing.
    void StoreOptionWords();

    // Option type 1, after SendOptionData: the buffer downloaded, the options
    // applied, the programmer's checksum shown in the checksum field.
    void RefreshOptionChecksum();

    // A load of an option-type-1 device, its definition loaded afresh: the
    // set-up (a failure shows on the Copy page's verify step), the buffer
    // downloaded, all 128 option words to 0x0E00, the options applied and
    // the patch list written into the loaded data (only on a pass). True
    // when everything went through.
    bool ApplyOptionsToLoad();

private:
    OptionLayout Layout() const;
    bool Reconnect();
    void Fail(const std::string& message);
    // The first count words of OptionWords to the programmer at address, low
    // byte first.
    bool WriteOptionWords(uint16_t address, std::size_t count);
    // OpApplyOptions on the data the programmer holds, then its patch list
    // into the data buffer (only after a pass).
    bool ApplyOptions();
    // Writes what the words give into the store; the store then holds the
    // values every component shows.
    void Unpack(std::span<const uint16_t, kOptionWordCount> words, std::size_t available);

    OperationFrame& frame_;
    DownloadOperations& downloads_;
    ChecksumDisplay& checksum_;
};

}  // namespace burnmark
