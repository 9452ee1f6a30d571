/*
 * Test helpers built on std::filesystem, streams, POSIX calls and QProcess; only TempDir holds
 * state, owning one folder until it is destroyed, and most failures surface as std::runtime_error.
 */
#include "TestFiles.h"

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>

TempDir::TempDir() {
    // mkdtemp fills in the XXXXXX in place, so pattern becomes the created folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "sondrix-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    Folder = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(Folder, ignored);
}

std::string TempDir::File(const std::string& name) const {
    return (std::filesystem::path(Folder) / name).string();
}

std::string RunProgram(const std::vector<std::string>& argv) {
    QStringList arguments;
    for (size_t i = 1; i < argv.size(); ++i)
        arguments << QString::fromStdString(argv[i]);
    QProcess process;
    process.start(QString::fromStdString(argv.at(0)), arguments);
    if (!process.waitForStarted(30000))
        throw std::runtime_error("cannot start " + argv[0]);
    // Closing stdin gives a program that reads input an end of file instead of a hang.
    process.closeWriteChannel();
    // 600000 ms is ten minutes.
    process.waitForFinished(600000);
    const QByteArray out = process.readAllStandardOutput();
    // A crash and a non-zero exit code both throw, carrying stderr.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(argv[0] +
                                 " failed: " + process.readAllStandardError().toStdString());
    return out.toStdString();
}

bool HaveProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    size_t start = 0;
    // The <= also tries the segment after the last colon: "/a:/b" tries /a from start 0 and /b
    // from start 3, and start 6 ends the loop.
    while (start <= rest.size()) {
        const size_t end = std::min(rest.find(':', start), rest.size());
        if (std::filesystem::exists(std::filesystem::path(rest.substr(start, end - start)) / name))
            return true;
        start = end + 1;
    }
    return false;
}

std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator order is unspecified, so sorting makes results comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Checked after writing, so a failed open and a failed write both throw.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void MakeOld(const std::string& path, time_t seconds) {
    const time_t then = time(nullptr) - seconds;
    // Access and modification times both move to the same whole second.
    const struct timespec times[2] = {{then, 0}, {then, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the times of " + path);
}

std::vector<int16_t> ToSamples(const std::vector<uint8_t>& bytes) {
    // An odd trailing byte is dropped: 5 bytes give 2 samples.
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}
