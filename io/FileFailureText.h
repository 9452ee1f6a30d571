#pragma once

#include <string>

/// The text a writer shows when its file fails: `message`, then after a carriage return the file's
/// name in quotes and, when `code` is not 0, ": " and the reason that the system error `code`
/// gives. For example "Failed to write data to file\r\"/music/take.wav\": No space left on device".
std::string FileFailureText(const std::string& message, const std::string& fileName, int code);
