// A temporary application directory with an FPGA folder and device files that
// the tests write key by key, and the loader's collaborators wired to fakes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "buffer/buffer_sizing.h"
#include "catalogue/device_loader.h"
#include "link/fpga_image.h"
#include "support/fake_ports.h"

namespace burnmark::testing {

// The keys of a device file in file order; Set replaces or appends, Remove
// drops a key so that the loader sees its default.
class DeviceKeys {
public:
    // Searches in order, so a replaced key keeps its place in file order and only a new key goes
    // to the end. Returns *this so calls chain, as in d.Set("BRAND", "X").Set("Name", "Y").
    DeviceKeys& Set(const std::string& key, const std::string& value) {
        for (auto& kv : keys_) {
            if (kv.first == key) {
                kv.second = value;
                return *this;
            }
        }
        keys_.emplace_back(key, value);
        return *this;
    }
    // erase_if drops every pair with this key; removing a key that is absent changes nothing.
    DeviceKeys& Remove(const std::string& key) {
        std::erase_if(keys_, [&](const auto& kv) { return kv.first == key; });
        return *this;
    }
    const std::vector<std::pair<std::string, std::string>>& Keys() const { return keys_; }

private:
    // A vector of pairs rather than a map keeps the order of writing, which WriteDevice reproduces
    // line by line in the file.
    std::vector<std::pair<std::string, std::string>> keys_;
};

// A complete, valid 8-bit 32 KB memory device of 28 pins.
inline DeviceKeys ValidDevice() {
    // Width 0x00FF with max_address 0x0000:0x7FFF gives the 0x8000 bytes the loader tests expect,
    // and UserWav names the TEST.BIN image that SetUp writes.
    DeviceKeys d;
    const char* pairs[][2] = {{"UserWav", "TEST.BIN"},
                              {"BRAND", "TESTCO"},
                              {"Name", "T27C256"},
                              {"Type", "Memory"},
                              {"UserEdit", "MainEdit"},
                              {"start_address_Hi", "0"},
                              {"start_address_Low", "0"},
                              {"Data_DoNotCare", "0xFF"},
                              {"Data_Width", "0x00FF"},
                              {"max_address_Hi", "0x0000"},
                              {"max_address_Low", "0x7FFF"},
                              {"ext_address_Hi", "0"},
                              {"ext_address_Low", "0"},
                              {"fuse_row", "0"},
                              {"fuse_col", "0"},
                              {"Intact", "0"},
                              {"id_address", "0"},
                              {"id1_address", "1"},
                              {"id2_address", "0"},
                              {"id3_address", "0"},
                              {"Option_Fuse_Type", "0x00"},
                              {"id_vcc", "50"},
                              {"id_vpp", "50"},
                              {"id_vhh", "120"},
                              {"read_vcc", "50"},
                              {"read_vpp", "50"},
                              {"read_vhh", "0"},
                              {"erase_vcc", "50"},
                              {"erase_vpp", "50"},
                              {"erase_vhh", "0"},
                              {"program_vcc", "62"},
                              {"program_vpp", "127"},
                              {"program_vhh", "0"},
                              {"protect_vcc", "50"},
                              {"protect_vpp", "50"},
                              {"protect_vhh", "0"},
                              {"vc2", "0"},
                              {"vp2", "0"},
                              {"vh2", "0"},
                              {"Gnd_pin2", "0"},
                              {"Gnd_pin1", "14"},
                              {"PIN", "28"},
                              {"Vcc_pin2", "0"},
                              {"Vcc_pin1", "28"},
                              {"read_mode", "0x0101"},
                              {"erase_mode", "0"},
                              {"blank_mode", "0x0101"},
                              {"prog_mode", "0x0102"},
                              {"verify_mode", "0x0101"},
                              {"prot_mode", "0"},
                              {"test_mode", "0"},
                              {"id_mode", "1"},
                              {"program_pulse", "100"},
                              {"erase_pulse", "0"},
                              {"protect_pulse", "0"},
                              {"unprotect_pulse", "0"},
                              {"Menu", "0"},
                              {"program_pulse_unit", "uS"},
                              {"erase_pulse_unit", "mS"},
                              {"protect_pulse_unit", "uS"},
                              {"unprotect_pulse_unit", "S"},
                              {"program_times", "25"},
                              {"erase_times", "0"},
                              {"protect_times", "0"},
                              {"unprotect_times", "0"},
                              {"program_retry", "3"},
                              {"erase_retry", "0"},
                              {"protect_retry", "0"},
                              {"unprotect_retry", "0"},
                              {"prot_address", "0"},
                              {"Current_Limit", "80"},
                              {"para1", "0"},
                              {"para2", "0"},
                              {"unprotect_mode", "0"},
                              {"page_size", "0"},
                              {"IC_Information1", "Test EPROM"},
                              {"IC_Information2", "None"},
                              {"IC_Information3", "None"},
                              {"IC_Information4", "None"},
                              {"IC_Information5", "None"},
                              {"AllPinDef", "S28:000FFFFFFF000"}};
    // Set on a fresh DeviceKeys appends each pair in turn, so the file lists the keys in the
    // table's order.
    for (const auto& p : pairs) d.Set(p[0], p[1]);
    return d;
}

class CatalogueFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array; an ASSERT
        // failure here ends SetUp before root_ is set.
        char pattern[] = "/tmp/bm_catalogue_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // Device files live under INI/TESTCO, matching the "INI\TESTCO\" part of the stored paths
        // WriteDevice returns.
        std::filesystem::create_directories(root_ / "INI" / "TESTCO");
        std::filesystem::create_directories(root_ / "FPGA");
        // 100 bytes of 0x5A, so tests can tell this image from others by its first byte and from
        // the padding by byte 100.
        WriteFpga("TEST.BIN", 100, 0x5A);
        // AppDir ends in '/', and stored paths add backslash parts such as "INI\TESTCO\A.INI" to
        // it, so the loader must resolve mixed separators.
        record.AppDir = root_.string() + "/";
    }
    // remove_all takes the whole tree, including folders and files that single tests added.
    void TearDown() override { std::filesystem::remove_all(root_); }

    // The name may hold a subfolder such as "SUB/IN.BIN", which the test must create first.
    void WriteFpga(const std::string& name, std::size_t size, uint8_t fill) {
        std::ofstream out(root_ / "FPGA" / name, std::ios::binary);
        // Writes exactly size copies of fill, with nothing else in the file.
        out << std::string(size, static_cast<char>(fill));
    }

    // Writes INI/TESTCO/<file> and returns its stored path (AppDir + "INI\...").
    std::string WriteDevice(const std::string& file, const DeviceKeys& keys,
                            const std::string& section = kDeviceSection) {
        // Binary mode keeps the "\r\n" line ends byte for byte on any platform.
        std::ofstream out(root_ / "INI" / "TESTCO" / file, std::ios::binary);
        out << "[" << section << "]\r\n";
        for (const auto& [k, v] : keys.Keys()) out << k << "=" << v << "\r\n";
        // The file is written through a '/' path, but the returned path uses backslashes, as a
        // stored selection does.
        return record.AppDir + "INI\\TESTCO\\" + file;
    }

    // Selects a device file as the selection dialog's OK does, and loads it.
    DeviceLoadResult Load(const std::string& storedPath) {
        // The record is shared across calls, so a later Load in the same test starts from whatever
        // the earlier one left.
        record.IcFileName = storedPath;
        return LoadDeviceIni(Context());
    }

    // Built fresh on each call, referring to the fixture's own record, messages and fpga; tests
    // needing another image build a context by hand.
    DeviceLoadContext Context() { return DeviceLoadContext{record, messages, fpga}; }

    std::filesystem::path root_;
    DeviceRecord record;
    BufferSizing sizing;
    FakeMessages messages;
    FakeFailDisplay fail;
    // Declared after messages and fail, so both exist when fpga is constructed with references to
    // them.
    FpgaImage fpga{messages, fail};
};

}  // namespace burnmark::testing
