/*
 * Keeps one recursive copy of the sample directory for the whole suite, in a TempDir held by a
 * function-local static. SetUpTestSuite lays that copy and TearDownTestSuite drops it. LaySample
 * mirrors the copy into a test's folder: it creates each directory, links each .cue file to the
 * suite copy, and copies every other file over what is there.
 */
#include "support/sample_suite.h"

#include <filesystem>

namespace burnmark::testing {

namespace fs = std::filesystem;

namespace {

// The splash and logo pictures: read, never written.
bool ReadOnlyPicture(const fs::path& relative) { return relative.extension() == ".cue"; }

}  // namespace

std::unique_ptr<TempDir>& SampleSuite::SuiteCopy() {
    static std::unique_ptr<TempDir> copy;
    return copy;
}

void SampleSuite::SetUpTestSuite() {
    SuiteCopy() = std::make_unique<TempDir>();
    fs::copy(BURNMARK_SAMPLE_DIR, SuiteCopy()->Path(), fs::copy_options::recursive);
}

void SampleSuite::TearDownTestSuite() { SuiteCopy().reset(); }

void SampleSuite::LaySample(const std::string& dir) {
    if (!SuiteCopy()) SetUpTestSuite();
    const fs::path from = SuiteCopy()->Path();
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
        const fs::path relative = entry.path().lexically_relative(from);
        const fs::path to = fs::path(dir) / relative;
        if (entry.is_directory())
            fs::create_directories(to);
        else if (ReadOnlyPicture(relative)) {
            // create_symlink fails when the name already exists, so a link or file left by an
            // earlier lay is removed first.
            fs::remove(to);
            fs::create_symlink(entry.path(), to);
        } else
            fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
    }
}

}  // namespace burnmark::testing
