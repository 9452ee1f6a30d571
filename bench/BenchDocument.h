#pragma once

#include "IPlayerDocument.h"
#include "TLargeFile.h"

#include <memory>

/// A document as the player sees it, always ready, for the benchmark programs that play a table.
class BenchDocument : public IPlayerDocument {
public:
    explicit BenchDocument(std::shared_ptr<TLargeFile> table)
        : Table(std::move(table)) {}
    std::shared_ptr<TLargeFile> CurrentTable() override { return Table; }
    bool IsReady() const override { return true; }
    Event& PlayingGate() override { return Gate; }

    std::shared_ptr<TLargeFile> Table;
    Event Gate{true, true};
};
