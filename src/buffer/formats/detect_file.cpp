/*
 * Works out which hex record format a file holds, either from a block of its bytes or by running a
 * text feed through each format's probe. Both paths try Intel, then Motorola, then Tektronix, and
 * return Auto when none says yes. The feed path stops with nullopt on a read error. For Motorola
 * it can also run the reader's extent pass on what the probe gathered. ReadFileHead reads the
 * start of a file and records whether that is the whole file.
 */
#include "buffer/formats/detect_file.h"

#include <algorithm>
#include <cstdio>

#include "buffer/formats/extent_from_probe.h"
#include "buffer/formats/intel_hex.h"
#include "buffer/formats/motorola_hex.h"
#include "buffer/formats/tektronix_hex.h"

namespace burnmark {

// Only the Motorola probe is given the extent; any other format, Auto and the binary formats
// included, gives false.
bool ProbeFormat(Messages& messages, LoadFormat format, ProbeMode mode,
                 std::span<const uint8_t> block, BlockExtent extent) {
    switch (format) {
        case LoadFormat::IntelHex:
            return IsIntelHexFile(messages, mode, block);
        case LoadFormat::Motorola:
            return IsMotorolaHexFile(messages, mode, block, extent);
        case LoadFormat::Tektronix:
            return IsTektronixHexFile(messages, mode, block);
        default:
            return false;
    }
}

LoadFormat DetectHexFormat(Messages& messages, ProbeMode mode, std::span<const uint8_t> block,
                           BlockExtent extent) {
    // The order matters: the first probe that says yes wins, so a block that two probes accept is
    // reported as the earlier format.
    for (LoadFormat f : {LoadFormat::IntelHex, LoadFormat::Motorola, LoadFormat::Tektronix}) {
        if (ProbeFormat(messages, f, mode, block, extent)) return f;
    }
    return LoadFormat::Auto;
}

namespace {

template <class Probe>
bool Answer(const TextFeed& feed, int& readError) {
    Probe probe;
    readError = feed(probe);
    return probe.Answer();
}

// The Motorola probe working out the reader's extent pass as it goes; when
// it says yes, the pass's showing, kept in run.shown.
bool AnswerWithExtent(const TextFeed& feed, int& readError, MotorolaExtentFromProbe& run) {
    MotorolaHexProbe probe;
    MotorolaExtentShadow shadow;
    probe.FollowExtent(&shadow);
    readError = feed(probe);
    if (readError != 0 || !probe.Answer()) return false;
    // All three reader ports point at run.shown, so what the extent pass reports is collected
    // there rather than passed to the probe's messages.
    const ReaderPorts quiet{run.shown, run.shown, run.shown, run.clock};
    run.extent = ParsedImage{};
    run.extent.HighAddress = static_cast<uint32_t>(run.textLength);
    MotorolaHexReader pass(quiet, ReadPass::Extent, run.extent, run.imageSize, run.textLength);
    if (!pass.Begin()) return false;
    // The pass takes over the state the shadow followed during the probe; run.ok records whether
    // Finish succeeded, while the return value reports only the probe's yes.
    pass.Adopt(shadow);
    run.ok = pass.Finish();
    run.ran = true;
    return true;
}

}  // namespace

std::optional<bool> ProbeFormat(Messages& messages, LoadFormat format, ProbeMode mode,
                                const TextFeed& feed, int& readError,
                                MotorolaExtentFromProbe* motorolaExtent) {
    readError = 0;
    bool yes = false;
    const char* name = "";
    switch (format) {
        case LoadFormat::IntelHex:
            yes = Answer<IntelHexProbe>(feed, readError);
            name = "Intel";
            break;
        case LoadFormat::Motorola:
            // The extent pass is run only for Motorola and only when the caller passes
            // motorolaExtent; with nullptr the plain probe runs.
            yes = motorolaExtent ? AnswerWithExtent(feed, readError, *motorolaExtent)
                                 : Answer<MotorolaHexProbe>(feed, readError);
            name = "Motorola";
            break;
        case LoadFormat::Tektronix:
            yes = Answer<TektronixHexProbe>(feed, readError);
            name = "Tektronix";
            break;
        default:
            return false;
    }
    // A read error returns nullopt before any verdict reaches the messages; readError keeps the
    // code for the caller.
    if (readError != 0) return std::nullopt;
    return ProbeVerdict(messages, mode, name, yes);
}

std::optional<LoadFormat> DetectHexFormat(Messages& messages, ProbeMode mode, const TextFeed& feed,
                                          int& readError, MotorolaExtentFromProbe* motorolaExtent) {
    for (LoadFormat f : {LoadFormat::IntelHex, LoadFormat::Motorola, LoadFormat::Tektronix}) {
        const std::optional<bool> yes =
            ProbeFormat(messages, f, mode, feed, readError, motorolaExtent);
        // Each probe resets readError, so on nullopt it holds the code of the probe that failed,
        // and no later format is tried.
        if (!yes) return std::nullopt;
        if (*yes) return f;
    }
    return LoadFormat::Auto;
}

std::optional<FileHead> ReadFileHead(const std::string& path, std::size_t maxBytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    FileHead head;
    // With maxBytes 4096 the read asks for 4097 bytes: getting 4097 marks Head and keeps 4096,
    // while getting 100 marks WholeFile and keeps 100.
    head.bytes.resize(maxBytes + 1);  // one more tells whether the file goes on
    const std::size_t got = std::fread(head.bytes.data(), 1, head.bytes.size(), f);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    head.extent = got > maxBytes ? BlockExtent::Head : BlockExtent::WholeFile;
    head.bytes.resize(std::min(got, maxBytes));
    return head;
}

}  // namespace burnmark
