#pragma once

#include <atomic>
#include <string>

/// A cleaner of a temporary folder at its most eager: while it lives, every file created through
/// `mkostemps` (the way the program makes its temporary files) whose name starts with `prefix`
/// loses its name before the creating call returns, so nothing can find it by name again. The
/// files stay for whoever holds them open. The test binary's own `mkostemps` does the removal,
/// forwarding to the C library's; one cleaner at a time.
class NameCleaner {
public:
    explicit NameCleaner(std::string prefix);
    ~NameCleaner();
    NameCleaner(const NameCleaner&) = delete;
    NameCleaner& operator=(const NameCleaner&) = delete;

    /// Names removed so far.
    int Removed() const { return RemovedNames.load(); }

    /// Removes `path` when its name starts with the prefix; called by `mkostemps`.
    void Created(const char* path);

private:
    std::string Prefix;
    std::atomic<int> RemovedNames{0};
};
