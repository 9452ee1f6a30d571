/*
 * Puts the quoted name after a carriage return, and adds the system reason only when code is
 * nonzero.
 */
#include "FileFailureText.h"

#include <cstring>

std::string FileFailureText(const std::string& message, const std::string& fileName, int code) {
    const std::string name = "\"" + fileName + "\"";
    return message + "\r" + (code != 0 ? name + ": " + std::strerror(code) : name);
}
