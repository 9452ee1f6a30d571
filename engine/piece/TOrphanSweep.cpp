/*
 * Run holds the pause lock throughout and sweeps once. It then waits for the returned Wait and
 * sweeps again, until Wait is zero or a stop is requested.
 */
#include "TOrphanSweep.h"

#include "TDataFile.h"

TOrphanSweep::TOrphanSweep(std::string folder)
    : Folder(std::move(folder))
    , Thread([this](const std::stop_token& stop) { Run(stop); }) {}

void TOrphanSweep::Run(const std::stop_token& stop) {
    std::unique_lock lock(Lock);
    auto wait = TDataFile::RemoveOrphans(Folder, stop).Wait;
    while (wait.count() > 0 &&
           !Pause.wait_for(lock, stop, wait, [&] { return stop.stop_requested(); }))
        wait = TDataFile::RemoveOrphans(Folder, stop).Wait;
}
