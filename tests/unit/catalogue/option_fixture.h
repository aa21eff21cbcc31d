// The option pages over a fresh application directory: a device record whose
// "Menu" names a definition the test writes, the option value store, the data
// buffer and recording ports.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "buffer/data_buffer.h"
#include "catalogue/device_options.h"
#include "catalogue/device_record.h"
#include "catalogue/option_layout.h"
#include "platform/profile.h"
#include "support/fake_ports.h"
#include "support/temp_dir.h"

namespace burnmark::testing {

// The option definition a device's "Menu" names (OPTION\TEST.INI) and the
// option value store of an application directory, written from LF lines as
// CRLF files.
class OptionFiles {
public:
    explicit OptionFiles(const TempDir& dir) : dir_(dir) {}
    void Definition(const std::string& text) const { dir_.Write("OPTION/TEST.INI", Crlf(text)); }
    void Store(const std::string& text) const { dir_.Write("temp.ini", Crlf(text)); }
    std::string Stored(const std::string& key) const {
        return Profile(dir_.Path() + "temp.ini").ReadString(kOptionStoreSection, key, "<missing>");
    }

    static std::string Crlf(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '\n') out += '\r';
            out += c;
        }
        return out;
    }

private:
    const TempDir& dir_;
};

class OptionFixture : public ::testing::Test {
protected:
    OptionFixture() {
        device.AppDir = dir.Path();
        device.HistoryIniPath = dir.Path() + "History_1.ini";
        device.Menu = "OPTION\\TEST.INI";
        device.DeviceValid = true;
        device.FuseTypeDigit = 2;
    }

    void Definition(const std::string& text) { files.Definition(text); }
    void Store(const std::string& text) { files.Store(text); }
    std::string Stored(const std::string& key) const { return files.Stored(key); }
    OptionLayout Layout() const {
        return ReadDeviceOptionLayout(device, options.OptionValuesSaved);
    }
    std::vector<uint16_t> Packed(std::size_t count) {
        PackOptionWords(Layout(), options.OptionWords);
        return {options.OptionWords.begin(), options.OptionWords.begin() + count};
    }

    TempDir dir;
    OptionFiles files{dir};
    DeviceRecord device;
    DeviceOptions options;
    FakeMessages messages;
    FakeProgress progress;
    DataBuffer buffer{messages, progress, dir.Path() + "History_1.ini"};
};

}  // namespace burnmark::testing
