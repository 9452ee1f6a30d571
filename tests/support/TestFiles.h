#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

/// A private folder for one test, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return Folder; }
    /// The folder's path joined with `name`.
    std::string File(const std::string& name) const;

private:
    std::string Folder;
};

/// Runs a program with arguments (no shell) and returns its standard output; throws
/// std::runtime_error when it cannot start or exits non-zero.
std::string RunProgram(const std::vector<std::string>& argv);

/// True when the named program is on the PATH.
bool HaveProgram(const std::string& name);

/// The names of the entries in `folder`, sorted.
std::vector<std::string> Listing(const std::string& folder);

std::vector<uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

/// Sets the file's times `seconds` back (forward when negative); an hour is past every age that
/// spares a file being made. Throws std::runtime_error when the times cannot be set.
void MakeOld(const std::string& path, time_t seconds = 3600);

/// Signed 16-bit little-endian samples of a byte buffer.
std::vector<int16_t> ToSamples(const std::vector<uint8_t>& bytes);
