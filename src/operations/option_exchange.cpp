#include "operations/option_exchange.h"

#include <array>
#include <vector>

#include "buffer/option_patches.h"
#include "operations/device_set_up.h"
#include "operations/download_operations.h"
#include "platform/profile.h"
#include "platform/settings_report.h"

namespace burnmark {

OptionLayout OptionExchange::Layout() const {
    return ReadDeviceOptionLayout(frame_.Device(), frame_.Options().OptionValuesSaved);
}

void OptionExchange::Fail(const std::string& message) {
    frame_.ShowOperationFail();
    frame_.Operator().ShowMessage(message);
}

bool OptionExchange::Reconnect() {
    // A device that did not load completely, or whose FPGA image is missing,
    // would set the programmer up with another device's image: refuse as the
    // operations' set-up does (the load reported it).
    if (!frame_.DeviceUsable()) {
        frame_.ShowOperationFail();
        return false;
    }
    ProgrammerLink& link = frame_.Link();
    if (!link.Reopen()) {
        Fail(link.HardwareMissingMessage);
        return false;
    }
    return link.SendFpgaPages() && link.SendParamBlock(frame_.Device().DeviceParamBlock.Sent());
}

bool OptionExchange::SendOptionData() {
    DeviceOptions& options = frame_.Options();
    const OptionLayout layout = Layout();
    // The store lacks values the pages held: packing from it would put other
    // options on the chip than the ones chosen or read.
    if (options.StoreBehind && layout.WordsUsed > 0) {
        Fail(OptionStoreBehindText(OptionStorePath(frame_.Device())));
        return false;
    }
    PackOptionWords(layout, options.OptionWords);
    return SendOptionWords();
}

bool OptionExchange::SendOptionWords() {
    if (!Reconnect()) return false;
    if (!WriteOptionWords(kOptionWordsAddr, kOptionWordsLength / 2)) return false;
    if (frame_.Device().FuseTypeDigit != 1) return true;
    // Kept for the next parameter block; it is not sent again here.
    frame_.SetVoltages(kReadVcc);
    return ApplyOptions();
}

bool OptionExchange::ApplyOptionsToLoad() {
    if (!frame_.RunFirstSetup()) {
        frame_.FailStep(CopyStep::Verify);
        return false;
    }
    // Options applied to data the programmer did not receive would patch the
    // buffer with nonsense: a failed download ends the exchange (it reported).
    if (!downloads_.SendBufferToProgrammer()) return false;
    return WriteOptionWords(kChipOptionAddr, kOptionWordCount) && ApplyOptions();
}

bool OptionExchange::WriteOptionWords(uint16_t address, std::size_t count) {
    ProgrammerLink& link = frame_.Link();
    if (!link.BlockWrite(address, static_cast<uint16_t>(2 * count))) {
        Fail(kErrBlockWrite);
        return false;
    }
    const std::array<uint16_t, kOptionWordCount>& words = frame_.Options().OptionWords;
    std::vector<uint8_t> bytes(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    }
    if (!link.DataWrite(bytes)) {
        Fail(kErrOptionWordsWrite);
        return false;
    }
    return true;
}

bool OptionExchange::ApplyOptions() {
    ProgrammerLink& link = frame_.Link();
    if (!link.Execute(OpApplyOptions)) {
        Fail(kErrExecute49);
        return false;
    }
    // The patch list is only the programmer's answer when the routine passed;
    // otherwise it is whatever an earlier run left at 0x0F00.
    OperationStatus status;
    if (!link.ReadStatus(status) || !status.Pass()) {
        frame_.ShowOperationFail();
        return false;
    }
    if (!link.BlockRead(kPatchListAddr, kPatchListLength)) {
        Fail(kErrBlockRead);
        return false;
    }
    std::array<uint8_t, kPatchListBytes> list{};
    if (!link.DataRead(list)) {
        Fail(kErrBlockReadData);
        return false;
    }
    return ApplyOptionPatches(frame_.Buffer(), list, frame_.Operator()).ok;
}

bool OptionExchange::ReadOptionData() {
    ProgrammerLink& link = frame_.Link();
    if (!link.BlockRead(kOptionWordsAddr, kOptionWordsLength)) {
        Fail(kErrBlockRead);
        return false;
    }
    // All that the request announced, so that no part of it is left for the
    // next read; only words 0 to 31 carry the chip's options.
    std::array<uint8_t, kOptionWordsLength> bytes{};
    if (!link.DataRead(bytes)) {
        Fail(kErrOptionWordsRead);
        return false;
    }
    std::array<uint16_t, kOptionWordCount>& words = frame_.Options().OptionWords;
    words.fill(0);
    for (std::size_t i = 0; i < kReadBackWords; ++i)
        words[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    Unpack(words, kReadBackWords);
    return true;
}

void OptionExchange::StoreOptionWords() {
    Unpack(frame_.Options().ChipOptionWords, kOptionWordCount);
}

void OptionExchange::Unpack(std::span<const uint16_t, kOptionWordCount> words,
                            std::size_t available) {
    DeviceOptions& options = frame_.Options();
    const OptionLayout layout = Layout();
    const auto entries = UnpackOptionWords(layout, words, available, options.OptionValuesSaved);
    if (!entries.empty()) {
        Profile store(OptionStorePath(frame_.Device()));
        if (!store.WriteStrings(kOptionStoreSection, entries)) {
            options.StoreBehind = true;
            ReportSettingsWriteFailure(frame_.Operator(), {store.Path()},
                                       OptionStoreUnkeptText("read from the chip"));
        } else if (entries.size() == layout.Components.size()) {
            // Every value is the chip's now, whatever an earlier write missed.
            options.StoreBehind = false;
        }
    }
    // The store now holds what every component shows: the pages take their
    // check boxes from it from now on.
    if (!layout.Components.empty()) options.OptionValuesSaved = 1;
}

void OptionExchange::RefreshOptionChecksum() {
    frame_.SetVoltages(kReadVcc);
    if (!Reconnect()) return;
    ShowProgrammerChecksum(frame_, downloads_, checksum_, OpApplyOptions);
}

}  // namespace burnmark
