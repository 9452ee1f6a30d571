/*
 * Converts source audio through an ACM conversion stream into the target format and writes the
 * result as a RIFF WAVE file with an "fmt " chunk, a "fact" chunk for non-PCM targets, and a
 * "data" chunk. Open sets up the conversion stream, sizes both buffers and writes the header.
 * Write fills the source buffer and converts it each time it fills. Close drains the converter,
 * ascends the chunks and rewrites the fact frame count. Every failure goes through Fail, which
 * releases the stream, file and buffers and then throws, so Open can be called again.
 */
#include "WAVWriter.h"

#include "EMakerError.h"
#include "FileFailureText.h"
#include "FourCC.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace {

// Read-write access, because Close seeks back into the header to rewrite the fact chunk's frame
// count.
constexpr uint32_t OpenFlags = MMIO_CREATE | MMIO_READWRITE | MMIO_DENYWRITE | MMIO_ALLOCBUF;
/// The largest buffer the writer asks for; anything above counts as memory that is not there.
constexpr uint64_t LargestBuffer = 256u * 1024 * 1024;

/// Sizes `buffer` to `size` bytes; false when the memory is not there.
bool Allocate(std::vector<uint8_t>& buffer, uint64_t size) {
    // The limit is checked before the cast, so the size_t conversion cannot truncate.
    if (size > LargestBuffer)
        return false;
    try {
        // assign zero-fills the buffer, and a failed allocation is reported as false rather than
        // thrown.
        buffer.assign(size_t(size), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace

// Only stores its arguments, keeping `acm` by reference, so it must outlive the writer. Nothing is
// opened until Open.
WAVWriter::WAVWriter(const WAVEFORMATEX& sourceFormat, const WaveFormatBlock& targetFormat,
                     AudioCompression& acm, RiffOpener opener)
    : Acm(acm)
    , OpenFile(std::move(opener))
    , SourceFormat(sourceFormat)
    , TargetFormat(targetFormat) {}

// Calls Release, not Close: a writer destroyed while open neither drains the converter nor patches
// the header.
WAVWriter::~WAVWriter() {
    Release();
}

uint16_t WAVWriter::TargetTag() const {
    return ReadWaveFormat(TargetFormat.data()).wFormatTag;
}

// Reads the 16-bit frames-per-block value stored right after the 18-byte record (cbSize 2, as
// ImaAdpcmCodec writes it). PCM, or fewer than two extra bytes, counts as one frame per block, and
// a stored 0 also counts as 1.
uint32_t WAVWriter::FramesPerBlock() const {
    const WAVEFORMATEX target = ReadWaveFormat(TargetFormat.data());
    if (target.wFormatTag == WAVE_FORMAT_PCM || target.cbSize < 2)
        return 1;
    uint16_t perBlock = 0;
    std::memcpy(&perBlock, TargetFormat.data() + sizeof target, sizeof perBlock);
    return std::max<uint32_t>(perBlock, 1);
}

// Release first clears whatever a failed earlier Open left behind.
void WAVWriter::Open(const std::string& fileName, const std::string& shownName) {
    if (IsOpen)
        return;
    Release();
    FileName = fileName;
    ShownName = shownName.empty() ? fileName : shownName;
    Frames = 0;
    Fill = 0;
    // START is dropped after the first conversion. BLOCKALIGN keeps every conversion to whole
    // blocks until Close's final call.
    ConvertFlags = ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_BLOCKALIGN;
    // A zero nBlockAlign is rejected here because Convert divides by it.
    if (SourceFormat.nBlockAlign == 0 ||
        Acm.StreamOpen(Stream, SourceFormat, TargetFormat.data(), ACM_STREAMOPENF_NONREALTIME) !=
            MMSYSERR_NOERROR)
        Fail("Can not open conversion stream. Current codec support only one channel. Please "
             "select another codec at control panel");
    // 100 ms of source audio, rounded to the nearest frame, then up to whole codec blocks: a
    // block codec converts only whole blocks, and at low rates one block lasts longer than that.
    const uint64_t perBlock = FramesPerBlock();
    // Example: at 44100 Hz, (4410000 + 500) / 1000 gives 4410 frames; with 2041 frames per IMA
    // block that rounds up to 3 blocks, or 6123 frames.
    const uint64_t frames =
        (std::max<uint64_t>((uint64_t(SourceFormat.nSamplesPerSec) * 100 + 500) / 1000, 1) +
         perBlock - 1) /
        perBlock * perBlock;
    const uint64_t sourceSize = frames * SourceFormat.nBlockAlign;
    if (!Allocate(SourceBuffer, sourceSize))
        Fail("Not enougth memory for source buffer");
    // Allocate's 256 MiB cap keeps this within uint32_t.
    SourceSize = uint32_t(sourceSize);
    // Asks how many destination bytes SourceSize source bytes can produce.
    if (Acm.StreamSize(Stream, SourceSize, DestinationSize, ACM_STREAMSIZEF_SOURCE) !=
        MMSYSERR_NOERROR)
        Fail("Can not get size of destination buffer");
    if (DestinationSize == 0)
        Fail("Source buffer to small for conversion");
    if (!Allocate(DestinationBuffer, DestinationSize))
        Fail("Not enougth memory for destination buffer");
    // WriteHeader either returns true or throws, so IsOpen is set only once the header is written.
    IsOpen = WriteHeader(fileName);
}

// Each step's failure is summed into `failures` and checked once at the end. The fmt chunk gets at
// most WaveFormatBlockSize bytes of the target format.
bool WAVWriter::WriteHeader(const std::string& fileName) {
    ACMFORMATTAGDETAILS details;
    details.dwFormatTag = TargetTag();
    if (Acm.FormatTagDetails(details, ACM_FORMATTAGDETAILSF_FORMATTAG) != MMSYSERR_NOERROR)
        Fail("Unable to get size of format description");
    // Cleared so that FailFile reports the opener's errno and not a stale value.
    errno = 0;
    File = OpenFile(fileName, OpenFlags);
    if (!File)
        FailFile("Can not open file", errno);
    // Close later ascends DataChunk and RiffChunk and seeks to FactChunk's data offset, so these
    // records must start empty.
    RiffChunk = FactChunk = DataChunk = MMCKINFO{};
    MMCKINFO formatChunk{};
    uint64_t failures = 0;
    RiffChunk.fccType = FourCC('W', 'A', 'V', 'E');
    failures += File->CreateChunk(RiffChunk, MMIO_CREATERIFF);
    const uint32_t formatSize = std::min(details.cbFormatSize, WaveFormatBlockSize);
    formatChunk.ckid = FourCC('f', 'm', 't', ' ');
    formatChunk.cksize = formatSize;
    failures += File->CreateChunk(formatChunk, 0);
    failures += File->Write(TargetFormat.data(), int32_t(formatSize)) != int32_t(formatSize);
    failures += File->Ascend(formatChunk, 0);
    // The fact chunk is written now with Frames (0 at this point) and rewritten with the real
    // count in Close.
    if (TargetTag() != WAVE_FORMAT_PCM) {
        FactChunk.ckid = FourCC('f', 'a', 'c', 't');
        FactChunk.cksize = 4;
        failures += File->CreateChunk(FactChunk, 0);
        failures += File->Write(&Frames, 4) != 4;
    }
    DataChunk.ckid = FourCC('d', 'a', 't', 'a');
    failures += File->CreateChunk(DataChunk, 0);
    // A format description larger than the block fails here instead of leaving a truncated one in
    // the file.
    if (failures != 0 || details.cbFormatSize > WaveFormatBlockSize)
        FailFile("Can not create file header", File->ErrorCode());
    return true;
}

// Returns the converted bytes written to the file during this call, not the bytes taken in. The
// result is 0 while input only fills the buffer, and non-positive sizes take nothing.
uint32_t WAVWriter::Write(const void* buffer, int32_t bytes) {
    if (!IsOpen)
        return 0;
    BytesWritten = 0;
    const auto* source = static_cast<const uint8_t*>(buffer);
    uint32_t remaining = bytes > 0 ? uint32_t(bytes) : 0;
    while (remaining > 0) {
        const uint32_t take = std::min(remaining, SourceSize - Fill);
        std::memcpy(SourceBuffer.data() + Fill, source, take);
        Fill += take;
        source += take;
        remaining -= take;
        if (Fill == SourceSize)
            Convert(false);
    }
    return BytesWritten;
}

// Converts the first Fill bytes and writes what the stream produced. Unconsumed source bytes move
// to the front, where the next Write appends to them.
uint32_t WAVWriter::Convert(bool final) {
    ACMSTREAMHEADER header;
    header.pbSrc = SourceBuffer.data();
    header.cbSrcLength = Fill;
    header.pbDst = DestinationBuffer.data();
    header.cbDstLength = DestinationSize;
    if (Acm.StreamPrepareHeader(Stream, header, 0) != MMSYSERR_NOERROR)
        Fail("Can not preapre stream header");
    // The end call drops BLOCKALIGN so that a partial final block is converted too.
    if (final)
        ConvertFlags = (ConvertFlags & ~ACM_STREAMCONVERTF_BLOCKALIGN) | ACM_STREAMCONVERTF_END;
    const uint32_t result = Acm.StreamConvert(Stream, header, ConvertFlags);
    ConvertFlags &= ~ACM_STREAMCONVERTF_START;
    if (result != MMSYSERR_NOERROR)
        Fail("Can not convert data");
    // The used counts are clamped to what was offered, so Fill and the write size cannot run past
    // the buffers.
    const uint32_t sourceUsed = std::min(header.cbSrcLengthUsed, Fill);
    const uint32_t destinationUsed = std::min(header.cbDstLengthUsed, DestinationSize);
    // At the end of the stream an empty conversion only says that nothing is left.
    if (sourceUsed == 0 && destinationUsed == 0 && !final)
        Fail("Destination buffer to small for conversion");
    Acm.StreamUnprepareHeader(Stream, header, 0);
    // Counts source frames consumed; this is the number the fact chunk records.
    Frames += sourceUsed / SourceFormat.nBlockAlign;
    if (destinationUsed > 0) {
        const int32_t written = File->Write(DestinationBuffer.data(), int32_t(destinationUsed));
        if (written != int32_t(destinationUsed))
            FailFile("Failed to write data to file", File->ErrorCode());
        BytesWritten += destinationUsed;
    }
    Fill -= sourceUsed;
    std::memmove(SourceBuffer.data(), SourceBuffer.data() + sourceUsed, Fill);
    return destinationUsed;
}

void WAVWriter::Close() {
    if (!IsOpen)
        return;
    // The end call is made even with an empty source buffer, and repeated while it still
    // gives bytes, so that a converter's tail reaches the file.
    while (Convert(true) > 0) {
    }
    // Converted bytes may still wait in the file's buffer: a failure to write them is a data
    // write failure, not one of the header.
    if (File->Flush() != 0)
        FailFile("Failed to write data to file", File->ErrorCode());
    Fill = 0;
    IsOpen = false;
    // The data chunk is ascended before RIFF, so the outer size includes the patched inner chunk.
    // After a failure the remaining steps, including File->Close, are skipped and Release drops
    // the file.
    bool failed = File->Ascend(DataChunk, 0) != 0;
    failed = failed || File->Ascend(RiffChunk, 0) != 0;
    if (!failed && TargetTag() != WAVE_FORMAT_PCM)
        failed = File->Seek(FactChunk.dwDataOffset, 0) == -1 || File->Write(&Frames, 4) != 4;
    failed = failed || File->Close() != 0;
    if (failed)
        FailFile("Can not correct file header", File->ErrorCode());
    Release();
}

// Release runs before the throw, so the caller is left with a closed writer that can be reopened.
void WAVWriter::Fail(const std::string& message) {
    Release();
    throw EMakerError(message, -1);
}

// The message is formatted with ShownName and the error code by FileFailureText.
void WAVWriter::FailFile(const char* message, int code) {
    Fail(FileFailureText(message, ShownName, code));
}

// Swapping with empty vectors frees their capacity, which clear() would keep. The stream is closed
// only when one is open.
void WAVWriter::Release() {
    IsOpen = false;
    File.reset();
    if (Stream) {
        Acm.StreamClose(Stream, 0);
        Stream = nullptr;
    }
    std::vector<uint8_t>().swap(SourceBuffer);
    std::vector<uint8_t>().swap(DestinationBuffer);
    Fill = 0;
}
