/*
 * Runs one encoder stream and one buffered output file: the constructor opens both, and Encode
 * hands each chunk to the encoder and appends its output. Close flushes the encoder, can rewrite
 * the first frame with the tag frame, and closes the file. Every failure goes through Fail, which
 * releases file and encoder before showing its text, so later calls find IsOpen false. FileError
 * keeps errno from the failing file operation and decides between the file-named text and the
 * encoder's code.
 */
#include "MP3writer.h"

#include "Exceptions.h"
#include "FileFailureText.h"
#include "MainThreadDispatcher.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t FileBufferBytes = 256 * 1024;

void ShowOnMainThread(const TShowError& showError, const std::string& text) {
    if (showError)
        MainThreadDispatcher::Synchronize([&] { showError(text); });
}

} // namespace

MP3writer::MP3writer(std::string fileName, uint32_t& samplesPerChunk, const TEncoderConfig& config,
                     TShowError showError, std::string shownName)
    : FileName(std::move(fileName))
    , ShownName(shownName.empty() ? FileName : std::move(shownName))
    , FileBuffer(FileBufferBytes)
    , VbrHeader(config.WriteVbrHeader != 0)
    , ShowError(std::move(showError)) {
    Output = std::fopen(FileName.c_str(), "wb");
    if (!Output)
        throw EFOpenError("Cannot create file \"" + ShownName + "\". " + std::strerror(errno));
    // setvbuf must come before any other operation on the stream, so it follows fopen directly.
    std::setvbuf(Output, FileBuffer.data(), _IOFBF, FileBuffer.size());
    LastResult = beInitStream(&config, &SamplesPerChunk, &OutputBufferSize, &Stream);
    // The chunk size is passed back even when the encoder refused the configuration.
    samplesPerChunk = SamplesPerChunk;
    if (LastResult != EncoderSuccess) {
        ShowOnMainThread(ShowError, "Error opening encoding stream " + std::to_string(LastResult));
        return;
    }
    OutputBuffer.resize(OutputBufferSize);
}

MP3writer::~MP3writer() {
    Release();
}

int32_t MP3writer::Encode(const int16_t* buffer, int32_t bytes) {
    if (!IsOpen() || bytes < 0)
        return -1;
    uint32_t produced = 0;
    // The encoder takes samples, not bytes: 4608 bytes give 2304 samples.
    LastResult = beEncodeChunk(Stream, uint32_t(bytes) / 2, buffer, OutputBuffer.data(), &produced);
    if (LastResult != EncoderSuccess || !WriteOutput(produced)) {
        Fail(LastResult);
        return -1;
    }
    return int32_t(produced);
}

bool MP3writer::Close() {
    if (!IsOpen())
        return false;
    uint32_t produced = 0;
    LastResult = beDeinitStream(Stream, OutputBuffer.data(), &produced);
    if (LastResult != EncoderSuccess || !WriteOutput(produced))
        return Fail(LastResult);
    if (VbrHeader && !WriteVbrHeader())
        return Fail(LastResult);
    // Output is cleared before the result is checked, so the Release inside FailFile does not
    // close the file a second time.
    const bool closed = std::fclose(Output) == 0;
    Output = nullptr;
    if (!closed)
        return FailFile();
    Release();
    return true;
}

bool MP3writer::WriteOutput(uint32_t bytes) {
    if (bytes == 0 || std::fwrite(OutputBuffer.data(), 1, bytes, Output) == bytes)
        return true;
    // A short fwrite leaves its reason in errno.
    FileError = errno;
    return false;
}

bool MP3writer::WriteVbrHeader() {
    uint32_t length = 0;
    LastResult = beLameTagFrame(Stream, OutputBuffer.data(), OutputBufferSize, &length);
    if (LastResult != EncoderSuccess)
        return false;
    // The encoder reserved the first frame of the stream, at the start of the file, for it.
    if (length == 0)
        return true;
    // Seeking to 0 overwrites the frame the encoder reserved at the start; the fclose in Close
    // flushes it.
    if (std::fseek(Output, 0, SEEK_SET) == 0)
        return WriteOutput(length);
    FileError = errno;
    return false;
}

bool MP3writer::Fail(uint32_t code) {
    Release();
    // A failure of the file leaves the encoder's result at 0, which tells the user nothing: the
    // file and the system's reason do.
    ShowOnMainThread(ShowError, FileError != 0
                                    ? FileFailureText("Data write error!", ShownName, FileError)
                                    : "Data write error! " + std::to_string(code));
    return false;
}

bool MP3writer::FailFile() {
    FileError = errno;
    return Fail(LastResult);
}

// Each handle is reset after release, so a later Fail, Close or destructor does not close the file
// again.
void MP3writer::Release() {
    if (Output)
        std::fclose(Output);
    Output = nullptr;
    beCloseStream(Stream);
    Stream = nullptr;
    OutputBuffer = {};
}
