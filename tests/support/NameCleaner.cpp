/*
 * Replaces mkostemps for the test binary: each file it creates is reported to the one registered
 * NameCleaner, which unlinks the file when its base name starts with the prefix.
 */
#include "NameCleaner.h"

#include <cstring>
#include <dlfcn.h>
#include <stdexcept>
#include <unistd.h>

namespace {

std::atomic<NameCleaner*> Active{nullptr};

} // namespace

extern "C" int mkostemps(char* name, int suffixLength, int flags) {
    using Call = int (*)(char*, int, int);
    // RTLD_NEXT finds the C library's mkostemps rather than this one, so the call does not
    // recurse; the lookup happens only once.
    static const auto library = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "mkostemps"));
    const int handle = library(name, suffixLength, flags);
    if (NameCleaner* cleaner = Active.load(); cleaner && handle >= 0)
        cleaner->Created(name);
    return handle;
}

NameCleaner::NameCleaner(std::string prefix)
    : Prefix(std::move(prefix)) {
    NameCleaner* none = nullptr;
    if (!Active.compare_exchange_strong(none, this))
        throw std::logic_error("another cleaner is at work");
}

NameCleaner::~NameCleaner() {
    Active.store(nullptr);
}

void NameCleaner::Created(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const std::string name = slash ? slash + 1 : path;
    if (name.starts_with(Prefix) && unlink(path) == 0)
        ++RemovedNames;
}
