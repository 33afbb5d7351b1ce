#pragma once

#include <cstdint>

#include "util/observable.h"

// The loads of one list that may overlap: the loading flag stays set while
// any of them runs, and only the latest request may fill the list or report
// its failure, so an older answer that arrives last never shows.
class ListLoads {
public:
    // Without a flag: the owner asks isRunning().
    ListLoads() = default;
    explicit ListLoads(Rx<bool>& isLoading) : m_isLoading(&isLoading) {}

    // A load starts; its ticket tells later whether it is still the latest.
    uint64_t begin() {
        ++m_running;
        if (m_isLoading) {
            m_isLoading->set(true);
        }
        return ++m_latest;
    }
    // A request answered without loading (the list emptied) outdates the
    // loads still running.
    void supersede() { ++m_latest; }
    // The scope ended: the loads still running fill nothing and the flag
    // drops now. They still count as running until each ends.
    void abandon() {
        supersede();
        if (m_isLoading) {
            m_isLoading->set(false);
        }
    }
    bool isLatest(uint64_t ticket) const { return ticket == m_latest; }
    bool isRunning() const { return m_running > 0; }
    // A load ended, however it ended.
    void end() {
        if (m_running > 0) {
            --m_running;
        }
        if (m_running == 0 && m_isLoading) {
            m_isLoading->set(false);
        }
    }

private:
    Rx<bool>* m_isLoading = nullptr;
    int m_running = 0;
    uint64_t m_latest = 0;
};
