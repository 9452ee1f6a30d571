/*
 * Checks TSampleFileStream, which writes 16-bit samples to an open descriptor from offset zero.
 * Write takes a count of bytes, Written reports the bytes written, and Close ends writing. The
 * third constructor argument is the expected size in bytes. It is checked against free space when
 * the stream is made, but it is not left allocated in the file. A full device raises with
 * NoSpaceText, and an unwritable descriptor or a write after Close raises its own exception type.
 */
#include "TSampleFileStream.h"

#include "Exceptions.h"
#include "OpenedFile.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

TEST(TSampleFileStream, WritesTheBytesFromTheStart) {
    TempDir dir;
    const std::string path = dir.File("out.raw");
    // The old content is longer than what is written, so the comparison also shows that the file
    // is cut to the written bytes.
    std::ofstream(path) << "old content that must go";
    const OpenedFile file(path);
    TSampleFileStream stream(file.Descriptor(), path, 6);
    const int16_t samples[] = {1, -2, 32767};
    // Counts are in bytes: 6 bytes are the three samples, and a count of 0 writes nothing.
    stream.Write(samples, 6);
    stream.Write(samples, 0);
    stream.Close();
    EXPECT_EQ(stream.Written(), 6);
    EXPECT_EQ(ToSamples(ReadWholeFile(path)), (std::vector<int16_t>{1, -2, 32767}));
}

TEST(TSampleFileStream, AnExpectedSizeLargerThanTheWritesLeavesNoReservedBlocks) {
    // The converting paste expects at most its result's size; the file keeps what was written.
    TempDir dir;
    const std::string path = dir.File("out.raw");
    const std::vector<int16_t> samples(50000, 9);
    const OpenedFile file(path);
    TSampleFileStream stream(file.Descriptor(), path, 64 << 20);
    stream.Write(samples.data(), 100000);
    stream.Close();
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 100000);
    // st_blocks counts 512-byte units, so at most 1 MiB may stay allocated although 64 MiB were
    // expected.
    EXPECT_LE(int64_t(status.st_blocks) * 512, 1 << 20);
    EXPECT_EQ(ToSamples(ReadWholeFile(path)), samples);
}

TEST(TSampleFileStream, AFullDiskIsReportedWithTheNoSpaceText) {
    // Writing to /dev/full fails with "no space left on device".
    const OpenedFile full("/dev/full", O_WRONLY);
    TSampleFileStream stream(full.Descriptor(), full.Path(), 0);
    const std::vector<int16_t> samples(4096, 7);
    try {
        stream.Write(samples.data(), 8192);
        FAIL() << "the write succeeded";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), TSampleFileStream::NoSpaceText);
    }
}

TEST(TSampleFileStream, TooLittleFreeSpaceIsReportedBeforeWriting) {
    TempDir dir;
    const OpenedFile file(dir.File("big.raw"));
    try {
        // An expected size of 2^60 bytes exceeds any disk, so the constructor itself raises and
        // nothing is written.
        TSampleFileStream stream(file.Descriptor(), file.Path(), int64_t(1) << 60);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), TSampleFileStream::NoSpaceText);
    }
}

TEST(TSampleFileStream, AFileOpenOnlyForReadingCannotBeWritten) {
    TempDir dir;
    std::ofstream(dir.File("old.raw")) << "kept";
    const OpenedFile file(dir.File("old.raw"), O_RDONLY);
    EXPECT_THROW(TSampleFileStream(file.Descriptor(), file.Path(), 0), EFOpenError);
    EXPECT_THROW(TSampleFileStream(-1, "nothing", 0), EFOpenError);
    // The failed constructions left the file's four bytes unchanged.
    EXPECT_EQ(ReadWholeFile(file.Path()).size(), 4u);
}

TEST(TSampleFileStream, WritingAfterCloseIsAnError) {
    TempDir dir;
    const OpenedFile file(dir.File("out.raw"));
    TSampleFileStream stream(file.Descriptor(), file.Path(), 0);
    stream.Close();
    const int16_t sample = 1;
    EXPECT_THROW(stream.Write(&sample, 2), EWriteError);
}
