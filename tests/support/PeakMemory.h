// How much the process's resident memory rose at its peak while something
// ran: Linux keeps the peak (VmHWM) and lets a process reset it, so the
// figure does not depend on what ran before or on how fast the machine is.
#pragma once

#include <cstddef>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace peakmemory {

// The value of a "Name:   1234 kB" line of /proc/self/status, in bytes.
inline std::size_t StatusBytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(name + ":", 0) != 0) continue;
        std::istringstream fields(line.substr(name.size() + 1));
        std::size_t kilobytes = 0;
        fields >> kilobytes;
        return kilobytes * 1024;
    }
    return 0;
}

inline std::size_t PeakRise(const std::function<void()>& work) {
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
    const std::size_t before = StatusBytes("VmRSS");
    work();
    const std::size_t peak = StatusBytes("VmHWM");
    return peak > before ? peak - before : 0;
}

}  // namespace peakmemory
